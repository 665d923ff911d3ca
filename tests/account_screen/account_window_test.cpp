// The account screen in the main window, on the real store and repository against the fake
// service: what it shows, its sheets and the sign-out, with pictures kept in the build tree.
#include <algorithm>
#include <utility>

#include <QDir>
#include <QFont>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <velmora/build_settings.h>

#include "account_fixture.h"
#include "app/account/account_profiles_model.h"
#include "app/app_objects/app_object_types.h"
#include "app/app_objects/app_settings.h"
#include "app/shell/application_objects.h"
#include "app/shell/sliced_incubation_controller.h"
#include "app/update/mac_updater_environment.h"
#include "common/fake_repository.h"
#include "core/platform/endpoints.h"

namespace velmora::testing {
namespace {

QString u(const char* text) {
  return QString::fromUtf8(text);
}

// One signed-in main window for the process: QML singletons are registered once, so the store
// they name (and the service it talks to) lives as long as the process.
class AccountWindow final : public AccountServiceTest {
 public:
  // The base class leaves TestBody pure virtual. This object is made with new as a holder of the
  // service and the window, not run as a test, so an empty body is enough.
  void TestBody() override {}

  void open() {
    prepare();
    // A failed ASSERT inside prepare() returns from prepare() alone. Without this check the code
    // below would go on with a store that may not exist.
    if (::testing::Test::HasFatalFailure()) return;
    // Update checks go to a loopback port where nothing listens: they fail at once.
    Endpoints endpoints = Endpoints::fromBuildSettings();
    endpoints.webBaseURL = "https://127.0.0.1:1";
    MacUpdaterEnvironment::install(MacUpdaterEnvironment::production(endpoints));
    settings = std::make_unique<AppSettings>(parts_.defaults);
    // Raw pointers are handed over, so the store and the settings must outlive the engine.
    registerApplicationObjects(store_.get(), settings.get());
    engine = new QQmlApplicationEngine;
    prepareEngine(*engine);
    engine->load(QUrl(QStringLiteral("qrc:/Velmora/Shell/MainWindow.qml")));
    // A failure here leaves `window` null. SetUp checks for that, so each later window test fails
    // there instead of using a half-built world.
    ASSERT_FALSE(engine->rootObjects().isEmpty());
    window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    window->show();
  }

  AppStore& store() { return *store_; }
  fake::ServiceModel& model() { return *model_; }
  const QString& account() const { return account_; }
  std::vector<QUrl>& opened() { return opened_; }
  void signInAgain() { signIn(); }
  void close() {
    delete engine;  // the window and its screens go before the store they name
    engine = nullptr;
    window = nullptr;
    // The test framework does not run this object, so its teardown is called by hand, after the
    // engine is gone.
    TearDown();
  }
  using AccountServiceTest::fake_;

  // Owned by the engine, which destroys the objects it loaded; close() therefore clears this
  // pointer along with the engine's.
  QQuickWindow* window = nullptr;
  QQmlApplicationEngine* engine = nullptr;
  std::unique_ptr<AppSettings> settings;
};

// Lets closeAccountWindow() find the shared world without creating it. It stays null when no
// window test has run.
AccountWindow* openedWorld = nullptr;

// Tests of the account screen in one shared window. What a test changes in the window or in the
// fake service stays for the next one, so SetUp puts back the session, the contact and the list of
// opened links, and a test undoes its other changes itself.
class AccountWindowTest : public ::testing::Test {
 protected:
  static AccountWindow& world() {
    // Built once, at the first call. The static holds a plain pointer, so nothing is destroyed at
    // process exit, when the application object in main is already gone; closeAccountWindow() does
    // the deleting earlier.
    static AccountWindow* made = [] {
      auto* world = new AccountWindow;
      // Stored before open(), so that a world whose opening failed is still cleaned up at the end.
      openedWorld = world;
      world->open();
      return world;
    }();
    return *made;
  }

  void SetUp() override {
    AccountWindow& w = world();
    ASSERT_NE(w.window, nullptr);
    window_ = w.window;
    // The sign-out test ends without a session, and tests may run in any order.
    if (!w.store().hasSession()) w.signInAgain();
    ASSERT_TRUE(w.store().hasSession());
    // Must come before showAccountScreen(), because the details that the new screen loads are
    // taken from the service. It also undoes the canSetPassword flag of the first-password test.
    w.model().setAccountContact(w.account(), AccountServiceTest::sampleContact());
    w.opened().clear();
    showAccountScreen();
  }

