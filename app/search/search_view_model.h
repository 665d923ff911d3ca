#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include "app/state/app_store.h"
#include "app/state/catalog_item_list_model.h"
#include "app/state/item_filter.h"
#include "app/state/shared_items.h"
#include "core/analytics/analytics_parameters.h"
#include "core/analytics/search_analytics_session.h"
#include "core/model/catalog_item.h"

namespace velmora {

// The search sheet's decisions. Each change of the query, the catalogues, the session, the
// route or the route's category or country gives a new search key and restarts the run: a run
// with a query waits 120 ms on the store's clock, filters the route's items on a worker (all
// matches) and shows them only while its key is current; without a query it shows up to five
// suggestions at once. Return plays the highlighted or first result, or, while the run is
// still going, the first result once it arrives. Each distinct query sends one "search" event,
// whichever of its results, a play or leaving the sheet comes first.
class SearchViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  // The highlighted row among the shown results; -1 for none.
  Q_PROPERTY(int selectedRow READ selectedRow WRITE setSelectedRow NOTIFY selectionChanged)
  Q_PROPERTY(velmora::CatalogItemListModel* results READ results CONSTANT)
  // "searching", "results" (matches or suggestions), "noResults" or "start" (nothing to suggest).
  Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
  Q_PROPERTY(bool hasQuery READ hasQuery NOTIFY stateChanged)
  // "1.250 sonuç" once a query's results are in; "" otherwise.
  Q_PROPERTY(QString countText READ countText NOTIFY stateChanged)
  Q_PROPERTY(QString routeTitle READ routeTitle NOTIFY stateChanged)

 public:
  static constexpr double kPauseSeconds = 0.12;

  // Where the "search" event goes and under which consent. Default: the process-wide facade.
  struct Analytics {
    std::function<std::int64_t()> epoch;
    std::function<bool()> enabled;
    std::function<void(const AnalyticsParameters&)> send;
  };

  explicit SearchViewModel(QObject* parent = nullptr);
  ~SearchViewModel() override;

  void setAnalytics(Analytics analytics);

  AppStore* store() const { return store_; }
  void setStore(AppStore* store);
  QString query() const { return QString::fromStdString(query_); }
  void setQuery(const QString& text);
  int selectedRow() const;
  void setSelectedRow(int row);
  CatalogItemListModel* results() const noexcept { return results_; }
  QString phase() const;
  bool hasQuery() const;
  QString countText() const;
  QString routeTitle() const;

  // The sheet came on screen: a fresh start (empty query, new analytics session) and the
  // first run, which fills the suggestions without a pause.
  Q_INVOKABLE void open();
  // The sheet left the screen: its query is counted, its run stopped.
  Q_INVOKABLE void leave();
  // Return in the search field.
  Q_INVOKABLE void submit();
  // A click on a shown row.
  Q_INVOKABLE void playRow(int row);
  Q_INVOKABLE void clearQuery() { setQuery(QString()); }
  // The close button and Esc.
  Q_INVOKABLE void close();

  // The six-part identity of a run: the query as typed, the catalogue revision, the session's
  // source scope, the route and the route's category and country.
  std::string searchTaskKey() const;
  bool resolved() const { return resolvedRevision_ == searchTaskKey(); }
  const std::vector<CatalogItem>& matches() const noexcept { return matches_.items(); }
  const std::optional<std::string>& selectedKey() const noexcept { return selected_; }
  bool running() const noexcept { return running_; }

 Q_SIGNALS:
  void storeChanged();
  void queryChanged();
  void selectionChanged();
  void stateChanged();

 private:
  struct RunInput {
    std::string key;
    std::string query;
    AppStore::WorkerItems items;
    std::string category;
    std::string country;
    bool hasQuery = false;
  };
  struct Filtered {
    SharedItems items;  // the route's, as the worker made them
    std::shared_ptr<const ItemFilterTexts> texts;
    SharedItems textsFor;
    SharedItems results;
  };

  RunInput currentInput() const;
  void keyMayHaveChanged();
  void startRun();
  static QCoro::Task<void> run(QPointer<SearchViewModel> self, RunInput input,
                               std::stop_token stop);
  QCoro::Task<Filtered> filter(const RunInput& input) const;
  void applyResults(const RunInput& input, SharedItems results);
  void playResult(const CatalogItem& item);
  void finishSearchAnalytics();
  static QCoro::Task<void> countLater(std::shared_ptr<SearchAnalyticsSession> session,
                                      Analytics analytics, SearchAnalyticsSession::Ticket ticket,
                                      RunInput input,
                                      std::shared_ptr<const ItemFilterTexts> texts,
                                      SharedItems textsFor);
  static void report(SearchAnalyticsSession& session, const Analytics& analytics,
                     const SearchAnalyticsSession::Ticket& ticket, std::int64_t count);
  std::optional<SearchAnalyticsSession::Ticket> beginTicket();
  void updateResults();

  QPointer<AppStore> store_;
  Analytics analytics_;
  bool active_ = false;
  bool routeEmpty_ = true;  // the route has nothing to suggest
  std::string query_;
  SharedItems matches_;
  std::optional<std::string> shownRevision_;  // whose matches the results model holds
  std::optional<std::string> selected_;
  std::optional<std::string> submittedRevision_;
  std::shared_ptr<SearchAnalyticsSession> analyticsSearch_;
  std::string resolvedRevision_;
  std::string finishingRevision_;
  std::string runKey_;
  bool running_ = false;
  std::stop_source stop_;
  // The prepared filter texts, for the items list they were made from.
  std::shared_ptr<const ItemFilterTexts> texts_;
  SharedItems textsFor_;
  CatalogItemListModel* results_;
};

}  // namespace velmora
