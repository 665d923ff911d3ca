// The manifest check against a loopback HTTPS host: every answer of the host, the message the
// user sees and what is left offered.
#include "app/update/update_texts.h"
#include "updater_fixture.h"

namespace velmora::testing {
namespace {

using fake::ScriptedReply;

class CheckTest : public UpdaterTest {
 public:
  // Hash and size are overwritten here, so callers set only fields such as version and build. The
  // image itself is not served, as a check never fetches it.
  QByteArray validManifest(ManifestFields fields = {}) {
    fields.sha256 = sha256Hex(imageBytes(1000));
    fields.sizeBytes = 1000;
    return manifest(fields);
  }
};

// Each row scripts the host or the platform, runs one check with a new updater and compares
// message, offer, events and files. The rows separate two endings: a sound manifest that does not
// fit gives noUpdate, while an answer that cannot be used gives failed.
TEST_F(CheckTest, EveryAnswerOfTheHostEndsInItsMessage) {
  const std::string none;
  const std::string noUpdate = update_texts::noCompatibleUpdate;
  const std::string failed = update_texts::checkFailed;
  using Script = std::function<void(CheckTest&, fake::FakeHttpServer&, ScriptedUpdatePlatform&)>;
  struct Case {
    const char* name;
    Script script;
    std::string message;
    bool offered;
  };
  // The installed application is 2.3.1 build 5, and the rows choose their versions around it.
  const std::vector<Case> cases = {
      {"newer version",
       [](CheckTest& t, auto& host, auto&) {
         host.setReply("GET", kManifestPath, ScriptedReply::json(t.validManifest()));
       },
       none, true},
      {"same version, higher build",
       [](CheckTest& t, auto& host, auto&) {
         ManifestFields fields;
         fields.version = "2.3.1";
         fields.build = 6;
         host.setReply("GET", kManifestPath, ScriptedReply::json(t.validManifest(fields)));
       },
       none, true},
      {"same version and build",
       [](CheckTest& t, auto& host, auto&) {
         ManifestFields fields;
         fields.version = "2.3.1";
         fields.build = 5;
         host.setReply("GET", kManifestPath, ScriptedReply::json(t.validManifest(fields)));
       },
       noUpdate, false},
      {"older version",
       [](CheckTest& t, auto& host, auto&) {
         ManifestFields fields;
         fields.version = "2.3.0";
         // A high build must not make up for an older version.
         fields.build = 99;
         host.setReply("GET", kManifestPath, ScriptedReply::json(t.validManifest(fields)));
       },
       noUpdate, false},
      {"platform without a system version",
       [](CheckTest& t, auto& host, auto& platform) {
         // The minimum system version cannot be compared with nothing, so this is a missing update
         // and not a failed check.
         platform.version.reset();
         host.setReply("GET", kManifestPath, ScriptedReply::json(t.validManifest()));
       },
       noUpdate, false},
      {"redirect to the manifest elsewhere",
       [](CheckTest& t, auto& host, auto&) {
         host.setReply("GET", kManifestPath, ScriptedReply::redirect("/elsewhere.json"));
         // The target holds a valid manifest on purpose: if the redirect were followed, the row
         // would end in an offer and fail.
         host.setReply("GET", "/elsewhere.json", ScriptedReply::json(t.validManifest()));
       },
       failed, false},
      {"server error",
       [](CheckTest& t, auto& host, auto&) {
         // The body is valid, so the status alone has to sink the check.
         host.setReply("GET", kManifestPath, ScriptedReply::json(t.validManifest(), 500));
       },
       failed, false},
      {"not found", [](CheckTest&, auto&, auto&) {}, failed, false},
      {"declared length of 65,537 bytes",
       [](CheckTest& t, auto& host, auto&) {
         ScriptedReply reply = ScriptedReply::json(t.validManifest());
         // One byte over 64 KiB is announced while only the small manifest is sent; closing the
         // connection ends a reply whose announced rest never comes.
         reply.declaredLength = 65'537;
         reply.ending = ScriptedReply::Ending::close;
         host.setReply("GET", kManifestPath, reply);
       },
       failed, false},
      {"undeclared body of 65,537 bytes",
       [](CheckTest&, auto& host, auto&) {
         ScriptedReply reply = ScriptedReply::ofSize(65'537);
         // With chunked transfer there is no length to refuse in advance, so the excess shows only
         // while the body is read.
         reply.chunked = true;
         host.setReply("GET", kManifestPath, reply);
       },
       failed, false},
      {"undeclared body of 65,536 bytes, over the manifest cap",
       [](CheckTest&, auto& host, auto&) {
         // Exactly 64 KiB, one byte less than the row above, yet far beyond the 16,385 bytes that
         // NativeUpdatePolicy::validate already refuses as limit.
         ScriptedReply reply = ScriptedReply::ofSize(65'536);
         reply.chunked = true;
         host.setReply("GET", kManifestPath, reply);
       },
       failed, false},
      {"manifest that breaks a rule",
       [](CheckTest& t, auto& host, auto&) {
         QByteArray body = t.validManifest();
         // The quotes are part of the search text so that only a whole value is replaced. If the
         // fixture's minimum were no longer 13.0, nothing would change and the row would fail with
         // an offer.
         body.replace("\"13.0\"", "\"12.7\"");
         host.setReply("GET", kManifestPath, ScriptedReply::json(body));
       },
       failed, false},
      {"body cut short",
       [](CheckTest& t, auto& host, auto&) {
         ScriptedReply reply = ScriptedReply::json(t.validManifest());
         // Ten bytes more are promised than sent. What arrives is a complete manifest, so only the
         // length reveals that the body was cut.
         reply.declaredLength = reply.body.size() + 10;
         reply.ending = ScriptedReply::Ending::close;
         host.setReply("GET", kManifestPath, reply);
       },
       failed, false},
      {"connection closed without a reply",
       [](CheckTest&, auto& host, auto&) {
         ScriptedReply reply;
         reply.closeWithoutReply = true;
         host.setReply("GET", kManifestPath, reply);
       },
       failed, false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one host, platform and event list, so all three are reset first: one row
    // clears the platform's version, and "not found" depends on having no route at all.
    host_.clearRoutes();
    platform_->version = "14.5.0";
    events_.clear();
    c.script(*this, host_, *platform_);
    // A new updater for each row, so no message or offer carries over.
    const auto updater = makeUpdater();
    checkAndWait(*updater);
    EXPECT_FALSE(updater->checking());
    EXPECT_EQ(updater->message().toStdString(), c.message);
    EXPECT_EQ(updater->hasDescriptor(), c.offered);
    // An offer is reported exactly once, and a check without an offer reports nothing.
    EXPECT_EQ(events_,
              c.offered ? std::vector<std::string>{"update_offered"} : std::vector<std::string>{});
    EXPECT_EQ(host_.requestsTo("/elsewhere.json").size(), 0) << "a redirect was followed";
    EXPECT_FALSE(std::filesystem::exists(updatesDirectory())) << "a check wrote a file";
  }
}

TEST_F(CheckTest, OffersTheDescriptorsVersionAndNotes) {
  host_.setReply("GET", kManifestPath, ScriptedReply::json(validManifest()));
  const auto updater = makeUpdater();
  checkAndWait(*updater);
  ASSERT_TRUE(updater->descriptor());
  EXPECT_EQ(updater->versionName(), QStringLiteral("2.4.0"));
  EXPECT_EQ(updater->notes(), QString::fromUtf8("Yeni oynatıcı.\nDaha hızlı açılış."));
  EXPECT_EQ(updater->descriptor()->sizeBytes, 1000);
}

TEST_F(CheckTest, SendsAPlainRequestWithoutCookiesOrCredentials) {
  ScriptedReply reply = ScriptedReply::json(validManifest());
  // The first answer sets a cookie, and the second check is there to show that it was neither
  // stored nor sent back.
  reply.setCookies.append("session=abc; Path=/");
  host_.setReply("GET", kManifestPath, reply);
  const auto updater = makeUpdater();
  checkAndWait(*updater);
  checkAndWait(*updater);
  const auto requests = host_.requestsTo(kManifestPath);
  ASSERT_EQ(requests.size(), 2);
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_FALSE(request.hasHeader("Cookie"));
    EXPECT_FALSE(request.hasHeader("Authorization"));
    for (const auto& [name, value] : request.headers) {
      // Header names ignore case, so they are lowered before the test for custom "x-" headers.
      EXPECT_FALSE(name.toLower().startsWith("x-")) << name.toStdString();
    }
  }
}

TEST_F(CheckTest, ANewCheckWithdrawsTheOfferAndRefusesWhileOneRuns) {
  host_.setReply("GET", kManifestPath, ScriptedReply::json(validManifest()));
  const auto updater = makeUpdater();
  checkAndWait(*updater);
  ASSERT_TRUE(updater->hasDescriptor());

  ScriptedReply slow = ScriptedReply::json(validManifest());
  // Keeps the check running long enough for the calls below to meet it in progress.
  slow.delay = std::chrono::milliseconds(300);
  host_.setReply("GET", kManifestPath, slow);
  updater->check();
  EXPECT_TRUE(updater->checking());
  // The old offer is gone as soon as check() returns, not when the new answer arrives.
  EXPECT_FALSE(updater->hasDescriptor());
  updater->check();     // refused: one runs
  updater->download();  // refused: nothing offered while checking
  ASSERT_TRUE(waitForTaskEnd(*updater));
  // The first check and the slow one; a third request would mean the call made in between was not
  // refused.
  EXPECT_EQ(host_.requestsTo(kManifestPath).size(), 2);
  EXPECT_TRUE(host_.requestsTo(QString::fromStdString(imagePath())).isEmpty());
  EXPECT_TRUE(updater->hasDescriptor());
}

TEST_F(CheckTest, ACancelledCheckEndsWithoutMessage) {
  ScriptedReply slow = ScriptedReply::json(validManifest());
  slow.delay = std::chrono::milliseconds(2000);
  host_.setReply("GET", kManifestPath, slow);
  const auto updater = makeUpdater();
  updater->check();
  // Cancelling only after the host has seen the request makes sure a transfer in progress is
  // stopped, not one that was never sent.
  ASSERT_TRUE(host_.waitForRequestCount(1));
  updater->cancelTask();
  ASSERT_TRUE(waitForTaskEnd(*updater));
  EXPECT_FALSE(updater->checking());
  // A cancelled check is not a failed one, so checkFailed must not appear.
  EXPECT_TRUE(updater->message().isEmpty());
  EXPECT_FALSE(updater->hasDescriptor());
  EXPECT_TRUE(events_.empty());
}

TEST_F(CheckTest, AnInvalidatedClientMakesNoFurtherRequest) {
  host_.setReply("GET", kManifestPath, ScriptedReply::json(validManifest()));
  const auto updater = makeUpdater();
  updater->invalidateClient();
  checkAndWait(*updater);
  EXPECT_EQ(updater->message().toStdString(), update_texts::checkFailed);
  // The check ends in the ordinary failure message, but without reaching the host.
  EXPECT_EQ(host_.requestCount(), 0);
}

TEST_F(CheckTest, AnOfferMadeUnderEarlierConsentIsNotReported) {
  ScriptedReply slow = ScriptedReply::json(validManifest());
  slow.delay = std::chrono::milliseconds(200);
  host_.setReply("GET", kManifestPath, slow);
  const auto updater = makeUpdater();
  updater->check();
  // The choice is made again after the check began and before its answer comes. The offer still
  // stands for the user, but its event belongs to the earlier epoch and is dropped, even though
  // the new choice also allows reporting.
  analytics_->choice(true, AnalyticsPolicy::version);  // a new epoch while the check runs
  ASSERT_TRUE(waitForTaskEnd(*updater));
  EXPECT_TRUE(updater->hasDescriptor());
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace velmora::testing
