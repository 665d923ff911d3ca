/*
 * Pins down what the analytics policy lets through, from the event as a whole to single parameters
 * to the text of a label. The gate tests change consent and watch which events reach a recorder.
 * The parameter tests send one event and look at what is left of its parameters, since a bad value
 * is dropped without losing the event. The label tests call catalogLabel() directly, where a text
 * is either refused as a whole or returned trimmed and cut to a number of characters.
 */
#include "core/analytics/analytics_policy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_fixtures.h"

namespace velmora {
namespace {

using testing::EventRecorder;

// The policy's callback holds the address of recorder, so recorder is declared first, to be built
// before the policy and outlive it, and a harness must not be copied or moved.
struct PolicyHarness {
  EventRecorder recorder;
  AnalyticsPolicy policy;
  explicit PolicyHarness(bool configured = true) : policy(configured, recorder.emit()) {}
};

TEST(AnalyticsPolicyGate, ConsentEpochsAndTheEventList) {
  {
    PolicyHarness unconfigured(false);
    unconfigured.policy.choice(true, 1);
    unconfigured.policy.event("login", {});
    EXPECT_FALSE(unconfigured.policy.enabled());
    EXPECT_TRUE(unconfigured.recorder.events.empty());
  }
  {
    PolicyHarness other;
    other.policy.choice(true, 2);  // a consent given for another version
    EXPECT_FALSE(other.policy.enabled());
    // The epoch counts calls to choice(), so a refused version moves it from 0 to 1 as well.
    EXPECT_EQ(other.policy.epoch(), 1);
    other.policy.event("login", {});
    EXPECT_TRUE(other.recorder.events.empty());
  }
  {
    PolicyHarness declined;
    declined.policy.choice(false, 1);
    declined.policy.event("login", {});
    EXPECT_TRUE(declined.recorder.events.empty());
  }

  PolicyHarness harness;
  EXPECT_TRUE(harness.policy.enabled());
  // Repeating the same choice is not a no-op: four calls bring the epoch to 4, and work begun
  // under 3 is stale.
  for (int i = 0; i < 4; ++i) harness.policy.choice(true, 1);
  ASSERT_EQ(harness.policy.epoch(), 4);
  harness.policy.event("login", {}, 3);  // begun under the previous consent
  EXPECT_TRUE(harness.recorder.events.empty());
  harness.policy.event("login", {}, 4);
  harness.policy.event("logout", {});
  // Names must match the list exactly: sign_in is not on it and LOGIN differs in case, so neither
  // arrives, even with a valid parameter.
  harness.policy.event("sign_in", {{"result_count", std::int64_t{1}}});
  harness.policy.event("LOGIN", {});
  EXPECT_EQ(harness.recorder.names(), (std::vector<std::string>{"login", "logout"}));

  // Every listed name passes; an event whose parameters all fail still arrives, empty.
  harness.recorder.events.clear();
  for (std::string_view name : AnalyticsPolicy::eventNames()) {
    // One key is unknown and the other value is below its range, so only the name can let the
    // event pass.
    harness.policy.event(name, {{"url", std::string("https://x")}, {"watch_ms", -1.0}});
  }
  // Adding or removing a listed name must change this count.
  ASSERT_EQ(harness.recorder.events.size(), 23u);
  for (const auto& event : harness.recorder.events) EXPECT_TRUE(event.parameters.empty());
}

// An empty kept means that the parameter is dropped while its event still arrives.
struct ParameterCase {
  const char* key;
  AnalyticsValue value;
  std::optional<AnalyticsValue> kept;
};

TEST(AnalyticsPolicyParameters, EachRuleKeepsOnlyWhatItAllows) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const std::string hex24 = "0123456789abcdef01234567";
  // Several limits come in pairs, the last value kept and the first one dropped, as with 500 and
  // 501. Fractions are range-checked before they are cut to a whole number: 12.7 results become
  // 12, but 12.5 months exceed 12 and are dropped, and -0.5 does not slip in as 0. Numbers that
  // pass come out as std::int64_t, and true is no number. An identifier needs exactly 24 lowercase
  // hex digits, so 23, 25 or a trailing newline fail.
  const std::vector<ParameterCase> cases = {
      {"watch_ms", std::int64_t{86'400'000}, std::int64_t{86'400'000}},
      {"watch_ms", std::int64_t{86'400'001}, std::nullopt},
      {"startup_ms", 0.0, std::int64_t{0}},
      {"startup_ms", -0.5, std::nullopt},
      {"buffer_ms", infinity, std::nullopt},
      {"progress_percent", 100.0, std::int64_t{100}},
      {"progress_percent", std::int64_t{-1}, std::nullopt},
      {"progress_percent", nan, std::nullopt},
      {"result_count", 12.7, std::int64_t{12}},
      {"result_count", true, std::nullopt},
      {"result_count", std::int64_t{100'000}, std::int64_t{100'000}},
      {"result_count", std::int64_t{100'001}, std::nullopt},
      {"query_length", std::int64_t{500}, std::int64_t{500}},
      {"query_length", std::int64_t{501}, std::nullopt},
      {"package_users", std::int64_t{2}, std::int64_t{2}},
      {"package_users", std::int64_t{3}, std::nullopt},
      {"package_months", std::int64_t{12}, std::int64_t{12}},
      {"package_months", 12.5, std::nullopt},
      {"watch_ms", std::string("5"), std::nullopt},  // a text under a number rule
      {"screen_name", std::string("settings"), std::string("settings")},
      {"screen_name", std::string("search"), std::nullopt},
      {"screen_name", std::int64_t{1}, std::nullopt},  // a number under a text rule
      {"content_type", std::string("episode"), std::string("episode")},
      {"content_type", std::string("film"), std::nullopt},
      {"reason", std::string("decoder"), std::string("decoder")},
      {"reason", std::string("recovery"), std::string("recovery")},
      {"reason", std::string("crashed"), std::nullopt},
      {"offer_id", std::string("welcome-monthly-50-v1"), std::string("welcome-monthly-50-v1")},
      {"offer_id", std::string("welcome-monthly-50-v2"), std::nullopt},
      {"content_id", hex24, hex24},
      {"content_id", std::string("0123456789ABCDEF01234567"), std::nullopt},
      {"content_id", hex24.substr(1), std::nullopt},
      {"content_id", hex24 + "8", std::nullopt},
      {"category_id", hex24, hex24},
      {"category_id", hex24 + "\n", std::nullopt},
      {"category_name", std::string("Belgesel"), std::string("Belgesel")},
      {"content_name", std::string("Kış Uykusu"), std::string("Kış Uykusu")},
      {"content_name", std::int64_t{7}, std::nullopt},
      {"engine_ms", std::int64_t{5}, std::nullopt},  // reaches the metric, never an event
      {"url", std::string("https://panel.example/live/u/p/1.ts"), std::nullopt},
      {"client_platform", std::string("linux"), std::nullopt},  // the facade's stamp, not ours
      {"content_type", std::vector<std::string>{"movie"}, std::nullopt},
  };
  for (const ParameterCase& c : cases) {
    PolicyHarness harness;
    harness.policy.event("select_content", {{c.key, c.value}});
    ASSERT_EQ(harness.recorder.events.size(), 1u) << c.key;
    const AnalyticsParameters& kept = harness.recorder.events[0].parameters;
    if (c.kept) {
      ASSERT_EQ(kept.size(), 1u) << c.key;
      EXPECT_EQ(kept.at(c.key), *c.kept) << c.key;
    } else {
      EXPECT_TRUE(kept.empty()) << c.key;
    }
  }
}

TEST(AnalyticsPolicyParameters, LabelsAreCutPerKey) {
  std::string title;
  for (int i = 0; i < 14; ++i) title += "Çığ Düşer ";
  title += "Çığ Düşer!";  // 150 characters, 75 of them two bytes
  PolicyHarness harness;
  harness.policy.event("select_content", {{"content_name", title}, {"category_name", title}});
  const AnalyticsParameters& kept = harness.recorder.events.at(0).parameters;
  EXPECT_EQ(std::get<std::string>(kept.at("content_name")),
            AnalyticsPolicy::catalogLabel(title, 100));
  // Ten repeats make 100 characters, 50 of them two bytes long; eight make 80 with 40. Both cuts
  // end on the space of a repeat and the sizes include it, so the label is not trimmed again after
  // the cut.
  EXPECT_EQ(std::get<std::string>(kept.at("content_name")).size(), 100u + 50u);
  EXPECT_EQ(std::get<std::string>(kept.at("category_name")).size(), 80u + 40u);
}

struct LabelCase {
  std::string text;
  std::optional<std::string> label;
};

TEST(AnalyticsPolicyLabels, SanitiserTable) {
  const std::optional<std::string> rejected;
  // Words are judged with what follows them: "Secret Garden" passes and "secret  = x" does not,
  // and in "Session 2:" the digit keeps the colon away from the word. A percent sign matters only
  // before two hex digits, so "%zz" stays. A rule that fires costs the whole label, even for a
  // harmless title such as the one on JavaScript. Spaces around a text are trimmed, but a newline
  // at the end is refused, so control characters are looked for before trimming.
  const std::vector<LabelCase> cases = {
      {"İstanbul'da Şoför Öğretmen: Ağır Çekim", "İstanbul'da Şoför Öğretmen: Ağır Çekim"},
      {"  Yeşilçam  ", "Yeşilçam"},
      {"100% Aşk", "100% Aşk"},
      {"%zz ve %2", "%zz ve %2"},
      {"The Secret Garden", "The Secret Garden"},
      {"Session 2: Dönüş", "Session 2: Dönüş"},
      {"abcdefghij123456", "abcdefghij123456"},    // the code rule is case-sensitive
      {"ABCDEFGHIJ1234567", "ABCDEFGHIJ1234567"},  // 17, not a 16-character code
      {"xABCDEFGHIJ123456", "xABCDEFGHIJ123456"},  // not stand-alone
      {"Data Science", "Data Science"},
      // Links, addresses and schemes.
      {"javascript:alert(1)", rejected},
      {"Learn JavaScript: The Good Parts", rejected},
      {"HTTPS:panel", rejected},
      {"ftp:x", rejected},
      {"mailto:ali", rejected},
      {"data:text/html", rejected},
      {"File:x", rejected},
      {"Watch at WwW.example", rejected},
      {"a://b", rejected},
      {"ali@example.com", rejected},
      {"Aşk @ Paris", rejected},
      // Encoded bytes.
      {"Film%2Fpart", rejected},
      {"film%2f", rejected},
      {"%C3%A7", rejected},
      // Credentials.
      {"password=hunter2", rejected},
      {"Token : abc", rejected},
      {"session_id=42", rejected},
      {"USERNAME:ali", rejected},
      {"secret\t=x", rejected},  // a tab is refused anyway
      {"my secret  = x", rejected},
      // Codes.
      {"ABCDEFGHIJ123456", rejected},
      {"Kod ABCDEFGHIJ123456 burada", rejected},
      {"(0123456789ABCDEF)", rejected},
      // Bare tokens: long unbroken runs of base64 or hex mixing letters and digits.
      {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln", rejected},
      {"Yeni rt_9f8e7d6c5b4a3f2e1d0c9b8a", rejected},
      {"0123456789abcdef01234567", rejected},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},  // no digit
      {"0123456789 0123456789 0123", "0123456789 0123456789 0123"},  // no letter, broken up
      {"Yüzüklerin Efendisi 2: İki Kule (2002)", "Yüzüklerin Efendisi 2: İki Kule (2002)"},
      {"S01E02 1080p", "S01E02 1080p"},
      // Blank, control, format and separators, and what trimming would have hidden.
      {"", rejected},
      {" \n\t ", rejected},
      {"Başlık\n", rejected},
      {"Baş\tlık", rejected},
      {"Baş\u200blık", rejected},  // ZERO WIDTH SPACE (Cf)
      {"Baş\u2028lık", rejected},  // LINE SEPARATOR
      {"Baş\u2029lık", rejected},  // PARAGRAPH SEPARATOR
      {"Baş\x7flık", rejected},
      {"Ba\xffs", rejected},  // ill-formed UTF-8
      {std::string(4097, 'a'), rejected},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(AnalyticsPolicy::catalogLabel(c.text, 100), c.label) << c.text;
  }
  // The longest accepted text is 4096 letters, one less than the refused last row; a limit of 5000
  // keeps the cut out of play.
  EXPECT_EQ(AnalyticsPolicy::catalogLabel(std::string(4096, 'a'), 5000), std::string(4096, 'a'));
}

TEST(AnalyticsPolicyLabels, TruncationKeepsWholeCharacters) {
  // "é" as e + COMBINING ACUTE: 100 whole clusters of three bytes each.
  std::string decomposed;
  for (int i = 0; i < 120; ++i) decomposed += "e\u0301";
  const auto cut = AnalyticsPolicy::catalogLabel(decomposed, 100);
  ASSERT_TRUE(cut);
  // The label keeps the spelling it was given: composed letters would take 200 bytes, not 300.
  EXPECT_EQ(*cut, decomposed.substr(0, 300));

  // A flag (two regional indicators) and a thumb with a skin tone are one character each.
  const std::string flag = "\U0001F1F9\U0001F1F7";
  const std::string thumb = "\U0001F44D\U0001F3FD";
  std::string emoji;
  for (int i = 0; i < 60; ++i) emoji += flag + thumb;
  const auto cutEmoji = AnalyticsPolicy::catalogLabel(emoji, 100);
  ASSERT_TRUE(cutEmoji);
  // The input is 120 characters of eight bytes each; 100 of them are 50 pairs of flag and thumb,
  // 800 bytes.
  EXPECT_EQ(*cutEmoji, emoji.substr(0, 50 * (flag.size() + thumb.size())));
  // 98 characters take 98 * 8 = 784 bytes, and the 99th is a flag, because flags hold the odd
  // places.
  EXPECT_EQ(AnalyticsPolicy::catalogLabel(emoji, 99)->substr(98 * 8), flag);

  // The cut falls after the 100th cluster, marks and all, never inside it.
  const std::string mixed = std::string(99, 'a') + "o\u0308\u0301" + thumb + "z";
  EXPECT_EQ(AnalyticsPolicy::catalogLabel(mixed, 100), std::string(99, 'a') + "o\u0308\u0301");
  EXPECT_EQ(AnalyticsPolicy::catalogLabel(mixed, 101),
            std::string(99, 'a') + "o\u0308\u0301" + thumb);

  // Sequences joined by ZERO WIDTH JOINER hold a format character, which the label refuses.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  EXPECT_EQ(AnalyticsPolicy::catalogLabel("Aile " + family, 100), std::nullopt);
  EXPECT_EQ(AnalyticsPolicy::catalogLabel("Kısa", 100), "Kısa");
}

}  // namespace
}  // namespace velmora