  // A fresh account screen whose details have loaded.
  void showAccountScreen(bool waitForDetails = true) {
    // The account route is left and entered again, since the previous test may have ended on it.
    world().store().select(AppRoute::home);
    settle();
    world().store().select(AppRoute::account);
    settle();
    // Passing false is for a test that delays the details and wants to see the screen before they
    // arrive.
    if (!waitForDetails) return;
    ASSERT_TRUE(waitFor([&] { return profiles() != nullptr && profiles()->hasDetails(); }));
    settle(150);
  }

  // Null while the block is missing or hidden, so callers wait for it first. The model is looked
  // up on each call and not kept, because a new screen brings a new block.
  AccountProfilesModel* profiles() {
    QQuickItem* block = find("accountProfiles");
    return block != nullptr ? block->property("model").value<AccountProfilesModel*>() : nullptr;
  }

  // Also until what the engine builds in slices (the navigation shell) is whole.
  static void settle(int ms = 60) {
    QElapsedTimer timer;
    timer.start();
    // Runs for at least `ms`, then longer while something is still being built, up to ten seconds
    // in all. With settle(60) and a build that ends after 400 ms, it returns at about 400 ms.
    while (timer.elapsed() < ms ||
           (SlicedIncubationController::anyIncubating() && timer.elapsed() < 10000)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }
  static bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns at once without
    // handling events. Events are processed between the tests, since replies and QML updates
    // arrive through this thread's loop.
    while (!done()) {
      if (timer.elapsed() > ms) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  // The first visible item named `name`, searched through the scene (popups included).
  QQuickItem* find(const QString& name) { return findIn(window_->contentItem(), name); }
  static QQuickItem* findIn(QQuickItem* root, const QString& name) {
    // isVisible() also takes the ancestors into account, so an item inside a hidden parent is not
    // found. A null result thus means absent or hidden, and the tests use it for both. The search
    // goes depth first, a parent before its children.
    if (root->objectName() == name && root->isVisible()) return root;
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = findIn(child, name)) return found;
    }
    return nullptr;
  }
  QString text(const QString& name) {
    QQuickItem* item = find(name);
    // The "?" makes a missing item fail the comparison with a readable value and keeps it apart
    // from an item whose text is empty.
    return item != nullptr ? item->property("text").toString() : QStringLiteral("?");
  }

  // Scrolls the screen until `target` is in the middle of the window (or as far as it goes).
  void reveal(QQuickItem* target) {
    QQuickItem* flick = find("accountScroll");
    auto* content = flick != nullptr ? flick->property("contentItem").value<QQuickItem*>() : nullptr;
    // Items outside the scrolled column, such as those of a sheet, stay where they are.
    if (content == nullptr || !content->isAncestorOf(target)) return;
    // Puts the target's top edge at half the view's height. In a view 600 high, a target at 900
    // asks for 900 - 300 = 600; if the content is 1000 high, the clamp below stops at 1000 - 600 =
    // 400.
    const double y = target->mapToItem(content, QPointF(0, 0)).y() - flick->height() / 2;
    // The lower bound of zero keeps the clamp's range valid when the content is shorter than the
    // view.
    const double bottom = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
    flick->setProperty("contentY", std::clamp(y, 0.0, bottom));
    settle();
  }

  void click(QQuickItem* target) {
    // A missing target is recorded as a fatal failure, but this returns from click() alone; the
    // calling test goes on.
    ASSERT_NE(target, nullptr);
    reveal(target);
    // Taken after reveal(), which may have moved the item. The centre is clicked, in scene
    // coordinates, which are those of the window.
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    settle();
  }
  void clickAt(QPoint at) {
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, at);
    settle();
  }
  void key(int code) {
    QTest::keyClick(window_, Qt::Key(code));
    settle();
  }
  void type(const QString& typed) {
    // Keys go to whatever holds the focus, one Latin-1 character at a time. toLatin1() gives 0 for
    // letters such as ş or ğ, so typed texts have to stay within Latin-1.
    for (const QChar c : typed) QTest::keyClick(window_, c.toLatin1());
    settle();
  }

  // The window's picture, kept as NAME.png in the build tree.
  QImage shot(const QString& name) {
    settle(120);
    const QImage image = window_->grabWindow();
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
    // The pictures are for people to look at; the tests here compare none of them.
    image.save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/") + name + ".png");
    return image;
  }

