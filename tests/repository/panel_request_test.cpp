// Player-API requests against the fake panel: the query of each action as the panel receives
// and decodes it, the guards, the status mapping, staleness around the exchange, stream
// addresses of the held provider session, and the secrecy of both.
#include <gtest/gtest.h>

#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>

#include <chrono>
#include <string>

#include "core/model/catalog_item.h"
#include "core/model/velmora_error.h"
#include "repository/provider_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::capture;
using testing::finish;

// The exact start of every query. Reserved characters have to be percent-encoded: PHP would read a
// raw + as a space, and a raw & would end the password early. Letters outside ASCII appear as
// their UTF-8 bytes.
constexpr std::string_view kCredentials =
    "username=user%20one&password=p%2Ba%26s%3Ds%23w%25o%20rd%2F%C4%9F%C3%BC%3F";

// An exception_ptr can be looked into only by rethrowing it. It must not be null, since rethrowing
// a null pointer is undefined.
std::string describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // The returned string is a copy, so the text outlives the exception.
    return e.what();
  } catch (...) {
    return "unknown";
  }
}

// The raw queries of `requests`, one a line, for a failure message.
std::string queries(const QList<fake::RecordedRequest>& requests) {
  std::string text;
  for (const fake::RecordedRequest& r : requests) text += r.rawQuery.toStdString() + "\n";
  return text;
}

// Every test starts signed in, with `provider_` holding the session that requests are made for. A
// reset of the source makes that copy stale, so a test that causes one has to fetch the session
// again before its next request.
class PanelRequestTest : public testing::ProviderFixture {
 protected:
  void SetUp() override {
    ProviderFixture::SetUp();
    signIn();
    provider_ = *finish(providerSession(false)).value;
    // Drops whatever the setup sent, so the counts in the tests start at zero.
    fake_.panel().clearRequests();
  }

  testing::Outcome<QByteArray> request(std::string action,
                                       std::optional<std::string> id = std::nullopt) {
    return finish(panelRequest(provider_, std::move(action), std::move(id)));
  }

  // Moves when the source state is reset; comparing it before and after a call shows whether that
  // call caused a reset.
  std::uint64_t sourceGeneration() {
    return actorValue([](RepositoryActor& a) { return a.currentSourceGeneration(); });
  }

  ProviderSession provider_;
};

TEST_F(PanelRequestTest, EachActionSendsItsQueryInOrder) {
  struct Case {
    std::string action;
    std::optional<std::string> id;
    std::string rest;  // after the credentials
  };
  // Ids are taken from the fake's own catalogue, so the panel has something to answer with.
  const std::string film = *fake_.panelModel().catalogue().filmIDs.begin();
  const std::string channel = *fake_.panelModel().catalogue().liveIDs.begin();
  // An id given to an action that takes none is left out, as with 5 for the film categories and 42
  // for the live streams. For the film streams the id is optional and becomes the category.
  const Case cases[] = {
      {"get_vod_categories", "5", "&action=get_vod_categories"},
      {"get_vod_streams", std::nullopt, "&action=get_vod_streams"},
      {"get_vod_streams", "10", "&action=get_vod_streams&category_id=10"},
      {"get_series_categories", std::nullopt, "&action=get_series_categories"},
      {"get_series", std::nullopt, "&action=get_series"},
      {"get_live_categories", std::nullopt, "&action=get_live_categories"},
      {"get_live_streams", "42", "&action=get_live_streams"},
      {"get_series_info", "3001", "&action=get_series_info&series_id=3001"},
      {"get_vod_info", film, "&action=get_vod_info&vod_id=" + film},
      {"get_short_epg", channel, "&action=get_short_epg&stream_id=" + channel + "&limit=24"},
      {"get_simple_data_table", channel, "&action=get_simple_data_table&stream_id=" + channel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action + " " + c.id.value_or("-"));
    const qsizetype before = fake_.panel().requestCount();
    const auto reply = request(c.action, c.id);
    ASSERT_TRUE(reply.value) << "request failed: " << describe(reply.error);
    EXPECT_FALSE(reply.value->isEmpty());
    // This case's request alone reached the panel; anything else that did is named.
    const QList<fake::RecordedRequest> all = fake_.panel().requests();
    // Stops here on a mismatch, because `all.last()` below would then be another request or, with
    // an empty list, not exist.
    ASSERT_EQ(all.size(), before + 1) << queries(all.mid(before));
    const fake::RecordedRequest& sent = all.last();
    // Comparing the raw text pins the order of the parameters and the encoding, which the decoded
    // values below cannot show.
    EXPECT_EQ(sent.rawQuery.toStdString(), std::string(kCredentials) + c.rest);
    // Decoded the PHP way, every credential character arrives as it was.
    EXPECT_EQ(sent.queryValue("username"), QString::fromUtf8(testing::kPanelUser));
    EXPECT_EQ(sent.queryValue("password"), QString::fromUtf8(testing::kPanelPassword));
    // The panel is addressed by the credentials in the query alone; the header must not be sent to
    // it.
    EXPECT_FALSE(sent.hasHeader("Authorization"));
  }
}

