/*
 * Runs the search sheet around one string, the search key, built afresh from the query and the
 * store's state whenever it is needed. A change of key stops the current run and starts another;
 * the run filters on a worker and stores its matches together with the key they belong to. Results
 * count as resolved only while that stored key equals the present one, so late answers are never
 * shown for a newer query. Analytics follows the same key: a finished run reports its count, and a
 * query left early is counted by a separate task that does not need this object.
 */
#include "app/search/search_view_model.h"

#include <algorithm>
#include <utility>

#include "app/state/search_sheet_filter.h"
#include "core/analytics/velmora_analytics.h"
#include "core/async/cancellation_error.h"
#include "core/async/detached.h"
#include "core/async/sleep.h"
#include "core/async/worker.h"
#include "core/browse/formatted_count.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

// The facade is asked at each call, so a changed epoch or consent takes effect without setting
// these functions again.
SearchViewModel::Analytics sharedAnalytics() {
  return {[] { return VelmoraAnalytics::shared().policy().epoch(); },
          [] { return VelmoraAnalytics::shared().accepted(); },
          [](const AnalyticsParameters& parameters) {
            VelmoraAnalytics::shared().policy().event("search", parameters, std::nullopt);
          }};
}

// Decides between a search and suggestions; the query itself is kept as typed, blanks included.
bool isQuery(std::string_view text) {
  return !text::trimmed(text).empty();  // blanks alone are no query
}

}  // namespace

// The results model is a child of this object, which deletes it.
SearchViewModel::SearchViewModel(QObject* parent)
    : QObject(parent),
      analytics_(sharedAnalytics()),
      analyticsSearch_(std::make_shared<SearchAnalyticsSession>()),
      results_(new CatalogItemListModel(this)) {}

SearchViewModel::~SearchViewModel() {
  // Ends a pending run; its QPointer to this object is null by the time it could resume.
  stop_.request_stop();
}

void SearchViewModel::setAnalytics(Analytics analytics) {
  analytics_ = std::move(analytics);
}

void SearchViewModel::setStore(AppStore* store) {
  if (store_ == store) return;
  // Without this, signals of the earlier store would go on restarting runs here.
  if (store_) disconnect(store_, nullptr, this, nullptr);
  store_ = store;
  if (store_) {
    for (auto signal : {&AppStore::catalogRevisionChanged, &AppStore::sessionChanged,
                        &AppStore::routeChanged, &AppStore::browseSelectionsChanged,
                        &AppStore::catalogsChanged, &AppStore::libraryChanged}) {
      // A signal may arrive without any part of the key having changed; the slot compares keys, so
      // that starts no run.
      connect(store_, signal, this, &SearchViewModel::keyMayHaveChanged);
    }
  }
  Q_EMIT storeChanged();
  keyMayHaveChanged();
}

// --- Derived state ---------------------------------------------------------------------------

std::string SearchViewModel::searchTaskKey() const {
  // The bars are there even with no store and no query, so a key is never empty. An empty
  // resolvedRevision_ or runKey_ therefore matches no key, which open() relies on.
  std::string key = query_;
  key += '|';
  if (store_) {
    key += store_->catalogRevision().upperString();
    key += '|';
    if (store_->session()) key += store_->session()->sourceScope;
    key += '|';
    key += rawValue(store_->route());
    const BrowseSelection selection = store_->browseSelection();
    key += '|';
    key += selection.category;
    key += '|';
    key += selection.country;
  } else {
    key += "|||";
  }
  return key;
}

bool SearchViewModel::hasQuery() const {
  return isQuery(query_);
}

QString SearchViewModel::phase() const {
  if (hasQuery()) {
    // Asked before matches_, which still holds the previous key's matches while a new run is
    // going.
    if (!resolved()) return QStringLiteral("searching");
    return matches_.empty() ? QStringLiteral("noResults") : QStringLiteral("results");
  }
  return routeEmpty_ ? QStringLiteral("start") : QStringLiteral("results");
}

QString SearchViewModel::countText() const {
  if (!hasQuery() || !resolved()) return {};
  return QString::fromStdString(formattedCount(static_cast<std::int64_t>(matches_.size())) +
                                " sonuç");
}

