#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "app/billing/payment_page_stack.h"

namespace velmora {

// One payment browser's page stack, made for the service the process talks to. The view
// creates one per browser and asks its stack about every page event.
class PaymentBrowserModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::PaymentPageStack* stack READ stack CONSTANT)

 public:
  explicit PaymentBrowserModel(QObject* parent = nullptr);

  PaymentPageStack* stack() const { return stack_; }

  // Once, before any browser is made: the service's API base URL. Only tests pass a port (the
  // fake service's own), which the address rules then allow besides 443; only the demo passes
  // `portalTestPort`, where the fake serves its own portal sessions on the API host.
  static void configure(std::string apiBaseURL, std::optional<int> testPort = std::nullopt,
                        std::optional<int> portalTestPort = std::nullopt);

  // Before the GUI application exists: what QtWebEngine needs of the process, and its sandbox
  // off only for a process running as root, where Chromium refuses to start with it.
  static void prepareProcess();

 private:
  PaymentPageStack* stack_;
};

}  // namespace velmora
