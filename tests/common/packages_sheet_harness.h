#pragma once

// The packages sheet as the application shows it (PackagesSheet with the hardened
// PaymentBrowser) over a purchase store on the fake repository, in a window of its own, for
// the programs that run it in the real web view. The repository sells one plan, "aylik-1";
// its checkout start is the caller's to script.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

#include <memory>
#include <string>

#include "app/shell/application_objects.h"
#include "app/state/stripe_purchase_store.h"
#include "common/fake_repository.h"
#include "core/async/clock.h"

namespace velmora::testing {

class PackagesSheetHarness {
 public:
  // `windowItems`: more QML inside the window, beside the sheet.
  bool build(std::shared_ptr<Clock> clock, std::string& error, const char* windowItems = "") {
    repository->onStripePlans = [] {
      StripePlanCatalog catalog;
      catalog.items = {StripePlan{"aylik-1", "Aylık", 1, 1, 30, 14900, 9950, "TRY"}};
      return catalog;
    };
    repository->onStripeCheckoutStatus = [] { return StripePaymentStatus::awaitingPayment; };
    repository->onAbandonStripeCheckout = [] { return StripePaymentStatus::expired; };
    store = std::make_unique<StripePurchaseStore>(
        repository, [] { return nothing(); }, [] { return nothing(); }, std::move(clock));

    prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(
        QByteArray("import QtQuick\nimport QtWebEngine\nimport Velmora.Payment\n"
                   "import Velmora.PaymentWeb\n"
                   "Window { width: 900; height: 700; visible: true; color: '#101011'\n"
                   "  property alias sheet: sheet\n"
                   "  PackagesSheet { id: sheet; browser: Component { PaymentBrowser {} }\n"
                   "    onDismissed: shown = false }\n") +
            windowItems + "}",
        QUrl());
    window.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (window == nullptr) {
      error = component.errorString().toStdString();
      return false;
    }
    sheet = window->property("sheet").value<QObject*>();
    sheet->setProperty("store", QVariant::fromValue(store.get()));
    return true;
  }

  std::shared_ptr<FakeRepository> repository = std::make_shared<FakeRepository>();
  std::unique_ptr<StripePurchaseStore> store;
  // Declared after the store: the window goes first, then the engine, then the store.
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  QObject* sheet = nullptr;

 private:
  static QCoro::Task<void> nothing() { co_return; }
};

}  // namespace velmora::testing
