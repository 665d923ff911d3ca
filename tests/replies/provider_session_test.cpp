/*
 * Exercises parseProviderSession, which turns a provider's JSON reply into a ProviderSession or
 * throws a VelmoraError. A valid reply is loaded from the fixture, a mutation bends it, and read()
 * hands the result to the reader with a fixed clock, so outcomes don't depend on the day the tests
 * run. Faults in the account, credentials, origin, movie policy or expiry refuse the whole reply,
 * whereas a fault in the live policy costs that policy alone. Replies that a json value can't
 * express, such as ones with repeated keys, go through readText() as raw text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/replies/service_readers.h"
#include "core/model/velmora_error.h"
#include "fixtures.h"

namespace velmora {
namespace {

using nlohmann::json;
using velmora::testing::loadFixture;
using velmora::testing::replyOf;

using Mutation = std::function<void(json&)>;

// One row of a table. The name labels a failure through SCOPED_TRACE, and mutate edits the reply
// in place through its reference.
struct Case {
  const char* name;
  Mutation mutate;
};

// Must be the same moment as expiresAt in the fixture, quarter second included, because the expiry
// tests step one second to either side of it. Change the two together.
const Date kExpiry = *parseISO8601Date(std::string_view("2030-06-01T12:00:00.250Z"));
// One hour earlier, in seconds. It has to stay below kExpiry: globals of one file are initialized
// in the order they are defined.
const Date kNow = kExpiry - 3600;

// The default clock leaves the fixture an hour to live, so a refusal comes from the edited field
// and not from age. Pass now to test the expiry rule itself.
ProviderSession read(const json& reply, Date now = kNow) {
  const auto parsed = replyOf(reply);
  return parseProviderSession(parsed.object, now);
}

// A json object holds one value per key and forgets how its text was escaped, so cases about
// repeated keys or escapes have to start from the body as written.
ProviderSession readText(std::string_view body, Date now = kNow) {
  const auto parsed = jsonObject(body);
  return parseProviderSession(parsed.object, now);
}

json fixture() {
  return loadFixture("provider_session.json");
}

// The edit is made on a freshly loaded reply, so it ends with its case and the next row starts
// from valid data again.
json fixtureWith(const Mutation& mutate) {
  json reply = fixture();
  mutate(reply);
  return reply;
}

// The error a reading throws, or nothing when it succeeds.
template <typename F>
std::optional<VelmoraError::Case> failureOf(F&& read) {
  // VelmoraError is the one type caught here. Another exception passes through and fails the test,
  // so it can't be mistaken for a refusal.
  try {
    read();
  } catch (const VelmoraError& error) {
    return error.errorCase();
  }
  return std::nullopt;
}

TEST(ProviderSessionReader, ReadsEveryFieldOfAValidReply) {
  const ProviderSession session = read(fixture());
  EXPECT_EQ(session.accountID, "acc_7f3a91");
  EXPECT_EQ(session.sourceVersion, "src-2024_11");
  EXPECT_EQ(session.origin, "https://cdn.panel-example.net");
  EXPECT_EQ(session.username, "viewer.one");
  EXPECT_EQ(session.password, "s3cr3t+pw");
  // The fixture's expiry has a fraction of .250, so a reader that cut the time to whole seconds
  // would fail here.
  EXPECT_DOUBLE_EQ(session.expiresAt, kExpiry);
  EXPECT_EQ(session.policyRevision,
            "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
  // Identifiers stay text. The longest has fifteen digits and would not fit a 32-bit integer.
  EXPECT_EQ(session.excludedLiveIDs, (std::set<std::string>{"17", "4200", "999999999999999"}));
  EXPECT_FALSE(session.includesAdult);
}

// Apart from the empty reply, a row breaks one field and leaves the others valid, so a rule that
// stops working shows up under its own name. Some rows are refused for their type alone:
// 1906545600 is 2030-06-01T12:00:00Z in seconds, a moment the reader accepts when it is written as
// text.
TEST(ProviderSessionReader, RejectsEveryBrokenRule) {
  // Asked from the code under test instead of being spelled out, so the rows follow the built-in
  // origin if it changes. The lambda captures it by value and keeps its own copy.
  const std::string builtIn = builtInPanelOrigin();
  const std::vector<Case> cases = {
      {"empty reply", [](json& r) { r = json::object(); }},
      // account identifier
      {"account id missing", [](json& r) { r.erase("accountId"); }},
      {"account id null", [](json& r) { r["accountId"] = nullptr; }},
      {"account id as number", [](json& r) { r["accountId"] = 7; }},
      {"account id as array", [](json& r) { r["accountId"] = json::array({"acc"}); }},
      {"account id empty", [](json& r) { r["accountId"] = ""; }},
      {"account id with colon", [](json& r) { r["accountId"] = "acc:7"; }},
      {"account id 257 characters", [](json& r) { r["accountId"] = std::string(257, 'a'); }},
      {"account id with line feed", [](json& r) { r["accountId"] = "acc\n"; }},
      // source version
      {"source version missing", [](json& r) { r.erase("sourceVersion"); }},
      {"source version with colon", [](json& r) { r["sourceVersion"] = "v1:2"; }},
      {"source version with dot", [](json& r) { r["sourceVersion"] = "v1.2"; }},
      {"source version 129 characters",
       [](json& r) { r["sourceVersion"] = std::string(129, 'v'); }},
      {"source version with trailing line feed", [](json& r) { r["sourceVersion"] = "v1\n"; }},
      {"source version with trailing CR LF", [](json& r) { r["sourceVersion"] = "v1\r\n"; }},
      {"source version with trailing U+2028", [](json& r) { r["sourceVersion"] = "v1\u2028"; }},
      {"source version with non-ASCII letter", [](json& r) { r["sourceVersion"] = "sürüm"; }},
      {"source version as number", [](json& r) { r["sourceVersion"] = 12; }},
      // credentials
      {"username empty", [](json& r) { r["username"] = ""; }},
      {"username missing", [](json& r) { r.erase("username"); }},
      {"username 257 characters", [](json& r) { r["username"] = std::string(257, 'u'); }},
      {"password 2049 characters", [](json& r) { r["password"] = std::string(2049, 'p'); }},
      {"password null", [](json& r) { r["password"] = nullptr; }},
      {"password with tab", [](json& r) { r["password"] = "pass\tword"; }},
      // origin
      {"origin missing", [](json& r) { r.erase("providerOrigin"); }},
      {"origin null", [](json& r) { r["providerOrigin"] = nullptr; }},
      {"origin as object", [](json& r) { r["providerOrigin"] = json::object(); }},
      {"origin plain http", [](json& r) { r["providerOrigin"] = "http://cdn.panel-example.net"; }},
      {"origin with trailing slash",
       [](json& r) { r["providerOrigin"] = "https://cdn.panel-example.net/"; }},
      {"origin with upper-case host",
       [](json& r) { r["providerOrigin"] = "https://CDN.panel-example.net"; }},
      {"built-in origin with trailing line feed",
       [builtIn](json& r) { r["providerOrigin"] = builtIn + "\n"; }},
      // movie policy
      {"movie policy missing", [](json& r) { r.erase("moviePolicy"); }},
      {"movie policy unknown", [](json& r) { r["moviePolicy"] = "everything"; }},
      {"movie policy in other case", [](json& r) { r["moviePolicy"] = "Paid-Package"; }},
      {"movie policy as array", [](json& r) { r["moviePolicy"] = json::array({"paid-package"}); }},
      {"paid package on another panel", [](json& r) { r["moviePolicy"] = "paid-package"; }},
      // expiry
      {"expiry missing", [](json& r) { r.erase("expiresAt"); }},
      {"expiry without time zone", [](json& r) { r["expiresAt"] = "2030-06-01T12:00:00"; }},
      {"expiry date only", [](json& r) { r["expiresAt"] = "2030-06-01"; }},
      {"expiry as seconds", [](json& r) { r["expiresAt"] = 1906545600; }},
      {"expiry in the past", [](json& r) { r["expiresAt"] = "2001-01-01T00:00:00Z"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The error case is compared too, so a refusal for another reason, such as a limit, would not
    // pass.
    EXPECT_EQ(failureOf([&] { read(fixtureWith(c.mutate)); }), VelmoraError::invalidData);
  }
}

// The accepting side of the table above: 256 characters pass where 257 fail, 128 where 129 fail,
// and 2048 where 2049 fail. The row with an offset is 15:00 at +03:00, which is 12:00 UTC, still
// later than kNow.
TEST(ProviderSessionReader, AcceptsValuesAtTheirLimits) {
  const std::string builtIn = builtInPanelOrigin();
  const std::vector<Case> cases = {
      {"account id 256 characters", [](json& r) { r["accountId"] = std::string(256, 'a'); }},
      // 256 user-perceived characters, far more bytes
      {"account id 256 accented characters",
       [](json& r) {
         std::string id;
         // An "e" and a combining accent are two code points and three UTF-8 bytes but one visible
         // character. The identifier is therefore 512 code points and 768 bytes long, and it
         // passes only if the limit counts visible characters.
         for (int i = 0; i < 256; ++i) id += "e\u0301";
         r["accountId"] = id;
       }},
      {"source version 128 characters",
       [](json& r) { r["sourceVersion"] = std::string(128, 'v'); }},
      {"password 2048 characters", [](json& r) { r["password"] = std::string(2048, 'p'); }},
      {"password with C1 control", [](json& r) { r["password"] = "pass\u0085word"; }},
      {"origin with port 8443",
       [](json& r) { r["providerOrigin"] = "https://cdn.panel-example.net:8443"; }},
      {"built-in origin", [builtIn](json& r) { r["providerOrigin"] = builtIn; }},
      {"expiry with offset, no fraction",
       [](json& r) { r["expiresAt"] = "2030-06-01T15:00:00+03:00"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No value means that nothing was thrown. The fields of the session are not looked at here.
    EXPECT_EQ(failureOf([&] { read(fixtureWith(c.mutate)); }), std::nullopt);
  }
}

// The paid package depends on two fields together. The same policy value on the fixture's own
// origin is refused in RejectsEveryBrokenRule.
TEST(ProviderSessionReader, PaidPackageOnlyOnTheBuiltInPanel) {
  json reply = fixture();
  reply["moviePolicy"] = "paid-package";
  reply["providerOrigin"] = builtInPanelOrigin();
  EXPECT_TRUE(read(reply).includesAdult);

  // The origin stays the built-in one, which shows that the flag follows the policy and not the
  // panel.
  reply["moviePolicy"] = "general-audience-only";
  EXPECT_FALSE(read(reply).includesAdult);
}

// Expiry equal to now already counts as expired. One second after is refused as well, and one
// second before is accepted.
TEST(ProviderSessionReader, ExpiryMustBeStrictlyLaterThanNow) {
  EXPECT_EQ(failureOf([] { read(fixture(), kExpiry); }), VelmoraError::invalidData);
  EXPECT_EQ(failureOf([] { read(fixture(), kExpiry + 1); }), VelmoraError::invalidData);
  EXPECT_EQ(failureOf([] { read(fixture(), kExpiry - 1); }), std::nullopt);
}

// Gives "1" up to count as text, all distinct and without zero or leading zeros. A list made here
// can break the live policy by its length and in no other way.
std::vector<std::string> identifiers(std::size_t count) {
  std::vector<std::string> ids;
  ids.reserve(count);
  for (std::size_t i = 1; i <= count; ++i) ids.push_back(std::to_string(i));
  return ids;
}

// A bad live policy doesn't throw. It is dropped as a whole: one bad identifier appended to the
// fixture's good ones empties the set and takes the revision with it, so a revision is not
// reported beside a partial list.
TEST(ProviderSessionReader, UnusableLivePolicyLeavesNoRevisionAndNoExclusions) {
  const std::vector<Case> cases = {
      {"live policy missing", [](json& r) { r.erase("livePolicy"); }},
      {"live policy null", [](json& r) { r["livePolicy"] = nullptr; }},
      {"live policy as array", [](json& r) { r["livePolicy"] = json::array(); }},
      {"revision missing", [](json& r) { r["livePolicy"].erase("revision"); }},
      {"revision upper-case hex",
       [](json& r) {
         // Still 64 digits long, so the letter case is what is refused.
         r["livePolicy"]["revision"] =
             "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef";
       }},
      {"revision 63 digits",
       [](json& r) {
         // One digit short of the 64 that the fixture's revision has.
         r["livePolicy"]["revision"] =
             "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde";
       }},
      {"revision with trailing line feed",
       [](json& r) {
         // The first 64 characters are a valid revision. A check that ignores a final line break
         // would let this one through.
         r["livePolicy"]["revision"] =
             "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n";
       }},
      {"revision with trailing U+2028",
       [](json& r) {
         r["livePolicy"]["revision"] =
             "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\u2028";
       }},
      {"excluded ids missing", [](json& r) { r["livePolicy"].erase("excludedIds"); }},
      {"excluded ids as object", [](json& r) { r["livePolicy"]["excludedIds"] = json::object(); }},
      {"excluded id 0", [](json& r) { r["livePolicy"]["excludedIds"].push_back("0"); }},
      {"excluded id with leading zero",
       [](json& r) { r["livePolicy"]["excludedIds"].push_back("017"); }},
      {"excluded id as number", [](json& r) { r["livePolicy"]["excludedIds"].push_back(42); }},
      {"excluded id null", [](json& r) { r["livePolicy"]["excludedIds"].push_back(nullptr); }},
      {"excluded id with trailing line feed",
       [](json& r) { r["livePolicy"]["excludedIds"].push_back("42\n"); }},
      {"excluded ids 50,001",
       [](json& r) { r["livePolicy"]["excludedIds"] = identifiers(50'001); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called without failureOf, so a throw from the reader fails the test.
    const ProviderSession session = read(fixtureWith(c.mutate));
    EXPECT_EQ(session.policyRevision, std::nullopt);
    EXPECT_TRUE(session.excludedLiveIDs.empty());
    EXPECT_EQ(session.accountID, "acc_7f3a91");  // the rest of the session stands
  }
}

// The accepting side of the 50,001 row above: the limit itself is allowed.
TEST(ProviderSessionReader, UsableLivePolicyAtItsLimits) {
  json reply = fixture();
  reply["livePolicy"]["excludedIds"] = identifiers(50'000);
  ProviderSession session = read(reply);
  EXPECT_TRUE(session.policyRevision.has_value());
  EXPECT_EQ(session.excludedLiveIDs.size(), 50'000u);
  // The last identifier made is looked up to show that the list was not cut short.
  EXPECT_TRUE(session.excludedLiveIDs.contains("50000"));

  // An empty exclusion list is still a policy: the revision stands.
  reply["livePolicy"]["excludedIds"] = json::array();
  session = read(reply);
  EXPECT_TRUE(session.policyRevision.has_value());
  EXPECT_TRUE(session.excludedLiveIDs.empty());

  // Repeated identifiers collapse into one.
  reply["livePolicy"]["excludedIds"] = json::array({"5", "5"});
  EXPECT_EQ(read(reply).excludedLiveIDs, (std::set<std::string>{"5"}));
}

TEST(ProviderSessionReader, ReadsTheRawTextOfHostileReplies) {
  // The fields the cases share, without outer braces or a leading comma, so that a case can put
  // text on either side. There is no livePolicy here, and the replies that are meant to be read
  // still are.
  const std::string rest = R"("accountId":"a","sourceVersion":"v","username":"u","password":"p",)"
                           R"("expiresAt":"2030-06-01T12:00:00Z")";
  // Escaped slashes are the same text once unescaped.
  EXPECT_EQ(readText(R"({"providerOrigin":"https:\/\/cdn.example.com:8443",)"
                     R"("moviePolicy":"general-audience-only",)" +
                     rest + "}")
                .origin,
            "https://cdn.example.com:8443");
  // A repeated key: the last one counts, so the paid package named first is overruled.
  EXPECT_FALSE(readText(R"({"providerOrigin":"https://cdn.example.com",)"
                        R"("moviePolicy":"paid-package","moviePolicy":"general-audience-only",)" +
                        rest + "}")
                   .includesAdult);
  // An escaped colon is still a colon.
  EXPECT_EQ(failureOf([&] {
              readText(R"({"providerOrigin":"https://cdn.example.com",)"
                       R"("moviePolicy":"general-audience-only",)" +
                       rest + R"(,"accountId":"a\u003ab"})");
            }),
            VelmoraError::invalidData);
  // Keys are case-sensitive.
  EXPECT_EQ(failureOf([&] {
              // The capital P makes this an unknown key, so the reply counts as having no
              // providerOrigin.
              readText(R"({"ProviderOrigin":"https://cdn.example.com",)"
                       R"("moviePolicy":"general-audience-only",)" +
                       rest + "}");
            }),
            VelmoraError::invalidData);
}

}  // namespace
}  // namespace velmora
