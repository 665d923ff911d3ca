// The panel load of films: the built-in panel's road (accepted categories, one request each,
// never more than three open, the 32 MiB sum) and the general road of other panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/replies/panel_readers.h"
#include "repository/catalog_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::capture;
using testing::finish;

// The tests script the panel's category list and film replies, force a load, and then compare the
// requests that arrived with the catalogue that came back. For the built-in panel one category
// request comes first and decides which film requests follow, so the order and number of recorded
// ids show how the list was filtered. Scripted replies are used up by the requests they answer, so
// they are set again before each load.
class CatalogFetchTest : public testing::CatalogFixture {
 protected:
  // The category ids of the "get_vod_streams" requests, in the order they were sent.
  std::vector<std::string> requestedCategories() const {
    std::vector<std::string> ids;
    for (const auto& request : panelRequests("get_vod_streams")) {
      ids.push_back(request.queryValue("category_id").value_or("<none>").toStdString());
    }
    return ids;
  }

  void serveCategories(const json& categories) {
    // This answers one category request; a later load gets the generated panel's list again unless
    // this is called once more.
    panel_->failNext("get_vod_categories",
                     fake::ScriptedReply::json(QByteArray::fromStdString(categories.dump())));
  }

  bool moviesStored() {
    // Asks the memory tier, where a failed load must leave nothing.
    return actorValue(
        [](RepositoryActor& a) { return CatalogAreaProbe::holds(a, MediaKind::movie); });
  }
};

json category(const std::string& id, const std::string& name) {
  return {{"category_id", id}, {"category_name", name}, {"parent_id", 0}};
}

TEST_F(CatalogFetchTest, TheBuiltInPanelIsAskedPerAcceptedCategoryThreeAtATime) {
  // The accepted categories of the generated panel, in reply order.
  std::vector<std::string> accepted;
  for (const json& entry : json::parse(panel_->catalogue().vodCategories)) {
    // The expectation uses the same filter as the load, with the fixture's panel origin, so it
    // follows the generated catalogue if that changes.
    if (isAllowedMovieCategory(entry["category_name"].get<std::string>(), panelOrigin_, false)) {
      accepted.push_back(entry["category_id"].get<std::string>());
    }
  }
  // With three categories or fewer, a peak of three would say nothing about the limit.
  ASSERT_GT(accepted.size(), 3u);
  // The delay makes the requests overlap; with instant replies the peak might stay below three.
  panel_->setReplyDelay("get_vod_streams", 50ms);
  panel_->resetInFlight();

  const auto outcome = load(MediaKind::movie);
  ASSERT_TRUE(outcome.value);
  EXPECT_FALSE(outcome.value->items().empty());
  EXPECT_EQ(panelCount("get_vod_categories"), 1);
  const std::vector<std::string> sent = requestedCategories();
  // Compared as sets, because parallel requests may arrive in any order. The size check after it
  // catches a category asked for twice.
  EXPECT_EQ(std::set<std::string>(sent.begin(), sent.end()),
            std::set<std::string>(accepted.begin(), accepted.end()));
  EXPECT_EQ(sent.size(), accepted.size());
  EXPECT_EQ(panel_->peakInFlight("get_vod_streams"), 3);
}

