// The application menu's way into the update sheet.
#include <QKeyEvent>

#include "app/update/mac_updater_environment.h"
#include "app/update/update_texts.h"
#include "core/platform/endpoints.h"
#include "ui_fixture.h"

namespace velmora::testing {
namespace {

// Drives the update sheet through a freshly loaded main window: the menu command is triggered, the
// check runs until its failure message appears, and Escape must then take the sheet out of the
// item tree.
class UpdateMenuTest : public MainWindowTest {};

// Searches depth-first through visual children, root included, and returns the first match or
// null. The test relies on that null to show the sheet is absent before the command and after
// Escape.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

TEST_F(UpdateMenuTest, TheCommandOpensTheSheetWhichChecksAndEscapeClosesIt) {
  // This build's wiring, pointed at a loopback port where nothing listens.
  Endpoints endpoints = Endpoints::fromBuildSettings();
  endpoints.webBaseURL = "https://127.0.0.1:1";
  MacUpdaterEnvironment::install(MacUpdaterEnvironment::production(endpoints));

  // findChild follows QObject ownership, so it can reach a command that is not a visual item,
  // which findItem could not.
  QObject* command = window_->findChild<QObject*>("checkForUpdatesAction");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->property("text").toString(), QString::fromUtf8("Güncellemeleri denetle…"));
  EXPECT_TRUE(command->property("enabled").toBool()) << "available without a session";
  EXPECT_EQ(findItem(window_->contentItem(), "updateView"), nullptr);

  QMetaObject::invokeMethod(command, "trigger");
  settle();
  QQuickItem* view = findItem(window_->contentItem(), "updateView");
  ASSERT_NE(view, nullptr);
  QObject* model = view->property("model").value<QObject*>();
  ASSERT_NE(model, nullptr);
  const QString failed = QString::fromUtf8(update_texts::checkFailed);
  // Bounds the wait: each settle() pumps events for at least 50 ms, so a message that never comes
  // ends in the failed expectation below, not a hang.
  const QElapsedTimer started = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  while (model->property("message").toString() != failed && started.elapsed() < 5000) settle();
  EXPECT_EQ(model->property("message").toString(), failed);
  grab(window_, QStringLiteral("update-sheet-from-menu"));

  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers synchronously and takes no ownership, so stack events are fine here.
  QCoreApplication::sendEvent(window_, &press);
  QCoreApplication::sendEvent(window_, &release);
  settle();
  EXPECT_EQ(findItem(window_->contentItem(), "updateView"), nullptr);
}

}  // namespace
}  // namespace velmora::testing
