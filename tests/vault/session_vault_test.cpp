// The vault against the in-memory secret store, for every answer of every secret-store step.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <velmora/build_settings.h>

#include "core/model/uuid.h"
#include "core/model/velmora_error.h"
#include "core/platform/memory_secret_store.h"
#include "core/platform/user_defaults.h"
#include "core/storage/session_vault.h"
#include "vault_test_support.h"

namespace velmora {
namespace {

using Operation = MemorySecretStore::Operation;

constexpr const char* kService = "test.app.session.v2";
constexpr const char* kLegacyService = "test.app.session";
// The keys are written out here and compared with the application's configuration further down, so
// a change of a key that installed copies rely on shows up as a failure.
constexpr const char* kRestoreFlag = "velmora.native.v2.restore-session";
constexpr const char* kLegacyFlag = "velmora.native.saved-session";
constexpr const char* kInstallationKey = "velmora.native.v2.installation-id";

class VaultTest : public ::testing::Test {
 protected:
  // Uses whatever defaults_ points to at the time of the call. A test that exchanges the stores
  // must make a new vault afterwards, as vault_ stays with the first pair.
  KeychainStore makeVault(std::shared_ptr<SecretStore> secrets) {
    return KeychainStore(KeychainStore::Configuration{defaults_, std::move(secrets), kService,
                                                      kLegacyService, kRestoreFlag, kLegacyFlag,
                                                      kInstallationKey});
  }

  std::optional<bool> restoreFlag() const { return defaults_->boolValue(kRestoreFlag); }
  std::optional<bool> legacyFlag() const { return defaults_->boolValue(kLegacyFlag); }
  // Looks into the store directly, past the vault. Such a look is not recorded in calls(), so a
  // test may use it before it compares the list of calls.
  std::optional<std::string> current() const { return secrets_->item(kService, "session"); }
  std::optional<std::string> legacy() const { return secrets_->item(kLegacyService, "session"); }

