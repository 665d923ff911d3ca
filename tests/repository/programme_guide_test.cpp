// The programme guide against the fake panel: when the short guide answers, when the full
// table decides, and what of the full table is shown.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "repository/catalog_fixture.h"

namespace velmora {
namespace {

using nlohmann::json;
using testing::finish;

// Drives the repository's guide call and compares the programmes it returns with what the fake
// panel was told to serve. SetUp loads the live catalogue once and keeps its first channel, then
// each test scripts a reply for the short guide, the full table or both, runs guide() and looks at
// the result and at the requests the panel received. Request counts are part of the expectations,
// so the requests of the setup are cleared before a test begins.
class ProgrammeGuideTest : public testing::CatalogFixture {
 protected:
  void SetUp() override {
    CatalogFixture::SetUp();
    const auto live = load(MediaKind::live);
    ASSERT_TRUE(live.value && !live.value->items().empty());
    channel_ = live.value->items().front();
    fake_.panel().clearRequests();
  }

  // Runs epg() through the repository's executor and blocks until it ends, so the outcome holds
  // either the programmes or the error. The closure owns its copy of the channel, because the
  // coroutine may still need it after a suspension.
  testing::Outcome<std::vector<Programme>> guide(CatalogItem channel) {
    auto call = [this, channel = std::move(channel)]() -> QCoro::Task<std::vector<Programme>> {
      co_return co_await repository_->actor().epg(channel);
    };
    return finish(repository_->executor().run(std::move(call)));
  }

