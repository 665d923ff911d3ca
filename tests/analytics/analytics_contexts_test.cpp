/*
 * Drives the playback context and the search session through begin, refusal and reporting, and
 * checks which events or parameters come out. Both are handed the consent epoch and the enabled
 * flag again on later calls, so work begun under one consent cannot report under another. Playback
 * events go through an EventRecorder's callback and are read back in order, while the search
 * session returns its parameters to the caller. No policy filters anything here, so parameters are
 * compared as the two types built them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analytics/analytics_fixtures.h"
#include "core/analytics/playback_analytics.h"
#include "core/analytics/search_analytics_session.h"
#include "core/model/playback_analytics_context.h"

namespace velmora {
namespace {

using testing::EventRecorder;

const AnalyticsParameters kItem{{"content_type", std::string("movie")},
                                {"content_id", std::string("0123456789abcdef01234567")}};

TEST(PlaybackAnalyticsContextEvents, BeginNeedsAnalyticsAndAUsableStart) {
  struct Case {
    double startedAt;
    bool enabled;
    bool made;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Zero is a usable start; a negative, NaN or infinite one is not. The third row fails on the
  // flag alone, since the same 1500 passes in the second.
  for (const Case& c :
       {Case{0, true, true}, Case{1500, true, true}, Case{1500, false, false},
        Case{-1, true, false}, Case{nan, true, false}, Case{infinity, true, false}}) {
    EventRecorder recorder;
    const auto context =
        PlaybackAnalyticsContext::begin(kItem, c.startedAt, 7, c.enabled, recorder.emit());
    ASSERT_EQ(context.has_value(), c.made) << c.startedAt;
    if (!c.made) {
      EXPECT_TRUE(recorder.events.empty());
      continue;
    }
    EXPECT_EQ(context->startedAt, c.startedAt);
    EXPECT_EQ(context->epoch, 7);
    ASSERT_EQ(recorder.names(), std::vector<std::string>{"playback_request"});
    EXPECT_EQ(recorder.events[0].parameters, kItem);
  }
}

TEST(PlaybackAnalyticsContextEvents, AdmitFailAndEndKeepTheirEpoch) {
  EventRecorder recorder;
  const auto context = PlaybackAnalyticsContext::begin(kItem, 1000, 2, true, recorder.emit());
  ASSERT_TRUE(context);
  recorder.events.clear();

  // A consent change or disabled analytics refuses every later call.
  EXPECT_EQ(context->admit(kItem, 3, true, recorder.emit()), nullptr);
  // Each refused call here has just one thing wrong: epoch 3 instead of 2, or the flag off.
  EXPECT_EQ(context->admit(kItem, 2, false, recorder.emit()), nullptr);
  context->fail(kItem, 3, true, "network", recorder.emit());
  context->end(kItem, 2, false, "closed", recorder.emit());
  EXPECT_TRUE(recorder.events.empty());

  // The measurement starts at the user's click and sends no second request event.
  const auto measurement = context->admit(kItem, 2, true, recorder.emit());
  ASSERT_NE(measurement, nullptr);
  EXPECT_EQ(measurement->requested(), 1000);
  EXPECT_TRUE(recorder.events.empty());
  // Startup is the frame time less the start given to begin(): 3500 - 1000 = 2500.
  measurement->firstFrame(3500);
  ASSERT_EQ(recorder.names(), std::vector<std::string>{"video_start"});
  EXPECT_EQ(recorder.events[0].parameters.at("startup_ms"), AnalyticsValue{std::int64_t{2500}});

  recorder.events.clear();
  // One failure sends two events in order, the error and then an end with the same reason and a
  // watch time of zero. The zero must be a std::int64_t, because AnalyticsValue compares the held
  // type as well as the number.
  context->fail(kItem, 2, true, "access", recorder.emit());
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{"playback_error", "playback_end"}));
  AnalyticsParameters error = kItem;
  error["reason"] = std::string("access");
  AnalyticsParameters end = error;
  end["watch_ms"] = std::int64_t{0};
  EXPECT_EQ(recorder.events[0].parameters, error);
  EXPECT_EQ(recorder.events[1].parameters, end);

  recorder.events.clear();
  // The context still answers after fail(), and end() alone sends no playback_error.
  context->end(kItem, 2, true, "replaced", recorder.emit());
  ASSERT_EQ(recorder.names(), std::vector<std::string>{"playback_end"});
  end["reason"] = std::string("replaced");
  EXPECT_EQ(recorder.events[0].parameters, end);
}

TEST(SearchAnalyticsSession, OneEventPerDistinctQuery) {
  SearchAnalyticsSession session;
  const auto first = session.begin("kurtlar", 2, true);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->length, 7);
  EXPECT_EQ(session.begin("kurtlar ", 2, true), first);  // blanks only: the same search
  EXPECT_EQ(session.begin("\tkurtlar\n", 2, true), first);

  const auto second = session.begin("kurtlar vadisi", 2, true);
  ASSERT_TRUE(second);
  EXPECT_NE(second->id, first->id);
  EXPECT_EQ(session.complete(*first, 10, 2, true), std::nullopt);  // an older query's results
  // 150'000 results are cut to 100'000 and still reported; the length is 7 + 1 + 6 = 14.
  const auto reported = session.complete(*second, 150'000, 2, true);
  ASSERT_TRUE(reported);
  EXPECT_EQ(*reported, (AnalyticsParameters{{"query_length", std::int64_t{14}},
                                            {"result_count", std::int64_t{100'000}}}));
  EXPECT_EQ(session.complete(*second, 3, 2, true), std::nullopt);  // reported already
  // Going back to the same query after it reported does not report it again.
  EXPECT_EQ(session.begin("kurtlar vadisi ", 2, true), second);
  EXPECT_EQ(session.complete(*second, 3, 2, true), std::nullopt);

  // Blanks close the ticket without reporting.
  const auto third = session.begin("ezel", 2, true);
  ASSERT_TRUE(third);
  EXPECT_EQ(session.begin("   ", 2, true), std::nullopt);
  EXPECT_EQ(session.complete(*third, 1, 2, true), std::nullopt);
  EXPECT_EQ(session.current(), std::nullopt);
}

TEST(SearchAnalyticsSession, LengthCountsCharactersAndConsentIsRechecked) {
  SearchAnalyticsSession session;
  // NFD and NFC spellings of one query are one query; a letter with its mark is one character.
  const auto decomposed = session.begin("s\u0327ahin", 1, true);
  ASSERT_TRUE(decomposed);
  EXPECT_EQ(decomposed->length, 5);
  EXPECT_EQ(session.begin("\u015Fahin", 1, true), decomposed);

  std::string longQuery;
  for (int i = 0; i < 800; ++i) longQuery += "ğ";
  // 800 letters of two bytes each: the length stops at 500, and the long query still gets a
  // ticket.
  const auto capped = session.begin(longQuery, 1, true);
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->length, 500);

  struct Case {
    std::int64_t resultCount;
    std::int64_t epoch;
    bool enabled;
    bool ticketEnabled;
  };
  // Each row breaks one condition: a negative count, a changed epoch, analytics off at completion,
  // analytics off when the ticket was begun.
  for (const Case& c : {Case{-1, 1, true, true}, Case{5, 2, true, true}, Case{5, 1, false, true},
                        Case{5, 1, true, false}}) {
    // The row's fields go into the text so that every row gets a new ticket, as in "arama 52ac"
    // for the second; a repeated query would hand back the earlier one.
    const auto ticket =
        session.begin("arama " + std::to_string(c.resultCount) + std::to_string(c.epoch) +
                          (c.enabled ? "a" : "b") + (c.ticketEnabled ? "c" : "d"),
                      1, c.ticketEnabled);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(session.complete(*ticket, c.resultCount, c.epoch, c.enabled), std::nullopt);
  }
  // Zero results are a valid report, unlike -1, and the refusals above do not stop a new ticket.
  const auto last = session.begin("son", 1, true);
  EXPECT_EQ(
      session.complete(*last, 0, 1, true),
      (AnalyticsParameters{{"query_length", std::int64_t{3}}, {"result_count", std::int64_t{0}}}));
}

}  // namespace
}  // namespace velmora