TEST_F(CatalogFetchTest, CategoryNamesAreCleanedCheckedAndCountedOnce) {
  struct Case {
    const char* name;
    json categories;
    std::vector<std::string> requested;  // category ids asked for, in order
    bool fails = false;                  // invalidData, nothing stored
  };
  // "TR | Aile" has 9 characters, so with 241 blanks and 6 more the name is 256 long, and with 7
  // it is 257. Both clean to the same short name, yet the longer one is dropped, so the length is
  // measured before cleaning.
  const std::string padding241(241, ' ');
  // Names are compared once cleaned: two spellings that clean to the same name count as one
  // category, while two different names for one id fail the whole load. An entry whose name cleans
  // to nothing is skipped first, so it does not clash with the proper name for id 4.
  const std::vector<Case> cases = {
      {"one id twice with one cleaned name",
       json::array({category("1", "TR | Yerli Dram"), category("1", " TR |  Yerli Dram\t")}),
       {"1"}},
      {"one id with two names",
       json::array({category("1", "TR | Yerli Dram"), category("1", "TR | Aile")}),
       {},
       true},
      {"controls, tabs and blank runs inside and around",
       json::array({category("2", "  TR |\tYerli\u0001\u0085  Dram ")}),
       {"2"}},
      {"256 characters", json::array({category("3", "TR | Aile" + padding241 + "      ")}), {"3"}},
      {"257 characters", json::array({category("3", "TR | Aile" + padding241 + "       ")}), {}},
      {"a name of blanks and controls is no name",
       json::array({category("4", " \t\u0001 "), category("4", "TR | Aile")}),
       {"4"}},
      {"ids that are not panel identifiers",
       json::array({category("04", "TR | Aile"), category("x", "TR | Aile")}),
       {}},
      {"no accepted category", json::array({category("5", "DE | Filme")}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.panel().clearRequests();
    auto forget = [this] { CatalogAreaProbe::forgetCatalogs(repository_->actor()); };
    onActor(std::move(forget));
    serveCategories(c.categories);
    const auto outcome = load(MediaKind::movie, true);
    // This holds for the failing case too, whose list is empty: the clash of names ends the load
    // before any films are requested.
    EXPECT_EQ(requestedCategories(), c.requested);
    if (c.fails) {
      EXPECT_EQ(velmoraCase(outcome), VelmoraError::invalidData);
      EXPECT_FALSE(moviesStored());
    } else {
      ASSERT_TRUE(outcome.value);
      EXPECT_TRUE(moviesStored());
      // Having no accepted category is a valid result. The load succeeds and an empty catalogue is
      // stored.
      if (c.requested.empty()) {
        EXPECT_TRUE(outcome.value->items().empty());
      }
    }
  }
}

TEST_F(CatalogFetchTest, ACategoryReplyContributesOnlyItsOwnFilms) {
  // The first accepted category that holds films.
  std::string chosen;
  std::string name;
  for (const json& entry : json::parse(panel_->catalogue().vodCategories)) {
    const auto id = entry["category_id"].get<std::string>();
    const auto title = entry["category_name"].get<std::string>();
    // More than one film is asked for so that the chosen category gives the comparison something
    // to work on.
    if (isAllowedMovieCategory(title, panelOrigin_, false) &&
        json::parse(panel_->catalogue().vodStreamsIn(id)).size() > 1) {
      chosen = id;
      name = title;
      break;
    }
  }
  ASSERT_FALSE(chosen.empty());
  // Both loads are forced, so the second goes to the panel and isn't answered with the first one's
  // catalogue.
  const auto loadWith = [&](const std::string& streams) {
    serveCategories(json::array({category(chosen, name)}));
    panel_->failNext("get_vod_streams",
                     fake::ScriptedReply::json(QByteArray::fromStdString(streams)));
    return load(MediaKind::movie, true);
  };
  const auto own = loadWith(panel_->catalogue().vodStreamsIn(chosen));
  // The whole film list in reply to one category: the films of the others are dropped.
  const auto everything = loadWith(panel_->catalogue().vodStreams);
  ASSERT_TRUE(own.value && everything.value);
  // Without this, two empty catalogues would be equal and the test would prove nothing.
  EXPECT_FALSE(own.value->items().empty());
  EXPECT_EQ(*own.value, *everything.value);
}

TEST_F(CatalogFetchTest, CategoryBodiesOverThirtyTwoMebibytesEndTheLoadAndStopTheOthers) {
  serveCategories(
      json::array({category("1", "TR | Aile"), category("2", "TR | Animasyon"),
                   category("3", "TR | Yerli Dram"), category("4", "TR | Yerli Komedi")}));
  // One body of 17 MiB is within the limit, while two make 34 MiB. So it is the sum over the
  // categories that ends the load, not the size of a single reply.
  constexpr qint64 kBody = 17 * 1024 * 1024;  // two of them pass 32 MiB
  panel_->failNext("get_vod_streams", fake::ScriptedReply::ofSize(kBody), 2);
  fake::ScriptedReply slow = fake::ScriptedReply::json("[]");
  // Twenty seconds is twice the time allowed below, so a load that waited for this reply would be
  // noticed.
  slow.delay = 20s;
  panel_->failNext("get_vod_streams", slow);
  panel_->resetInFlight();

  const auto started = std::chrono::steady_clock::now();
  const auto outcome = load(MediaKind::movie);
  EXPECT_EQ(velmoraCase(outcome), VelmoraError::limit);
  // A bound on real time, since the repository's test clock does not move while the load runs.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_FALSE(moviesStored());
  EXPECT_LE(panel_->peakInFlight("get_vod_streams"), 3);
  // The request still open when the limit was reached was abandoned, not waited for.
  ASSERT_TRUE(fake::waitUntil([this] {
    // The server learns of an abandoned request a little later than the caller gets its error,
    // hence the wait until each one is marked finished.
    for (const auto& request : panelRequests("get_vod_streams")) {
      if (!request.finished) return false;
    }
    return true;
  }));
  int abandoned = 0;
  for (const auto& request : panelRequests("get_vod_streams")) {
    if (request.clientAborted) ++abandoned;
  }
  // The slow one, and the fourth when it was still on its way.
  EXPECT_GE(abandoned, 1);
}

TEST_F(CatalogFetchTest, FiftyThousandKeptFilmsLeaveNoRoomForAnother) {
  std::string full = "[";
  for (int i = 0; i < 50'000; ++i) {
    if (i) full += ',';
    // The ids run from 100,000 to 149,999, so 999,999 in the second reply is a new film and not a
    // duplicate.
    full += R"({"stream_id":)" + std::to_string(100'000 + i) + R"(,"name":"Film )" +
            std::to_string(i) + R"(","category_id":"1"})";
  }
  full += ']';
  struct Case {
    const char* name;
    std::string second;  // the reply to the second category
    bool fails;
  };
  // The second row shows that 50,000 films are accepted in themselves; it takes one more to fail.
  const std::vector<Case> cases = {
      {"one more entry", R"([{"stream_id":999999,"name":"Film","category_id":"2"}])", true},
      {"an empty list", "[]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serveCategories(json::array({category("1", "TR | Aile"), category("2", "TR | Animasyon")}));
    // Each category's reply by its id, whatever order the requests arrive in.
    const auto answer = [this](const char* id, const std::string& body) {
      fake::RouteMatch match = fake::RouteMatch::exact("GET", "/player_api.php");
      // The predicate keeps the bare pointer `id`, which stays valid because the callers pass
      // string literals.
      match.predicate = [id](const fake::RecordedRequest& request) {
        return request.queryValue("action") == "get_vod_streams" &&
               request.queryValue("category_id") == id;
      };
      fake_.panel().setReply(match, fake::ScriptedReply::json(QByteArray::fromStdString(body)));
    };
    answer("1", full);
    answer("2", c.second);
    const auto outcome = load(MediaKind::movie, true);
    if (c.fails) {
      // Going over the limit fails the load; the list isn't cut down to the first 50,000.
      EXPECT_EQ(velmoraCase(outcome), VelmoraError::invalidData);
    } else {
      EXPECT_TRUE(outcome.value);
    }
  }
}

// Another panel (an https origin of its own): its films come from one category list and one
// stream list, as live channels and series do.
TEST_F(CatalogFetchTest, OtherPanelsSendTheirFilmsInOneList) {
  fake::FakeHttpServer otherPanel(fake::FakeHttpServer::Scheme::https);
  ASSERT_TRUE(otherPanel.start());
  fake::PanelModel otherModel;
  otherModel.install(otherPanel);
  // The grant now points to the second server, and the forced provider session below makes the
  // repository take up that origin before the load.
  changeGrant([&](auto& g) { g.origin = otherPanel.baseUrl().toString(); });
  // The new panel has to know the grant's user name and password, or the load would end with
  // refused credentials.
  otherModel.acceptCredentials(grant_.username, grant_.password);
  ASSERT_TRUE(finish(providerSession(true)).value);

  const auto outcome = load(MediaKind::movie);
  ASSERT_TRUE(outcome.value) << "the other panel's films";
  QList<QString> actions;
  for (const auto& request : otherPanel.requestsTo("/player_api.php")) {
    actions.append(request.queryValue("action").value_or(QString()));
    // No category is named: the general road fetches all films at once.
    EXPECT_FALSE(request.queryValue("category_id").has_value());
  }
  // Sorted, so the check does not depend on which of the two requests arrives first.
  std::sort(actions.begin(), actions.end());
  EXPECT_EQ(actions, (QList<QString>{"get_vod_categories", "get_vod_streams"}));
  // The built-in panel hears nothing, so the load really followed the new origin.
  EXPECT_EQ(fake_.panel().requestCount(), 0);
  otherPanel.stop();
}

}  // namespace
}  // namespace velmora
