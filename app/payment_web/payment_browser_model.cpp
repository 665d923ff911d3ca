#include "app/payment_web/payment_browser_model.h"

#include <unistd.h>

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace velmora {

namespace {

struct Configuration {
  std::string apiBaseURL;
  std::optional<int> testPort;
};

Configuration& configuration() {
  static Configuration shared;
  return shared;
}

}  // namespace

PaymentBrowserModel::PaymentBrowserModel(QObject* parent)
    : QObject(parent),
      stack_(new PaymentPageStack(
          PaymentNavigationPolicy(configuration().apiBaseURL, configuration().testPort), this)) {}

void PaymentBrowserModel::configure(std::string apiBaseURL, std::optional<int> testPort) {
  configuration() = Configuration{std::move(apiBaseURL), testPort};
}

void PaymentBrowserModel::prepareProcess() {
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QtWebEngineQuick::initialize();
}

}  // namespace velmora
