#pragma once

#include <memory>

#include "tools/fake-service/panel_model.h"

namespace velmora::fake {

class FakeService;
struct DemoDataSet;

/// About one film in five of the catalogue re-dated to the discovery's featured year (title,
/// "year" and "releaseDate" alike), so the home page has this year's releases to feature.
void featureThisYear(PanelCatalogue& catalogue);

/// The demo run's panel: a generated catalogue the size of a real provider's (Turkish and
/// foreign live channels in their usual category names, films, series with seasons and
/// episodes), served for the demo credentials in front of the demo data set's few rows. Its
/// artwork addresses point at the API server (see installDemoArtwork).
/// The returned model must live as long as the service answers.
std::unique_ptr<PanelModel> installDemoCatalogue(FakeService& service, const DemoDataSet& data);

/// The same at a full provider's size (PanelCatalogueSize::realWorld()), for start-up
/// measurements.
std::unique_ptr<PanelModel> installFullSizeDemoCatalogue(FakeService& service,
                                                         const DemoDataSet& data);

}  // namespace velmora::fake
