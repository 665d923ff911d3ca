#include "tools/fake-service/demo_catalogue.h"

#include "tools/fake-service/demo_artwork.h"
#include "tools/fake-service/demo_data_set.h"
#include "tools/fake-service/fake_service.h"

namespace velmora::fake {

namespace {

std::unique_ptr<PanelModel> install(FakeService& service, const DemoDataSet& data,
                                    PanelCatalogueSize size) {
  PanelCatalogue catalogue = PanelCatalogue::generate(size, 2026);
  // Pictures from the service's own loopback host rather than the generators' outside ones.
  pointAtDemoArtwork(catalogue, service.api());
  auto model = std::make_unique<PanelModel>(std::move(catalogue));
  model->acceptCredentials(data.username, data.password);
  model->install(service.panel());
  return model;
}

}  // namespace

std::unique_ptr<PanelModel> installDemoCatalogue(FakeService& service, const DemoDataSet& data) {
  // About what a mid-sized provider lists; the seed keeps the demo the same from run to run.
  PanelCatalogueSize size;
  size.live = 1200;
  size.films = 900;
  size.series = 60;
  return install(service, data, size);
}

std::unique_ptr<PanelModel> installFullSizeDemoCatalogue(FakeService& service,
                                                         const DemoDataSet& data) {
  return install(service, data, PanelCatalogueSize::realWorld());
}

}  // namespace velmora::fake
