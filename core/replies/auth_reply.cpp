/*
 * Builds a StoredSession from a JSON reply, checking the nested user object first because the
 * account ID and code suffix are read from it.
 */
#include "core/replies/auth_reply.h"

#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

constexpr std::size_t kMaximumTokenLength = 16'384;
constexpr std::size_t kMaximumAccountIDLength = 256;
constexpr std::size_t kMaximumCodeSuffixLength = 16;
constexpr std::size_t kCodeSuffixCharacters = 4;

}  // namespace

StoredSession parseAuthReply(simdjson::dom::object reply) {
  const JSONField userField = field(reply, "user");
  simdjson::dom::object user;
  // A missing user and one that is not an object are refused alike; the first test keeps an absent
  // field from being dereferenced.
  if (!userField || userField->get_object().get(user) != simdjson::SUCCESS) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  StoredSession session;
  session.accessToken = requiredText(field(reply, "accessToken"), kMaximumTokenLength);
  session.refreshToken = requiredText(field(reply, "refreshToken"), kMaximumTokenLength);
  session.accountID = requiredText(field(user, "id"), kMaximumAccountIDLength);
  // Counts graphemes, not bytes, so a combined character is never split; "AB12CD" would be kept as
  // "12CD".
  session.codeSuffix = text::lastGraphemes(
      displayText(field(user, "codeSuffix"), kMaximumCodeSuffixLength), kCodeSuffixCharacters);
  return session;
}

}  // namespace velmora