  std::shared_ptr<MemoryUserDefaults> defaults_ = std::make_shared<MemoryUserDefaults>();
  std::shared_ptr<MemorySecretStore> secrets_ = std::make_shared<MemorySecretStore>();
  // Must stay below defaults_ and secrets_: members are initialised in the order of their
  // declaration, and makeVault() uses both.
  KeychainStore vault_ = makeVault(secrets_);
};

// Runs `body` and returns the VelmoraError case it threw, if any.
template <class Body>
std::optional<VelmoraError::Case> errorOf(Body&& body) {
  // Catches VelmoraError only. An exception of an unrelated type passes through and fails the
  // test, so it cannot be mistaken for "no error".
  try {
    body();
  } catch (const VelmoraError& error) {
    return error.errorCase();
  }
  return std::nullopt;
}

TEST(StoredSessionTest, StoredFormHasExactlyTheFourFieldsAndReadsBack) {
  // The quote and the backslash must be escaped in the JSON and come back unchanged; the empty
  // suffix is a permitted value.
  const StoredSession session{"a\"t", "r\\t", "acc", ""};
  const std::string bytes = session.encoded();
  const nlohmann::json json = nlohmann::json::parse(bytes);
  // Compares the whole object, so an additional field fails just like a missing one.
  EXPECT_EQ(json, (nlohmann::json{{"accessToken", "a\"t"},
                                  {"refreshToken", "r\\t"},
                                  {"accountID", "acc"},
                                  {"codeSuffix", ""}}));
  // None of the values contains a space, so one found here could only come from the formatting.
  EXPECT_EQ(bytes.find(' '), std::string::npos);  // compact
  EXPECT_EQ(StoredSession::decodeValidated(bytes), session);
}

TEST(StoredSessionTest, TextThatIsNotUTF8HasNoStoredForm) {
  // The byte 0xFF never occurs in UTF-8. The encoder throws its own error type here, not a
  // VelmoraError.
  EXPECT_THROW((StoredSession{"a", "r", "acc\xff", ""}.encoded()), JSONEncodingError);
}

TEST(StoredSessionTest, DecodeValidatedAcceptsOnlyCompleteSessions) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  // The two tokens and the account id must be non-empty strings. The suffix must be present as a
  // string but may be empty, and unknown keys do no harm, so a later field does not invalidate a
  // stored session.
  const std::vector<Case> cases = {
      {"complete", R"({"accessToken":"a","refreshToken":"r","accountID":"i","codeSuffix":"c"})",
       true},
      {"empty suffix", R"({"accessToken":"a","refreshToken":"r","accountID":"i","codeSuffix":""})",
       true},
      {"unknown key ignored",
       R"({"accessToken":"a","refreshToken":"r","accountID":"i","codeSuffix":"","x":1})", true},
      {"empty access token",
       R"({"accessToken":"","refreshToken":"r","accountID":"i","codeSuffix":"c"})", false},
      {"empty refresh token",
       R"({"accessToken":"a","refreshToken":"","accountID":"i","codeSuffix":"c"})", false},
      {"empty account id",
       R"({"accessToken":"a","refreshToken":"r","accountID":"","codeSuffix":"c"})", false},
      {"suffix missing", R"({"accessToken":"a","refreshToken":"r","accountID":"i"})", false},
      {"access token missing", R"({"refreshToken":"r","accountID":"i","codeSuffix":"c"})", false},
      {"suffix null", R"({"accessToken":"a","refreshToken":"r","accountID":"i","codeSuffix":null})",
       false},
      {"account id a number",
       R"({"accessToken":"a","refreshToken":"r","accountID":7,"codeSuffix":"c"})", false},
      {"array", R"([{"accessToken":"a"}])", false},
      {"not JSON", "accessToken=a", false},
      {"truncated", R"({"accessToken":"a","refreshToken":"r")", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.valid) {
      EXPECT_NO_THROW(StoredSession::decodeValidated(c.bytes));
    } else {
      // Each kind of damage gives the same error, from a missing field to text that is not JSON.
      EXPECT_EQ(errorOf([&] { StoredSession::decodeValidated(c.bytes); }), VelmoraError::keychain);
    }
  }
}

TEST(KeychainStoreConfigurationTest, ApplicationNamesFollowTheApplicationIdentifier) {
  const auto configuration = KeychainStore::Configuration::application(
      std::make_shared<MemoryUserDefaults>(), std::make_shared<MemorySecretStore>());
  // The names are put together here from the application identifier and fixed endings. With
  // another name the vault would look in a different place and no longer find sessions stored
  // before.
  EXPECT_EQ(configuration.service, std::string(build::appID) + ".session.v2");
  EXPECT_EQ(configuration.legacyService, std::string(build::appID) + ".session");
  EXPECT_EQ(configuration.savedSessionFlag, kRestoreFlag);
  EXPECT_EQ(configuration.legacySavedSessionFlag, kLegacyFlag);
  EXPECT_EQ(configuration.installationKey, kInstallationKey);
}

TEST(KeychainLockTest, IsOneLockForTheProcess) {
  // Equal addresses mean that each caller gets the same object, so vaults created in different
  // places exclude one another.
  EXPECT_EQ(&keychainLock(), &keychainLock());
}

// --- loadSession with the restore flag set ---------------------------------------------------

TEST_F(VaultTest, LoadWithRestoreFlagTrueMapsEveryReadOutcome) {
  struct Case {
    const char* name;
    std::optional<std::string> item;  // stored under (service, "session")
    // Answers the next read in place of the store's own result. With it, a valid item can be
    // present and still be unreadable.
    std::optional<SecretStatus> scripted;
    bool returnsSession;
    std::optional<VelmoraError::Case> error;
  };
  const std::string valid = sampleSession().encoded();
  // A missing item is no error and simply means no session. A locked store is reported as a
  // permission error, so it can be told apart from an unavailable store, another failure or a
  // damaged item, which all give the general error.
  const std::vector<Case> cases = {
      {"stored session", valid, std::nullopt, true, std::nullopt},
      {"item missing", std::nullopt, std::nullopt, false, std::nullopt},
      {"locked", valid, SecretStatus::interactionNotAllowed, false,
       VelmoraError::keychainPermission},
      {"no secret service", valid, SecretStatus::unavailable, false, VelmoraError::keychain},
      {"other failure", valid, SecretStatus::failure, false, VelmoraError::keychain},
      {"empty account id",
       R"({"accessToken":"a","refreshToken":"r","accountID":"","codeSuffix":""})", std::nullopt,
       false, VelmoraError::keychain},
      {"not JSON", "garbage", std::nullopt, false, VelmoraError::keychain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New stores for each case, so that flags, items and recorded calls start empty. The vault has
    // to be made after them.
    defaults_ = std::make_shared<MemoryUserDefaults>();
    secrets_ = std::make_shared<MemorySecretStore>();
    KeychainStore vault = makeVault(secrets_);
    defaults_->setBool(kRestoreFlag, true);
    if (c.item) secrets_->insertItem(kService, "session", *c.item);
    if (c.scripted) secrets_->enqueueStatus(Operation::get, *c.scripted);

    // Stays empty when loadSession() throws, so the check on has_value() holds for the error cases
    // too.
    std::optional<StoredSession> loaded;
    EXPECT_EQ(errorOf([&] { loaded = vault.loadSession(); }), c.error);
    EXPECT_EQ(loaded.has_value(), c.returnsSession);
    if (c.returnsSession) {
      EXPECT_EQ(*loaded, sampleSession());
    }
    // A load never changes the flags or the items once the flag is set.
    EXPECT_EQ(restoreFlag(), true);
    EXPECT_EQ(current(), c.item);
    // Exactly one read of the current item: neither a missing nor a damaged one leads to a look at
    // the legacy item, a write or a delete.
    EXPECT_EQ(secrets_->calls(),
              (std::vector<MemorySecretStore::Call>{{Operation::get, kService, "session", {}}}));
  }
}

TEST_F(VaultTest, ItemSizeCapIsInclusive) {
  defaults_->setBool(kRestoreFlag, true);
  std::string item = sampleSession().encoded();
  // The item is extended as text so that it stays valid JSON. The additional key is ignored when
  // decoding, which is why the padded item still equals the sample.
  item.pop_back();  // the closing brace; padding goes in front of it
  item += ",\"pad\":\"";
  // Two bytes are kept back for the closing quote and brace. With a cap of 1,000 and 200 bytes so
  // far, 798 would be added, and the two closing bytes make exactly 1,000.
  item.append(StoredSession::kMaximumStoredBytes - item.size() - 2, 'p');
  item += "\"}";
  ASSERT_EQ(item.size(), StoredSession::kMaximumStoredBytes);

  secrets_->insertItem(kService, "session", item);
  EXPECT_EQ(vault_.loadSession(), sampleSession());

  // Puts one more byte inside the padding text, in front of the closing quote and brace. The JSON
  // remains valid, so the size alone is the reason for the refusal.
  item.insert(item.size() - 2, "p");
  secrets_->insertItem(kService, "session", item);
  EXPECT_EQ(errorOf([&] { vault_.loadSession(); }), VelmoraError::keychain);
}

TEST_F(VaultTest, LoadWithRestoreFlagFalseReadsNothing) {
  // A stored false is a decision, unlike an absent flag: neither the current nor the legacy item
  // is read, and the move is not attempted.
  defaults_->setBool(kRestoreFlag, false);
  secrets_->insertItem(kService, "session", sampleSession().encoded());
  secrets_->insertItem(kLegacyService, "session", sampleSession("old").encoded());
  EXPECT_EQ(vault_.loadSession(), std::nullopt);
  EXPECT_TRUE(secrets_->calls().empty());
  EXPECT_EQ(restoreFlag(), false);
}

// --- the one-time move of the older layout -----------------------------------------------

struct MigrationCase {
  const char* name;
  std::optional<UserDefaultsValue> restoreFlag;  // only absent or non-Boolean values migrate
  std::optional<UserDefaultsValue> legacyFlag;
  std::optional<std::string> legacyItem;
  std::optional<SecretStatus> readStatus;  // scripted answer to the legacy read
  // Scripted answer to writing the current item; empty lets the store accept it.
  std::optional<SecretStatus> writeStatus;
  // Expected.
  bool returnsSession;
  // Whether the secret store is asked at all. A legacy flag of false settles the matter without a
  // read.
  bool reads;
  // Three outcomes: true after a completed move, false when there was nothing usable to move, and
  // empty while the move is still pending and must be tried again at the next start.
  std::optional<bool> restoreFlagAfter;
  bool moved;  // written to the current item, legacy item deleted, legacy flag false
};

// GoogleTest finds this function by its name and uses it to print the parameter, which would
// otherwise appear as raw bytes.
void PrintTo(const MigrationCase& c, std::ostream* os) {
  *os << c.name;
}

// VaultTest is an ordinary fixture, so the parameter comes in through the separate interface
// class.
class MigrationTest : public VaultTest, public ::testing::WithParamInterface<MigrationCase> {};

const std::string kLegacyJSON = sampleSession("old").encoded();

TEST_P(MigrationTest, MovesTheLegacySessionOnce) {
  const MigrationCase& c = GetParam();
  // Set as a raw value rather than through setBool, because some cases store text under the key.
  if (c.restoreFlag) defaults_->setValue(kRestoreFlag, *c.restoreFlag);
  if (c.legacyFlag) defaults_->setValue(kLegacyFlag, *c.legacyFlag);
  if (c.legacyItem) secrets_->insertItem(kLegacyService, "session", *c.legacyItem);
  if (c.readStatus) secrets_->enqueueStatus(Operation::get, *c.readStatus);
  if (c.writeStatus) secrets_->enqueueStatus(Operation::set, *c.writeStatus);

  std::optional<StoredSession> loaded;
  EXPECT_EQ(errorOf([&] { loaded = vault_.loadSession(); }), std::nullopt);  // never throws
  EXPECT_EQ(loaded.has_value(), c.returnsSession);
  if (c.returnsSession) {
    EXPECT_EQ(*loaded, sampleSession("old"));
  }
  // One read at most, and it is the one of the legacy item: the current item is not looked at
  // before a move.
  EXPECT_EQ(secrets_->callCount(Operation::get), c.reads ? 1u : 0u);
  EXPECT_EQ(restoreFlag(), c.restoreFlagAfter);
  if (c.moved) {
    // Compared byte for byte with the legacy text, so the move must not alter the stored form.
    EXPECT_EQ(current(), kLegacyJSON);
    EXPECT_EQ(legacy(), std::nullopt);
    EXPECT_EQ(legacyFlag(), false);
  } else {
    EXPECT_EQ(current(), std::nullopt);
    EXPECT_EQ(legacy(), c.legacyItem);
    // Compares the raw value, so a text or an absent flag must also be left exactly as it was.
    EXPECT_EQ(defaults_->value(kLegacyFlag), c.legacyFlag);
  }

  // The next start: the secret store answers normally now. A move that is done is not made
  // again; one that was cut short is made now.
  secrets_->resetScripts();
  // The counts below then cover the second start only.
  secrets_->clearCalls();
  const std::optional<StoredSession> again = vault_.loadSession();
  // Tests whether the flag has a value, not whether it is true, so a settled false enters this
  // branch as well. There the second start returns nothing and reads nothing, while a settled true
  // reads the current item once.
  if (c.restoreFlagAfter) {
    EXPECT_EQ(again.has_value(), c.moved);
    EXPECT_EQ(secrets_->callCount(Operation::get), *c.restoreFlagAfter ? 1u : 0u);
  } else {
    // The pending cases. In WriteLocked, for example, the first start returned the session but
    // left the flag absent and the legacy item in place; now the write succeeds, the same session
    // is returned and the move is completed.
    EXPECT_EQ(again, sampleSession("old"));
    EXPECT_EQ(restoreFlag(), true);
    EXPECT_EQ(current(), kLegacyJSON);
    EXPECT_EQ(legacy(), std::nullopt);
  }
}

// Well-formed JSON with all four fields, refused only because the account id is empty. Such an
// item ends the move with the flag at false, and the item itself stays where it is.
const std::string kBrokenLegacy =
    R"({"accessToken":"a","refreshToken":"r","accountID":"","codeSuffix":""})";

// The values follow the order of the struct: restore flag, legacy flag, legacy item, read status,
// write status, then the expected result. Empty braces mean absent or not scripted. Only a Boolean
// counts as a flag: the text "false" in LegacyFlagText does not stop the move, while the Boolean
// false in LegacyFlagFalse does.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, MigrationTest,
    ::testing::Values(
        MigrationCase{"FirstStartNothingStored", {}, {}, {}, {}, {}, false, true, false, false},
        MigrationCase{"LegacyFlagAbsent", {}, {}, kLegacyJSON, {}, {}, true, true, true, true},
        MigrationCase{"LegacyFlagTrue", {}, true, kLegacyJSON, {}, {}, true, true, true, true},
        MigrationCase{"LegacyFlagText",
                      {},
                      std::string("false"),
                      kLegacyJSON,
                      {},
                      {},
                      true,
                      true,
                      true,
                      true},
        MigrationCase{"RestoreFlagText",
                      std::string("true"),
                      {},
                      kLegacyJSON,
                      {},
                      {},
                      true,
                      true,
                      true,
                      true},
        MigrationCase{
            "LegacyFlagFalse", {}, false, kLegacyJSON, {}, {}, false, false, false, false},
        MigrationCase{"LegacyItemBroken", {}, {}, kBrokenLegacy, {}, {}, false, true, false, false},
        MigrationCase{
            "LegacyItemNotJSON", {}, {}, std::string("x"), {}, {}, false, true, false, false},
        // The store refuses the legacy read: nothing is returned and the move stays pending.
        MigrationCase{"ReadLocked",
                      {},
                      {},
                      kLegacyJSON,
                      SecretStatus::interactionNotAllowed,
                      {},
                      false,
                      true,
                      std::nullopt,
                      false},
        MigrationCase{"ReadUnavailable",
                      {},
                      {},
                      kLegacyJSON,
                      SecretStatus::unavailable,
                      {},
                      false,
                      true,
                      std::nullopt,
                      false},
        MigrationCase{"ReadFailure",
                      {},
                      {},
                      kLegacyJSON,
                      SecretStatus::failure,
                      {},
                      false,
                      true,
                      std::nullopt,
                      false},
        // The write fails: the session serves this run, the legacy item stays for the next.
        MigrationCase{"WriteLocked",
                      {},
                      {},
                      kLegacyJSON,
                      {},
                      SecretStatus::interactionNotAllowed,
                      true,
                      true,
                      std::nullopt,
                      false},
        MigrationCase{"WriteUnavailable",
                      {},
                      {},
                      kLegacyJSON,
                      {},
                      SecretStatus::unavailable,
                      true,
                      true,
                      std::nullopt,
                      false},
        MigrationCase{"WriteFailure",
                      {},
                      {},
                      kLegacyJSON,
                      {},
                      SecretStatus::failure,
                      true,
                      true,
                      std::nullopt,
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VaultTest, MigrationDeletesTheLegacyItemEvenWhenTheDeleteIsRefused) {
  secrets_->insertItem(kLegacyService, "session", kLegacyJSON);
  // Only the delete is refused; the read and the write before it are answered normally.
  secrets_->enqueueStatus(Operation::remove, SecretStatus::interactionNotAllowed);
  EXPECT_EQ(vault_.loadSession(), sampleSession("old"));
  // The refused delete does not hold back the flag. With the flag set, later loads read the
  // current item only, so a legacy item left behind is not used again.
  EXPECT_EQ(restoreFlag(), true);
  // The order matters: the legacy item is deleted only after the new one has been written, so a
  // failed write can never cost the only copy. The delete is tried once and not repeated.
  EXPECT_EQ(secrets_->calls(), (std::vector<MemorySecretStore::Call>{
                                   {Operation::get, kLegacyService, "session", {}},
                                   {Operation::set, kService, "session", kLegacyJSON},
                                   {Operation::remove, kLegacyService, "session", {}},
                               }));
}

// --- saveSession ------------------------------------------------------------------------------

TEST_F(VaultTest, SaveMapsEveryWriteOutcome) {
  struct Case {
    std::optional<SecretStatus> scripted;
    std::optional<VelmoraError::Case> error;
  };
  // An answer of itemNotFound makes no sense for a write and is treated as a general failure, not
  // as success.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt},
      {SecretStatus::interactionNotAllowed, VelmoraError::keychainPermission},
      {SecretStatus::unavailable, VelmoraError::keychain},
      {SecretStatus::failure, VelmoraError::keychain},
      {SecretStatus::itemNotFound, VelmoraError::keychain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scripted ? std::string(toString(*c.scripted)) : "success");
    // An earlier session is stored and both flags are up.
    defaults_->setBool(kRestoreFlag, true);
    // Set again for each case, because the cases share one vault and a save changes both flags.
    defaults_->setBool(kLegacyFlag, true);
    // The older session gives a failed save something that could wrongly come back at the next
    // load.
    secrets_->insertItem(kService, "session", sampleSession("old").encoded());
    if (c.scripted) secrets_->enqueueStatus(Operation::set, *c.scripted);

    EXPECT_EQ(errorOf([&] { vault_.saveSession(sampleSession("new")); }), c.error);
    // The legacy flag goes to false even when the write fails.
    EXPECT_EQ(legacyFlag(), false);
    // `!c.error` is true only for the successful case. After a failure the flag must have dropped
    // from true to false, or the next load would return the older session still in the store.
    EXPECT_EQ(restoreFlag(), !c.error);
    // After a failed save the next start restores nothing, never the older session.
    EXPECT_EQ(vault_.loadSession(),
              c.error ? std::nullopt : std::optional<StoredSession>(sampleSession("new")));
  }
}

TEST_F(VaultTest, SaveRefusesWhatItCouldNotReadBack) {
  defaults_->setBool(kRestoreFlag, true);
  StoredSession notUTF8 = sampleSession();
  // The byte 0xC3 opens a two-byte UTF-8 sequence that never ends here, so the session cannot be
  // encoded.
  notUTF8.refreshToken = "\xc3";
  EXPECT_THROW(vault_.saveSession(notUTF8), JSONEncodingError);
  // The flag falls although the encoder threw, so an earlier session is not restored after this
  // failure either.
  EXPECT_EQ(restoreFlag(), false);

  StoredSession oversized = sampleSession();
  // The token alone is as long as the cap, so the keys and the other values around it push the
  // encoded form beyond it.
  oversized.accessToken.assign(StoredSession::kMaximumStoredBytes, 'a');
  EXPECT_EQ(errorOf([&] { vault_.saveSession(oversized); }), VelmoraError::keychain);
  EXPECT_EQ(restoreFlag(), false);
  // Both sessions are refused before the store is asked, so no item is written that a later load
  // would reject.
  EXPECT_EQ(secrets_->callCount(Operation::set), 0u);
}

TEST_F(VaultTest, SavedSessionSurvivesARestart) {
  vault_.saveSession(sampleSession());
  // A second vault over the same two stores: whatever the first one kept in memory cannot help it.
  KeychainStore restarted = makeVault(secrets_);
  EXPECT_EQ(restarted.loadSession(), sampleSession());
  EXPECT_EQ(current(), sampleSession().encoded());
}

// --- deleting and clearing -----------------------------------------------------------------

TEST_F(VaultTest, ClearNeverFailsWhateverTheStoreAnswers) {
  for (SecretStatus status :
       {SecretStatus::success, SecretStatus::itemNotFound, SecretStatus::interactionNotAllowed,
        SecretStatus::unavailable, SecretStatus::failure}) {
    SCOPED_TRACE(toString(status));
    secrets_->clearCalls();
    // Unlike a queued status, this one stays in force, so it answers both deletes of clear() and
    // the later one of deleteSession().
    secrets_->setStandingStatus(Operation::remove, status);
    secrets_->insertItem(kService, "session", "s");
    secrets_->insertItem(kLegacyService, "session", "l");
    defaults_->setBool(kRestoreFlag, true);
    defaults_->setBool(kLegacyFlag, true);

    EXPECT_NO_THROW(vault_.clear());
    // The flags fall whatever the deletes return. This is what makes a sign-out effective: items
    // that could not be deleted may remain, but they are no longer read.
    EXPECT_EQ(restoreFlag(), false);
    EXPECT_EQ(legacyFlag(), false);
    // The delete of the legacy item is attempted even if the first one was refused.
    EXPECT_EQ(secrets_->calls(), (std::vector<MemorySecretStore::Call>{
                                     {Operation::remove, kService, "session", {}},
                                     {Operation::remove, kLegacyService, "session", {}},
                                 }));
    EXPECT_EQ(vault_.loadSession(), std::nullopt);
    EXPECT_NO_THROW(vault_.deleteSession(kService));
  }
  // With normal answers again, one more clear() also removes what the refused rounds had left
  // behind.
  secrets_->resetScripts();
  vault_.clear();
  EXPECT_EQ(secrets_->itemCount(), 0u);
}

TEST_F(VaultTest, ClearLeavesTheInstallationIdentifier) {
  const std::string id = vault_.installationID();
  vault_.clear();
  // The identifier belongs to the installation and not to the session, so a sign-out must not
  // change it.
  EXPECT_EQ(vault_.installationID(), id);
}

// --- installation identifier ---------------------------------------------------------------

TEST_F(VaultTest, InstallationIDIsMadeOnceInLowerCase) {
  const std::string first = vault_.installationID();
  EXPECT_EQ(first.size(), 36u);
  ASSERT_TRUE(UUID::parse(first));
  // Parsing accepts capital letters too, so the spelling is checked by comparing with the
  // lower-case form.
  EXPECT_EQ(first, UUID::parse(first)->lowerString());
  EXPECT_EQ(defaults_->stringValue(kInstallationKey), first);

  secrets_->clearCalls();
  EXPECT_EQ(vault_.installationID(), first);
  EXPECT_TRUE(secrets_->calls().empty());  // read back from the user defaults
}

TEST_F(VaultTest, InstallationIDSources) {
  const std::string upper = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
  const std::string legacyID = "f47ac10b-58cc-4372-a567-0e02b2c3d479";
  struct Case {
    const char* name;
    std::optional<UserDefaultsValue> stored;
    std::optional<std::string> legacyItem;
    std::optional<SecretStatus> readStatus;
    std::optional<std::string> expected;  // nothing: a fresh identifier
  };
  // The sources are tried in order: a valid UUID text in the user defaults, then the legacy item,
  // then a new identifier. A valid text is taken as written, capital letters included. Braces or a
  // trailing line break make it invalid, and a legacy item that cannot be read counts like a
  // missing one.
  const std::vector<Case> cases = {
      {"stored upper case kept", upper, legacyID, {}, upper},
      {"stored wins over legacy", legacyID, std::string("other"), {}, legacyID},
      {"legacy taken unchanged", {}, upper, {}, upper},
      {"bad stored text falls back", std::string("{" + legacyID + "}"), legacyID, {}, legacyID},
      {"stored Boolean ignored", true, legacyID, {}, legacyID},
      {"legacy not a UUID", {}, legacyID + "\n", {}, std::nullopt},
      {"legacy missing", {}, std::nullopt, {}, std::nullopt},
      {"legacy locked", {}, legacyID, SecretStatus::interactionNotAllowed, std::nullopt},
      {"legacy unavailable", {}, legacyID, SecretStatus::unavailable, std::nullopt},
      {"legacy failure", {}, legacyID, SecretStatus::failure, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New stores for each case, since an identifier kept from the previous one would win over the
    // sources under test.
    defaults_ = std::make_shared<MemoryUserDefaults>();
    secrets_ = std::make_shared<MemorySecretStore>();
    KeychainStore vault = makeVault(secrets_);
    if (c.stored) defaults_->setValue(kInstallationKey, *c.stored);
    if (c.legacyItem) secrets_->insertItem(kLegacyService, "installation", *c.legacyItem);
    if (c.readStatus) secrets_->enqueueStatus(Operation::get, *c.readStatus);

    const std::string id = vault.installationID();
    if (c.expected) {
      EXPECT_EQ(id, *c.expected);
    } else {
      ASSERT_TRUE(UUID::parse(id));
      EXPECT_EQ(id, UUID::parse(id)->lowerString());
      // In the locked, unavailable and failure cases the legacy item holds exactly this value, so
      // the check shows that an unread item is not used.
      EXPECT_NE(id, legacyID);
    }
    // Whatever its source, the identifier is stored in the user defaults and replaces unusable
    // values there, such as the Boolean or the text in braces.
    EXPECT_EQ(defaults_->stringValue(kInstallationKey), id);
    // The scripted status was used up by the first call, so the store would answer normally now.
    // The identifier already given out must stay even if the legacy one has become readable.
    EXPECT_EQ(vault.installationID(), id);
    // The legacy item is only ever read.
    EXPECT_EQ(secrets_->item(kLegacyService, "installation"), c.legacyItem);
    EXPECT_EQ(secrets_->callCount(Operation::set) + secrets_->callCount(Operation::remove), 0u);
  }
}

// --- no secret store at all ---------------------------------------------------------------

TEST_F(VaultTest, WithoutASecretStoreNothingIsPersisted) {
  // A null store is a permitted configuration: saving, and loading with the flag set, fail with an
  // ordinary error, while clearing and the identifier still work.
  KeychainStore vault = makeVault(nullptr);
  EXPECT_EQ(errorOf([&] { vault.saveSession(sampleSession()); }), VelmoraError::keychain);
  EXPECT_EQ(restoreFlag(), false);
  EXPECT_EQ(legacyFlag(), false);
  // Set by hand, as if an earlier run had saved a session. The vault then reports an error rather
  // than "no session".
  defaults_->setBool(kRestoreFlag, true);
  EXPECT_EQ(errorOf([&] { vault.loadSession(); }), VelmoraError::keychain);
  // A pending move waits for a secret store.
  defaults_->remove(kRestoreFlag);
  // With both flags absent the vault is back in the state of a first start. Loading does not throw
  // there, and the restore flag stays absent, so the move can still happen later.
  defaults_->remove(kLegacyFlag);
  EXPECT_EQ(vault.loadSession(), std::nullopt);
  EXPECT_EQ(restoreFlag(), std::nullopt);
  EXPECT_NO_THROW(vault.clear());
  EXPECT_TRUE(UUID::parse(vault.installationID()));
  // Nothing but flags and the identifier reached the user defaults.
  for (const auto& [key, value] : defaults_->snapshot()) {
    // A session that cannot be kept in the secret store must not end up in the user defaults
    // instead.
    EXPECT_TRUE(key == kRestoreFlag || key == kLegacyFlag || key == kInstallationKey) << key;
  }
}

}  // namespace
}  // namespace velmora
