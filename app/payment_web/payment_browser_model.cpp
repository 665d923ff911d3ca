#include "app/payment_web/payment_browser_model.h"

#include <unistd.h>

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include "core/billing/membership_summary.h"

namespace velmora {

namespace {

struct Configuration {
  std::string apiBaseURL;
  std::optional<int> testPort;
  std::optional<int> portalTestPort;
};

Configuration& configuration() {
  static Configuration shared;
  return shared;
}

}  // namespace

PaymentBrowserModel::PaymentBrowserModel(QObject* parent)
    : QObject(parent),
      stack_(new PaymentPageStack(
          PaymentNavigationPolicy(
              configuration().apiBaseURL, configuration().testPort,
              customerPortalHost(configuration().apiBaseURL, configuration().portalTestPort),
              configuration().portalTestPort),
          this)) {}

void PaymentBrowserModel::configure(std::string apiBaseURL, std::optional<int> testPort,
                                    std::optional<int> portalTestPort) {
  configuration() = Configuration{std::move(apiBaseURL), testPort, portalTestPort};
}

void PaymentBrowserModel::prepareProcess() {
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QtWebEngineQuick::initialize();
}

}  // namespace velmora
