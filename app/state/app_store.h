#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include "app/state/app_route.h"
#include "app/state/app_store_environment.h"
#include "app/state/browse_choice_list_model.h"
#include "app/state/browse_selection.h"
#include "app/state/catalog_item_list_model.h"
#include "app/state/category_row_list_model.h"
#include "app/state/category_search_index.h"
#include "app/state/email_action.h"
#include "app/state/home_featured_parts.h"
#include "app/state/service_links.h"
#include "app/state/shared_items.h"
#include "app/state/shelf_list_model.h"
#include "app/state/stripe_purchase_store.h"
#include "core/async/shared_task.h"
#include "core/browse/channel_directory.h"
#include "core/model/account.h"
#include "core/model/catalog.h"
#include "core/model/date.h"
#include "core/model/email_challenge.h"
#include "core/model/personal_library.h"
#include "core/model/playback_analytics_context.h"
#include "core/model/playback_request.h"
#include "core/model/programme.h"
#include "core/model/series_detail.h"
#include "core/model/session_state.h"
#include "core/model/uuid.h"
#include "core/repository/stored_home_page.h"
#include "core/repository/velmora_repository_protocol.h"

namespace velmora {

namespace Discovery {
class ListingFacts;
}

// The application's one state object, on the user-interface thread. Every screen reads the
// session, the sign-in flow and the navigation from here and acts through it; the repository is
// reached only through its interface. Asynchronous work copies the revision tokens it depends
// on before each suspension and publishes nothing when one changed meanwhile; a task the store
// cancelled ends without a word (cancellation is never an error text).
//
// QML sees the properties below (texts as QString, an absent value as an empty text) and the
// invokable operations; C++ callers and tests use the typed accessors and the coroutines.
class AppStore final : public QObject {
  Q_OBJECT

  // Navigation: the raw value of the AppRoute ("home", "live", "movies", "series",
  // "favorites", "account").
  Q_PROPERTY(QString route READ routeName NOTIFY routeChanged)
  Q_PROPERTY(QStringList routes READ routeNames CONSTANT)

  // The session and its account. Without a session the account texts are empty.
  Q_PROPERTY(bool hasSession READ hasSession NOTIFY sessionChanged)
  Q_PROPERTY(QString accountID READ accountID NOTIFY sessionChanged)
  Q_PROPERTY(QString accountCodeSuffix READ accountCodeSuffix NOTIFY sessionChanged)
  Q_PROPERTY(QString accountPackageTitle READ accountPackageTitle NOTIFY sessionChanged)
  Q_PROPERTY(QString accountMessage READ accountMessage NOTIFY sessionChanged)
  Q_PROPERTY(bool accountCanPlay READ accountCanPlay NOTIFY sessionChanged)
  Q_PROPERTY(bool accountTrial READ accountTrial NOTIFY sessionChanged)
  // End of access; invalid when the service gives none or there is no session.
  Q_PROPERTY(QDateTime accountExpiresAt READ accountExpiresAt NOTIFY sessionChanged)
  // Upper-case UUID text of the active viewer profile; empty for the account owner.
  Q_PROPERTY(QString activeViewerID READ activeViewerIDText NOTIFY activeViewerIDChanged)
  Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY showWelcomeChanged)

