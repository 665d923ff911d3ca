/*
 * Checks the email address a person typed and turns the service's answer to a code request into an
 * EmailChallenge. A bad address raises EmailLoginError, while a defect in the reply goes through
 * one helper that throws invalidData, so no partly filled challenge is returned.
 */
#include "core/replies/email_replies.h"

#include "core/json/json_readers.h"
#include "core/model/email_login_error.h"
#include "core/model/uuid.h"
#include "core/model/velmora_error.h"
#include "core/replies/whole_number.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

constexpr std::size_t kAddressByteLimit = 255;  // this many bytes is already too long
constexpr std::size_t kMaskedAddressMaximum = 254;
constexpr std::int64_t kLongestChallenge = 900;

[[noreturn]] void invalid() {
  throw VelmoraError(VelmoraError::invalidData);
}

}  // namespace

std::string isValidEmailAddress(std::string_view raw) {
  // Trimming comes first, so outer blanks don't count toward the limit: 254 bytes can pass, 255
  // fail. The result is the trimmed text, not a yes or no.
  const std::string_view address = text::trimmed(raw);
  if (address.size() >= kAddressByteLimit ||
      !regexMatchesWhole(address, "^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$")) {
    throw EmailLoginError(EmailLoginError::invalidEmail);
  }
  return std::string(address);
}

bool isServiceSecret(std::string_view text) {
  return regexMatchesWhole(text, "^[A-Za-z0-9_-]{43}$");
}

EmailChallenge parseEmailChallenge(simdjson::dom::object reply, Date now) {
  const auto delivery = jsonString(field(reply, "delivery"));
  if (!delivery || *delivery != "accepted") invalid();

  const auto id = jsonString(field(reply, "challengeId"));
  if (!id || !UUID::parse(*id)) invalid();
  const auto secret = jsonString(field(reply, "challengeSecret"));
  if (!secret || !isServiceSecret(*secret)) invalid();
  const auto masked = jsonString(field(reply, "maskedEmail"));
  // Only an "@" is required, not the full address pattern. Length counts graphemes, so a
  // three-byte bullet counts once.
  if (!masked || masked->find('@') == std::string_view::npos ||
      !text::hasAtMostGraphemes(*masked, kMaskedAddressMaximum)) {
    invalid();
  }

  // Read before the resend delay because it caps it: with 600 here, a delay of 601 is refused.
  const auto expiresIn = wholeNumberIn(field(reply, "expiresInSeconds"), 1, kLongestChallenge);
  if (!expiresIn) invalid();
  // A code that could be asked for again only after it expired would leave the person stuck.
  const auto resendAfter = wholeNumberIn(field(reply, "resendAfterSeconds"), 0, *expiresIn);
  if (!resendAfter) invalid();

  EmailChallenge challenge;
  challenge.id = std::string(*id);
  challenge.secret = std::string(*secret);
  challenge.maskedEmail = std::string(*masked);
  // Both moments count from the same `now`, so resendAt cannot fall after expiresAt.
  challenge.expiresAt = now + static_cast<double>(*expiresIn);
  challenge.resendAt = now + static_cast<double>(*resendAfter);
  return challenge;
}

}  // namespace velmora
