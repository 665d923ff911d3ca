/*
 * Brings up the service, the home, the application and its driver in the order they depend on each
 * other. The service and the home last as long as the stage, while startApplication replaces the
 * application and the driver, so what one run stores in the home is there for the next. Call
 * prepare first and startApplication before driver(), quit or screenshot, which use the driver
 * without checking for it.
 */
#include "journey/demo_stage.h"

namespace velmora::journey {

DemoStage::DemoStage(const QString& screenshotPrefix)
    : prefix_(screenshotPrefix), desktop_(QStringLiteral(VELMORA_SCREENSHOT_DIR)) {}

bool DemoStage::prepare(QString* why, const QStringList& serviceOptions) {
  if (!Desktop::available(why)) return false;
  const QString ca = serviceDir_.filePath("ca.pem");
  if (!service_.start(ca, serviceOptions)) {
    *why = "the fake service did not start";
    return false;
  }
  // The service has to be up by now, since trust copies the CA file it wrote; prepare makes the
  // database trust adds to.
  if (!home_.prepare() || !home_.trust(ca)) {
    *why = "the private home (session bus, keyring, NSS database) could not be prepared";
    return false;
  }
  return true;
}

bool DemoStage::startApplication(const QStringList& arguments) {
  // Replacing a running application would stop it through its destructor, so a second start is
  // refused until it has quit.
  if (application_ && application_->running()) return false;
  application_ = std::make_unique<DemoApplication>(home_, service_);
  driver_ = std::make_unique<ApplicationDriver>(desktop_, application_->reportPath());
  return application_->start(arguments);
}

std::string DemoStage::describe() {
  std::string text = driver_ ? driver_->describe().toStdString() : "no application started";
  if (application_) {
    constexpr qsizetype kLogTail = 6000;
    // A shorter log is kept whole.
    const QByteArray log = application_->errorOutput().right(kLogTail);
    text += "\nthe application's log (its end):\n" + log.toStdString();
  }
  return text;
}

::testing::AssertionResult DemoStage::quit() {
  if (!application_ || !application_->running()) {
    return ::testing::AssertionFailure() << "the application is not running";
  }
  // The window takes the keys once it was clicked; the shortcut is the menu's "Çık".
  driver_->key("ctrl+q");
  // Nothing means a crash or 15 s without an end; a nonzero code is reported separately below.
  const std::optional<int> code = application_->waitForExit(15000);
  if (!code) {
    return ::testing::AssertionFailure()
           << "the application did not quit cleanly: "
           << application_->errorOutput().toStdString();
  }
  if (*code != 0) return ::testing::AssertionFailure() << "exit code " << *code;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult signInWithPassword(ApplicationDriver& driver) {
  if (!driver.waitShowing("routeView_login", 30000)) {
    return ::testing::AssertionFailure() << "no sign-in screen; " << driver.describe().toStdString();
  }
  // The password is not typed when the first field fails.
  if (!driver.fill("E-posta adresi", kDemoEmail) || !driver.fill("Şifre", kDemoPassword)) {
    return ::testing::AssertionFailure() << "the fields took no text";
  }
  // click waits for the button to be enabled, so a form that does not accept its input ends here
  // after the 20 s default.
  if (!driver.click("Giriş yap")) {
    return ::testing::AssertionFailure() << "no enabled \"Giriş yap\"; "
                                         << driver.describe().toStdString();
  }
  // Success means the button was clicked; whether the sign-in worked is for the caller to wait
  // for.
  return ::testing::AssertionSuccess();
}

}  // namespace velmora::journey
