// The account block's view-models on the real store and repository against the fake service:
// details, the editor's saves and refusals, the viewer switch, the first password and the
// staleness rule.
#include <memory>

#include "account_fixture.h"
#include "app/account/account_editor_model.h"
#include "app/account/account_profiles_model.h"
#include "app/account/initial_password_model.h"

namespace velmora::testing {
namespace {

// Texts with Turkish letters go through here so that their bytes are read as UTF-8 on both sides
// of a comparison.
QString u(const char* text) {
  return QString::fromUtf8(text);
}

// The helpers follow the screen's own path: a block is made for an account, started, and handed to
// an editor as its presenter. The tests then read the block's values and rows, and the fake
// service's records, to see both ends of a save.
class AccountProfilesTest : public AccountServiceTest {
 protected:
  // A block for the signed-in account, with its details loaded.
  std::unique_ptr<AccountProfilesModel> loadedBlock() {
    auto block = makeBlock(QString::fromStdString(store_->account()->id));
    block->start();
    // An error ends the wait as well, so a failed load is reported at once with its text instead
    // of after the full 15 seconds.
    EXPECT_TRUE(waitUntil([&] { return block->hasDetails() || !block->error().isEmpty(); }));
    EXPECT_TRUE(block->hasDetails()) << block->error().toStdString();
    return block;
  }
  // The block is not started here, which lets a test look at it before the load or use it for an
  // account that is not signed in.
  std::unique_ptr<AccountProfilesModel> makeBlock(const QString& accountID) {
    auto block = std::make_unique<AccountProfilesModel>();
    block->setStore(store_.get());
    block->setAccountID(accountID);
    return block;
  }
  // The editor sheet as the block presents it.
  static std::unique_ptr<AccountEditorModel> editorOf(AccountProfilesModel& block) {
    // The editor is given a plain pointer to the block, so the block has to outlive it. The tests
    // declare the block first, and locals are destroyed in reverse order.
    auto editor = std::make_unique<AccountEditorModel>();
    editor->setPresenter(&block);
    return editor;
  }
  // A save ends in one of two ways: success closes the editor on the block, while a refusal clears
  // `busy` and leaves it open. Waiting for either and then asking whether the editor is closed
  // tells them apart. The caller must keep the editor alive until this returns.
  static bool saved(AccountEditorModel& editor) {
    editor.submit();
    EXPECT_TRUE(waitUntil([&] { return !editor.busy() || !editor.presenter()->editorOpen(); }));
    return !editor.presenter()->editorOpen();
  }

