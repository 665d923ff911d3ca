#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "common/error_testing.h"
#include "core/model/email_login_error.h"
#include "core/replies/email_replies.h"
#include "replies/fixtures.h"

namespace velmora {
namespace {

using nlohmann::json;

constexpr Date kNow = 800'000'000;

json challengeReply() {
  return {{"delivery", "accepted"},
          {"challengeId", "6f1c2b9e-3d4a-4b5c-8e7f-0a1b2c3d4e5f"},
          {"challengeSecret", std::string(40, 'a') + "_-Z"},
          {"maskedEmail", "a***@ornek.com.tr"},
          {"expiresInSeconds", 600},
          {"resendAfterSeconds", 60}};
}

EmailChallenge read(const json& reply) {
  return parseEmailChallenge(testing::replyOf(reply).object, kNow);
}

TEST(EmailAddressTest, TrimsAndKeepsLetterCase) {
  EXPECT_EQ(isValidEmailAddress("  Ayse.Yilmaz@Ornek.COM \n"), "Ayse.Yilmaz@Ornek.COM");
  EXPECT_EQ(isValidEmailAddress("a@b.c"), "a@b.c");
  const std::string local(254 - std::string("@b.co").size(), 'x');
  EXPECT_EQ(isValidEmailAddress(local + "@b.co").size(), 254u);
}

TEST(EmailAddressTest, RefusesWhatIsNotAnAddress) {
  const std::string cases[] = {
      "",
      "   \n",
      "ayse@ornek",                                                   // no dot after the "@"
      "ayse.ornek.com",                                               // no "@"
      "ay se@ornek.com",                                              // white space inside
      "a@b@ornek.com",                                                // two "@"
      "ayse@ornek.com\nx",                                            // a line break inside
      std::string(255 - std::string("@b.co").size(), 'x') + "@b.co",  // 255 bytes
  };
  for (const auto& address : cases) {
    try {
      isValidEmailAddress(address);
      ADD_FAILURE() << "accepted: " << address;
    } catch (const EmailLoginError& error) {
      EXPECT_EQ(error, EmailLoginError::invalidEmail);
    }
  }
}

TEST(EmailChallengeReplyTest, ReadsTheChallenge) {
  const EmailChallenge challenge = read(challengeReply());
  EXPECT_EQ(challenge.id, "6f1c2b9e-3d4a-4b5c-8e7f-0a1b2c3d4e5f");
  EXPECT_EQ(challenge.secret, std::string(40, 'a') + "_-Z");
  EXPECT_EQ(challenge.maskedEmail, "a***@ornek.com.tr");
  EXPECT_EQ(challenge.expiresAt, kNow + 600);
  EXPECT_EQ(challenge.resendAt, kNow + 60);

  // Whole numbers written as doubles count; the identifier is kept as it was sent.
  json reply = challengeReply();
  reply["challengeId"] = "6F1C2B9E-3D4A-4B5C-8E7F-0A1B2C3D4E5F";
  reply["expiresInSeconds"] = 900.0;
  reply["resendAfterSeconds"] = 900;
  const EmailChallenge edge = read(reply);
  EXPECT_EQ(edge.id, "6F1C2B9E-3D4A-4B5C-8E7F-0A1B2C3D4E5F");
  EXPECT_EQ(edge.expiresAt, kNow + 900);
  EXPECT_EQ(edge.resendAt, edge.expiresAt);
  reply["resendAfterSeconds"] = 0;
  EXPECT_EQ(read(reply).resendAt, kNow);
}

TEST(EmailChallengeReplyTest, RefusesEachDefect) {
  struct Case {
    const char* what;
    const char* key;
    json value;  // null: the key is removed
  };
  const Case cases[] = {
      {"delivery not accepted", "delivery", "queued"},
      {"no delivery", "delivery", nullptr},
      {"identifier not a UUID", "challengeId", "{6f1c2b9e-3d4a-4b5c-8e7f-0a1b2c3d4e5f}"},
      {"identifier a number", "challengeId", 5},
      {"secret of 42", "challengeSecret", std::string(42, 'a')},
      {"secret of 44", "challengeSecret", std::string(44, 'a')},
      {"secret with +", "challengeSecret", std::string(42, 'a') + "+"},
      {"masked address without @", "maskedEmail", "a***ornek.com"},
      {"masked address of 255", "maskedEmail", "@" + std::string(254, 'a')},
      {"expiry 0", "expiresInSeconds", 0},
      {"expiry 901", "expiresInSeconds", 901},
      {"expiry 5.5", "expiresInSeconds", 5.5},
      {"expiry true", "expiresInSeconds", true},
      {"expiry text", "expiresInSeconds", "600"},
      {"no resend", "resendAfterSeconds", nullptr},
      {"resend after expiry", "resendAfterSeconds", 601},
      {"resend negative", "resendAfterSeconds", -1},
      {"resend true", "resendAfterSeconds", true},
  };
  for (const Case& c : cases) {
    json reply = challengeReply();
    if (c.value.is_null()) {
      reply.erase(c.key);
    } else {
      reply[c.key] = c.value;
    }
    EXPECT_EQ(testing::errorOf([&] { read(reply); }), VelmoraError::invalidData) << c.what;
  }
}

}  // namespace
}  // namespace velmora
