#include "app/payment_web/payment_browser_model.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QQuickWindow>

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
  // What QtWebEngineQuick::initialize() asks for, without calling into the web engine: the
  // engine's libraries then load with the first payment page (through the QML import), not
  // with the process. It needs OpenGL contexts shared with the Qt Quick windows' on the
  // OpenGL scene graph.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  const QSGRendererInterface::GraphicsApi api = QQuickWindow::graphicsApi();
  if (api != QSGRendererInterface::OpenGL && api != QSGRendererInterface::Vulkan &&
      api != QSGRendererInterface::Metal && api != QSGRendererInterface::Direct3D11) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  }
}

}  // namespace velmora
