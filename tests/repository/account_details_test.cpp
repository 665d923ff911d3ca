// Account details, viewer profiles and the first password against the fake service over TLS,
// and the local switch of the active viewer.
#include <gtest/gtest.h>

#include <string>

#include "core/model/account_edit_error.h"
#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"
#include "repository/sign_in_fixture.h"

namespace velmora {
namespace {

using nlohmann::json;
using testing::finish;

// Signs the account in without a login call: the fake model issues the tokens and the actor adopts
// them as a stored session. The account starts with one viewer profile, and some tests count on it
// being the first in the list.
class AccountDetailsTest : public testing::SignInTest {
 protected:
  // The base goes first because the steps after it use `model_`, `account_` and `actor()`.
  void SetUp() override {
    SignInTest::SetUp();
    // Signed in with a session the service issued.
    const fake::SessionTokens tokens = model_->issueSession(account_);
    // Captured by reference in the lambda below, so it has to live until `onActor` has returned
    // the outcome.
    const StoredSession session{tokens.accessToken.toStdString(), tokens.refreshToken.toStdString(),
                                account_.toStdString(), ""};
    // A coroutine lambda keeps its captures in the closure object, not in the coroutine's own
    // frame. The closure is therefore moved into `onActor`, where it must outlive the running
    // task.
    auto adopt = [&]() -> QCoro::Task<void> { co_await actor().adoptSession(session); };
    // A fatal failure here leaves SetUp at once, and gtest then skips the test body, so no test
    // runs half signed in.
    ASSERT_TRUE(onActor(std::move(adopt)).value);
    // `canSetPassword` stays unset here; the first test relies on that, and the password test sets
    // it itself.
    fake::AccountContact contact;
    contact.firstName = "Ayşe";
    contact.lastName = "Yılmaz";
    contact.email = "ayse@ornek.com";
    contact.phone = "+905551112233";
    contact.profiles = {{kFirstProfile, "Ayşe"}};
    model_->setAccountContact(account_, contact);
  }

  // Upper-case, the form `saveViewer` puts in its paths. It must stay a valid UUID, since the
  // first test dereferences the parsed result without a check.
  inline static const QString kFirstProfile = "0B7E6F4C-1D2E-4F3A-9B8C-7D6E5F4A3B2C";
};

TEST_F(AccountDetailsTest, ReadsAndChangesTheContactData) {
  // `finish` runs the task to its end and hands back an outcome: `value` is set on success, and
  // `errorAs<E>()` holds the error if it was an `E`, otherwise nothing.
  const auto details = finish(repository_->accountDetails());
  ASSERT_TRUE(details.value);
  AccountDetails expected("Ayşe", "Yılmaz", "ayse@ornek.com", "+905551112233",
                          {ViewerProfile{*UUID::parse(kFirstProfile.toStdString()), "Ayşe"}});
  EXPECT_EQ(*details.value, expected);
  // The flag has three states: unset when the service says nothing about it, otherwise true or
  // false.
  EXPECT_EQ(details.value->canSetPassword, std::nullopt);

  // The texts go as given; an empty phone is sent as an empty text.
  const auto changed = finish(repository_->updateContact(" Ayşe ", "Kaya", ""));
  ASSERT_TRUE(changed.value);
  EXPECT_EQ(lastBody("/me/account-details"),
            (json{{"firstName", " Ayşe "}, {"lastName", "Kaya"}, {"phone", ""}}));
  // The call's result is the account after the change, so the caller needs no second read.
  EXPECT_EQ(changed.value->lastName, "Kaya");
  EXPECT_EQ(changed.value->phone, "");
  // Asked of the service's own state, so a result that merely echoed the arguments would not pass.
  EXPECT_EQ(model_->accountContact(account_).lastName, "Kaya");
}

TEST_F(AccountDetailsTest, SavesViewerProfilesUnderTheirUpperCaseIdentifier) {
  const UUID id = UUID::random();
  const auto saved = finish(repository_->saveViewer(id, "Çocuklar"));
  ASSERT_TRUE(saved.value);
  // Looked up by the upper-case path: a request with a lower-case identifier would not be found,
  // and the size check would stop the test before `front()` is used on an empty list.
  const auto requests =
      fake_.api().requestsTo(QString::fromStdString("/me/viewer-profiles/" + id.upperString()));
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests.front().method, "PUT");
  // 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(id.upperString().size(), 36u);
  EXPECT_EQ(json::parse(requests.front().body.toStdString()), (json{{"name", "Çocuklar"}}));
  // The profile from SetUp plus the new one, which is added behind it at index 1.
  ASSERT_EQ(saved.value->profiles.size(), 2u);
  EXPECT_EQ(saved.value->profiles[1], (ViewerProfile{id, "Çocuklar"}));

