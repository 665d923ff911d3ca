#pragma once

// The client under test against one in-process fake service per test suite, over real TLS on
// loopback.

#include <QCoro/QCoroTask>
#include <QString>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "core/model/velmora_error.h"
#include "core/transport/http_client.h"
#include "tools/fake-service/fake_service.h"

namespace velmora::testing {

// What one request() ended with; QCoro's waitFor cannot carry an exception out.
struct Exchanged {
  std::optional<HTTPResult> result;
  std::exception_ptr error;

  std::optional<VelmoraError::Case> failure() const {
    if (!error) return std::nullopt;
    try {
      std::rethrow_exception(error);
    } catch (const VelmoraError& e) {
      return e.errorCase();
    } catch (...) {
      return std::nullopt;
    }
  }
};

inline QCoro::Task<Exchanged> capture(QCoro::Task<HTTPResult> task) {
  Exchanged outcome;
  try {
    outcome.result = co_await task;
  } catch (...) {
    outcome.error = std::current_exception();
  }
  co_return outcome;
}

inline Exchanged finish(QCoro::Task<HTTPResult> task) {
  return QCoro::waitFor(capture(std::move(task)));
}

class HTTPClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fake_ = new fake::FakeService();
    ASSERT_TRUE(fake_->start());
  }
  static void TearDownTestSuite() {
    delete fake_;
    fake_ = nullptr;
  }

  void SetUp() override {
    for (fake::FakeHttpServer* server : {&fake_->api(), &fake_->panel()}) {
      server->clearRoutes();
      server->clearRequests();
    }
  }

  static fake::FakeService& fake() { return *fake_; }

  // The fake's endpoints, its CA trusted, and a bound short enough for tests that wait it out.
  static HTTPClientSettings settings(std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    HTTPClientSettings s;
    s.apiBaseURL = fake_->api().baseUrl().toString().toStdString();
    s.panelOrigin = fake_->panel().baseUrl().toString().toStdString();
    s.extraCACertificatesPEM = fake_->authority().caPem().toStdString();
    s.exchangeBound = bound;
    return s;
  }

  static std::string apiURL(const char* pathAndQuery) {
    return fake_->api().url(pathAndQuery).toString(QUrl::FullyEncoded).toStdString();
  }
  static std::string panelURL(const char* pathAndQuery) {
    return fake_->panel().url(pathAndQuery).toString(QUrl::FullyEncoded).toStdString();
  }

  // A GET of `url` with nothing else, as the panel and most reads are made.
  static QCoro::Task<HTTPResult> get(HTTPClient& client, const std::string& url,
                                     std::stop_token stop = {}) {
    return client.request(url, "GET", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::move(stop));
  }

 private:
  static inline fake::FakeService* fake_ = nullptr;
};

}  // namespace velmora::testing
