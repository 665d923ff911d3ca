// The provider-session and welcome-offer readers. One input is a JSON object read as both
// replies. Checked:
//   - both throw only VelmoraError(invalidData);
//   - an accepted session keeps the rules of its fields: account id without ":", source version
//     of [A-Za-z0-9_-]{1,128}, an allowed origin, the adult grant only on the built-in panel,
//     an expiry after the reading time, panel identifiers as excluded ids, exclusions only
//     with a policy revision (a 64-digit lower-case hex text); and a reply accepted at one
//     time is accepted, with the same session, at any earlier time;
//   - an accepted offer has a known state that agrees with its eligibility, and counts from 0
//     to 1,000,000 that are those of its "catalogue" object.
#include <string>

#include "core/json/json_readers.h"
#include "core/replies/service_readers.h"
#include "fuzz_support.h"

using namespace velmora;

namespace {

constexpr Date kNow = 760'000'000;  // early 2025, in seconds since 2001

bool sameSession(const ProviderSession& a, const ProviderSession& b) {
  return a.accountID == b.accountID && a.sourceVersion == b.sourceVersion && a.origin == b.origin &&
         a.username == b.username && a.password == b.password && a.expiresAt == b.expiresAt &&
         a.excludedLiveIDs == b.excludedLiveIDs && a.policyRevision == b.policyRevision &&
         a.includesAdult == b.includesAdult;
}

bool isSourceVersion(std::string_view text) {
  if (text.empty() || text.size() > 128) return false;
  for (const char c : text) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

void checkSession(simdjson::dom::object reply, const ProviderSession& session) {
  FUZZ_CHECK(!session.accountID.empty());
  FUZZ_CHECK(session.accountID.find(':') == std::string::npos);
  FUZZ_CHECK(isSourceVersion(session.sourceVersion));
  FUZZ_CHECK(!session.username.empty() && !session.password.empty());
  FUZZ_CHECK(isAllowedProviderOrigin(session.origin));
  FUZZ_CHECK(!session.includesAdult || session.origin == builtInPanelOrigin());
  FUZZ_CHECK(session.expiresAt > kNow);
  for (const std::string& id : session.excludedLiveIDs) FUZZ_CHECK(isPanelIdentifierText(id));
  if (session.policyRevision) {
    FUZZ_CHECK(session.policyRevision->size() == 64);
    for (const char c : *session.policyRevision) {
      FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    }
  } else {
    FUZZ_CHECK(session.excludedLiveIDs.empty());
  }

  for (const Date earlier : {kNow - 1, Date{-1e9}}) {
    std::optional<ProviderSession> again;
    FUZZ_CHECK(fuzzing::refusedOnlyAs(
        {VelmoraError::invalidData}, [&] { again.emplace(parseProviderSession(reply, earlier)); }));
    FUZZ_CHECK(sameSession(*again, session));
  }
}

void checkOffer(simdjson::dom::object reply, const WelcomeOffer& offer) {
  const bool open = offer.state == "pending" || offer.state == "dismissed";
  const bool closed = offer.state == "not_eligible" || offer.state == "redeemed";
  FUZZ_CHECK(open || closed);
  FUZZ_CHECK(offer.eligible == open);
  const JSONField catalogueField = field(reply, "catalogue");
  std::optional<simdjson::dom::object> catalogue;
  simdjson::dom::object object;
  if (catalogueField && catalogueField->get_object().get(object) == simdjson::SUCCESS) {
    catalogue = object;
  }
  const std::pair<std::string_view, std::int64_t> counts[] = {
      {"movies", offer.movies}, {"live", offer.live}, {"series", offer.series}};
  for (const auto& [key, count] : counts) {
    FUZZ_CHECK(count >= 0 && count <= 1'000'000);
    FUZZ_CHECK(welcomeCatalogueCount(key, catalogue) == count);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<JSONObjectReply> reply;
  if (!fuzzing::refusedOnlyAs({VelmoraError::invalidData, VelmoraError::limit},
                              [&] { reply.emplace(jsonObject(fuzzing::bytesOf(data, size))); })) {
    return 0;
  }
  std::optional<ProviderSession> session;
  if (fuzzing::refusedOnlyAs({VelmoraError::invalidData},
                             [&] { session.emplace(parseProviderSession(reply->object, kNow)); })) {
    checkSession(reply->object, *session);
  }
  std::optional<WelcomeOffer> offer;
  if (fuzzing::refusedOnlyAs({VelmoraError::invalidData},
                             [&] { offer.emplace(parseWelcomeOffer(reply->object)); })) {
    checkOffer(reply->object, *offer);
  }
  return 0;
}
