/*
 * Fills a detail sheet from the store's film details and, for a live item, adds its programme
 * guide. Store updates pass the item and its facts to the base class and then work out the guide's
 * state, which is empty for anything not live and otherwise "failed", "rows" or "loading".
 */
#include "app/details/film_details_model.h"

#include "core/async/detached.h"
#include "core/browse/detail_texts.h"

namespace velmora {

namespace {

QString qText(std::string_view value) {
  return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

}  // namespace

FilmDetailsModel::FilmDetailsModel(QObject* parent)
    : DetailFeatureModel(parent), programmes_(new ProgrammeListModel(this)) {
  connect(this, &DetailFeatureModel::storeChanged, this, [this] {
    if (store()) {
      // The base class drops this connection when the store is replaced. Qt::UniqueConnection
      // needs a member function as its slot; it has no effect on a lambda.
      connect(store(), &AppStore::programmesChanged, this, &FilmDetailsModel::updateGuide,
              Qt::UniqueConnection);
    }
    updateGuide();
  });
}

QString FilmDetailsModel::section() const {
  return item() ? qText(detailSection(item()->kind)) : QString();
}

QString FilmDetailsModel::sectionIcon() const {
  return item() ? qText(detailSectionIcon(item()->kind)) : QString();
}

void FilmDetailsModel::storeUpdated() {
  std::optional<CatalogItem> shown = store()->filmDetails();
  std::vector<std::string> facts;
  if (shown) facts = itemInformation(*shown);
  show(std::move(shown), facts);
  // Runs after show(), since the guide is looked up by the key of the item now shown.
  updateGuide();
}

void FilmDetailsModel::updateGuide() {
  QString state;
  if (store() && live()) {
    const std::string key = item()->key();
    const auto& guides = store()->programmes();
    // A failure wins over an older list: the retry stays on offer.
    if (store()->programmeFailures().count(key) != 0) {
      state = QStringLiteral("failed");
    } else if (const auto found = guides.find(key); found != guides.end()) {
      state = QStringLiteral("rows");
      // Setting an equal list again is skipped, so the rows stay in place when another item's
      // guide arrives.
      if (programmes_->programmes() != found->second) programmes_->setProgrammes(found->second);
    } else {
      state = QStringLiteral("loading");
    }
  }
  // Rows are cleared in every other state, so one channel's programmes never stand under another.
  if (state != QStringLiteral("rows") && programmes_->count() != 0) programmes_->setProgrammes({});
  guideState_ = state;
  Q_EMIT guideChanged();
}

bool FilmDetailsModel::guideLoading() const {
  // Asks the store's requests, not guideState_, so a retry can count as loading while the state is
  // still "failed".
  return store() && live() && store()->programmeRequests().count(item()->key()) != 0;
}

void FilmDetailsModel::retryGuide() {
  if (!store() || !live()) return;
  detach(store()->loadProgrammes(*item(), true));
  Q_EMIT guideChanged();
}

void FilmDetailsModel::close() {
  // The item is cleared in the store, and the sheet empties when storeUpdated() next reads it.
  if (store()) store()->setFilmDetails(std::nullopt);
}

}  // namespace velmora
