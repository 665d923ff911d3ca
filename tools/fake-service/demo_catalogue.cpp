#include "tools/fake-service/demo_catalogue.h"

#include <cstddef>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "core/browse/discovery.h"
#include "tools/fake-service/demo_artwork.h"
#include "tools/fake-service/demo_data_set.h"
#include "tools/fake-service/fake_service.h"

namespace velmora::fake {

namespace {

// Every `every`-th film of a get_vod_streams reply re-dated to the discovery's featured year,
// in every place a year stands (the bracketed or dashed year closing the title, "year",
// "releaseDate"), so the readers agree on it and the home page has this year's releases to
// feature, as a real provider's catalogue does.
std::string featuringThisYear(const std::string& reply, std::size_t every) {
  nlohmann::json films = nlohmann::json::parse(reply);
  const std::string year = std::to_string(Discovery::featuredYear);
  static const std::regex titleYear(R"((\(| - )(19|20)[0-9]{2})");
  for (nlohmann::json& film : films) {
    // By id, so a film is re-dated alike in the whole list and in its category's list.
    std::size_t mix = 0;
    for (const char c : film.value("stream_id", nlohmann::json()).dump()) {
      mix = mix * 31 + static_cast<unsigned char>(c);
    }
    if (mix % every != 0) continue;
    if (film.contains("name") && film["name"].is_string()) {
      film["name"] = std::regex_replace(film["name"].get<std::string>(),
                                        titleYear, "$01" + year);  // "$01": group 1, then the digits
    }
    if (film.contains("year")) {
      film["year"] = film["year"].is_number() ? nlohmann::json(Discovery::featuredYear)
                                              : nlohmann::json(year);
    }
    if (film.contains("releaseDate")) film["releaseDate"] = year + "-05-14";
  }
  return films.dump();
}

}  // namespace

void featureThisYear(PanelCatalogue& catalogue) {
  constexpr std::size_t kEvery = 5;
  catalogue.vodStreams = featuringThisYear(catalogue.vodStreams, kEvery);
  for (auto& [category, streams] : catalogue.vodStreamsByCategory) {
    streams = featuringThisYear(streams, kEvery);
  }
}

namespace {

std::unique_ptr<PanelModel> install(FakeService& service, const DemoDataSet& data,
                                    PanelCatalogueSize size) {
  PanelCatalogue catalogue = PanelCatalogue::generate(size, 2026);
  // Pictures from the service's own loopback host rather than the generators' outside ones.
  pointAtDemoArtwork(catalogue, service.api());
  featureThisYear(catalogue);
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