  // The defaulted comparison lets whole lists of rows be compared in one check, including their
  // order and number.
  struct Row {
    QString id;
    QString name;
    QString letter;
    bool active;
    friend bool operator==(const Row&, const Row&) = default;
  };
  // Reads the rows through the model's roles, the way a view does, so a role that returns the
  // wrong value shows up here.
  static std::vector<Row> rows(const AccountProfilesModel& block) {
    std::vector<Row> list;
    ProfileRowsModel* model = block.profiles();
    for (int i = 0; i < model->rowCount(); ++i) {
      const QModelIndex at = model->index(i);
      list.push_back({at.data(ProfileRowsModel::ViewerIDRole).toString(),
                      at.data(ProfileRowsModel::NameRole).toString(),
                      at.data(ProfileRowsModel::LetterRole).toString(),
                      at.data(ProfileRowsModel::ActiveRole).toBool()});
    }
    return list;
  }
};

TEST_F(AccountProfilesTest, DetailsLoadIntoTheGridAndTheRows) {
  auto block = makeBlock(QString::fromStdString(store_->account()->id));
  // Loading is derived from having neither details nor an error, so it is already true before
  // start().
  EXPECT_TRUE(block->loading());
  block->start();
  EXPECT_TRUE(block->loading()) << "no details and no error: the progress line";
  ASSERT_TRUE(waitUntil([&] { return block->hasDetails(); }));
  EXPECT_FALSE(block->loading());
  EXPECT_EQ(block->nameValue(), u("Ayşe Yılmaz"));
  EXPECT_EQ(block->emailValue(), kEmail);
  EXPECT_EQ(block->phoneValue(), "+90 555 111 22 33");
  EXPECT_FALSE(block->canSetPassword()) << "absent counts as false";
  // The owner's row comes first, with an empty id and the first name only, and is active while no
  // viewer is chosen. "ilknur" must give the Turkish capital "İ"; the usual locale-independent
  // upper-casing would give "I".
  EXPECT_EQ(rows(*block), (std::vector<Row>{{"", u("Ayşe"), "A", true},
                                            {kChildren, u("Çocuklar"), u("Ç"), false},
                                            {kGuest, "ilknur", u("İ"), false}}));

  // An account without names or profiles: the owner is "Ana profil", the grid says
  // "Eklenmedi".
  model_->setAccountContact(account_, {});
  block->retry();
  // The wait is on a value that changes, because hasDetails() is still true from the first load
  // and would end it at once.
  ASSERT_TRUE(waitUntil([&] { return block->emailValue() == "Eklenmedi"; }));
  EXPECT_EQ(block->nameValue(), "Eklenmedi");
  EXPECT_EQ(block->phoneValue(), "Eklenmedi");
  EXPECT_EQ(rows(*block), (std::vector<Row>{{"", "Ana profil", "A", true}}));
}

TEST_F(AccountProfilesTest, AFailedLoadShowsItsTextAndRetryKeepsTheDetails) {
  auto block = loadedBlock();
  // The failure applies to the next matching request only, so it is set before retry(), and the
  // second retry() further down succeeds without any clean-up.
  model_->failNext("GET", "/me/account-details", 500);
  block->retry();
  ASSERT_TRUE(waitUntil([&] { return !block->error().isEmpty(); }));
  EXPECT_EQ(block->error(), u("Bağlantı kurulamadı. Lütfen tekrar dene."));
  EXPECT_TRUE(block->hasDetails()) << "the cards stay above the error row";
  block->retry();
  ASSERT_TRUE(waitUntil([&] { return block->error().isEmpty(); }));
  EXPECT_TRUE(block->hasDetails());
}

TEST_F(AccountProfilesTest, EditingTheContactSavesTheTypedTextsOrShowsTheRefusal) {
  auto block = loadedBlock();
  block->editContact();
  ASSERT_TRUE(block->editorOpen());
  EXPECT_EQ(block->editorID(), "contact");
  auto editor = editorOf(*block);
  EXPECT_EQ(editor->title(), u("Hesap bilgilerini düzenle"));
  EXPECT_EQ(editor->first(), u("Ayşe"));
  EXPECT_EQ(editor->last(), u("Yılmaz"));
  EXPECT_EQ(editor->phone(), "+90 555 111 22 33");
  // The outer spaces are deliberate: they show below that neither the editor nor the block trims
  // the text. The emptied phone shows that a value can be removed.
  editor->setFirst(u(" Ayşe Nur "));
  editor->setPhone("");

  const std::string path = "/me/account-details";
  struct Case {
    int status;
    const char* text;
  };
  const Case refusals[] = {
      {400, "Girdiğin bilgileri kontrol et."},
      {403, "Hesap bilgilerini düzenlemek için hesap sahibi olarak giriş yap."},
      {404, "İzleyici profili bulunamadı."},
      {409, "Bu isimde bir izleyici profili zaten var."},
      {503, "Bağlantı kurulamadı. Lütfen tekrar dene."},
  };
  // One editor goes through all five refusals in turn, which works only because a refusal leaves
  // it open, no longer busy and with its input intact.
  for (const Case& c : refusals) {
    model_->failNext("PUT", QString::fromStdString(path), c.status);
    EXPECT_FALSE(saved(*editor)) << c.status;
    EXPECT_EQ(editor->issue(), u(c.text)) << c.status;
    EXPECT_FALSE(editor->busy());
    EXPECT_EQ(editor->first(), u(" Ayşe Nur ")) << "typed input stays";
  }

  // No failure is queued any more, so the same input that was refused five times is now stored.
  ASSERT_TRUE(saved(*editor));
  EXPECT_EQ(model_->accountContact(account_).firstName, u(" Ayşe Nur ")) << "sent as typed";
  EXPECT_EQ(model_->accountContact(account_).phone, "");
  // Two spaces stand before the last name: one typed at the end of " Ayşe Nur " and one that joins
  // the two names.
  EXPECT_EQ(block->nameValue(), u(" Ayşe Nur  Yılmaz"));
  EXPECT_EQ(block->phoneValue(), "Eklenmedi");
  EXPECT_TRUE(block->error().isEmpty());
}

TEST_F(AccountProfilesTest, ViewerProfilesAreCreatedAndRenamedAndRefusedByTheService) {
  auto block = loadedBlock();
  block->addViewer();
  auto editor = editorOf(*block);
  EXPECT_TRUE(editor->viewer());
  EXPECT_EQ(editor->title(), u("İzleyici profili oluştur"));
  EXPECT_FALSE(editor->valid());
  // Differs from the existing "Çocuklar" only in the case of its first letter. No failure is
  // queued, so the 409 below comes from the fake service's own comparison of names, which ignores
  // that difference.
  editor->setName(u("çocuklar"));
  EXPECT_EQ(editor->title(), u("İzleyici profili oluştur")) << "the title follows the carried name";
  EXPECT_FALSE(saved(*editor));
  EXPECT_EQ(editor->issue(), u("Bu isimde bir izleyici profili zaten var.")) << "the service's 409";

  // The new profile's id is fixed when the editor opens, and the save is a PUT to that id. Later
  // attempts from the same editor therefore go to the same path, which is why the failures can be
  // queued for it in advance.
  const QString created = block->editorID();
  for (const auto& [status, text] : {std::pair{400, "Girdiğin bilgileri kontrol et."},
                                     std::pair{403, "Hesap bilgilerini düzenlemek için hesap "
                                                    "sahibi olarak giriş yap."},
                                     std::pair{404, "İzleyici profili bulunamadı."}}) {
    model_->failNext("PUT", "/me/viewer-profiles/" + created, status);
    EXPECT_FALSE(saved(*editor)) << status;
    EXPECT_EQ(editor->issue(), u(text)) << status;
  }
  editor->setName(" Misafir ");
  ASSERT_TRUE(saved(*editor));
  // The owner, the two sample profiles and the new one, which is added at the end.
  ASSERT_EQ(rows(*block).size(), 4u);
  // The letter is the first character of the name as typed, here a space, because the name is not
  // trimmed.
  EXPECT_EQ(rows(*block)[3], (Row{created, " Misafir ", " ", false}))
      << "the id generated by \"Profil ekle\", the name as typed";

  // Renaming: the name typed is sent, not the one the editor carried.
  block->editViewer(kChildren, u("Çocuklar"));
  auto rename = editorOf(*block);
  // A name passed in by editViewer() makes this a rename; addViewer() carried none and got the
  // other title.
  EXPECT_EQ(rename->title(), "Profili düzenle");
  EXPECT_EQ(rename->name(), u("Çocuklar"));
  rename->setName(u("Çocuk odası"));
  ASSERT_TRUE(saved(*rename));
  // The same profile has index 1 here and 0 in the service's list, since the owner's row exists
  // only in the block.
  EXPECT_EQ(rows(*block)[1].name, u("Çocuk odası"));
  EXPECT_EQ(model_->accountContact(account_).profiles[0].name, u("Çocuk odası"));
}

// The save must not depend on the editor that began it: its result goes to the block, and nothing
// may touch the destroyed editor when the reply comes.
TEST_F(AccountProfilesTest, ASaveThatEndsAfterTheSheetWentAwayWritesOnlyToTheBlock) {
  auto block = loadedBlock();
  block->editContact();
  auto editor = editorOf(*block);
  editor->setLast("Kaya");
  // The delay of 300 ms leaves time to destroy the editor while the request is still running.
  model_->setReplyDelay("PUT", "/me/account-details", std::chrono::milliseconds(300));
  editor->submit();
  EXPECT_TRUE(editor->busy());
  editor.reset();  // the sheet is gone while the save runs
  // Only the block can be watched now, so the saved() helper, which reads the editor, cannot be
  // used here.
  ASSERT_TRUE(waitUntil([&] { return !block->editorOpen(); }));
  EXPECT_EQ(block->lastName(), "Kaya");
}

TEST_F(AccountProfilesTest, SwitchingTheViewerMarksItsRowAndRemembersIt) {
  auto block = loadedBlock();
  block->switchViewer(kChildren);
  // The flag is set within the call itself, so the wait below cannot end before the switch has
  // begun.
  EXPECT_TRUE(block->switching()) << "the profiles card is disabled meanwhile";
  ASSERT_TRUE(waitUntil([&] { return !block->switching(); }));
  EXPECT_TRUE(block->error().isEmpty()) << block->error().toStdString();
  ASSERT_TRUE(store_->activeViewerID());
  // The id is compared in upper case because the constants are written that way, and so is the
  // remembered value below.
  EXPECT_EQ(store_->activeViewerID()->upperString(), kChildren.toStdString());
  // The choice is stored under a key that contains the account's id, so two accounts on one device
  // keep separate viewers.
  EXPECT_EQ(parts_.defaults->stringValue("active-viewer." + account_.toStdString()),
            kChildren.toStdString());
  std::vector<bool> active;
  for (const Row& row : rows(*block)) active.push_back(row.active);
  EXPECT_EQ(active, (std::vector<bool>{false, true, false}));

  block->switchViewer("");  // the owner's row: no viewer
  ASSERT_TRUE(waitUntil([&] { return !block->switching(); }));
  EXPECT_FALSE(store_->activeViewerID());
  EXPECT_TRUE(rows(*block)[0].active);

  // A block made for another account switches nothing.
  auto other = makeBlock("another-account");
  // The block's account id does not match the signed-in account, so the switch ends in an error
  // and the store's viewer stays as it was.
  other->switchViewer(kGuest);
  ASSERT_TRUE(waitUntil([&] { return !other->switching(); }));
  EXPECT_EQ(other->error(), u("Hesap bilgisi değişti. Lütfen tekrar dene."));
  EXPECT_FALSE(store_->activeViewerID());
}

// A reply that belongs to the first account must not fill the block once the second one is signed
// in. The test holds that reply back, changes the account in the meantime and then waits until it
// must have arrived.
TEST_F(AccountProfilesTest, DetailsOfAnAccountThatChangedMidLoadAreNeverShown) {
  const QString second = model_->addAccount({"", "WXYZ9876"}).id;
  model_->setProviderGrant(second, grant_);
  model_->setAccountEmail(second, "mehmet@ornek.com", "parola-456");
  fake::AccountContact contact;
  contact.firstName = "Mehmet";
  contact.email = "mehmet@ornek.com";
  model_->setAccountContact(second, contact);

  auto block = makeBlock(QString::fromStdString(store_->account()->id));
  model_->setReplyDelay("GET", "/me/account-details", std::chrono::milliseconds(400));
  block->start();
  // Makes sure the request has left before the account changes. Otherwise the sign-out could come
  // first and no load would be under way.
  ASSERT_TRUE(waitUntil([&] { return !fake_.api().requestsTo("/me/account-details").empty(); }));
  ASSERT_FALSE(finish(store_->signOut()).error);
  ASSERT_FALSE(finish(store_->perform(EmailAction{
                          EmailAction::Password{"mehmet@ornek.com", "parola-456"}}))
                   .error);
  ASSERT_TRUE(store_->account()) << store_->error().value_or("no error");
  // Confirms that the account really changed; without this the check on the block below would
  // prove nothing.
  ASSERT_EQ(store_->account()->id, second.toStdString());
  // Past the first account's delayed reply (or the failure of its request).
  fake::waitUntil([] { return false; }, std::chrono::milliseconds(800));
  // The wait above has a condition that is never true, so it is a fixed pause of 800 ms, twice the
  // reply's delay of 400 ms.
  EXPECT_FALSE(block->hasDetails());

  // The screen makes a fresh block for the new account.
  model_->setReplyDelay("GET", "/me/account-details", std::chrono::milliseconds(0));
  auto fresh = loadedBlock();
  EXPECT_EQ(fresh->nameValue(), "Mehmet");
}

TEST_F(AccountProfilesTest, TheFirstPasswordIsSavedThroughTheFormWhenTheServiceAllowsIt) {
  fake::AccountContact contact = sampleContact();
  contact.canSetPassword = true;
  model_->setAccountContact(account_, contact);
  auto block = loadedBlock();
  ASSERT_TRUE(block->canSetPassword());
  InitialPasswordModel form;
  form.setPresenter(block.get());

  // Both fields get the same text, so a refusal in this test is due to the password itself and not
  // to a mismatch.
  const auto type = [&form](const QString& text) {
    form.setPassword(text);
    form.setConfirmation(text);
  };
  // Counted beforehand so that the check after the refused inputs compares against it, whatever
  // requests came earlier.
  const std::size_t before = fake_.api().requestsTo("/me/account-password").size();
  type(QString(8, u' '));
  // The three inputs cover the rule's edges: eight spaces, which have a valid length, then 129 and
  // 7 characters, one past each end of 8 to 128.
  EXPECT_FALSE(form.canSave()) << "eight spaces fit the length but are refused here";
  // Submitted although canSave() is false, to show that submit() itself holds the request back and
  // does not rely on a disabled button.
  form.submit();
  type(QString(129, u'a'));
  EXPECT_FALSE(form.canSave());
  form.submit();
  type(QString(7, u'a'));
  EXPECT_FALSE(form.canSave());
  EXPECT_EQ(fake_.api().requestsTo("/me/account-password").size(), before)
      << "nothing refused by the form reaches the service";

  // The service's refusals show in the form, which keeps what was typed.
  type(QString(128, u'a'));
  // 128 characters is the longest password allowed, so the form lets it through and the refusals
  // below come from the service.
  ASSERT_TRUE(form.canSave());
  for (const auto& [status, text] :
       {std::pair{400, "Şifre 8–128 karakter olmalı."},
        std::pair{403, "Hesap bilgilerini düzenlemek için hesap sahibi olarak giriş yap."},
        std::pair{409, "Bu hesap için yeni bir şifre belirlenemiyor. Hesap bilgilerini yenile."}}) {
    model_->failNext("POST", "/me/account-password", status);
    form.submit();
    // Saving starts within submit(), so the wait that follows really waits for the reply.
    EXPECT_TRUE(form.saving());
    ASSERT_TRUE(waitUntil([&] { return !form.saving(); }));
    EXPECT_EQ(form.issue(), u(text)) << status;
    EXPECT_EQ(form.password().size(), 128);
  }

  type("8 birim!");  // eight units, not all spaces
  ASSERT_TRUE(form.canSave());
  form.submit();
  ASSERT_TRUE(waitUntil([&] { return !form.saving(); }));
  EXPECT_TRUE(form.issue().isEmpty()) << form.issue().toStdString();
  EXPECT_EQ(model_->accountPassword(account_), "8 birim!");
  // Success empties both fields, whereas the refusals above left the 128 characters in place.
  EXPECT_TRUE(form.password().isEmpty());
  EXPECT_TRUE(form.confirmation().isEmpty());
  EXPECT_EQ(block->passwordMessage(),
            u("Şifren kaydedildi. E-posta adresin ve şifrenle giriş yapabilirsin."));
  EXPECT_FALSE(block->canSetPassword()) << "the service's reply takes the form away";

  // Another password once the service allows one again: 128 units.
  model_->setAccountContact(account_, contact);
  // The service's contact data allows a password again, but the block learns of it only by loading
  // its details anew.
  block->retry();
  ASSERT_TRUE(waitUntil([&] { return block->canSetPassword(); }));
  type(QString(128, u'b'));
  form.submit();
  ASSERT_TRUE(waitUntil([&] { return !form.saving(); }));
  // The same form saves a second time, and the upper limit of 128 is now accepted by the service
  // too; earlier that length had met only queued refusals.
  EXPECT_EQ(model_->accountPassword(account_), QString(128, u'b'));
}

}  // namespace
}  // namespace velmora::testing