  // Renaming keeps the identity; a name another profile has is refused.
  const auto renamed = finish(repository_->saveViewer(id, "Misafir"));
  ASSERT_TRUE(renamed.value);
  // Still at index 1: saving under a known identifier replaces the name in place and adds no third
  // profile.
  EXPECT_EQ(renamed.value->profiles[1].name, "Misafir");
  // "ayşe" differs from the existing "Ayşe" only in the case of its first letter, so the
  // comparison of names ignores case.
  EXPECT_EQ(finish(repository_->saveViewer(id, "ayşe")).errorAs<AccountEditError>(),
            AccountEditError::duplicate);
}

TEST_F(AccountDetailsTest, SetsTheFirstPasswordOnce) {
  // Read, changed and written back whole, because `setAccountContact` takes the complete contact;
  // a fresh one would lose the names and the profile.
  fake::AccountContact contact = model_->accountContact(account_);
  contact.canSetPassword = true;
  model_->setAccountContact(account_, contact);
  const auto details = finish(repository_->accountDetails());
  ASSERT_TRUE(details.value);
  // Comparing the optional with `true` fails both for false and for a flag that is absent.
  EXPECT_EQ(details.value->canSetPassword, true);

  EXPECT_EQ(finish(repository_->setInitialPassword("kisa")).errorAs<EmailLoginError>(),
            EmailLoginError::invalidPassword);  // the service's 400
  // The two spaces in front and the one behind belong to the password: they have to reach the
  // request body and the stored password untrimmed, or the user could not sign in with what was
  // typed.
  const auto set = finish(repository_->setInitialPassword("  yeni parola "));
  ASSERT_TRUE(set.value);
  EXPECT_EQ(lastBody("/me/account-password"), (json{{"password", "  yeni parola "}}));
  // The returned details already carry the flag turned off, and the next attempt shows the service
  // holding to it.
  EXPECT_EQ(set.value->canSetPassword, false);
  EXPECT_EQ(model_->accountPassword(account_), "  yeni parola ");
  EXPECT_EQ(finish(repository_->setInitialPassword("baska parola")).errorAs<AccountEditError>(),
            AccountEditError::passwordUnavailable);  // 409
}

// One status means different things to different calls: 404 is `missing` for a profile or the
// account read but a `network` error for the password, and 400 is `invalidPassword` for the
// password but `invalid` for the others. Every row checks all three error types, so an error of
// the wrong type fails as surely as a missing one.
TEST_F(AccountDetailsTest, RefusalsByCall) {
  const UUID id = UUID::random();
  const std::string profilePath = "/me/viewer-profiles/" + id.upperString();
  using Call = std::function<QCoro::Task<AccountDetails>()>;
  // The table below points to these four functions, so they must outlive it. Each use starts a new
  // task, which lets several rows share one call.
  const Call password = [&] { return repository_->setInitialPassword("parola123"); };
  const Call profile = [&] { return repository_->saveViewer(id, "Ad"); };
  const Call contact = [&] { return repository_->updateContact("A", "B", "C"); };
  const Call read = [&] { return repository_->accountDetails(); };
  struct Case {
    const char* what;
    QByteArray method;
    std::string path;
    const Call* call;
    int status;
    // In these three fields an empty optional is an expectation too: the error must not be of that
    // type.
    std::optional<AccountEditError::Case> editError;
    std::optional<EmailLoginError::Case> emailError;
    std::optional<VelmoraError::Case> error;
  };
  const Case cases[] = {
      {"password 400",
       "POST",
       "/me/account-password",
       &password,
       400,
       {},
       EmailLoginError::invalidPassword,
       {}},
      {"password 403",
       "POST",
       "/me/account-password",
       &password,
       403,
       AccountEditError::ownerRequired,
       {},
       {}},
      {"password 404",
       "POST",
       "/me/account-password",
       &password,
       404,
       {},
       {},
       VelmoraError::network},
      {"password 409",
       "POST",
       "/me/account-password",
       &password,
       409,
       AccountEditError::passwordUnavailable,
       {},
       {}},
      {"profile 400", "PUT", profilePath, &profile, 400, AccountEditError::invalid, {}, {}},
      {"profile 403", "PUT", profilePath, &profile, 403, AccountEditError::ownerRequired, {}, {}},
      {"profile 404", "PUT", profilePath, &profile, 404, AccountEditError::missing, {}, {}},
      {"profile 409", "PUT", profilePath, &profile, 409, AccountEditError::duplicate, {}, {}},
      {"contact 400",
       "PUT",
       "/me/account-details",
       &contact,
       400,
       AccountEditError::invalid,
       {},
       {}},
      {"contact 500", "PUT", "/me/account-details", &contact, 500, {}, {}, VelmoraError::network},
      {"read 404", "GET", "/me/account-details", &read, 404, AccountEditError::missing, {}, {}},
  };
  for (const Case& c : cases) {
    // The status is planted for this row's method and path right before the call, so nothing
    // carries over from the row before.
    model_->failNext(c.method, QString::fromStdString(c.path), c.status);
    const auto outcome = finish((*c.call)());
    EXPECT_EQ(outcome.errorAs<AccountEditError>(), c.editError) << c.what;
    EXPECT_EQ(outcome.errorAs<EmailLoginError>(), c.emailError) << c.what;
    EXPECT_EQ(outcome.errorAs<VelmoraError>(), c.error) << c.what;
  }
}

// Each body is well-formed JSON with a single defect, so the refusal comes from checking the
// fields and not from the JSON parser.
TEST_F(AccountDetailsTest, RepliesThatAreNotAccountDetailsAreInvalidData) {
  // The last three hold a profile id that is no UUID, an object where the profile list belongs,
  // and a number for the boolean flag.
  const char* cases[] = {
      R"({"firstName":"A","lastName":"B","email":"e","profiles":[]})",            // no phone
      R"({"firstName":"A","lastName":"B","email":"e","phone":5,"profiles":[]})",  // a number
      R"({"firstName":"A","lastName":"B","email":"e","phone":"","profiles":[{"id":"x","name":"n"}]})",
      R"({"firstName":"A","lastName":"B","email":"e","phone":"","profiles":{}})",
      R"({"firstName":"A","lastName":"B","email":"e","phone":"","profiles":[],"canSetPassword":1})",
  };
  for (const char* body : cases) {
    model_->failNext("GET", "/me/account-details", fake::ScriptedReply::json(body));
    EXPECT_EQ(finish(repository_->accountDetails()).errorAs<VelmoraError>(),
              VelmoraError::invalidData)
        << body;
  }
  // The accepted counterpart: a null `canSetPassword` reads as absent, an unknown key is ignored,
  // and an empty phone and an empty profile list are valid. The compiler joins the two raw strings
  // into one body.
  model_->failNext("GET", "/me/account-details",
                   fake::ScriptedReply::json(
                       R"({"firstName":"A","lastName":"B","email":"e","phone":"","profiles":[],)"
                       R"("canSetPassword":null,"extra":1})"));
  const auto details = finish(repository_->accountDetails());
  ASSERT_TRUE(details.value);
  EXPECT_TRUE(details.value->profiles.empty());
  EXPECT_EQ(details.value->canSetPassword, std::nullopt);
}

TEST_F(AccountDetailsTest, SelectingAViewerResetsTheLibraryState) {
  // The four values are read in one visit to the actor, so they describe the same moment.
  struct Snapshot {
    std::optional<UUID> viewer;
    std::uint64_t viewerRevision;
    std::uint64_t libraryRevision;
    // True when no watched marks, library scope or load time are held and no background refresh is
    // recorded.
    bool libraryStateEmpty;
  };
  const auto snapshot = [&] {
    return *onActor([&] {
              RepositoryActor& a = actor();
              return Snapshot{
                  a.activeViewer(), LibraryAreaProbe::viewerRevision(a),
                  LibraryAreaProbe::libraryRevision(a),
                  LibraryAreaProbe::holdsNothing(a) && BackgroundRefreshesProbe::idle(a)};
            }).value;
  };
  // The choice is stored per account, so the account id is part of the key.
  const std::string key = "active-viewer." + account_.toStdString();
  const UUID viewer = UUID::random();
  // Gives the switch something to clear; without this the check for an empty state would prove
  // nothing. The planted task ends at once, but the snapshot looks at the record in the map, not
  // at whether its task still runs.
  onActor([&] {
    LibraryAreaProbe::plantWatched(actor(), {"series:1:1"}, "scope", 5);
    BackgroundFlight flight;
    flight.task = SharedTask<void>::start([](std::stop_token) -> QCoro::Task<void> { co_return; });
    BackgroundRefreshesProbe::plant(actor(), "library", std::move(flight));
  });
  // Taken after the planting. The revisions are compared with these values rather than with fixed
  // numbers, so what sign-in did to them does not matter.
  const Snapshot before = snapshot();

  // The second argument names the account the choice was made for; it must match the one signed
  // in.
  ASSERT_TRUE(finish(repository_->selectViewer(viewer, account_.toStdString())).value);
  Snapshot after = snapshot();
  EXPECT_EQ(after.viewer, viewer);
  EXPECT_EQ(after.viewerRevision, before.viewerRevision + 1);
  EXPECT_EQ(after.libraryRevision, before.libraryRevision + 1);
  EXPECT_TRUE(after.libraryStateEmpty);
  EXPECT_EQ(parts_.defaults->stringValue(key), viewer.upperString());

  // The same viewer again changes nothing, not even the stored choice.
  parts_.defaults->setString(key, "untouched");
  // The stored value was replaced by a marker, so even a write of the same identifier would show.
  ASSERT_TRUE(finish(repository_->selectViewer(viewer, account_.toStdString())).value);
  EXPECT_EQ(snapshot().viewerRevision, after.viewerRevision);
  EXPECT_EQ(parts_.defaults->stringValue(key), "untouched");

  // Another account's id is stale and changes nothing.
  EXPECT_EQ(finish(repository_->selectViewer(std::nullopt, "someone-else")).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
  // The refused call asked for no viewer, so the viewer still being set shows it stopped before
  // the change.
  EXPECT_EQ(snapshot().viewer, viewer);

  // No profile: the account's own library, and the key is removed.
  ASSERT_TRUE(finish(repository_->selectViewer(std::nullopt, account_.toStdString())).value);
  EXPECT_EQ(snapshot().viewer, std::nullopt);
  EXPECT_FALSE(parts_.defaults->contains(key));
  // `after` dates from the first selection. One step more means that the repeated and the refused
  // call raised nothing and this one counted once.
  EXPECT_EQ(snapshot().viewerRevision, after.viewerRevision + 1);

  // Signed out: stale.
  ASSERT_TRUE(finish(repository_->logout()).value);
  // The account id is the right one here; the call is stale because no session is left to match
  // it.
  EXPECT_EQ(
      finish(repository_->selectViewer(viewer, account_.toStdString())).errorAs<VelmoraError>(),
      VelmoraError::staleSource);
}

TEST_F(AccountDetailsTest, SignedOutCallsSendNothing) {
  ASSERT_TRUE(finish(repository_->logout()).value);
  // Cleared after the logout, so that requests made up to then do not enter the count below.
  fake_.api().clearRequests();
  EXPECT_EQ(finish(repository_->accountDetails()).errorAs<VelmoraError>(),
            VelmoraError::authentication);
  EXPECT_EQ(finish(repository_->saveViewer(UUID::random(), "Ad")).errorAs<VelmoraError>(),
            VelmoraError::authentication);
  EXPECT_EQ(fake_.api().requestCount(), 0);
}

}  // namespace
}  // namespace velmora