  QQuickWindow* window_ = nullptr;
};

TEST_F(AccountWindowTest, TheScreenShowsTheAccountItsAccessAndItsMembership) {
  EXPECT_EQ(text("accountTitle"), u("Hesabım"));
  EXPECT_EQ(text("nameValue"), u("Ayşe Yılmaz"));
  EXPECT_EQ(text("emailValue"), AccountServiceTest::kEmail);
  EXPECT_EQ(text("packageName"), u("Aylık Paket"));
  EXPECT_EQ(text("accessValue_Erişim"), u("Paketin aktif"));
  // Checked for presence alone, not for the date it shows.
  EXPECT_NE(find(u("accessValue_İzleme erişiminin sonu")), nullptr);
  EXPECT_EQ(text("versionLine"), u("Velmora Pro ") + QString::fromUtf8(build::version));
  EXPECT_EQ(text("cachingNote"), u("Katalog ve favoriler bu bilgisayarda önbelleğe alınır. "
                                   "Video dosyaları akış sırasında oynatılır."));
  // The membership lines may come later than the account details that SetUp waited for, so they
  // are read after this wait.
  ASSERT_TRUE(waitFor([&] { return find("amountLine") != nullptr; }));
  EXPECT_EQ(text("membershipTitle"), "Abonelik ve faturalar");
  EXPECT_EQ(text("renewalLine"), u("Sonraki ödeme · 14 Mart 2027"));
  EXPECT_EQ(text("amountLine"), u("₺199,00"));
  EXPECT_NE(find(u("Faturalar, kart ve abonelik yönetimi")), nullptr);
  EXPECT_NE(find("profileRow_owner"), nullptr);
  EXPECT_NE(find("profileRow_" + AccountServiceTest::kChildren), nullptr);
  shot("account-screen");

  // The whole column in one picture: a window tall enough for it.
  QQuickItem* column = find("accountColumn");
  ASSERT_NE(column, nullptr);
  const int height = window_->height();
  window_->resize(window_->width(), int(column->height()) + 140);
  settle(200);
  shot("account-screen-whole");
  // Later tests use the same window and expect its ordinary height.
  window_->resize(window_->width(), height);
  settle();
}

TEST_F(AccountWindowTest, CheckForUpdatesOpensTheUpdateSheetAndEscapeClosesIt) {
  click(find(u("Güncellemeleri denetle")));
  ASSERT_TRUE(waitFor([&] { return find("updateView") != nullptr; }));
  QObject* model = find("updateView")->property("model").value<QObject*>();
  ASSERT_NE(model, nullptr);
  // With the web address pointing at a closed local port, the check ends in a message without
  // reaching a real server.
  EXPECT_TRUE(waitFor([&] { return !model->property("message").toString().isEmpty(); }));
  shot("account-update-sheet");
  key(Qt::Key_Escape);
  EXPECT_TRUE(waitFor([&] { return find("updateView") == nullptr; }));
}

TEST_F(AccountWindowTest, TheEditorSheetEditsTheContactAndCancelKeepsTheDetails) {
  click(find("Hesap bilgilerini düzenle"));
  ASSERT_TRUE(waitFor([&] { return find("accountEditorView") != nullptr; }));
  EXPECT_EQ(text("editorTitle"), u("Hesap bilgilerini düzenle"));
  EXPECT_EQ(find("Ad")->property("text").toString(), u("Ayşe"));
  shot("account-editor-sheet");

  key(Qt::Key_Escape);
  // Closing is asked of the model first; the lookup below then confirms that the sheet is gone
  // from the scene too.
  EXPECT_TRUE(waitFor([&] { return !profiles()->editorOpen(); }));
  EXPECT_EQ(find("accountEditorView"), nullptr);

  // A new viewer profile: typed, saved with Return, shown in the list.
  click(find("Profil ekle"));
  ASSERT_TRUE(waitFor([&] { return find(u("Profil adı")) != nullptr; }));
  EXPECT_EQ(text("editorTitle"), u("İzleyici profili oluştur"));
  // No field is clicked first, so this also shows that the name field has the focus when the sheet
  // opens.
  type("Misafir");
  shot("account-viewer-sheet");
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !profiles()->editorOpen(); }));
  // The count includes the profiles the account had before the new one.
  EXPECT_EQ(profiles()->profiles()->count(), 4);
}