TEST_F(PanelRequestTest, GuardsSendNothing) {
  struct Case {
    std::string action;
    std::optional<std::string> id;
  };
  // Ids are refused for a leading zero, a letter, a sign, a space, being empty or absent where one
  // is needed, or having 16 digits. The two remaining cases fail on the action: one is not among
  // those accepted, the other is in the wrong case.
  const Case cases[] = {
      {"get_vod_streams", "010"},
      {"get_vod_streams", "1a"},
      {"get_series_info", std::nullopt},
      {"get_vod_info", ""},
      {"get_short_epg", "-1"},
      {"get_simple_data_table", " 7"},
      {"get_account_info", "1"},
      {"GET_LIVE_STREAMS", std::nullopt},
      {"get_series_info", "1234567890123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action + " " + c.id.value_or("-"));
    EXPECT_EQ(request(c.action, c.id).errorAs<VelmoraError>(), VelmoraError::invalidData);
  }
  EXPECT_EQ(fake_.panel().requestCount(), 0);

  // A provider session that is no longer the repository's.
  ProviderSession other = provider_;
  // One differing field is enough to make the session a foreign one, and the request ends before
  // anything reaches the panel.
  other.password = "old";
  EXPECT_EQ(finish(panelRequest(other, "get_live_streams")).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
  EXPECT_EQ(fake_.panel().requestCount(), 0);
}

TEST_F(PanelRequestTest, RefusalsOfThePanel) {
  struct Case {
    const char* action;
    std::optional<std::string> id;
    int status;
    VelmoraError::Case error;
    bool reset;
  };
  // What a 403 means depends on the action: for the guide and film details it is a plain network
  // failure, for live streams and series details it ends the access. A 401 ends it even for the
  // short guide. A 204 is a failure too, although it is a success code in HTTP.
  const Case cases[] = {
      {"get_short_epg", "1", 403, VelmoraError::network, false},
      {"get_vod_info", "1", 403, VelmoraError::network, false},
      {"get_simple_data_table", "1", 403, VelmoraError::network, false},
      {"get_live_categories", std::nullopt, 204, VelmoraError::network, false},
      {"get_live_categories", std::nullopt, 500, VelmoraError::network, false},
      {"get_series", std::nullopt, 404, VelmoraError::network, false},
      {"get_live_streams", std::nullopt, 403, VelmoraError::accessExpired, true},
      {"get_series_info", "1", 403, VelmoraError::accessExpired, true},
      {"get_short_epg", "1", 401, VelmoraError::accessExpired, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.status));
    const std::uint64_t before = sourceGeneration();
    // A 204 has no body, so it needs a reply made of the status alone.
    if (c.status == 204) {
      fake_.panelModel().failNext(c.action, fake::ScriptedReply::statusOnly(204));
    } else {
      fake_.panelModel().failNext(c.action, c.status);
    }
    EXPECT_EQ(request(c.action, c.id).errorAs<VelmoraError>(), c.error);
    EXPECT_EQ(sourceGeneration() != before, c.reset);
    // After a reset `provider_` is no longer the repository's session, and the next case would end
    // as staleSource instead of reaching the panel.
    if (c.reset) provider_ = *finish(providerSession(false)).value;
  }
  // The panel's 401 is never answered with a token refresh.
  EXPECT_EQ(model_->refreshCount(), 0);

  // Wrong credentials are the panel's own 401.
  fake_.panelModel().refuseCredentials(grant_.username, grant_.password);
  EXPECT_EQ(request("get_live_streams").errorAs<VelmoraError>(), VelmoraError::accessExpired);
}

TEST_F(PanelRequestTest, ARepliesAfterSignOutOrResetIsDropped) {
  fake_.panelModel().setReplyDelay("get_live_streams", 300ms);
  qsizetype sent = fake_.panel().requestCount();
  auto inFlight = capture(panelRequest(provider_, "get_live_streams"));
  // Waits for the request to arrive, so that signing out hits it in flight; earlier, the guard
  // before sending could have refused it instead.
  ASSERT_TRUE(fake_.panel().waitForRequestCount(sent + 1));
  ASSERT_TRUE(finish(repository_->logout()).value);
  EXPECT_EQ(QCoro::waitFor(std::move(inFlight)).errorAs<VelmoraError>(), VelmoraError::staleSource);

  // A new grant with another password while a request runs: its reply belongs to the old one.
  signIn();
  provider_ = *finish(providerSession(false)).value;
  // Counted anew, since the earlier request is already part of the total.
  sent = fake_.panel().requestCount();
  auto beforeChange = capture(panelRequest(provider_, "get_live_streams"));
  ASSERT_TRUE(fake_.panel().waitForRequestCount(sent + 1));
  // Changing the grant alone leaves the held session as it is; the forced fetch that follows is
  // what replaces it while the request is still out.
  changeGrant([](auto& g) { g.password = "rotated"; });
  ASSERT_TRUE(finish(providerSession(true)).value);
  EXPECT_EQ(QCoro::waitFor(std::move(beforeChange)).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
}

TEST_F(PanelRequestTest, StreamAddressesOfTheHeldProviderSession) {
  CatalogItem channel;
  channel.kind = MediaKind::live;
  channel.id = *fake_.panelModel().catalogue().liveIDs.begin();
  channel.extension = "ts";
  // The scope has to name the account and source version of the held session.
  channel.scope = provider_.accountID + ":" + provider_.sourceVersion;
  // Captures the channel by value and is run twice, once signed in and once after signing out.
  auto address = [this, channel] { return repository_->actor().streamURL(channel); };
  const auto built = onActor(address);
  ASSERT_TRUE(built.value);
  // The credentials are path segments here, so a raw / in the password would split the path and a
  // raw ? would start a query.
  EXPECT_EQ(*built.value, panelOrigin_ + "/live/user%20one/" +
                              "p%2Ba%26s%3Ds%23w%25o%20rd%2F%C4%9F%C3%BC%3F/" + channel.id + ".ts");

  ASSERT_TRUE(finish(repository_->logout()).value);
  // With no session held the error is accessExpired, not staleSource.
  EXPECT_EQ(onActor(address).errorAs<VelmoraError>(), VelmoraError::accessExpired);
}

// Every message the process logs while panel requests and stream addresses are made, with
// every category switched on, and every error text they produce: no credential, no address.
QMutex logMutex;
// Points at the list of the running test and is null otherwise. Guarded by `logMutex`, because Qt
// calls the handler on whichever thread logs.
QStringList* capturedLog = nullptr;

// The category goes in front of the text, so a plain qDebug line is stored as "default: " plus its
// message.
void captureMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
  QMutexLocker lock(&logMutex);
  if (capturedLog) capturedLog->append(QString::fromUtf8(context.category) + ": " + message);
}

TEST_F(PanelRequestTest, CredentialsAndAddressesNeverReachALog) {
  QStringList log;
  {
    QMutexLocker lock(&logMutex);
    capturedLog = &log;
  }
  QLoggingCategory::setFilterRules("*.debug=true\n*.info=true\n*.warning=true");
  const QtMessageHandler previous = qInstallMessageHandler(captureMessage);

  QStringList errors;
  const auto note = [&](const std::exception_ptr& error) {
    // A call that succeeded has no error, and rethrowing a null pointer is undefined.
    if (!error) return;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      errors.append(QString::fromUtf8(e.what()));
    }
  };
  EXPECT_TRUE(request("get_live_categories").value);
  fake_.panelModel().failNext("get_live_streams", 401);
  note(request("get_live_streams").error);
  // The 401 has reset the source, so later requests need a fresh session.
  provider_ = *finish(providerSession(false)).value;
  note(request("get_vod_info", "12a").error);
  fake::ScriptedReply dropped;
  // Produces a transport error, the kind whose text may quote the address it failed on.
  dropped.closeWithoutReply = true;
  fake_.panelModel().failNext("get_series", dropped);
  note(request("get_series").error);
  CatalogItem film;
  film.kind = MediaKind::movie;
  film.id = "77";
  film.extension = "mp4";
  film.scope = provider_.accountID + ":" + provider_.sourceVersion;
  auto address = [this, film] { return repository_->actor().streamURL(film); };
  const auto built = onActor(address);
  ASSERT_TRUE(built.value);
  film.extension = "exe";
  // The first lambda holds its own copy of the film, still with mp4, so the changed extension
  // needs a new one.
  auto refused = [this, film] { return repository_->actor().streamURL(film); };
  note(onActor(refused).error);
  qDebug() << "control line";

  // The handler is put back before the pointer is cleared; a thread still inside `captureMessage`
  // then finds either the live list or null, never a list that is gone.
  qInstallMessageHandler(previous);
  QLoggingCategory::setFilterRules("");
  {
    QMutexLocker lock(&logMutex);
    capturedLog = nullptr;
  }
  ASSERT_TRUE(log.contains("default: control line"));  // the handler saw the process's log
  // Makes sure there are error texts to search; without them the loop below would pass on nothing.
  EXPECT_GE(errors.size(), 3);
  // Looks for the password both raw and encoded, and for fragments as well as the whole address,
  // so a shortened or partly decoded address is caught too. The origin counts only with a slash
  // behind it.
  const QStringList secrets = {QString::fromUtf8(testing::kPanelPassword),
                               "p%2Ba%26s",
                               "user%20one",
                               "player_api",
                               QString::fromStdString(*built.value),
                               QString::fromStdString(panelOrigin_) + "/"};
  for (const QString& line : log + errors) {
    for (const QString& secret : secrets) {
      EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
  }
}

}  // namespace
}  // namespace velmora
