#include "tools/fake-service/demo_catalogue.h"

#include "tools/fake-service/demo_data_set.h"
#include "tools/fake-service/fake_service.h"

namespace velmora::fake {

std::unique_ptr<PanelModel> installDemoCatalogue(FakeService& service, const DemoDataSet& data) {
  // About what a mid-sized provider lists; the seed keeps the demo the same from run to run.
  PanelCatalogueSize size;
  size.live = 1200;
  size.films = 900;
  size.series = 60;
  auto model = std::make_unique<PanelModel>(PanelCatalogue::generate(size, 2026));
  model->acceptCredentials(data.username, data.password);
  model->install(service.panel());
  return model;
}

}  // namespace velmora::fake