TEST_F(AccountWindowTest, AnEditorOpenedBeforeTheDetailsIsEmptyAndStillCloses) {
  // Set before the screen is shown, so the request for the details is already slow. Four seconds
  // leave time for both openings of the editor below.
  world().model().setReplyDelay("GET", "/me/account-details", std::chrono::milliseconds(4000));
  showAccountScreen(false);
  ASSERT_TRUE(waitFor([&] { return profiles() != nullptr; }));
  EXPECT_NE(find("detailsLoading"), nullptr);
  ASSERT_FALSE(profiles()->hasDetails());

  profiles()->editContact();
  settle(200);
  ASSERT_NE(find("accountEditorContent"), nullptr);
  // The sheet's frame is there while the form inside it is not.
  EXPECT_EQ(find("accountEditorView"), nullptr) << "no details: an empty sheet";
  shot("account-editor-empty");
  key(Qt::Key_Escape);
  EXPECT_TRUE(waitFor([&] { return !profiles()->editorOpen(); })) << "Escape closes it";

  profiles()->editContact();
  settle(200);
  ASSERT_NE(find("accountEditorContent"), nullptr);
  // A point near the bottom left corner of the window, outside the sheet.
  clickAt(QPoint(20, window_->height() - 20));
  EXPECT_TRUE(waitFor([&] { return !profiles()->editorOpen(); })) << "a click outside closes it";
  // The service is shared, so the delay would otherwise slow the details in the following tests.
  world().model().setReplyDelay("GET", "/me/account-details", std::chrono::milliseconds(0));
}

TEST_F(AccountWindowTest, TheFirstPasswordFormOpensFromItsDisclosure) {
  fake::AccountContact contact = AccountServiceTest::sampleContact();
  contact.canSetPassword = true;
  world().model().setAccountContact(world().account(), contact);
  // SetUp has already shown the screen with the ordinary contact, so it must be shown again to
  // pick up the changed one.
  showAccountScreen();
  ASSERT_NE(find("initialPasswordForm"), nullptr);
  EXPECT_EQ(find("initialPasswordFields"), nullptr) << "closed at first";
  click(find(u("Şifre belirle")));
  ASSERT_NE(find("initialPasswordFields"), nullptr);
  QObject* form = find("initialPasswordForm")->property("model").value<QObject*>();
  ASSERT_NE(form, nullptr);
  click(find(u("Yeni şifre (8–128 karakter)")));
  type("parola-123");
  click(find(u("Yeni şifreyi tekrar gir")));
  // One character short of the first field, which brings up the mismatch note and disables saving.
  // The "3" typed further down goes to the same field and completes the match.
  type("parola-12");
  EXPECT_NE(find("passwordMismatch"), nullptr);
  EXPECT_FALSE(find("savePassword")->isEnabled());
  shot("account-first-password");
  type("3");
  key(Qt::Key_Return);  // Return in a field saves nothing
  settle(200);
  // The service still holds the old password after Return, although the form is now valid and
  // could be saved.
  EXPECT_EQ(world().model().accountPassword(world().account()), AccountServiceTest::kPassword);
  ASSERT_TRUE(find("savePassword")->isEnabled());

  // The save takes the form away (the service allows no second one) and leaves the note.
  click(find("savePassword"));
  ASSERT_TRUE(waitFor([&] { return find("passwordMessage") != nullptr; }));
  EXPECT_EQ(text("passwordMessage"),
            u("Şifren kaydedildi. E-posta adresin ve şifrenle giriş yapabilirsin."));
  EXPECT_EQ(find("initialPasswordForm"), nullptr);
  EXPECT_EQ(world().model().accountPassword(world().account()), "parola-123");
}

