/*
 * Hashes content ids for analytics and forwards each event's name and epoch to injected functions,
 * where an empty function means epoch 0 or a dropped event.
 */
#include "app/state/store_analytics.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace velmora {

std::string hashedContentID(std::string_view text) {
  // The view carries pointer and length, so the text needs no terminating zero and embedded zeros
  // are hashed too.
  const QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Sha256);
  return digest.first(12).toHex().toStdString();
}

FunctionAnalytics::FunctionAnalytics(std::function<int()> epoch,
                                     std::function<void(std::string_view, std::optional<int>)> sink)
    : epoch_(std::move(epoch)), sink_(std::move(sink)) {}

int FunctionAnalytics::epoch() const {
  return epoch_ ? epoch_() : 0;
}

void FunctionAnalytics::event(std::string_view name, const StoreEventParameters&,
                              std::optional<int> epoch) {
  if (sink_) sink_(name, epoch);
}

void FunctionAnalytics::contentEvent(std::string_view name, const CatalogItem&,
                                     std::optional<int> epoch) {
  if (sink_) sink_(name, epoch);
}

}  // namespace velmora
