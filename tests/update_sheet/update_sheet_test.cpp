// The update sheet on screen: its blocks and buttons per updater state, the download's
// progress, and that closing it stops the download and removes its folder.
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/update/mac_updater_environment.h"
#include "app/update/update_texts.h"
#include "updater/updater_fixture.h"

namespace velmora::testing {
namespace {

// The window plays the sheet's host. The sheet starts shown, and the host answers its dismissed
// signal by setting shown to false; a test can therefore present it again by setting shown to
// true.
constexpr const char* kWindow = R"(
import QtQuick
import QtQuick.Controls
import Velmora.Update
import Velmora.Style as Style
ApplicationWindow {
    width: 760
    height: 540
    visible: true
    color: Style.Palette.surface
    UpdateSheet {
        objectName: "sheet"
        shown: true
        onDismissed: shown = false
    }
}
)";

// Adds a QML engine and a real window to the updater fixture. A test scripts the host first, then
// calls open(), and from there works through the item tree and the model the view holds.
class UpdateSheetTest : public UpdaterTest {
 public:
  void SetUp() override {
    UpdaterTest::SetUp();
    // Lets the engine find QML modules that are compiled into the resources.
    engine_.addImportPath(QStringLiteral(":/"));
  }

  void TearDown() override {
    // The window goes first, because its updater still uses what the base fixture tears down;
    // settle then runs the events left in the queue.
    window_.reset();
    settle();
    UpdaterTest::TearDown();
  }

  // Opens the window with the sheet shown, its updater made from this test's environment.
  void open() {
    // Has to come before create(): the sheet is shown from the start and begins its check at once,
    // so an environment installed later would miss it.
    MacUpdaterEnvironment::install(environment());
    QQmlComponent component(&engine_);
    // The URL only gives the inline text a name and a base for relative paths; no file is read
    // from it.
    component.setData(kWindow, QUrl::fromLocalFile(QStringLiteral("/UpdateSheetWindow.qml")));
    QObject* made = component.create();
    ASSERT_NE(made, nullptr) << component.errorString().toStdString()
                             << engine_.importPathList().join(u' ').toStdString();
    // The cast gives null if the root object is not a window, which the next assertion reports.
    window_.reset(qobject_cast<QQuickWindow*>(made));
    ASSERT_NE(window_, nullptr);
    settle();
  }

  // Runs the event loop for the full time, whatever happens meanwhile. It suits bindings and
  // animations; for a result that arrives at an unknown moment, use fake::waitUntil.
  static void settle(int ms = 60) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  // Searches the item tree: the sheet lives in the window's overlay, and the row's buttons,
  // made by a Repeater, have no QObject parent.
  QQuickItem* item(const QString& name) const { return findItem(window_->contentItem(), name); }
  // Depth first, the root included, and the first match wins. Returns null when nothing in the
  // tree has the name.
  static QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
  }
  bool shows(const QString& name) const {
    QQuickItem* found = item(name);
    // isVisible is also false when an ancestor is hidden, so a block inside a hidden parent counts
    // as not shown.
    return found != nullptr && found->isVisible();
  }
  // Reached through the view, so it is null while the sheet is closed and the view is gone. Fetch
  // it afresh after reopening, since the new view has another model.
  QObject* sheetModel() const {
    QQuickItem* view = item(QStringLiteral("updateView"));
    return view ? view->property("model").value<QObject*>() : nullptr;
  }
  bool waitForIdle() const {
    return fake::waitUntil([this] {
      QObject* model = sheetModel();
      // A missing model counts as busy, so the wait also covers the time until the view exists.
      return model && !model->property("checking").toBool() &&
             !model->property("downloading").toBool();
    });
  }

  // Sends a mouse click through the window to the button's centre instead of calling a handler, so
  // the button has to be reachable on screen. The assertions leave only this function; the calling
  // test goes on.
  void press(const QString& objectName) {
    QQuickItem* button = item(objectName);
    ASSERT_NE(button, nullptr) << objectName.toStdString();
    ASSERT_TRUE(button->isVisible()) << objectName.toStdString();
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
  }

  void shoot(const QString& name) {
    // A longer wait than usual, so that transitions have time to finish before the picture is
    // taken.
    settle(150);
    const QImage image = window_->grabWindow();
    const QString folder = qEnvironmentVariable("VELMORA_UI_SHOTS");
    // Pictures are written only when the variable names a folder; otherwise the grab just
    // exercises rendering.
    if (!folder.isEmpty()) image.save(folder + "/" + name + ".png");
  }