// The membership block with a stand-in for the web page, so no page of the provider loads.
TEST_F(AccountWindowTest, ThePortalSheetOpensWithAFreshAddressAndEveryWayOutReloads) {
  QQmlComponent component(world().engine);
  // The replacement browser declares the properties and signals that this test uses: it reads the
  // address and the mode, and emits the return signal by itself.
  component.setData(R"(
      import QtQuick
      import Velmora.Payment
      MembershipBlock {
          width: 600
          browser: Component {
              Rectangle {
                  objectName: "portalBrowser"
                  color: "#f4f4f4"
                  property url url
                  property bool portalMode
                  signal retryRequested()
                  signal returnRequested()
              }
          }
      })",
                    QUrl("qrc:/membership-test.qml"));
  auto* block = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
      {{"store", QVariant::fromValue<QObject*>(&world().store())}}));
  ASSERT_NE(block, nullptr) << component.errorString().toStdString();
  // A parent item gives a place in the scene, not ownership. This pointer removes the block from
  // the shared window at the end, also when an ASSERT leaves the test early.
  std::unique_ptr<QQuickItem> owned(block);
  block->setParentItem(window_->contentItem());
  // Raised above the account screen, which stays in the window beneath it and could otherwise take
  // the clicks.
  block->setZ(5);
  auto* model = block->property("model").value<QObject*>();
  ASSERT_TRUE(waitFor([&] { return model->property("hasCustomer").toBool(); }));
  // Summary reads (the portal's address is a POST to the same path).
  const auto summaries = [] {
    const auto requests = world().fake_.api().requestsTo("/me/billing/stripe/management");
    return std::count_if(requests.begin(), requests.end(),
                         [](const auto& request) { return request.method == "GET"; });
  };

  // One request fails. The loop below then asks again with success and also checks that the error
  // text has been cleared.
  world().model().failNext("POST", "/me/billing/stripe/management", 500);
  QMetaObject::invokeMethod(model, "requestPortal");
  ASSERT_TRUE(waitFor([&] { return !model->property("error").toString().isEmpty(); }));
  EXPECT_EQ(model->property("error").toString(), u("Abonelik yönetimi açılamadı."));
  EXPECT_FALSE(model->property("showing").toBool());

  for (const char* wayOut : {"return", "Kapat", "Escape"}) {
    QMetaObject::invokeMethod(model, "requestPortal");
    ASSERT_TRUE(waitFor([&] { return find("portalBrowser") != nullptr; })) << wayOut;
    QQuickItem* browser = find("portalBrowser");
    EXPECT_TRUE(browser->property("portalMode").toBool());
    // Each round compares with the newest session at the service, so an address kept from an
    // earlier round would fail.
    EXPECT_EQ(browser->property("url").toUrl().toString(),
              world().model().portalSessions(world().account()).constLast());
    EXPECT_TRUE(model->property("error").toString().isEmpty());
    // Counted just before leaving, so a higher number afterwards comes from a read that followed
    // the closing of the sheet.
    const auto before = summaries();
    // Compared as string views, since == on two character pointers compares addresses and not
    // text.
    if (std::string_view(wayOut) == "return") {
      shot("account-portal-sheet");
      QMetaObject::invokeMethod(browser, "returnRequested");
    } else if (std::string_view(wayOut) == "Kapat") {
      click(find("portalClose"));
    } else {
      key(Qt::Key_Escape);
    }
    ASSERT_TRUE(waitFor([&] { return find("portalBrowser") == nullptr; })) << wayOut;
    EXPECT_TRUE(model->property("portalURL").toUrl().isEmpty()) << wayOut;
    EXPECT_TRUE(waitFor([&] { return summaries() > before; })) << wayOut << ": reloaded";
  }
}

TEST_F(AccountWindowTest, SupportOpensOnlyTheServicesContactPage) {
  click(find("Destek"));
  ASSERT_EQ(world().opened().size(), 1u);
  EXPECT_EQ(world().opened()[0], QUrl("https://velmora.tv/iletisim"));

  // The same check for any other address: only the service's own web site opens.
  for (const char* refused : {"http://velmora.tv/iletisim", "https://destek.velmora.tv/iletisim",
                              "https://velmora.tv:8443/iletisim"}) {
    // Emptied for each address, so that the page opened above or in an earlier round is not
    // counted. The three addresses differ from the accepted one in scheme, host and port.
    world().opened().clear();
    world().store().openServiceLink(QString::fromUtf8(refused));
    EXPECT_TRUE(world().opened().empty()) << refused;
  }
}

TEST_F(AccountWindowTest, WithoutAnAccountOnlyTheTitleTheApplicationAndTheBottomRowShow) {
  // A store of its own, so the shared one keeps its session. It is declared before the view and
  // thus destroyed after it, because the view holds a pointer to it.
  AppStore signedOut(std::make_shared<FakeRepository>());
  QQmlComponent component(world().engine, QUrl("qrc:/Velmora/Account/AccountView.qml"));
  std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
      {{"store", QVariant::fromValue<QObject*>(&signedOut)}})));
  ASSERT_NE(view, nullptr) << component.errorString().toStdString();
  view->setParentItem(window_->contentItem());
  view->setSize(QSizeF(window_->width(), window_->height()));
  view->setZ(5);
  settle(150);
  // Searched from the new view and not from the window: the signed-in screen is still there with
  // items of the same names.
  EXPECT_EQ(findIn(view.get(), "accountTitle")->property("text").toString(), u("Hesabım"));
  EXPECT_NE(findIn(view.get(), "appSection"), nullptr);
  EXPECT_NE(findIn(view.get(), "bottomRow"), nullptr);
  for (const char* hidden : {"accountProfiles", "accessCard", "membershipBlock"}) {
    EXPECT_EQ(findIn(view.get(), hidden), nullptr) << hidden;
  }
}