QString SearchViewModel::routeTitle() const {
  if (!store_) return {};
  const std::string_view text = title(store_->route());
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The highlight is kept as an item key and its row looked up on demand, so it follows the item
// when the order changes. It is -1 while the results are unresolved, even if a key is set.
int SearchViewModel::selectedRow() const {
  if (!selected_ || !resolved()) return -1;
  const std::vector<CatalogItem>& items = matches_.items();
  for (std::size_t row = 0; row < items.size(); ++row) {
    if (text::canonicallyEqual(items[row].key(), *selected_)) return static_cast<int>(row);
  }
  return -1;
}

void SearchViewModel::setSelectedRow(int row) {
  const CatalogItem* item = results_->itemAt(row);
  std::optional<std::string> key;
  // A row without an item, such as -1, leaves the key empty and so clears the highlight.
  if (item != nullptr) key = item->key();
  if (selected_ == key) return;
  selected_ = std::move(key);
  Q_EMIT selectionChanged();
}

// --- Query and runs ----------------------------------------------------------------------------

std::optional<SearchAnalyticsSession::Ticket> SearchViewModel::beginTicket() {
  return analyticsSearch_->begin(query_, analytics_.epoch(), analytics_.enabled());
}

void SearchViewModel::setQuery(const QString& text) {
  std::string next = text.toStdString();
  if (next == query_) return;
  query_ = std::move(next);
  // The highlighted row belonged to the earlier results.
  if (selected_) {
    selected_.reset();
    Q_EMIT selectionChanged();
  }
  // Only opens the query in the analytics session; run() and finishSearchAnalytics() ask for the
  // tickets they use.
  beginTicket();
  Q_EMIT queryChanged();
  keyMayHaveChanged();
}

void SearchViewModel::keyMayHaveChanged() {
  // Set before updateResults() signals the new state, because phase() reads it when there is no
  // query.
  routeEmpty_ = !store_ || store_->currentWorkerItems().empty;
  // Comparing with the key of the latest run, finished or not, keeps repeated signals from
  // restarting the same search.
  if (active_ && searchTaskKey() != runKey_) startRun();
  updateResults();
}

void SearchViewModel::updateResults() {
  // The same shown list keeps its rows (and the list its scroll position).
  std::optional<std::string> shown;
  // Stays empty while the current key has no results. Going from shown key A to B thus empties the
  // model first and fills it when B's run ends.
  if (resolved()) shown = resolvedRevision_;
  if (shown != shownRevision_) {
    shownRevision_ = shown;
    CatalogItemListModel::Content content;
    if (shown && !matches_.empty()) content.segments.push_back(matches_);
    results_->setContent(std::move(content));
  }
  // Sent even when the rows stay: the phase, count, title and highlighted row also depend on the
  // key and the store.
  Q_EMIT stateChanged();
  Q_EMIT selectionChanged();
}

// A snapshot taken in one go, so that a run keeps working on the state its key describes while the
// live state moves on.
SearchViewModel::RunInput SearchViewModel::currentInput() const {
  RunInput input;
  input.key = searchTaskKey();
  input.query = query_;
  input.hasQuery = hasQuery();
  if (store_) {
    input.items = store_->currentWorkerItems();
    const BrowseSelection selection = store_->browseSelection();
    input.category = selection.category;
    input.country = selection.country;
  }
  return input;
}

void SearchViewModel::startRun() {
  stop_.request_stop();
  // A stopped source stays stopped, so the new run needs its own.
  stop_ = std::stop_source();
  RunInput input = currentInput();
  runKey_ = input.key;
  running_ = true;
  detach(run(QPointer<SearchViewModel>(this), std::move(input), stop_.get_token()));
}

QCoro::Task<SearchViewModel::Filtered> SearchViewModel::filter(const RunInput& input) const {
  // The worker gets copies of everything it uses; the members are touched only by run() once the
  // result is back.
  auto work = [input, texts = texts_, textsFor = textsFor_]() mutable {
    Filtered out;
    out.items = input.items.resolve ? input.items.resolve() : SharedItems();
    // Prepared texts fit only the list they were made from. Typing another letter on the same list
    // reuses them; a new list rebuilds them, and suggestions need none.
    if (input.hasQuery && !(texts && textsFor.isSameList(out.items))) {
      texts = std::make_shared<const ItemFilterTexts>(out.items.items());
      textsFor = out.items;
    }
    out.results = SharedItems(searchSheetResults(out.items.items(),
                                                 input.hasQuery ? texts.get() : nullptr,
                                                 input.query, input.category, input.country));
    // Handed over only now, since the filtering above still reads them.
    out.texts = std::move(texts);
    out.textsFor = std::move(textsFor);
    return out;
  };
  co_return co_await runOnWorker(std::move(work));
}

// Static, with a guarded pointer: the object can be destroyed during either wait, so self is
// checked after each one before it is used.
QCoro::Task<void> SearchViewModel::run(QPointer<SearchViewModel> self, RunInput input,
                                       std::stop_token stop) {
  const auto ticket = self->beginTicket();
  const std::shared_ptr<Clock> clock = self->store_ ? self->store_->clock() : nullptr;
  try {
    if (input.hasQuery && clock) co_await sleepFor(*clock, kPauseSeconds, stop);
  } catch (const CancellationError&) {
    co_return;  // a newer key restarted the search
  }
  // The stop can also come when the pause has already ended, or when there was no pause to cancel.
  if (!self || stop.stop_requested()) co_return;
  std::optional<Filtered> outcome;
  try {
    outcome = co_await self->filter(input);
  } catch (...) {
    co_return;
  }
  if (!self) co_return;
  // Done before the stop check: the list does not depend on the query, so it is worth keeping even
  // when this run is out of date.
  if (input.items.keep) input.items.keep(outcome->items);
  if (stop.stop_requested()) co_return;
  // Must follow the stop check; a replaced run would otherwise clear the flag its successor has
  // set.
  self->running_ = false;
  if (outcome->texts) {
    self->texts_ = std::move(outcome->texts);
    self->textsFor_ = std::move(outcome->textsFor);
  }
  self->applyResults(input, std::move(outcome->results));
  if (ticket && input.hasQuery) {
    report(*self->analyticsSearch_, self->analytics_, *ticket,
           static_cast<std::int64_t>(self->matches_.size()));
  }
  // Return was pressed under this very key while the run was going. The request is cleared before
  // playing, so it plays once.
  if (self->submittedRevision_ == input.key) {
    self->submittedRevision_.reset();
    if (!self->matches_.empty()) self->playResult(CatalogItem(self->matches_.items().front()));
  }
}

void SearchViewModel::applyResults(const RunInput& input, SharedItems results) {
  matches_ = std::move(results);
  // Both members are set before updateResults(), which uses resolved() to decide whether to show
  // the matches.
  resolvedRevision_ = input.key;
  updateResults();
}

// --- Actions -----------------------------------------------------------------------------------

void SearchViewModel::open() {
  stop_.request_stop();
  query_.clear();
  matches_ = SharedItems();
  shownRevision_.reset();
  selected_.reset();
  submittedRevision_.reset();
  // A new session instead of clearing the old one, which a count still under way may share.
  analyticsSearch_ = std::make_shared<SearchAnalyticsSession>();
  resolvedRevision_.clear();
  finishingRevision_.clear();
  // With no run key, keyMayHaveChanged() below starts a run even if the sheet reopens under the
  // same key as before.
  runKey_.clear();
  running_ = false;
  active_ = true;
  Q_EMIT queryChanged();
  keyMayHaveChanged();
}

void SearchViewModel::leave() {
  // A second call does nothing, so the query is not counted again.
  if (!active_) return;
  finishSearchAnalytics();
  active_ = false;
  // The stopped run returns without clearing this flag.
  running_ = false;
  stop_.request_stop();
}

void SearchViewModel::close() {
  // Only lowers the store's flag; counting the query and stopping the run are left to leave().
  if (store_) store_->setShowSearch(false);
}

void SearchViewModel::submit() {
  if (resolved() && !matches_.empty()) {
    const int row = selectedRow();
    // With no highlighted row, the -1 falls back to row 0. The item is copied, so it stays valid
    // if the calls into the store replace matches_.
    playResult(CatalogItem(matches_.items()[row >= 0 ? static_cast<std::size_t>(row) : 0]));
  } else if (hasQuery() && !resolved()) {
    submittedRevision_ = searchTaskKey();
  }
}

void SearchViewModel::playRow(int row) {
  if (const CatalogItem* item = results_->itemAt(row)) playResult(CatalogItem(*item));
}

void SearchViewModel::playResult(const CatalogItem& item) {
  // Comes first, while the key still names the searched query; the store calls below may change
  // the route and with it the key.
  finishSearchAnalytics();
  if (!store_) return;
  store_->setShowSearch(false);
  store_->play(item);
}

// --- Analytics ---------------------------------------------------------------------------------

void SearchViewModel::report(SearchAnalyticsSession& session, const Analytics& analytics,
                             const SearchAnalyticsSession::Ticket& ticket, std::int64_t count) {
  // The session decides whether this ticket still yields an event; without parameters nothing is
  // sent.
  const auto parameters = session.complete(ticket, count, analytics.epoch(), analytics.enabled());
  if (parameters) analytics.send(*parameters);
}

void SearchViewModel::finishSearchAnalytics() {
  const auto ticket = beginTicket();
  if (!ticket) return;
  const std::string key = searchTaskKey();
  // Resolved matches already give the count; otherwise a worker has to find it.
  if (resolvedRevision_ == key) {
    report(*analyticsSearch_, analytics_, *ticket, static_cast<std::int64_t>(matches_.size()));
  } else if (finishingRevision_ != key) {
    finishingRevision_ = key;
    detach(countLater(analyticsSearch_, analytics_, *ticket, currentInput(), texts_, textsFor_));
  }
}

QCoro::Task<void> SearchViewModel::countLater(std::shared_ptr<SearchAnalyticsSession> session,
                                              Analytics analytics,
                                              SearchAnalyticsSession::Ticket ticket,
                                              RunInput input,
                                              std::shared_ptr<const ItemFilterTexts> texts,
                                              SharedItems textsFor) {
  // Not tied to the sheet: the count of a query left mid-search still arrives.
  auto work = [input, texts, textsFor] {
    const SharedItems items = input.items.resolve ? input.items.resolve() : SharedItems();
    // Texts made for another list are not used; the search then runs without prepared ones.
    const ItemFilterTexts* prepared = texts && textsFor.isSameList(items) ? texts.get() : nullptr;
    return searchSheetResults(items.items(), prepared, input.query, input.category,
                              input.country)
        .size();
  };
  std::size_t count = 0;
  try {
    count = co_await runOnWorker(std::move(work));
  } catch (...) {
    co_return;
  }
  report(*session, analytics, ticket, static_cast<std::int64_t>(count));
}

}  // namespace velmora
