/*
 * Checks the parts of signing in through another device: the status texts, the countdown, the
 * check of the QR image and the reader that turns a start reply into a DeviceLoginPresentation.
 * One helper builds a reply that the reader accepts, and the refusal test spoils a single key of
 * it at a time. A refusal can then be traced to the one value that was changed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <span>
#include <string>

#include "common/error_testing.h"
#include "core/model/device_login.h"
#include "core/replies/device_login_reply.h"
#include "core/replies/png_check.h"
#include "replies/fixtures.h"
#include "replies/png_samples.h"

namespace velmora {
namespace {

using nlohmann::json;

// The page the reader is told to expect. The sample reply builds both its addresses from it, so
// they match unless a test changes them.
const std::string kPage = deviceLoginPage("https://velmora.tv");

std::string base64(const QByteArray& bytes) {
  return bytes.toBase64().toStdString();
}

// A reply with its values in range. The code inside verificationUriComplete has to equal userCode,
// so changing just one of the two gets the reply refused.
json startReply(const QByteArray& png = testing::greyPNG(64, 64)) {
  return {{"requestId", "0b7e6f4c-1d2e-4f3a-9b8c-7d6e5f4a3b2c"},
          {"deviceSecret", std::string(43, 'd')},
          {"userCode", "ABCD-EFGH"},
          {"verificationUri", kPage},
          {"verificationUriComplete", kPage + "?code=ABCD-EFGH"},
          {"qrPngBase64", base64(png)},
          {"expiresInSeconds", 180},
          {"expiresAt", "2026-12-31T12:03:00Z"},
          {"intervalSeconds", 5}};
}

DeviceLoginPresentation read(const json& reply) {
  return parseDeviceLoginPresentation(testing::replyOf(reply).object, kPage);
}

std::optional<PNGSize> decode(const QByteArray& bytes) {
  // The span only borrows the bytes, which outlive the call. The limit of 1024 applies to each
  // side: 1024 by 1024 decodes, but 2000 by 1 does not, though it has far fewer pixels.
  return decodeStillPNG(std::span(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size())),
                        1024);
}

TEST(DeviceLoginStatusTest, RawValuesAndTerminalStatuses) {
  struct Case {
    DeviceLoginStatus status;
    const char* raw;
    bool terminal;
  };
  // The texts must convert both ways, and "slow_down" shows that they are not simply the
  // enumerator names. An authorized login is not over yet: only denied, cancelled, expired and
  // complete are terminal.
  const Case cases[] = {
      {DeviceLoginStatus::pending, "pending", false},
      {DeviceLoginStatus::authorized, "authorized", false},
      {DeviceLoginStatus::slowDown, "slow_down", false},
      {DeviceLoginStatus::denied, "denied", true},
      {DeviceLoginStatus::cancelled, "cancelled", true},
      {DeviceLoginStatus::expired, "expired", true},
      {DeviceLoginStatus::complete, "complete", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rawValue(c.status), c.raw);
    EXPECT_EQ(deviceLoginStatusFromRawValue(c.raw), c.status);
    EXPECT_EQ(terminal(c.status), c.terminal) << c.raw;
  }
  // The match is exact: an enumerator's name, a capital letter, empty text or a trailing space
  // gives no status.
  for (const char* unknown : {"slowDown", "Pending", "", "complete "}) {
    EXPECT_EQ(deviceLoginStatusFromRawValue(unknown), std::nullopt) << unknown;
  }
}

TEST(DeviceLoginLifetimeTest, DurationRemainingAndPollWindow) {
  // The duration is held between 1 and 180 seconds: 0 and -5 become 1, 181 becomes 180, and 90
  // stays.
  EXPECT_EQ(DeviceLoginLifetime(0, 0).duration, 1);
  EXPECT_EQ(DeviceLoginLifetime(-5, 0).duration, 1);
  EXPECT_EQ(DeviceLoginLifetime(181, 0).duration, 180);
  EXPECT_EQ(DeviceLoginLifetime(90, 0).duration, 90);

  // Starts at 100 and runs out at 280. The remaining time is rounded up and held between 0 and
  // 180, so at 279.5 the half second left shows as 1. Polling stays allowed for 60 seconds after
  // the end: still at 339.99, no longer at 340.
  const DeviceLoginLifetime lifetime(180, 100);
  struct Case {
    double at;
    std::int64_t remaining;
    bool canPoll;
  };
  const Case cases[] = {
      {50, 180, true},                       // a reading before the start counts as no time passed
      {100, 180, true}, {100.5, 180, true},  // 179.5 s left rounds up
      {279, 1, true},   {279.5, 1, true},   {279.9, 1, true},  // a part of a second: 1
      {280, 0, true},   {339, 0, true},     {339.99, 0, true}, {340, 0, false}, {1000, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lifetime.remaining(c.at), c.remaining) << c.at;
    EXPECT_EQ(lifetime.canPoll(c.at), c.canPoll) << c.at;
  }
}

TEST(PNGCheckTest, DecodesOneStillImageOnly) {
  const QByteArray png = testing::greyPNG(37, 21);
  EXPECT_EQ(decode(png), (PNGSize{37, 21}));
  EXPECT_EQ(decode(testing::greyPNG(1024, 1024)), (PNGSize{1024, 1024}));

  QByteArray corrupt = png;
  // The closing IEND chunk takes 12 bytes and the CRC before it 4, so the byte 20 from the end is
  // still image data. XOR with a value other than zero is certain to change it.
  corrupt[corrupt.size() - 20] = char(corrupt[corrupt.size() - 20] ^ 0x55);  // inside IDAT
  // The JPEG sample states its length of 11 because it contains zero bytes, and without a length
  // the array would end at the first of them.
  const QByteArray cases[] = {
      QByteArray(),
      png.left(7),
      png.left(png.size() / 2),                                         // truncated pixels
      corrupt,                                                          // CRC and data
      testing::withChunkAfterHeader(png, testing::animationControl()),  // an animation
      testing::greyPNG(1025, 1025),                                     // over the limit
      testing::greyPNG(2000, 1),
      QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11),  // a JPEG
  };
  int i = 0;
  for (const QByteArray& bytes : cases) EXPECT_EQ(decode(bytes), std::nullopt) << i++;
}

TEST(DeviceLoginPresentationTest, ReadsTheStartReply) {
  const QByteArray png = testing::greyPNG(64, 64);
  const DeviceLoginPresentation presentation = read(startReply(png));
  EXPECT_EQ(presentation.userCode, "ABCD-EFGH");
  // The image is kept as the PNG bytes behind the Base64 text, byte for byte, and not as decoded
  // pixels.
  EXPECT_EQ(presentation.png, std::vector<unsigned char>(png.begin(), png.end()));
  EXPECT_EQ(presentation.duration, 180);
  EXPECT_EQ(presentation.interval, 5);

  json reply = startReply(png);
  // Whole numbers written with a fraction of zero are accepted, while 5.5 and 180.5 are refused in
  // the next test. Together the two tests pin the interval's range: 2 and 60 pass, 1 and 61 do
  // not.
  reply["intervalSeconds"] = 60.0;
  reply["expiresInSeconds"] = 180.0;
  EXPECT_EQ(read(reply).interval, 60);
  reply["intervalSeconds"] = 2;
  EXPECT_EQ(read(reply).interval, 2);
}

TEST(DeviceLoginPresentationTest, RefusesEachDefect) {
  const QByteArray png = testing::greyPNG(64, 64);
  // A lenient Base64 decoder would skip the line break and return a valid image, so this case
  // shows that the text itself is checked strictly.
  std::string padded = base64(png);
  padded.insert(padded.size() / 2, "\n");
  struct Case {
    const char* what;
    const char* key;
    json value;  // null: the key is removed
  };
  // The image must be square, so 512 by 511 fails although both sides are under the limit. An
  // expiry of 120 is refused too, although a lifetime of that length could be built. The long text
  // has 350,004 characters, a multiple of four, so its form as Base64 is no reason to refuse it.
  const Case cases[] = {
      {"lower-case code", "userCode", "abcd-efgh"},
      {"code without hyphen", "userCode", "ABCDEFGH"},
      {"code with digits", "userCode", "ABCD-EFG1"},
      {"another page", "verificationUri", "https://velmora.tv/cihaz/"},
      {"page over http", "verificationUri", "http://velmora.tv/cihaz"},
      {"code in lower case in the page", "verificationUriComplete", kPage + "?code=abcd-efgh"},
      {"another code in the page", "verificationUriComplete", kPage + "?code=ABCD-EFGG"},
      {"no image", "qrPngBase64", nullptr},
      {"image with a line break", "qrPngBase64", padded},
      {"image in URL-safe Base64", "qrPngBase64", "-_-_"},
      {"image not a multiple of four", "qrPngBase64", base64(png).substr(1)},
      {"a JPEG", "qrPngBase64", base64(QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\0\0\0", 14))},
      {"512 by 511", "qrPngBase64", base64(testing::greyPNG(512, 511))},
      {"1025 square", "qrPngBase64", base64(testing::greyPNG(1025, 1025))},
      {"an animation", "qrPngBase64",
       base64(testing::withChunkAfterHeader(png, testing::animationControl()))},
      {"only the signature", "qrPngBase64", base64(png.left(8))},
      {"text over 350000 bytes", "qrPngBase64", std::string(350'004, 'A')},
      {"expiry 120", "expiresInSeconds", 120},
      {"expiry 180.5", "expiresInSeconds", 180.5},
      {"expiry text", "expiresInSeconds", "180"},
      {"no expiry date", "expiresAt", nullptr},
      {"expiry date not a date", "expiresAt", "yarın"},
      {"interval 1", "intervalSeconds", 1},
      {"interval 61", "intervalSeconds", 61},
      {"interval 5.5", "intervalSeconds", 5.5},
      {"interval true", "intervalSeconds", true},
      {"no interval", "intervalSeconds", nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh valid reply, so the defect of one cannot cause the refusal of
    // the next.
    json reply = startReply(png);
    if (c.value.is_null()) {
      reply.erase(c.key);
    } else {
      reply[c.key] = c.value;
    }
    EXPECT_EQ(testing::errorOf([&] { read(reply); }), VelmoraError::invalidData) << c.what;
  }
  // Over 256 KiB once decoded, though it is a valid PNG.
  QByteArray large = testing::greyPNG(64, 64);
  // The text chunk's content alone is 262,144 bytes, exactly 256 KiB, so the image and the chunk's
  // own frame take the whole over the limit.
  large = testing::withChunkAfterHeader(large, testing::pngChunk("teXt", QByteArray(262'144, 'x')));
  json reply = startReply(png);
  reply["qrPngBase64"] = base64(large);
  EXPECT_EQ(testing::errorOf([&] { read(reply); }), VelmoraError::invalidData);
}

}  // namespace
}  // namespace velmora