// Whatever Tab reaches on the screen is scrolled into sight and shows that it holds the focus:
// a ring around it or its title underlined. The bare pencil of a viewer's row is among them,
// and the bottom row lies below the fold of the window.
TEST_F(AccountWindowTest, EveryControlTabReachesIsInSightAndShowsThatItHoldsTheFocus) {
  window_->requestActivate();
  QQuickItem* screen = find("accountView");
  QQuickItem* scroll = find("accountScroll");
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(scroll, nullptr);
  // The visible frame in scene coordinates. Scrolling moves the content inside it, so it can be
  // computed once.
  const QRectF view = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
  // The lambda receives itself as a parameter because it has no name to call itself by. A hidden
  // item ends the search in its branch, so a ring that exists but is not shown does not count.
  const auto shows = [](QQuickItem* item, const auto& self) -> bool {
    if (!item->isVisible()) return false;
    if (item->objectName() == "focusRing") return true;
    const QVariant font = item->property("font");
    if (item->inherits("QQuickText") && font.value<QFont>().underline()) return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](QQuickItem* child) { return self(child, self); });
  };
  QStringList reached;
  for (int tabs = 0; tabs < 40; ++tabs) {
    key(Qt::Key_Tab);
    QQuickItem* focused = window_->activeFocusItem();
    // Tab also passes through controls outside the account screen; those are skipped.
    if (focused == nullptr || !screen->isAncestorOf(focused)) continue;
    // A name met before means that Tab has come round. The limit of 40 ends the loop if that does
    // not happen.
    if (reached.contains(focused->objectName())) break;
    reached << focused->objectName();
    settle(30);
    EXPECT_TRUE(shows(focused, shows)) << focused->objectName().toStdString() << " shows no focus";
    const QRectF at = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
    // The whole item must lie inside the frame; one cut off at the edge fails.
    EXPECT_TRUE(view.contains(at)) << focused->objectName().toStdString() << " is out of sight";
  }
  // Without these three the test would pass even if Tab had reached nothing on the screen. They
  // stand for a viewer's pencil, the package link and the bottom row.
  EXPECT_TRUE(reached.contains(u("Çocuklar profilini düzenle"))) << reached.join(", ").toStdString();
  EXPECT_TRUE(reached.contains(u("Paketleri görüntüle"))) << reached.join(", ").toStdString();
  EXPECT_TRUE(reached.contains(u("Destek"))) << reached.join(", ").toStdString();
}

TEST_F(AccountWindowTest, SignOutAsksFirstAndThenShowsTheSignInScreen) {
  click(find(u("Çıkış yap")));
  ASSERT_TRUE(waitFor([&] { return find("signOutQuestion") != nullptr; }));
  EXPECT_EQ(text("signOutQuestion"), u("Bu bilgisayarda oturumu kapatmak istiyor musun?"));
  shot("account-sign-out");
  click(find("signOutCancel"));
  EXPECT_TRUE(waitFor([&] { return find("signOutQuestion") == nullptr; }));
  EXPECT_TRUE(world().store().hasSession()) << "cancelling keeps the session";

  click(find(u("Çıkış yap")));
  ASSERT_TRUE(waitFor([&] { return find("signOutConfirm") != nullptr; }));
  click(find("signOutConfirm"));
  // The session ends first and the sign-in screen may follow later, so each has its own wait.
  ASSERT_TRUE(waitFor([&] { return !world().store().hasSession(); }));
  ASSERT_TRUE(waitFor([&] { return find("routeView_login") != nullptr; }));
  EXPECT_EQ(find("accountView"), nullptr);
}

}  // namespace

// Called from main after the tests. The exchange makes a second call do nothing, as does a run
// without window tests. close() removes the engine before the world's members, the settings among
// them, are destroyed.
void closeAccountWindow() {
  AccountWindow* world = std::exchange(openedWorld, nullptr);
  if (world == nullptr) return;
  world->close();
  delete world;
}

}  // namespace velmora::testing