  // Loading and busy flags.
  Q_PROPERTY(bool initialLoading READ initialLoading NOTIFY initialLoadingChanged)
  // Whether the start-up's restore of a stored session still runs.
  Q_PROPERTY(bool restoringSession READ restoringSession NOTIFY restoringSessionChanged)
  Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged)

  // The e-mail sign-in flow.
  Q_PROPERTY(bool emailCodePending READ emailCodePending NOTIFY emailFlowChanged)
  Q_PROPERTY(QString emailMaskedAddress READ emailMaskedAddress NOTIFY emailFlowChanged)
  Q_PROPERTY(QDateTime emailCodeExpiresAt READ emailCodeExpiresAt NOTIFY emailFlowChanged)
  Q_PROPERTY(QDateTime emailResendAt READ emailResendAt NOTIFY emailFlowChanged)
  Q_PROPERTY(bool emailRegistrationPending READ emailRegistrationPending NOTIFY emailFlowChanged)
  Q_PROPERTY(bool needsAccountReload READ needsAccountReload NOTIFY needsAccountReloadChanged)

  // User messages: the last failure, and the informational notice of the root view's alert.
  Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
  Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)

  // Sheets, bound two-way by the views.
  Q_PROPERTY(bool showSearch READ showSearch WRITE setShowSearch NOTIFY showSearchChanged)
  Q_PROPERTY(bool showPackages READ showPackages WRITE setShowPackages NOTIFY showPackagesChanged)

  // Whether a playback is shown, and whether one is being prepared.
  Q_PROPERTY(bool playing READ playing NOTIFY playbackChanged)
  Q_PROPERTY(bool preparingPlayback READ preparingPlayback NOTIFY playbackChanged)

  // Catalogue loading and content revisions (a new text whenever the content changed).
  Q_PROPERTY(bool loadingCatalogs READ loadingCatalogs NOTIFY loadingKindsChanged)
  Q_PROPERTY(QString catalogRevision READ catalogRevisionText NOTIFY catalogRevisionChanged)
  Q_PROPERTY(QString playbackRevision READ playbackRevisionText NOTIFY playbackChanged)
  Q_PROPERTY(bool hasDetails READ hasDetails NOTIFY detailsChanged)

  // The browse lists, one model object each for the store's life; their rows follow the route,
  // the selection and the prepared content. `routeItems`: every item of the route; `pagedItems`
  // the grid's page (search results, a category's items, the film or series catalogue, or on
  // home and favourites the first 36 items while there is no hero or shelf) on every route but
  // live, where `liveRows` holds the channel page; `heroItems` and `shelves` the prepared
  // presentation (without category or search; page 1 on films and series);
  // `continueWatchingItems` the shelf of the home page without a search; `searchResults` the
  // current in-category search's answer; `categoryRows` the picker's rows (see
  // prepareCategoryRows()).
  Q_PROPERTY(velmora::CatalogItemListModel* routeItems READ routeItemsModel CONSTANT)
  Q_PROPERTY(velmora::CatalogItemListModel* pagedItems READ pagedItemsModel CONSTANT)
  Q_PROPERTY(velmora::CatalogItemListModel* liveRows READ liveRowsModel CONSTANT)
  Q_PROPERTY(velmora::CatalogItemListModel* heroItems READ heroItemsModel CONSTANT)
  Q_PROPERTY(velmora::ShelfListModel* shelves READ shelvesModel CONSTANT)
  Q_PROPERTY(velmora::CatalogItemListModel* continueWatchingItems READ continueWatchingModel
                 CONSTANT)
  Q_PROPERTY(velmora::CatalogItemListModel* searchResults READ searchResultsModel CONSTANT)
  Q_PROPERTY(velmora::CategoryRowListModel* categoryRows READ categoryRowsModel CONSTANT)
  // The grid's pages (BrowsePage over its items), whether its items are still being prepared
  // or searched, and the search's count text ("1.234 sonuç"; "" without results).
  Q_PROPERTY(int pageNumber READ pageNumber NOTIFY gridChanged)
  Q_PROPERTY(int pageCount READ pageCount NOTIFY gridChanged)
  Q_PROPERTY(int gridTotal READ gridTotal NOTIFY gridChanged)
  Q_PROPERTY(bool gridPending READ gridPending NOTIFY gridChanged)
  Q_PROPERTY(QString resultCountText READ resultCountText NOTIFY gridChanged)

  // --- The discovery screen (app_store_discovery.cpp) -----------------------------------------
  // The current route's selection as the header shows it; the count line ("1.234 içerik",
  // "kanal" on live, "" on home); the search field's placeholder; the country menu's label;
  // whether the route's own catalogue loads; and what the scroll area shows: "loading", "empty"
  // (no items, nothing loading), "live", "search" or "browse" ("" on the account route).
  // `scrollIdentity` is scrollKey(). `liveCountries` ("Tüm ülkeler" first) and
  // `liveCategories` fill the live route's country menu and category chips.
  Q_PROPERTY(QString browseQuery READ browseQueryText NOTIFY discoveryChanged)
  Q_PROPERTY(QString browseCategory READ browseCategoryText NOTIFY discoveryChanged)
  Q_PROPERTY(QString browseCategoryTitle READ browseCategoryTitleText NOTIFY discoveryChanged)
  Q_PROPERTY(QString browseCountry READ browseCountryText NOTIFY discoveryChanged)
  Q_PROPERTY(QString countryMenuTitle READ countryMenuTitle NOTIFY discoveryChanged)
  Q_PROPERTY(QString routeCountText READ routeCountText NOTIFY discoveryChanged)
  Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY discoveryChanged)
  Q_PROPERTY(bool routeLoading READ routeLoading NOTIFY discoveryChanged)
  Q_PROPERTY(bool routePresented READ routePresented NOTIFY discoveryChanged)
  Q_PROPERTY(bool routeShowsStoredPage READ routeShowsStoredPage NOTIFY discoveryChanged)
  Q_PROPERTY(QString discoveryContent READ discoveryContent NOTIFY discoveryChanged)
  Q_PROPERTY(QString scrollIdentity READ scrollKey NOTIFY discoveryChanged)
  // Every card of the grid's page is a channel (their cells take the logo's shorter height).
  Q_PROPERTY(bool gridChannelsOnly READ gridChannelsOnly NOTIFY discoveryChanged)
  Q_PROPERTY(velmora::BrowseChoiceListModel* liveCountries READ liveCountriesModel CONSTANT)
  Q_PROPERTY(velmora::BrowseChoiceListModel* liveCategories READ liveCategoriesModel CONSTANT)

 public:
  QString browseQueryText() const;
  QString browseCategoryText() const;
  QString browseCategoryTitleText() const;
  QString browseCountryText() const;
  QString countryMenuTitle() const;
  QString routeCountText() const;
  QString searchPlaceholder() const;
  bool routeLoading() const;
  // Whether the route shows the presentation (hero and shelves) of its current items and
  // category; routes without one always do.
  bool routePresented() const;
  // Whether the route is the home page, without a category or a search, showing the page kept
  // from an earlier start while its catalogues load.
  bool routeShowsStoredPage() const;
  QString discoveryContent() const;
  bool gridChannelsOnly() const;
  BrowseChoiceListModel* liveCountriesModel() const noexcept { return liveCountries_; }
  BrowseChoiceListModel* liveCategoriesModel() const noexcept { return liveCategories_; }
  // A live category chip: the line-up category id, stored as its "@live/category/" selector.
  Q_INVOKABLE void chooseLiveCategory(const QString& category);
  // A frame showed the route's content (its screen's contentReady): what waited for the first
  // screen to be built may begin.
  void routeContentShown();
  // The catalogues wait for the kept home page to be on screen.
  bool holdsCatalogueReads() const noexcept { return holdsCatalogueReads_; }

 Q_SIGNALS:
  void discoveryChanged();

 private:
  void connectDiscovery();
  void updateDiscovery();
  // Items of the route without building the combined list.
  std::size_t routeItemCount() const;
  BrowseChoiceListModel* liveCountries_ = nullptr;
  BrowseChoiceListModel* liveCategories_ = nullptr;
  // --- end of the discovery screen -------------------------------------------------------------


  // The packages sheet's store, made on first use and kept for the store's life.
  Q_PROPERTY(velmora::StripePurchaseStore* purchases READ purchases CONSTANT)

  Q_PROPERTY(bool fixtureMode READ fixtureMode CONSTANT)
  Q_PROPERTY(QString contactPage READ contactPage CONSTANT)

 public:
  AppStore(std::shared_ptr<VelmoraRepositoryProtocol> repository,
           AppStoreEnvironment environment = {}, bool fixtureMode = false,
           QObject* parent = nullptr);
  ~AppStore() override;

  // --- Typed state -------------------------------------------------------------------------
  AppRoute route() const noexcept { return route_; }
  const std::optional<SessionState>& session() const noexcept { return session_; }
  const Account* account() const noexcept { return session_ ? &session_->account : nullptr; }
  const std::optional<UUID>& activeViewerID() const noexcept { return activeViewerID_; }
  bool initialLoading() const noexcept { return initialLoading_; }
  bool restoringSession() const noexcept { return restoringSession_; }
  bool signingIn() const noexcept { return signingIn_; }
  const std::optional<EmailChallenge>& emailChallenge() const noexcept { return emailChallenge_; }
  const std::optional<std::string>& emailRegistrationToken() const noexcept {
    return emailRegistrationToken_;
  }
  bool needsAccountReload() const noexcept { return needsAccountReload_; }
  const std::optional<std::string>& error() const noexcept { return error_; }
  const std::optional<std::string>& notice() const noexcept { return notice_; }
  bool showSearch() const noexcept { return showSearch_; }
  bool showPackages() const noexcept { return showPackages_; }
  bool showWelcome() const noexcept { return showWelcome_; }
  bool preparingPlayback() const noexcept { return preparingPlayback_; }
  const std::optional<PlaybackRequest>& playback() const noexcept { return playback_; }
  bool fixtureMode() const noexcept { return fixtureMode_; }

  // Catalogues, library and the continue-watching shelf.
  const std::map<MediaKind, Catalog>& catalogs() const noexcept { return catalogs_; }
  const std::set<MediaKind>& loadingKinds() const noexcept { return loadingKinds_; }
  bool loadingCatalogs() const noexcept { return !loadingKinds_.empty(); }
  const ChannelDirectory& channels() const noexcept { return channels_; }
  // Films, then series, then live channels, each in catalogue order.
  SharedItems combinedItems() const;
  // The items of the live catalogue; empty before it loaded.
  const std::vector<CatalogItem>& liveItems() const;
  const PersonalLibrary& library() const noexcept { return library_; }
  const std::vector<CatalogItem>& continueWatching() const noexcept { return continueWatching_; }
  const std::set<std::string>& favoriteWrites() const noexcept { return favoriteWrites_; }
  // CatalogItem::key() of every favourite.
  std::set<std::string> favoriteKeys() const;
  // An episode counts as a favourite when its series is one (same series id and scope).
  bool isFavorite(const CatalogItem& item) const;

  // Browse state per route.
  const std::map<AppRoute, BrowseSelection>& browseSelections() const noexcept {
    return browseSelections_;
  }
  const std::map<AppRoute, BrowsePresentation>& presentations() const noexcept {
    return presentations_;
  }
  const std::map<AppRoute, CategorySearchResults>& categorySearchResults() const noexcept {
    return categorySearchResults_;
  }
  const std::map<AppRoute, UUID>& browseRevisions() const noexcept { return browseRevisions_; }
  const std::map<AppRoute, double>& scrollOffsets() const noexcept { return scrollOffsets_; }
  void setScrollOffset(AppRoute route, double offset) { scrollOffsets_[route] = offset; }
  const std::shared_ptr<CategorySearchIndex>& categoryIndex() const noexcept {
    return categoryIndex_;
  }
  // The current route's selection (the default one when it has none), its revision (the
  // session's generation when it has none), the effective live category id, the search to
  // run (none on the account route or without a query) and the items the route browses.
  BrowseSelection browseSelection() const;
  UUID browseRevision() const;
  std::string liveCategory() const;
  std::optional<CategorySearchRequest> categorySearchRequest() const;
  SharedItems currentItems() const;

  // Playback, details and the programme guide.
  const std::vector<CatalogItem>& activeEpisodes() const noexcept { return activeEpisodes_; }
  const std::optional<std::pair<CatalogItem, PlaybackAnalyticsContext>>& pendingAnalytics()
      const noexcept {
    return pendingAnalytics_;
  }
  const std::optional<SeriesDetail>& details() const noexcept { return details_; }
  const std::optional<CatalogItem>& filmDetails() const noexcept { return filmDetails_; }
  const std::map<std::string, std::vector<Programme>>& programmes() const noexcept {
    return programmes_;
  }
  const std::set<std::string>& programmeFailures() const noexcept { return programmeFailures_; }
  const std::map<std::string, Date>& programmeDeadlines() const noexcept {
    return programmeDeadlines_;
  }
  const std::set<std::string>& programmeRequests() const noexcept { return programmeRequests_; }
  bool hasDetails() const noexcept { return details_ || filmDetails_; }
  void setDetails(std::optional<SeriesDetail> detail);
  void setFilmDetails(std::optional<CatalogItem> item);

  // Revision tokens (see the .cpp for who renews which).
  const UUID& generation() const noexcept { return generation_; }
  const UUID& selection() const noexcept { return selection_; }
  const UUID& inspection() const noexcept { return inspection_; }
  const UUID& viewerRevision() const noexcept { return viewerRevision_; }
  const UUID& catalogRevision() const noexcept { return catalogRevision_; }
  const UUID& playbackRevision() const noexcept { return playbackRevision_; }
  const UUID& recentRequest() const noexcept { return recentRequest_; }
  const std::optional<UUID>& startupID() const noexcept { return startupID_; }
  const std::optional<std::string>& loadedScope() const noexcept { return loadedScope_; }
  bool didStart() const noexcept { return didStart_; }
  bool signingOut() const noexcept { return signingOut_; }

  // Writers of the fields the views bind two-way, and of the playback the player shows.
  void setShowSearch(bool value);
  void setShowPackages(bool value);
  void setNotice(std::optional<std::string> text);
  void setPlayback(std::optional<PlaybackRequest> request);

  // --- Session life cycle ------------------------------------------------------------------
  // Runs once per store: restores the stored session under an 8 s watchdog.
  Q_INVOKABLE void start();
  // Stops a start-up restore that still runs and asks the repository to cancel it.
  Q_INVOKABLE void abandonStartup();
  // Installs a session; true when its source scope differs from the data held, which is then
  // cleared.
  bool apply(const SessionState& session);
  // After a restored or new session: loads the catalogues when the account may play (else the
  // account route) and (re)starts the one-minute refresh loop.
  void finishStartup();
  // Completes a sign-in: home route, the session, the welcome rule, the start of loading, and
  // the "login" event under the consent epoch taken when the attempt began.
  void signedIn(const SessionState& session, int epoch);
  // Reloads the session; never throws.
  QCoro::Task<void> refreshSession();
  // Drops the session and everything derived from it, then logs the repository out.
  QCoro::Task<void> signOut();

  // --- E-mail sign-in ----------------------------------------------------------------------
  // Runs one step; every outcome is published on the fields. Never throws.
  QCoro::Task<void> perform(EmailAction action);
  Q_INVOKABLE void resetEmailFlow();

  // --- Navigation, catalogues and library -------------------------------------------------
  // Reports the screen view, closes a playback, then moves to the route. Without an account,
  // or for one that may not play, every route but the account page lands on the account page
  // (keeping the detail token and the error text).
  void select(AppRoute route);
  // Loads films, series and live channels, the library and the continue-watching shelf at
  // once, and returns when all five ended. Does nothing unless the account may play and no
  // load runs (a running load is never joined or restarted, forced or not).
  QCoro::Task<void> loadCatalogs(bool force, std::stop_token stop = {});
  QCoro::Task<void> refreshLibrary(bool force, std::stop_token stop = {});
  // Only the newest of overlapping requests publishes; nothing without an account that may
  // play.
  QCoro::Task<void> refreshContinueWatching(std::stop_token stop = {});
  // Switches the viewer profile and reloads what depends on it. Throws
  // VelmoraError::staleSource for another or no account; passes the repository's errors on.
  QCoro::Task<void> selectViewer(std::optional<UUID> viewer, std::string accountID);

  // --- Browse state ---------------------------------------------------------------------------
  // Each changes the current route's selection and resets its scroll offset.
  void setQuery(std::string text);
  void selectCategory(std::string id, std::string title);
  void selectCountry(std::string country);
  void setPage(std::int64_t page);
  // The in-category search of the current request, 100 ms after it was asked for.
  QCoro::Task<void> runCategorySearch(std::stop_token stop = {});
  // Builds the current route's presentation on a worker unless the stored one is current.
  QCoro::Task<void> refreshPresentation(std::stop_token stop = {});
  void resetBrowse();

  // --- Playback -------------------------------------------------------------------------------
  // Asks for the item's stream and publishes it; the last call wins.
  void play(const CatalogItem& item);
  void closePlayback();
  // A fresh request for the playing item, at `position`; nothing when there is nothing to
  // renew (the player then decides).
  QCoro::Task<std::optional<PlaybackRequest>> recoverPlayback(PlaybackRequest request,
                                                              double position);

  // --- Details and programme guide --------------------------------------------------------
  void inspect(const CatalogItem& item);
  QCoro::Task<void> loadProgrammes(CatalogItem item, bool force);

  // --- Detail and search sheets (app_store_sheets.cpp) ------------------------------------
  // The series sheet's play: every episode of the series goes to the player first.
  void playEpisode(const CatalogItem& episode, std::vector<CatalogItem> episodes);
  // The clock the search sheet pauses on (the store's own timers' clock).
  const std::shared_ptr<Clock>& clock() const noexcept { return environment_.clock; }
  // The current route's items for a worker: `resolve` makes them there (the home route's
  // combined list is built off this thread); `keep`, called back on this thread with what it
  // made, lets the store keep that list while the catalogues are still those it came from.
  struct WorkerItems {
    bool empty = true;
    std::function<SharedItems()> resolve;
    std::function<void(const SharedItems&)> keep;
  };
  WorkerItems currentWorkerItems();

  // --- Favourites, progress, welcome choice and packages ---------------------------------
  void toggleFavorite(const CatalogItem& item);
  // Saves a position that the player reported with the tokens it read then.
  QCoro::Task<void> saveProgress(CatalogItem item, double seconds, double duration,
                                 UUID viewerRevision, UUID generation);
  QCoro::Task<void> markWatched(CatalogItem item);
  // True when the choice was applied.
  QCoro::Task<bool> chooseWelcome(bool monthly);
  Q_INVOKABLE void openPackages();
  // Made on first use over the repository's billing calls; a purchase that turns active
  // refreshes the session, a billing call that finds the session ended signs out.
  StripePurchaseStore* purchases();

  // --- The repository, for the account and membership blocks that call it directly --------
  const std::shared_ptr<VelmoraRepositoryProtocol>& repository() const noexcept {
    return repository_;
  }

  // --- Quitting -------------------------------------------------------------------------------
  // What the player reports at quit: its current position, with the tokens it read then.
  struct PositionReport {
    CatalogItem item;
    double seconds = 0;
    double duration = 0;
    UUID viewerRevision;
    UUID generation;
  };
  // Asked at quit for the playing item's last position (nothing when nothing plays).
  void setQuitPositionSource(std::function<std::optional<PositionReport>()> source);
  // Saves the quit position (when a source gives one) and waits, running the event loop, for
  // every position save still under way, at most `seconds`; true when all ended. Runs when the
  // application is about to quit, so a position only started being saved is not lost.
  bool saveProgressBeforeQuit(double seconds);
  int pendingProgressSaves() const noexcept { return pendingSaves_; }

  // --- Service links -----------------------------------------------------------------------
  Q_INVOKABLE void openServiceLink(const QString& url) const;
  Q_INVOKABLE void openContactPage() const;

  // --- QML entry points: each starts the operation and returns at once --------------------
  Q_INVOKABLE void selectRoute(const QString& route);
  Q_INVOKABLE QString routeTitle(const QString& route) const;
  Q_INVOKABLE void requestEmailCode(const QString& email, bool registering);
  Q_INVOKABLE void verifyEmailCode(const QString& code);
  Q_INVOKABLE void verifyEmailCodeAndRegister(const QString& code, const QString& firstName,
                                              const QString& lastName, const QString& password);
  Q_INVOKABLE void completeRegistration(const QString& firstName, const QString& lastName,
                                        const QString& password);
  Q_INVOKABLE void signInWithPassword(const QString& email, const QString& password);
  Q_INVOKABLE void retryAccountLoad();
  Q_INVOKABLE void requestSignOut();
  Q_INVOKABLE void requestSessionRefresh();
  // The menu's "İçerikleri yenile": the catalogue load, forced.
  Q_INVOKABLE void reloadCatalogs();
  Q_INVOKABLE void setSearchText(const QString& text);
  Q_INVOKABLE void chooseCategory(const QString& id, const QString& title);
  Q_INVOKABLE void chooseCountry(const QString& country);
  Q_INVOKABLE void choosePage(int page);
  Q_INVOKABLE void chooseWelcomeOffer(bool monthly);
  Q_INVOKABLE void dismissNotice();
  // The account's trial at the current trial-clock reading: the status's raw value ("none",
  // "pending", "active", "expired", "unavailable"), the label text and the whole seconds left.
  Q_INVOKABLE QString trialStatus() const;
  Q_INVOKABLE QString trialCountdownText() const;
  Q_INVOKABLE qint64 trialRemainingSeconds() const;

  // --- Browse lists (app_store_models.cpp) ---------------------------------------------------
  // Acting on a row of one of the store's item models.
  Q_INVOKABLE void playRow(QObject* model, int row);
  Q_INVOKABLE void inspectRow(QObject* model, int row);
  Q_INVOKABLE void toggleFavoriteRow(QObject* model, int row);
  // Called when the picker opens: empties its search text and prepares its rows for the
  // route's items off this thread, unless they are ready for the route's current revision; a
  // result for an older route or revision is dropped.
  Q_INVOKABLE void prepareCategoryRows();
  Q_INVOKABLE void chooseCategoryRow(int row);
  // The page field's Return: goes to the typed page when it is one to go to; true then.
  Q_INVOKABLE bool submitPageJump(const QString& input);
  // The scroll view's identity, its saved offset, and a save from the view built under `key`
  // (ignored once the view was replaced); offsets above the top save 0.
  Q_INVOKABLE QString scrollKey() const;
  Q_INVOKABLE double savedScrollOffset() const;
  Q_INVOKABLE bool saveScrollOffset(const QString& key, double y);

  CatalogItemListModel* routeItemsModel() const noexcept { return routeItems_; }
  CatalogItemListModel* pagedItemsModel() const noexcept { return pagedItems_; }
  CatalogItemListModel* liveRowsModel() const noexcept { return liveRows_; }
  CatalogItemListModel* heroItemsModel() const noexcept { return heroItems_; }
  ShelfListModel* shelvesModel() const noexcept { return shelves_; }
  CatalogItemListModel* continueWatchingModel() const noexcept { return continueWatchingItems_; }
  CatalogItemListModel* searchResultsModel() const noexcept { return searchResults_; }
  CategoryRowListModel* categoryRowsModel() const noexcept { return categoryRows_; }
  int pageNumber() const noexcept { return grid_.pageNumber; }
  int pageCount() const noexcept { return grid_.pageCount; }
  int gridTotal() const noexcept { return grid_.total; }
  bool gridPending() const noexcept { return grid_.pending; }
  QString resultCountText() const { return grid_.resultCountText; }

  // QML property readers.
  QString routeName() const;
  QStringList routeNames() const;
  bool hasSession() const noexcept { return session_.has_value(); }
  QString accountID() const;
  QString accountCodeSuffix() const;
  QString accountPackageTitle() const;
  QString accountMessage() const;
  bool accountCanPlay() const noexcept { return session_ && session_->account.canPlay; }
  bool accountTrial() const noexcept { return session_ && session_->account.trial; }
  QDateTime accountExpiresAt() const;
  QString activeViewerIDText() const;
  bool emailCodePending() const noexcept { return emailChallenge_.has_value(); }
  QString emailMaskedAddress() const;
  QDateTime emailCodeExpiresAt() const;
  QDateTime emailResendAt() const;
  bool emailRegistrationPending() const noexcept { return emailRegistrationToken_.has_value(); }
  QString errorText() const;
  QString noticeText() const;
  bool playing() const noexcept { return playback_.has_value(); }
  QString contactPage() const;
  QString catalogRevisionText() const;
  QString playbackRevisionText() const;

 Q_SIGNALS:
  void routeChanged();
  void sessionChanged();
  void activeViewerIDChanged();
  void showWelcomeChanged();
  void initialLoadingChanged();
  void restoringSessionChanged();
  void signingInChanged();
  void emailFlowChanged();
  void needsAccountReloadChanged();
  void errorChanged();
  void noticeChanged();
  void showSearchChanged();
  void showPackagesChanged();
  void playbackChanged();
  void catalogsChanged();
  void loadingKindsChanged();
  void catalogRevisionChanged();
  void libraryChanged();
  void continueWatchingChanged();
  void favoriteWritesChanged();
  void browseSelectionsChanged();
  void presentationsChanged();
  void categorySearchResultsChanged();
  void activeEpisodesChanged();
  void detailsChanged();
  void programmesChanged();
  void gridChanged();

 private:
  // Setters that notify only on a change.
  void setRoute(AppRoute route);
  void setSession(std::optional<SessionState> session);
  void setActiveViewerID(std::optional<UUID> viewer);
  void setShowWelcome(bool value);
  void setInitialLoading(bool value);
  void setRestoringSession(bool value);
  void setSigningIn(bool value);
  void setEmailChallenge(std::optional<EmailChallenge> challenge);
  void setEmailRegistrationToken(std::optional<std::string> token);
  void setNeedsAccountReload(bool value);
  void setError(std::optional<std::string> text);
  void setPreparingPlayback(bool value);

  // Life-cycle bodies. They hold the store by QPointer and re-check it after each suspension.
  static QCoro::Task<void> runStartup(QPointer<AppStore> self, UUID id, std::stop_token stop);
  static QCoro::Task<void> restoreSession(QPointer<AppStore> self, UUID id, std::stop_token stop);
  static QCoro::Task<void> startupWatchdog(QPointer<AppStore> self, UUID id, std::stop_token stop);
  static QCoro::Task<void> refreshLoop(QPointer<AppStore> self, std::stop_token stop);
  QCoro::Task<void> refreshFailed(std::exception_ptr error, UUID generation);
  void emailStepFailed(const std::exception_ptr& error, const UUID& attempt);
  void startLoading();
  static bool welcomeDue(const SessionState& session);

  // Empties what belongs to one source scope: playback, details, catalogues, library, guide,
  // loading and browse state.
  void clearScopedState();
  // Ends the measurement of a playback being prepared (replaced, closed or failed).
  void finishPlaybackAnalytics(std::string_view reason, bool failed);
  void sendEvent(std::string_view name, std::optional<int> epoch) const;
  int consentEpoch() const;

  // Catalogue loading (app_store_catalog.cpp).
  static QCoro::Task<void> loadCatalog(QPointer<AppStore> self, MediaKind kind, bool force,
                                       UUID loadToken, int epoch, std::stop_token stop);
  static QCoro::Task<void> libraryChild(QPointer<AppStore> self, bool force, std::stop_token stop);
  static QCoro::Task<void> recentChild(QPointer<AppStore> self, std::stop_token stop);
  void publishCatalog(MediaKind kind, Catalog catalog, std::optional<ChannelDirectory> directory,
                      std::optional<SharedItems> homeChannels,
                      std::shared_ptr<const Discovery::ListingFacts> facts, int epoch);
  void catalogFailed(MediaKind kind, const std::exception_ptr& error);
  void removeLoadingKind(MediaKind kind);
  void setLibrary(PersonalLibrary library);
  void setContinueWatching(std::vector<CatalogItem> items);
  void setFavoriteWrites(std::set<std::string> writes);
  void renewBrowseRevision(AppRoute route);
  void renewCatalogRevision();

  // The route's items as a worker gets them: the list itself, or, for the combined list not
  // built yet, the three catalogues it is made of (so the copy happens off this thread) with
  // the stamp of the catalogues they were when taken.
  struct ItemsSource {
    std::optional<SharedItems> items;
    std::array<Catalog, 3> catalogs;  // films, series, live
    // The home page's channels of each catalogue, when made with it (else the build makes them).
    std::array<std::optional<SharedItems>, 3> homeChannels;
    std::shared_ptr<HomeFeaturedParts> homeFeatured;  // the featured parts the home builds share
    // The listing facts of `items` (a catalogue's list), and of each of `catalogs`, when made.
    std::shared_ptr<const Discovery::ListingFacts> facts;
    std::array<std::shared_ptr<const Discovery::ListingFacts>, 3> catalogFacts;
    std::uint64_t stamp = 0;

    bool empty() const;
    SharedItems resolve() const;  // on the worker
  };
  ItemsSource currentItemsSource() const;
  ItemsSource itemsSourceOf(AppRoute route) const;
  BrowseSelection selectionOf(AppRoute route) const;
  UUID revisionOf(AppRoute route) const;
  SharedItems itemsOf(AppRoute route) const;
  // The presentation of `route`: the route on screen (`shown`), or one prepared ahead.
  QCoro::Task<void> presentationFor(AppRoute route, bool shown, std::stop_token stop);
  // No home presentation published yet (none since the last reset).
  bool homeShowsNothingYet() const;
  // The home page kept from an earlier start (app_store_home_page.cpp): read as a load
  // begins and shown until a build over the catalogues that come takes its place; and a page
  // built over all three, kept for the next start when it differs from the one kept.
  void showStoredHomePage();
  QCoro::Task<void> readStoredHomePage(std::stop_token stop);
  // The catalogues the repository holds back for the kept page are read from now on.
  void releaseCatalogueReads();
  void keepHomePage(const BrowsePresentation& presentation, Date day);
  void prepareAhead(AppRoute route);
  // Prepares ahead the routes whose catalogues came while the route shown still loaded.
  void prepareWaitingAhead();
  // Keeps a combined list a worker built, when the catalogues are still those it was made of.
  void adoptCombined(const ItemsSource& source, const SharedItems& built);

  // Browse (app_store_browse.cpp): restarts the presentation and search tasks whose key
  // changed, as a screen's tasks keyed by the route, revision, category and request would.
  void updateBrowseTasks();
  void storeSelection(BrowseSelection selection);

  // Browse lists (app_store_models.cpp): made and wired once by the constructor; every change
  // of route, selection, content or library brings their rows up to date.
  void connectListModels();
  void updateListModels();
  void updateFavoriteRoles();
  std::vector<SharedItems> segmentsOf(AppRoute route) const;
  const CatalogItem* rowItem(QObject* model, int row) const;
  static QCoro::Task<void> prepareRows(QPointer<AppStore> self, AppRoute route, UUID revision,
                                       ItemsSource source);

  // Playback, details and library bodies.
  static QCoro::Task<void> preparePlayback(QPointer<AppStore> self, CatalogItem item,
                                           UUID generation, UUID selection, double startedAt,
                                           std::optional<PlaybackAnalyticsContext> context);
  static QCoro::Task<void> loadFilmInformation(QPointer<AppStore> self, CatalogItem item,
                                               UUID generation, UUID inspection);
  static QCoro::Task<void> loadSeriesDetail(QPointer<AppStore> self, CatalogItem item,
                                            UUID generation, UUID inspection);
  static QCoro::Task<void> writeFavorite(QPointer<AppStore> self, CatalogItem item, std::string key,
                                         bool favorited, UUID generation, UUID viewerRevision,
                                         int epoch);
  void setActiveEpisodes(std::vector<CatalogItem> episodes);
  void setProgrammesChanged();

  const std::shared_ptr<VelmoraRepositoryProtocol> repository_;
  const AppStoreEnvironment environment_;
  const ServiceLinks links_;
  const bool fixtureMode_;

  AppRoute route_ = AppRoute::home;
  std::optional<SessionState> session_;
  std::optional<UUID> activeViewerID_;
  UUID viewerRevision_ = UUID::random();
  UUID catalogRevision_ = UUID::random();
  bool initialLoading_ = true;
  bool restoringSession_ = false;
  bool signingIn_ = false;
  std::optional<EmailChallenge> emailChallenge_;
  std::optional<std::string> emailRegistrationToken_;
  bool needsAccountReload_ = false;
  std::optional<std::string> error_;
  bool showSearch_ = false;
  bool showPackages_ = false;
  bool showWelcome_ = false;
  bool preparingPlayback_ = false;
  std::optional<PlaybackRequest> playback_;
  UUID playbackRevision_ = UUID::random();
  std::optional<std::string> notice_;

  // Catalogues and library.
  std::map<MediaKind, Catalog> catalogs_;
  std::set<MediaKind> loadingKinds_;
  ChannelDirectory channels_;
  // The home page's channels of a catalogue, made off this thread when the catalogue came, and
  // the films' and series' part of the last home page built.
  std::map<MediaKind, SharedItems> homeChannels_;
  std::shared_ptr<HomeFeaturedParts> homeFeatured_ = std::make_shared<HomeFeaturedParts>();
  // The listing facts of the films and series catalogues, made off this thread as each came:
  // every build over that catalogue reads them.
  std::map<MediaKind, std::shared_ptr<const Discovery::ListingFacts>> listingFacts_;
  // The combined list, built on first use after the catalogues changed.
  mutable std::optional<SharedItems> combined_;
  std::uint64_t catalogStamp_ = 0;  // changes with every change of `catalogs_`
  PersonalLibrary library_;
  std::vector<CatalogItem> continueWatching_;
  UUID recentRequest_ = UUID::random();
  std::set<std::string> favoriteWrites_;

  // Browse state.
  std::map<AppRoute, BrowseSelection> browseSelections_;
  std::map<AppRoute, BrowsePresentation> presentations_;
  std::map<AppRoute, CategorySearchResults> categorySearchResults_;
  std::shared_ptr<CategorySearchIndex> categoryIndex_ = std::make_shared<CategorySearchIndex>();
  std::map<AppRoute, UUID> browseRevisions_;
  std::map<AppRoute, double> scrollOffsets_;
  SharedTask<void> presentationTask_;
  std::optional<std::tuple<AppRoute, UUID, std::string>> presentationKey_;
  // The build of a home page that shows nothing yet, left to finish over the catalogues that
  // came first when another arrived: its shelves show while the newer build runs.
  SharedTask<void> firstHomeTask_;
  // The home revision whose build for the screen ended with nothing to show: its plain grid
  // stands in instead of waiting on a presentation that is not coming.
  std::optional<UUID> homePresentationMissed_;
  // The home presentation is the kept page (no build has replaced it yet), and the page the
  // disk holds as far as this store knows, so that an equal build is not written again.
  bool homeFromStore_ = false;
  // The kept page is shown and the catalogues wait for it to be on screen.
  bool holdsCatalogueReads_ = false;
  std::optional<StoredHomePage> keptHome_;
  SharedTask<void> storedHomeTask_;
  SharedTask<void> searchTask_;
  std::map<AppRoute, SharedTask<void>> aheadTasks_;
  std::map<AppRoute, std::pair<UUID, std::string>> aheadInputs_;  // revision and category
  std::set<AppRoute> aheadWaiting_;  // to prepare once the route shown has its catalogues
  std::optional<CategorySearchRequest> searchKey_;

  // Browse list models (children of the store) and what they show.
  CatalogItemListModel* routeItems_ = nullptr;
  CatalogItemListModel* pagedItems_ = nullptr;
  CatalogItemListModel* liveRows_ = nullptr;
  CatalogItemListModel* heroItems_ = nullptr;
  ShelfListModel* shelves_ = nullptr;
  CatalogItemListModel* continueWatchingItems_ = nullptr;
  CatalogItemListModel* searchResults_ = nullptr;
  CategoryRowListModel* categoryRows_ = nullptr;
  struct GridState {
    int pageNumber = 1;
    int pageCount = 0;
    int total = 0;
    bool pending = false;
    QString resultCountText;
    friend bool operator==(const GridState&, const GridState&) = default;
  };
  GridState grid_;
  // Shared copies of the small lists the store keeps by value, renewed when they change.
  SharedItems favoriteList_;
  SharedItems continueList_;
  // The live grid's channel positions, kept while country, category and catalogues stay.
  std::optional<std::tuple<std::string, std::string, std::uint64_t>> livePositionsKey_;
  std::shared_ptr<const std::vector<std::size_t>> livePositions_;
  std::optional<std::pair<AppRoute, UUID>> categoryRowsKey_;

  // Playback and details.
  std::vector<CatalogItem> activeEpisodes_;
  std::optional<std::pair<CatalogItem, PlaybackAnalyticsContext>> pendingAnalytics_;
  std::optional<SeriesDetail> details_;
  std::optional<CatalogItem> filmDetails_;
  std::map<std::string, std::vector<Programme>> programmes_;
  std::set<std::string> programmeFailures_;
  std::map<std::string, Date> programmeDeadlines_;
  std::set<std::string> programmeRequests_;

  // Position saves under way, and where the quit position comes from.
  int pendingSaves_ = 0;
  std::function<std::optional<PositionReport>()> quitPositionSource_;

  UUID generation_ = UUID::random();
  UUID selection_ = UUID::random();
  UUID inspection_ = UUID::random();

  // Owned tasks. A cancelled handle stays until it is replaced.
  SharedTask<void> refreshTask_;
  SharedTask<void> loadTask_;
  SharedTask<void> startupTask_;
  SharedTask<void> startupTimeout_;
  // The restore's repository call, made by start() itself and taken by the start-up's body;
  // its own stop source, as it begins before that body's token exists.
  std::optional<QCoro::Task<std::optional<SessionState>>> restoreCall_;
  std::stop_source restoreStop_;
  SharedTask<void> cancelRestoreTask_;

  std::optional<UUID> startupID_;
  bool didStart_ = false;
  bool signingOut_ = false;
  std::optional<std::string> loadedScope_;

  std::unique_ptr<StripePurchaseStore> purchases_;
};

}  // namespace velmora
