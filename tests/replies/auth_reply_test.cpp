/*
 * Checks how the body of a sign-in reply becomes a StoredSession: which values it takes over, what
 * a missing optional one turns into, and which bodies are refused with invalidData. Each body goes
 * through the JSON reader first, so the tests start from text as a server sends it.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/error_testing.h"
#include "core/json/json_readers.h"
#include "core/replies/auth_reply.h"

namespace velmora {
namespace {

StoredSession read(const std::string& body) {
  const JSONObjectReply reply = jsonObject(body);
  return parseAuthReply(reply.object);
}

TEST(AuthReplyTest, ReadsTheFourValues) {
  const StoredSession session = read(
      R"({"accessToken":"a1","refreshToken":"r1","user":{"id":"acc-7","codeSuffix":"XY123456"},)"
      R"("extra":true})");
  // Of the suffix "XY123456" the session holds "3456", its last four characters; the unknown key
  // "extra" does no harm.
  EXPECT_EQ(session, (StoredSession{"a1", "r1", "acc-7", "3456"}));
  // A codeSuffix that is missing or not text gives empty text and the reply still stands, unlike a
  // bad token or user id.
  EXPECT_EQ(read(R"({"accessToken":"a","refreshToken":"r","user":{"id":"i"}})").codeSuffix, "");
  EXPECT_EQ(read(R"({"accessToken":"a","refreshToken":"r","user":{"id":"i","codeSuffix":7}})")
                .codeSuffix,
            "");
}

TEST(AuthReplyTest, RefusesMalformedReplies) {
  // The last case below is well formed apart from this token of 16,385 characters, so its length
  // alone has to cause the refusal.
  const std::string longToken(16'385, 'a');
  const std::string cases[] = {
      R"({"accessToken":"a","refreshToken":"r"})",
      R"({"accessToken":"a","refreshToken":"r","user":"acc"})",
      R"({"accessToken":"","refreshToken":"r","user":{"id":"i"}})",
      R"({"accessToken":"a","user":{"id":"i"}})",
      R"({"accessToken":"a","refreshToken":5,"user":{"id":"i"}})",
      R"({"accessToken":"a","refreshToken":"r","user":{}})",
      R"({"accessToken":")" + longToken + R"(","refreshToken":"r","user":{"id":"i"}})",
  };
  for (const auto& body : cases) {
    EXPECT_EQ(testing::errorOf([&] { read(body); }), VelmoraError::invalidData) << body;
  }
}

}  // namespace
}  // namespace velmora