  // `count` hourly programmes, the first `ended` of which are over on the repository's clock.
  fake::ScriptedReply listings(int count, int ended) const {
    const auto nowUnix = static_cast<std::int64_t>(unixSecondsFromDate(now()));
    // The extra half hour puts the clock in the middle of a programme, away from any boundary.
    // With `ended` 2, programme 1 runs from 5400 to 1800 seconds ago and is over, while programme
    // 2 ends 1800 seconds from now and is still running.
    const std::int64_t first = nowUnix - ended * 3'600 - 1'800;
    json entries = json::array();
    for (int i = 0; i < count; ++i) {
      const std::int64_t start = first + i * 3'600;
      entries.push_back({{"title", "Program " + std::to_string(i)},
                         {"start_timestamp", std::to_string(start)},
                         {"stop_timestamp", std::to_string(start + 3'600)}});
    }
    return fake::ScriptedReply::json(
        QByteArray::fromStdString(json{{"epg_listings", entries}}.dump()));
  }

  CatalogItem channel_;
};

TEST_F(ProgrammeGuideTest, TheShortGuideOrTheFullTableDecides) {
  // The connection ends in the middle of the body.
  fake::ScriptedReply dropped = fake::ScriptedReply::json("{\"epg_listings\":[");
  // The body is 17 bytes long but 4096 are announced, so closing the connection leaves the reply
  // incomplete.
  dropped.declaredLength = 4'096;
  dropped.ending = fake::ScriptedReply::Ending::close;
  struct Case {
    const char* name;
    std::optional<fake::ScriptedReply> shortGuide;  // none: the short guide is not scripted
    std::optional<fake::ScriptedReply> fullTable;
    std::optional<VelmoraError::Case> failure;
    // Checked for failing cases too. A full-table reply is scripted just where this is true, so
    // none is left over for a later case.
    bool asksFullTable;
    std::vector<std::string> titles;  // of the result, in order
  };
  const auto titles = [](int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back("Program " + std::to_string(i));
    return out;
  };
  // Ended programmes stay in an answer from the short guide but are dropped from the full table,
  // which is also cut to 48: of sixty with ten over, 10 to 57 remain. A table with nothing left is
  // an empty success. A 403 on the short guide still leads to the table, whereas a 401 ends the
  // call.
  const std::vector<Case> cases = {
      {"three short entries, ended ones included", listings(3, 2), std::nullopt, std::nullopt,
       false, titles(0, 3)},
      {"an empty short guide", listings(0, 0), listings(4, 1), std::nullopt, true, titles(1, 4)},
      {"a short guide that is no object", fake::ScriptedReply::json("[]"), listings(2, 0),
       std::nullopt, true, titles(0, 2)},
      {"a short guide without listings", fake::ScriptedReply::json("{}"), listings(2, 0),
       std::nullopt, true, titles(0, 2)},
      {"a lost connection", dropped, listings(2, 0), std::nullopt, true, titles(0, 2)},
      {"a short guide refused", fake::ScriptedReply::json("{}", 403), listings(2, 0), std::nullopt,
       true, titles(0, 2)},
      {"sixty in the table, ten over", listings(0, 0), listings(60, 10), std::nullopt, true,
       titles(10, 58)},
      {"every one over", listings(0, 0), listings(5, 5), std::nullopt, true, {}},
      {"the table fails",
       listings(0, 0),
       fake::ScriptedReply::json("{}", 500),
       VelmoraError::network,
       true,
       {}},
      {"credentials refused",
       fake::ScriptedReply::json("{}", 401),
       std::nullopt,
       VelmoraError::accessExpired,
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case needs a provider session to start from. Fetching one comes before the requests are
    // cleared, so it does not count towards the case.
    if (!actorValue([](RepositoryActor& a) { return a.currentProvider().has_value(); })) {
      ASSERT_TRUE(finish(providerSession(true)).value);
    }
    fake_.panel().clearRequests();
    if (c.shortGuide) panel_->failNext("get_short_epg", *c.shortGuide);
    if (c.fullTable) panel_->failNext("get_simple_data_table", *c.fullTable);
    const auto outcome = guide(channel_);
    EXPECT_EQ(panelCount("get_simple_data_table"), c.asksFullTable ? 1 : 0);
    if (c.failure) {
      EXPECT_EQ(velmoraCase(outcome), *c.failure);
      continue;
    }
    ASSERT_TRUE(outcome.value);
    std::vector<std::string> got;
    for (const Programme& p : *outcome.value) got.push_back(p.title);
    EXPECT_EQ(got, c.titles);
  }
}

TEST_F(ProgrammeGuideTest, BothGuidesAskForTheCanonicalChannel) {
  // The empty short guide forces the second request, so one call shows the parameters of both.
  panel_->failNext("get_short_epg", listings(0, 0));
  ASSERT_TRUE(guide(channel_).value);
  const auto shortGuide = panelRequests("get_short_epg");
  const auto table = panelRequests("get_simple_data_table");
  ASSERT_EQ(shortGuide.size(), 1);
  ASSERT_EQ(table.size(), 1);
  EXPECT_EQ(shortGuide.front().queryValue("stream_id"), QString::fromStdString(channel_.id));
  EXPECT_EQ(shortGuide.front().queryValue("limit"), "24");
  EXPECT_EQ(table.front().queryValue("stream_id"), QString::fromStdString(channel_.id));
}

TEST_F(ProgrammeGuideTest, OnlyLiveChannelsHaveAGuide) {
  for (const MediaKind kind : {MediaKind::movie, MediaKind::series, MediaKind::episode}) {
    CatalogItem other = channel_;
    other.kind = kind;
    EXPECT_EQ(velmoraCase(guide(other)), VelmoraError::invalidData);
  }
  // The kind is refused before anything is sent to the panel.
  EXPECT_EQ(fake_.panel().requestCount(), 0);
}

// The fake panel's own guides: 24 hourly programmes in the short guide; a full table of three
// days around the panel's now, of which at most 48 upcoming ones are shown.
TEST_F(ProgrammeGuideTest, ThePanelsOwnGuidesComeBack) {
  const auto shortGuide = guide(channel_);
  ASSERT_TRUE(shortGuide.value);
  EXPECT_EQ(shortGuide.value->size(), 24u);
  EXPECT_EQ(panelCount("get_simple_data_table"), 0);

  panel_->failNext("get_short_epg", listings(0, 0));
  // The fixture's clock starts at a fixed value, but the panel builds its table around the real
  // time. Without this step the filter for ended programmes would compare two unrelated times.
  clock_->set(dateFromUnixSeconds(static_cast<double>(QDateTime::currentSecsSinceEpoch())));
  const auto table = guide(channel_);
  ASSERT_TRUE(table.value);
  EXPECT_EQ(table.value->size(), 48u);
  for (const Programme& p : *table.value) EXPECT_GT(p.endsAt, now());
}

}  // namespace
}  // namespace velmora
