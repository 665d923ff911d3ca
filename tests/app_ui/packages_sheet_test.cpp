/*
 * Takes the packages sheet from the list of plans through the replacement question to the checkout
 * panel, and checks how Escape and closing unwind it. The repository's scripts are set first, then
 * a signed-in session is applied to the store, and only then is the sheet opened, since opening it
 * loads the catalogue. Items are found by object name, which for buttons is their Turkish label.
 * The last test needs no window: it feeds rows to the list model and counts its signals.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "app/payment/plan_row_list_model.h"
#include "ui_fixture.h"

namespace velmora::testing {
namespace {

SessionState signedIn() {
  SessionState session;
  session.account.id = "account-1";
  session.account.packageTitle = "Temel";
  session.account.canPlay = true;
  session.sourceScope = "account-1:v1";
  return session;
}

// The order matters to the list test, which reads "bireysel" at index 0 and "aile" at index 1.
// Only "aile" has a first payment (999) below its regular price (24900).
StripePlanCatalog catalogue(std::optional<StripePendingCheckout> pending) {
  StripePlanCatalog catalog;
  catalog.items = {
      StripePlan{"bireysel", "Bireysel", 1, 1, 30, 14900, std::nullopt, "TRY"},
      StripePlan{"aile", "Aile", 4, 1, 30, 24900, 999, "TRY"},
      StripePlan{"aile-yillik", "Aile · Yıllık", 4, 12, 365, 249000, 249000, "TRY"},
  };
  catalog.pendingCheckout = std::move(pending);
  return catalog;
}

// Opens the sheet through the store, as the window does, and reaches its items by name.
class PackagesSheetTest : public MainWindowTest {
 protected:
  // Signed out before and after: the store outlives the test.
  void SetUp() override {
    signOutStore();
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    // The sheet closes and settles while the session is still there; the sign-out and the window's
    // teardown come after.
    store().setShowPackages(false);
    settle();
    signOutStore();
    MainWindowTest::TearDown();
  }

  QObject* sheet() { return window_->findChild<QObject*>("packagesSheet"); }
  // By the visual tree: list delegates have no object parent.
  static QQuickItem* below(QQuickItem* root, const QString& name) {
    // Passing null through lets lookups be nested: when a row is missing, the button inside it is
    // null too, and click() reports it.
    if (root == nullptr) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = below(child, name)) return found;
    }
    return nullptr;
  }
  // The sheet must exist: its content item is the root of the search, and the sheet is not checked
  // for null here.
  QQuickItem* inSheet(const QString& name) {
    return below(sheet()->property("contentItem").value<QQuickItem*>(), name);
  }
  // Emits the signal directly, so neither the button's position nor its enabled state is put to
  // the test. A failed assertion leaves only this helper; the calling test goes on.
  void click(QQuickItem* button) {
    ASSERT_NE(button, nullptr);
    QMetaObject::invokeMethod(button, "clicked");
    settle();
  }
  // The picture is saved for people to look at; nothing compares it.
  void shot(const QString& name) {
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
    grab(nullptr).save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/") + name + ".png");
  }
};

TEST_F(PackagesSheetTest, ListsPlansAsksBeforeReplacingAndTurnsIntoTheCheckoutPanel) {
  auto& repository = *objects().repository;
  // The open checkout is for "bireysel", so choosing "aile" below would replace it and has to be
  // asked about.
  StripePendingCheckout pending{UUID::random(), "bireysel", std::nullopt,
                                StripePaymentStatus::awaitingPayment};
  repository.onStripePlans = [pending] { return catalogue(pending); };
  const UUID checkout = UUID::random();
  repository.onStartStripeCheckout = [checkout] {
    return StripeCheckout{checkout, "https://api.velmora.test/me/billing/stripe/embed/" +
                                        std::string(43, 'A')};
  };
  repository.onStripeCheckoutStatus = [] { return StripePaymentStatus::awaitingPayment; };
  repository.onAbandonStripeCheckout = [] { return StripePaymentStatus::expired; };
  store().apply(signedIn());
  store().setShowPackages(true);
  settle(150);

  ASSERT_NE(sheet(), nullptr);
  EXPECT_TRUE(sheet()->property("visible").toBool());
  EXPECT_EQ(inSheet("sheetTitle")->property("text").toString(), "İzleme paketleri");
  ASSERT_NE(inSheet("planRow_aile"), nullptr);
  EXPECT_TRUE(inSheet("Önceki ödeme işlemini görüntüle")->isVisible());
  shot("packages-sheet-plans");

  // Another package while the open form awaits payment: asked first.
  click(below(inSheet("planRow_aile"), "Seç"));
  auto* alert = sheet()->findChild<QObject*>("replacementAlert");
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->property("visible").toBool());
  shot("packages-sheet-replacement");
  // The alert has a content item of its own, so its buttons are looked up from there and not
  // through inSheet().
  auto* alertContent = alert->property("contentItem").value<QQuickItem*>();
  click(below(alertContent, "Paketi değiştir"));
  settle(150);

  EXPECT_EQ(inSheet("sheetTitle")->property("text").toString(), "Ödeme");
  // Built from the plan's numbers: 999 gives the first payment of ₺9,99, then 24900 every 30 days
  // gives ₺249,00.
  EXPECT_EQ(inSheet("checkoutHeadline")->property("text").toString(),
            "Aile · İlk ödeme ₺9,99, sonra 30 günde bir ₺249,00");
  EXPECT_TRUE(inSheet("Paketlere dön")->isVisible());
  shot("packages-sheet-checkout");

  // Closing the sheet stops the catalogue load it started and forgets the checkout; the next
  // opening starts from the plans.
  ASSERT_TRUE(repository.plansStop.stop_possible());
  // A token without a stop source would read false here as well, which is why stop_possible() is
  // asserted first.
  EXPECT_FALSE(repository.plansStop.stop_requested());
  store().setShowPackages(false);
  settle();
  EXPECT_TRUE(repository.plansStop.stop_requested());
  store().setShowPackages(true);
  settle(150);
  EXPECT_EQ(inSheet("sheetTitle")->property("text").toString(), "İzleme paketleri");
}

// Escape answers the topmost question: the open confirmation first (as "Vazgeç"), then the
// sheet itself.
TEST_F(PackagesSheetTest, EscapeClosesTheConfirmationFirstThenTheSheet) {
  auto& repository = *objects().repository;
  StripePendingCheckout pending{UUID::random(), "bireysel", std::nullopt,
                                StripePaymentStatus::awaitingPayment};
  repository.onStripePlans = [pending] { return catalogue(pending); };
  repository.onStripeCheckoutStatus = [] { return StripePaymentStatus::awaitingPayment; };
  store().apply(signedIn());
  store().setShowPackages(true);
  settle(150);
  // The Escape presses below are sent to the window as real key events, so it has to be active
  // first.
  window_->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));

  // Starts are counted in the repository's call log and compared with the count before the
  // question, so earlier entries do not matter.
  const auto starts = [&] {
    return std::count(repository.calls.begin(), repository.calls.end(), "startStripeCheckout");
  };
  const auto startsBefore = starts();
  click(below(inSheet("planRow_aile"), "Seç"));
  auto* alert = sheet()->findChild<QObject*>("replacementAlert");
  ASSERT_TRUE(alert->property("visible").toBool());
  QTest::keyClick(window_, Qt::Key_Escape);
  settle(150);
  EXPECT_FALSE(alert->property("visible").toBool());
  EXPECT_TRUE(sheet()->property("visible").toBool());
  // The model must drop the question too, not just the alert that shows it.
  EXPECT_FALSE(sheet()->property("model").value<QObject*>()->property("confirming").toBool());
  EXPECT_EQ(starts(), startsBefore);

  // With the question gone, the same key now reaches the sheet, and closing it also turns the
  // store's flag off.
  QTest::keyClick(window_, Qt::Key_Escape);
  settle(150);
  EXPECT_FALSE(sheet()->property("visible").toBool());
  EXPECT_FALSE(store().showPackages());
}

// The list keeps its delegates while only a row's texts or state move (the store publishes
// many fields during one checkout); a different set of plans starts over.
TEST(PlanRowListModelTest, ChangesRowsInPlaceWhileThePlansStayTheSame) {
  // The pending checkout goes to planRow() and not into the catalogue: it changes what a row says,
  // never which plans there are.
  const auto rows = [](const std::optional<StripePendingCheckout>& pending) {
    std::vector<PlanRow> made;
    for (const StripePlan& plan : catalogue(std::nullopt).items) made.push_back(planRow(plan, pending));
    return made;
  };
  PlanRowListModel model;
  // Filled before the spies are attached, so this first reset is not counted.
  model.setRows(rows(std::nullopt));
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy counts(&model, &PlanRowListModel::countChanged);

  model.setRows(rows(std::nullopt));
  EXPECT_EQ(resets.count() + changes.count(), 0);

  // An active checkout of "aile": its row reads "Mevcut paket", the others are disabled.
  model.setRows(rows(StripePendingCheckout{UUID::random(), "aile", std::nullopt,
                                           StripePaymentStatus::active}));
  // All three rows differ from before, each reported by its own dataChanged, and no reset.
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(changes.count(), 3);
  EXPECT_EQ(model.data(model.index(1), PlanRowListModel::ButtonLabelRole).toString(),
            "Mevcut paket");
  EXPECT_FALSE(model.data(model.index(0), PlanRowListModel::EnabledRole).toBool());

  // Dropping the last plan changes the set: one reset, and the count goes from 3 to 2. The single
  // countChanged also shows that the updates in place above emitted none.
  std::vector<PlanRow> fewer = rows(std::nullopt);
  fewer.pop_back();
  model.setRows(fewer);
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(counts.count(), 1);
  EXPECT_EQ(model.count(), 2);
}

}  // namespace
}  // namespace velmora::testing