  // The buttons of the row besides "Kapat" that are shown, by objectName.
  std::vector<std::pair<std::string, bool>> actionButtons() const {
    std::vector<std::pair<std::string, bool>> found;
    // The fixed label order makes the result comparable with a literal list, wherever the row
    // places its buttons.
    for (const char* label : {update_texts::checkAgain, update_texts::downloadUpdate}) {
      QQuickItem* button = item(QString::fromUtf8(label));
      if (button && button->isVisible()) {
        found.emplace_back(label, button->property("prominent").toBool());
      }
    }
    return found;
  }

  // Declared before the window so that it is destroyed after it; the window's QML objects need
  // their engine while they live.
  QQmlEngine engine_;
  std::unique_ptr<QQuickWindow> window_;
};

TEST_F(UpdateSheetTest, TheBlocksAndButtonsFollowTheUpdater) {
  const QByteArray image = imageBytes(900'000);
  ManifestFields fields;
  fields.notes =
      "Oynatıcı artık kaldığın yerden daha hızlı açılıyor.\n"
      "Canlı yayın rehberi kanal değiştirirken yenileniyor.\n"
      "Altyazı seçimi her dizi için hatırlanıyor.\n"
      "Uzun film adları kartlarda tam görünüyor.\n"
      "Ağ kesildiğinde yayın kendiliğinden yeniden bağlanıyor.\n"
      "Favoriler listesi artık profil başına tutuluyor.\n"
      "Arama sonuçları yazarken daha hızlı geliyor.\n"
      "Küçük hatalar giderildi.";
  serveUpdate(image, fields);
  // Replaces the manifest reply set by serveUpdate with a delayed one. It must carry the hash and
  // size of the same image, or the download later in the test could not end as opened.
  fake::ScriptedReply slowManifest = fake::ScriptedReply::json(manifest([&] {
    ManifestFields f = fields;
    f.sha256 = sha256Hex(image);
    f.sizeBytes = image.size();
    return f;
  }()));
  // open() settles for 60 ms, so 400 ms leaves the check still running when the first expectations
  // read the sheet.
  slowManifest.delay = std::chrono::milliseconds(400);
  host_.setReply("GET", kManifestPath, slowManifest);
  serveSlowImage(image);
  open();

  // Checking: the row with its indicator, nothing offered, only "Kapat".
  EXPECT_TRUE(shows(QStringLiteral("checkingRow")));
  EXPECT_FALSE(shows(QStringLiteral("offerBlock")));
  EXPECT_TRUE(actionButtons().empty());
  EXPECT_TRUE(shows(QString::fromUtf8(update_texts::close)));
  shoot(QStringLiteral("update-sheet-checking"));

  // Offered: the version and notes, a plain "Yeniden denetle" and a prominent download.
  ASSERT_TRUE(waitForIdle());
  settle();
  EXPECT_FALSE(shows(QStringLiteral("checkingRow")));
  EXPECT_TRUE(shows(QStringLiteral("offerBlock")));
  EXPECT_TRUE(shows(QStringLiteral("notesScroll")));
  // Nine lines of notes scroll inside 110 points.
  EXPECT_DOUBLE_EQ(item(QStringLiteral("notesScroll"))->height(), 110.0);
  // The text is taller than its 110-point frame, which is what makes scrolling necessary.
  EXPECT_GT(item(QStringLiteral("notes"))->height(), 110.0);
  EXPECT_EQ(item(QStringLiteral("offerTitle"))->property("text").toString(),
            QStringLiteral("Velmora Pro 2.4.0"));
  EXPECT_FALSE(shows(QStringLiteral("downloadProgress")));
  const std::vector<std::pair<std::string, bool>> offered = {{update_texts::checkAgain, false},
                                                             {update_texts::downloadUpdate, true}};
  EXPECT_EQ(actionButtons(), offered);
  shoot(QStringLiteral("update-sheet-offered"));

  // Downloading: the progress bar under the notes, only "Kapat".
  press(QString::fromUtf8(update_texts::downloadUpdate));
  // Waits on the model and then reads the bar, which shows that the bar follows the model's
  // progress.
  ASSERT_TRUE(fake::waitUntil([&] { return sheetModel()->property("progress").toDouble() > 0.2; }));
  EXPECT_TRUE(shows(QStringLiteral("downloadProgress")));
  EXPECT_GT(item(QStringLiteral("progressBar"))->property("value").toDouble(), 0.2);
  EXPECT_TRUE(actionButtons().empty());
  shoot(QStringLiteral("update-sheet-downloading"));

  // Done: the bar goes, the offer and the instruction stay.
  ASSERT_TRUE(waitForIdle());
  // The model turns idle before the view has caught up, so the bar gets time to go.
  settle();
  EXPECT_FALSE(shows(QStringLiteral("downloadProgress")));
  EXPECT_TRUE(shows(QStringLiteral("offerBlock")));
  EXPECT_EQ(item(QStringLiteral("message"))->property("text").toString(),
            QString::fromUtf8(update_texts::opened));
  EXPECT_EQ(actionButtons(), offered);
  shoot(QStringLiteral("update-sheet-done"));
}

TEST_F(UpdateSheetTest, WithoutAnOfferCheckingAgainIsTheProminentAction) {
  // The same version and build as the installed application, so the check succeeds but has nothing
  // to offer.
  ManifestFields installed;
  installed.version = "2.3.1";
  installed.build = 5;
  serveUpdate(imageBytes(1000), installed);
  open();
  ASSERT_TRUE(waitForIdle());
  settle();
  EXPECT_FALSE(shows(QStringLiteral("offerBlock")));
  const std::vector<std::pair<std::string, bool>> idle = {{update_texts::checkAgain, true}};
  EXPECT_EQ(actionButtons(), idle);
  EXPECT_EQ(item(QStringLiteral("message"))->property("text").toString(),
            QString::fromUtf8(update_texts::noCompatibleUpdate));
  shoot(QStringLiteral("update-sheet-no-update"));

  press(QString::fromUtf8(update_texts::checkAgain));
  ASSERT_TRUE(waitForIdle());
  // One request comes from opening the sheet and one from the button.
  EXPECT_EQ(host_.requestsTo(kManifestPath).size(), 2);
}

TEST_F(UpdateSheetTest, ClosingMidDownloadStopsItAndReopeningChecksAgain) {
  const QByteArray image = imageBytes(900'000);
  serveUpdate(image);
  serveSlowImage(image);
  open();
  ASSERT_TRUE(waitForIdle());
  settle();
  press(QString::fromUtf8(update_texts::downloadUpdate));
  // Any progress above zero proves the transfer is under way, so closing the sheet really
  // interrupts something.
  ASSERT_TRUE(fake::waitUntil([&] { return sheetModel()->property("progress").toDouble() > 0; }));
  // Without this, the later check for no folders could pass because none was ever made.
  ASSERT_EQ(downloadFolders().size(), 1u);

  QTest::keyClick(window_.get(), Qt::Key_Escape);
  settle();
  // The sheet object outlives its view, so this pointer stays good for the reopening below.
  QObject* sheet = window_->findChild<QObject*>(QStringLiteral("sheet"));
  EXPECT_FALSE(sheet->property("visible").toBool());
  EXPECT_EQ(item(QStringLiteral("updateView")), nullptr) << "the view and its updater stay";
  EXPECT_TRUE(fake::waitUntil([&] { return downloadFolders().empty(); }));
  const auto transfers = host_.requestsTo(QString::fromStdString(imagePath()));
  ASSERT_EQ(transfers.size(), 1);
  // Asks the host again on each poll: transfers is a snapshot, and the host may notice the dropped
  // connection only later.
  EXPECT_TRUE(fake::waitUntil(
      [&] { return host_.requestsTo(QString::fromStdString(imagePath())).at(0).clientAborted; }));

  // A new presentation: a new updater that checks at once.
  sheet->setProperty("shown", true);
  settle();
  ASSERT_NE(sheetModel(), nullptr);
  ASSERT_TRUE(waitForIdle());
  // One check per presentation; the stopped download must not have caused another.
  EXPECT_EQ(host_.requestsTo(kManifestPath).size(), 2);
  // The interrupted download must leave no error text behind in the new presentation.
  EXPECT_TRUE(sheetModel()->property("message").toString().isEmpty());
  EXPECT_TRUE(sheetModel()->property("showsOffer").toBool());

  press(QString::fromUtf8(update_texts::close));
  EXPECT_FALSE(sheet->property("visible").toBool());
  // Shows that the button went through the dismissed signal, since the host window's handler is
  // what resets shown.
  EXPECT_FALSE(sheet->property("shown").toBool());
}

}  // namespace
}  // namespace velmora::testing
