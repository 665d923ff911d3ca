// Placeholders for the catalogue operations until they are built; each fails as a lost
// connection would. Removed piece by piece as the real operations land.
#include <coroutine>

#include "core/model/velmora_error.h"
#include "core/repository/repository_actor.h"

namespace velmora {

namespace {
template <typename T>
QCoro::Task<T> pending() {
  throw VelmoraError(VelmoraError::network);
  co_await std::suspend_never{};
}
}  // namespace

QCoro::Task<CatalogItem> RepositoryActor::resolvedItem(CatalogItem, std::stop_token) {
  return pending<CatalogItem>();
}
QCoro::Task<SeriesDetail> RepositoryActor::seriesDetail(CatalogItem, std::stop_token) {
  return pending<SeriesDetail>();
}
QCoro::Task<CatalogItem> RepositoryActor::movieInformation(CatalogItem, std::stop_token) {
  return pending<CatalogItem>();
}
QCoro::Task<std::vector<Programme>> RepositoryActor::epg(CatalogItem, std::stop_token) {
  return pending<std::vector<Programme>>();
}

}  // namespace velmora
