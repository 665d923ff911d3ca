#pragma once

// What a journey or a drill stands on: the demo service, one private home, the display, and
// the application started (and started again) in that home.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "journey/application_driver.h"
#include "journey/demo_application.h"
#include "journey/desktop.h"

namespace velmora::journey {

inline constexpr const char* kDemoEmail = "demo@example.com";
inline constexpr const char* kDemoPassword = "demo-password";

class DemoStage {
 public:
  explicit DemoStage(const QString& screenshotPrefix);

  // Starts the service (with its own `serviceOptions`) and prepares the home; false with the
  // reason.
  bool prepare(QString* why, const QStringList& serviceOptions = {});
  DemoService& service() { return service_; }
  DemoHome& home() { return home_; }
  Desktop& desktop() { return desktop_; }

  // Starts the application with its own `arguments` (a running one must have quit first).
  bool startApplication(const QStringList& arguments = {});
  DemoApplication* application() { return application_.get(); }
  ApplicationDriver& driver() { return *driver_; }
  // For failure messages: what shows now, and the end of what the application logged.
  std::string describe();

  // Quits through the menu bar's shortcut and waits for a clean exit.
  ::testing::AssertionResult quit();
  void setScreenshotPrefix(const QString& prefix) { prefix_ = prefix; }
  // A picture named after the stage's prefix.
  QString screenshot(const QString& name) {
    return driver_->screenshot(prefix_ + name);
  }

 private:
  QString prefix_;
  QTemporaryDir serviceDir_;
  DemoService service_;
  DemoHome home_;
  Desktop desktop_;
  std::unique_ptr<DemoApplication> application_;
  std::unique_ptr<ApplicationDriver> driver_;
};

// The sign-in screen's password path with the demo account.
::testing::AssertionResult signInWithPassword(ApplicationDriver& driver);

}  // namespace velmora::journey
