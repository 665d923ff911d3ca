// The sheet's button table and its view-model over a real updater.
#include "app/update/update_sheet_model.h"
#include "app/update/update_texts.h"
#include "updater_fixture.h"

namespace velmora::testing {
namespace {

using Action = UpdateSheetButton::Action;

TEST(UpdateSheetButtons, FollowTheUpdaterState) {
  // The last value marks the button as prominent. Checking is prominent only while it is the sole
  // button; next to a download it steps back.
  const UpdateSheetButton checkProminent{update_texts::checkAgain, Action::check, true};
  const UpdateSheetButton checkPlain{update_texts::checkAgain, Action::check, false};
  const UpdateSheetButton download{update_texts::downloadUpdate, Action::download, true};
  struct Case {
    const char* state;
    bool checking, downloading, offered;
    std::vector<UpdateSheetButton> buttons;
  };
  // While a task runs there are no buttons at all, even with an offer present.
  const std::vector<Case> cases = {
      {"checking", true, false, false, {}},
      {"idle", false, false, false, {checkProminent}},
      {"offered or done", false, false, true, {checkPlain, download}},
      {"downloading", false, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(updateSheetButtons(c.checking, c.downloading, c.offered), c.buttons);
  }
}

class SheetModelTest : public UpdaterTest {};

TEST_F(SheetModelTest, ShowingChecksAndTheRowFollows) {
  serveUpdate(imageBytes(1000));
  UpdateSheetModel model(environment());
  EXPECT_EQ(model.installedVersionText(), QString::fromUtf8("Yüklü sürüm 2.3.1"));
  model.shown();
  // The check has started by the time shown() returns, and a running check leaves the list without
  // rows.
  EXPECT_TRUE(model.checking());
  EXPECT_EQ(model.rowCount(), 0);
  ASSERT_TRUE(waitForTaskEnd(model.updater()));
  EXPECT_TRUE(model.showsOffer());
  EXPECT_EQ(model.offerTitle(), QStringLiteral("Velmora Pro 2.4.0"));
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(1), UpdateSheetModel::labelRole).toString(),
            QString::fromUtf8(update_texts::downloadUpdate));
  // With an offer, row 0 checks again and row 1 downloads.
  model.trigger(1);
  EXPECT_TRUE(model.downloading());
  EXPECT_EQ(model.rowCount(), 0);
  ASSERT_TRUE(waitForTaskEnd(model.updater()));
  EXPECT_EQ(model.progress(), 1.0);
  EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(SheetModelTest, HidingStopsTheDownloadAndItsFolderGoes) {
  const QByteArray image = imageBytes(400'000);
  serveUpdate(image);
  // Must follow serveUpdate(), which sets the fast reply for the same path and would otherwise
  // replace the slow one.
  serveSlowImage(image);
  UpdateSheetModel model(environment());
  model.shown();
  ASSERT_TRUE(waitForTaskEnd(model.updater()));
  model.trigger(1);
  // Hiding has to meet a running transfer, so the test waits for the first progress.
  ASSERT_TRUE(fake::waitUntil([&] { return model.progress() > 0; }));
  model.hidden();
  ASSERT_TRUE(waitForTaskEnd(model.updater()));
  EXPECT_EQ(model.message().toStdString(), update_texts::downloadCancelled);
  EXPECT_TRUE(downloadFolders().empty());
  // The invalidated client makes no further request.
  model.trigger(0);
  // Returns at once if no task was started. The one manifest request counted next is the one from
  // shown().
  ASSERT_TRUE(waitForTaskEnd(model.updater()));
  EXPECT_EQ(host_.requestsTo(kManifestPath).size(), 1);
}

TEST_F(SheetModelTest, AnInstallationWithoutVersionShowsADash) {
  // The local variable hides the fixture's method of the same name, hence the explicit `this`.
  MacUpdaterEnvironment environment = this->environment();
  // Without a version the text keeps its wording and shows a dash in place of the number.
  environment.installedVersion.reset();
  UpdateSheetModel model(std::move(environment));
  EXPECT_EQ(model.installedVersionText(), QString::fromUtf8("Yüklü sürüm –"));
}

}  // namespace
}  // namespace velmora::testing
