/*
 * Checks a device-login reply field by field and fills the presentation only after everything has
 * passed, so a caller gets a complete result or an exception. The user code comes first because
 * the expected complete address is built from it. The image goes from Base64 text to bytes, then
 * through size, signature and decoding checks.
 */
#include "core/replies/device_login_reply.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <span>

#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/replies/png_check.h"
#include "core/replies/whole_number.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

// An image of 262,144 bytes takes 4 * 87,382 = 349,528 Base64 characters, so this bound admits the
// largest allowed image and refuses longer text before any decoding.
constexpr std::size_t kLongestImageText = 350'000;
constexpr std::size_t kLargestImage = 262'144;
constexpr std::uint32_t kLargestImageSide = 1024;
constexpr std::int64_t kShortestInterval = 2;
constexpr std::int64_t kLongestInterval = 60;
constexpr unsigned char kPNGSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

[[noreturn]] void invalid() {
  throw VelmoraError(VelmoraError::invalidData);
}

// Standard Base64 and nothing else: a multiple of four characters of the standard alphabet,
// "=" only as the padding at the end (Qt's own decoder skips what it does not know).
std::optional<QByteArray> strictBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // At most two closing "=" are exempt from the alphabet test: "QQ==" passes, but in "Q===" the
  // second character is still tested and refused. Empty text passes here and fails the caller's
  // signature check.
  const std::size_t padding = text.ends_with("==") ? 2 : (text.ends_with('=') ? 1 : 0);
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const char c = text[i];
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!alphabet) return std::nullopt;
  }
  const auto decoded =
      QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                     QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

}  // namespace

std::string deviceLoginPage(std::string_view webBaseURL) {
  return std::string(webBaseURL) + "/cihaz";
}

DeviceLoginPresentation parseDeviceLoginPresentation(simdjson::dom::object reply,
                                                     std::string_view pairingPage) {
  const auto userCode = jsonString(field(reply, "userCode"));
  if (!userCode || !regexMatchesWhole(*userCode, "^[A-Z]{4}-[A-Z]{4}$")) invalid();

  const auto page = jsonString(field(reply, "verificationUri"));
  if (!page || !text::canonicallyEqual(*page, pairingPage)) invalid();
  // For the code ABCD-EFGH this is the pairing page followed by "?code=ABCD-EFGH". The reply's two
  // addresses are only compared with the expected ones; neither is kept in the result.
  const std::string complete = std::string(pairingPage) + "?code=" + std::string(*userCode);
  const auto pageWithCode = jsonString(field(reply, "verificationUriComplete"));
  if (!pageWithCode || !text::canonicallyEqual(*pageWithCode, complete)) invalid();

  const auto image = jsonString(field(reply, "qrPngBase64"));
  if (!image || image->size() > kLongestImageText) invalid();
  const std::optional<QByteArray> png = strictBase64(*image);
  if (!png || static_cast<std::size_t>(png->size()) > kLargestImage ||
      !png->startsWith(QByteArrayView(kPNGSignature, sizeof kPNGSignature))) {
    invalid();
  }
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(png->data()),
                                             static_cast<std::size_t>(png->size()));
  // The signature covers just the first eight bytes, so the image must also decode, and its width
  // must equal its height.
  const std::optional<PNGSize> size = decodeStillPNG(bytes, kLargestImageSide);
  if (!size || size->width != size->height) invalid();

  // Both bounds are the same, so just one lifetime is accepted. An empty result compares unequal
  // to it, so it is refused as well.
  if (wholeNumberIn(field(reply, "expiresInSeconds"), DeviceLoginLifetime::kMaximumDuration,
                    DeviceLoginLifetime::kMaximumDuration) !=
      DeviceLoginLifetime::kMaximumDuration) {
    invalid();
  }
  // Must parse, but the time itself is dropped: the presentation carries a duration, not an end
  // date.
  if (!parseISO8601Date(field(reply, "expiresAt"))) invalid();
  const auto interval =
      wholeNumberIn(field(reply, "intervalSeconds"), kShortestInterval, kLongestInterval);
  if (!interval) invalid();

  DeviceLoginPresentation presentation;
  presentation.userCode = std::string(*userCode);
  presentation.png.assign(bytes.begin(), bytes.end());
  presentation.duration = DeviceLoginLifetime::kMaximumDuration;
  presentation.interval = *interval;
  return presentation;
}

}  // namespace velmora
