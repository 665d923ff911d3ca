#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "core/artwork/artwork_variant.h"

namespace velmora {

// The picture of one artwork address at a time, from the shared artwork cache: a memory hit at
// once, anything else when its load finishes. A picture only ever arrives for the address it
// was asked for, so a view handed another address never shows the previous one.
class ArtworkRequest {
 public:
  using Arrived = std::function<void(const QImage&)>;
  using Loading = std::function<void(const QFuture<QImage>&)>;

  ArtworkRequest();
  ~ArtworkRequest();

  // Follows `url` at `variant`, unless that is the address followed already (false). Otherwise
  // `arrived` has the memory hit (a null picture if none) at once, and the loaded picture
  // later if it had to be loaded (never a null one), while `context` lives. The previous
  // load's result, should it still come, is dropped. `loading`, when set, is handed a load as
  // it starts, for work that follows the picture on another thread.
  bool follow(const QString& url, ArtworkVariant variant, QObject* context, Arrived arrived,
              const Loading& loading = {});
  // The artwork cache's key of the address followed.
  const QString& key() const { return key_; }

 private:
  QString key_;
  bool following_ = false;
  std::unique_ptr<QFutureWatcher<QImage>> load_;
};

}  // namespace velmora
