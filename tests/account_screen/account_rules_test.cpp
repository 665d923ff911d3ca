// The account screen's derived texts and input rules, as tables.
#include <gtest/gtest.h>

#include <memory>

#include <unicode/timezone.h>

#include "app/account/account_card_rules.h"
#include "app/account/account_editor.h"
#include "app/account/profile_rules.h"

namespace velmora {
namespace {

QString u(const char* text) {
  return QString::fromUtf8(text);
}

TEST(AccessCardTest, PackageNameAndAccessFollowTheAccount) {
  struct Case {
    const char* title;
    bool canPlay;
    bool trial;
    const char* packageName;
    const char* access;
  };
  // The title and the access text are decided separately. A package title is shown as it is with
  // or without access; an empty one falls back by canPlay to "Aktif paket" or "İzleme erişimi".
  // The trial flag changes the access text just while canPlay is true, which is why the rows with
  // canPlay false and trial true still read "İzleme erişimin kapalı".
  const Case cases[] = {
      {"Aile Paketi", true, false, "Aile Paketi", "Paketin aktif"},
      {"Aile Paketi", true, true, "Aile Paketi", "Deneme süren aktif"},
      {"", true, false, "Aktif paket", "Paketin aktif"},
      {"", true, true, "Aktif paket", "Deneme süren aktif"},
      {"", false, false, "İzleme erişimi", "İzleme erişimin kapalı"},
      {"", false, true, "İzleme erişimi", "İzleme erişimin kapalı"},
      {"Aile Paketi", false, true, "Aile Paketi", "İzleme erişimin kapalı"},
  };
  for (const Case& c : cases) {
    Account account;
    account.packageTitle = c.title;
    account.canPlay = c.canPlay;
    account.trial = c.trial;
    const AccessCardTexts texts = accessCardTexts(account);
    EXPECT_EQ(texts.packageName, u(c.packageName)) << c.title << c.canPlay << c.trial;
    EXPECT_EQ(texts.access, u(c.access)) << c.title << c.canPlay << c.trial;
  }
}

TEST(AccessCardTest, EndOfAccessAndMessageShowOnlyWhenPresent) {
  // The system's current zone, set to Istanbul for the test.
  const std::unique_ptr<icu::TimeZone> before(icu::TimeZone::createDefault());
  // adoptDefault takes ownership of the new zone, so nothing here deletes it.
  icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Istanbul"));
  Account account;
  account.canPlay = true;
  // Access without an expiry date or a message leaves both texts empty, even though canPlay is
  // true.
  EXPECT_TRUE(accessCardTexts(account).accessEnd.isEmpty());
  EXPECT_TRUE(accessCardTexts(account).message.isEmpty());

  // 2027-03-14 06:05 UTC is 09:05 in Istanbul.
  account.expiresAt = dateFromUnixSeconds(1805004300);
  account.message = "   ";
  const AccessCardTexts texts = accessCardTexts(account);
  EXPECT_EQ(texts.accessEnd, u("14 Mart 2027 09:05"));
  EXPECT_EQ(texts.message, "   ") << "a message of spaces is shown as it is";
  // setDefault copies the zone, so `before` is still freed by its own pointer. The checks above
  // are EXPECT and not ASSERT: a failed one still reaches this line, and later tests get their
  // zone back.
  icu::TimeZone::setDefault(*before);
}

TEST(AccountVersionTest, TheBuildsVersionOrAnEnDash) {
  EXPECT_EQ(versionLine(std::string_view("1.4.2")), "Velmora Pro 1.4.2");
  // A missing version and an empty one give the same dash.
  EXPECT_EQ(versionLine(std::nullopt), u("Velmora Pro –"));
  EXPECT_EQ(versionLine(std::string_view("")), u("Velmora Pro –"));
}

TEST(ProfileRulesTest, NamesValuesAndAvatarLetters) {
  EXPECT_EQ(nameRowValue("Ayşe", "Yılmaz"), u("Ayşe Yılmaz"));
  EXPECT_EQ(nameRowValue("", "Yılmaz"), u("Yılmaz"));
  // The two parts are joined without trimming, and an empty part adds no separator: "  " and ""
  // stay two spaces. Just the fully empty name becomes "Eklenmedi" in the next check.
  EXPECT_EQ(nameRowValue("  ", ""), "  ") << "a name of spaces is shown unchanged";
  EXPECT_EQ(detailValue(nameRowValue("", "")), "Eklenmedi");
  EXPECT_EQ(detailValue("+90"), "+90");
  EXPECT_EQ(ownerRowName(""), "Ana profil");
  EXPECT_EQ(ownerRowName(u("Ayşe")), u("Ayşe"));

  struct Case {
    const char* name;
    const char* letter;
  };
  const Case cases[] = {
      {"ilknur", "İ"}, {"ırmak", "I"}, {"Ana profil", "A"}, {"çocuklar", "Ç"},
      {"e\xCC\x81mile", "E\xCC\x81"},  // a base letter and its combining mark stay together
      {"\xF0\x9F\x8E\xAC film", "\xF0\x9F\x8E\xAC"},  // outside the basic plane: one character
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(avatarLetter(u(c.name)), u(c.letter)) << c.name;
}

TEST(AccountEditorTest, TitlesAndIdentities) {
  // The identifier is parsed from lower case, while the editor's id() below is expected in upper
  // case.
  const UUID id = *UUID::parse("0b7e6f4c-1d2e-4f3a-9b8c-7d6e5f4a3b2c");
  EXPECT_EQ(AccountEditor::contact().title(), u("Hesap bilgilerini düzenle"));
  EXPECT_EQ(AccountEditor::contact().id(), "contact");
  // The name decides the title: an empty one means a new profile, any other an existing one.
  EXPECT_EQ(AccountEditor::viewer(id, "").title(), u("İzleyici profili oluştur"));
  EXPECT_EQ(AccountEditor::viewer(id, u("Çocuklar")).title(), "Profili düzenle");
  EXPECT_EQ(AccountEditor::viewer(id, "").id(), "0B7E6F4C-1D2E-4F3A-9B8C-7D6E5F4A3B2C");
}

TEST(AccountEditorTest, LengthsAreTrimmedUTF16Units) {
  const AccountEditor viewer = AccountEditor::viewer(UUID::random(), "");
  const QString emoji = u("\xF0\x9F\x8E\xAC");  // two UTF-16 units
  struct Case {
    QString name;
    bool valid;
  };
  // The limit is 40 units after trimming. The emoji counts as two, so 38 + 2 = 40 passes and 39 +
  // 2 = 41 does not.
  const Case viewerCases[] = {
      {QString(40, u'a'), true},
      {QString(41, u'a'), false},
      {"   " + QString(40, u'a') + "  ", true},  // the spaces around do not count
      {"      ", false},
      {"", false},
      {QString(38, u'a') + emoji, true},
      {QString(39, u'a') + emoji, false},
  };
  for (const Case& c : viewerCases) {
    // A viewer is judged by the third argument alone; the first two stay empty even in the
    // accepted cases. The size printed on failure includes the surrounding spaces.
    EXPECT_EQ(viewer.accepts({}, {}, c.name), c.valid) << c.name.size();
  }

  const AccountEditor contact = AccountEditor::contact();
  EXPECT_TRUE(contact.accepts(u("Ayşe"), u("Yılmaz"), {}));
  // Contact names may have 80 units each, and both must hold something besides spaces.
  EXPECT_TRUE(contact.accepts(QString(80, u'a'), " B ", {})) << "the phone has no rule";
  EXPECT_FALSE(contact.accepts(QString(81, u'a'), "B", {}));
  EXPECT_FALSE(contact.accepts("A", "  ", {}));
  EXPECT_FALSE(contact.accepts("", "B", {}));
}

TEST(InitialPasswordTest, EightToOneHundredTwentyEightUnitsNotOnlySpaces) {
  struct Case {
    QString password;
    bool acceptable;
  };
  // The length is counted without trimming: " parola " is 1 + 6 + 1 = 8 units and passes, though
  // its trimmed form would be too short. Eight spaces have the length too, so a separate rule
  // refuses them.
  const Case cases[] = {
      {QString(7, u'a'), false},
      {QString(8, u'a'), true},
      {QString(128, u'a'), true},
      {QString(129, u'a'), false},
      // Registration lets a password of spaces through; this form does not. The service decides
      // for registration.
      {QString(8, u' '), false},
      {" parola ", true},
      {QString(6, u'a') + u("\xF0\x9F\x94\x91"), true},  // 6 + 2 units
  };
  for (const Case& c : cases) {
    // The password is passed as its own repetition, which leaves the length and spaces rules to
    // decide.
    EXPECT_EQ(initialPasswordAcceptable(c.password, c.password), c.acceptable)
        << c.password.size();
  }
  // Both texts are long enough at 10 and 9 units, so it is their difference that refuses them.
  EXPECT_FALSE(initialPasswordAcceptable("parola-123", "parola-12"));
  EXPECT_FALSE(initialPasswordMismatch("parola-123", "")) << "nothing typed yet";
  EXPECT_TRUE(initialPasswordMismatch("parola-123", "p"));
  EXPECT_FALSE(initialPasswordMismatch("parola-123", "parola-123"));
}

}  // namespace
}  // namespace velmora
