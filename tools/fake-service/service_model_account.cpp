// The account's status ("/me"), its welcome offer and choice, and its provider session.
#include "tools/fake-service/model_json.h"
#include "tools/fake-service/service_model.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <stdexcept>

namespace velmora::fake {

namespace {

using model_json::errorReply;
using model_json::jsonReply;
using model_json::text;
using nlohmann::json;

// Serves both as the campaign name and as the id of both offers, so an id alone can't tell the
// offers apart; "users" and "packageSlug" do.
constexpr const char* kCampaign = "welcome-monthly-50-v1";

// Converts to UTC before formatting, so the text ends in "Z" whatever time zone the value was held
// in.
std::string isoText(const QDateTime& moment) {
  return text(moment.toUTC().toString(Qt::ISODateWithMs));
}

// Shared by the read and the choice replies, so both describe an offer in the same shape. An offer
// that isn't eligible still gets "offers", as an empty array, but no "catalogue".
json welcomeOfferJSON(const WelcomeOfferState& offer) {
  json offers = json::array();
  if (offer.eligible) {
    // Amounts are in minor units: 12'500 is 125.00, half of the regular 25'000. The two-user offer
    // below halves 39'900 to 19'950 in the same way.
    offers.push_back({{"id", kCampaign},
                      {"users", 1},
                      {"currency", "try"},
                      {"durationMonths", 1},
                      {"amountMinor", 12'500},
                      {"regularAmountMinor", 25'000},
                      {"packageSlug", "1-ay"}});
    offers.push_back({{"id", kCampaign},
                      {"users", 2},
                      {"currency", "try"},
                      {"durationMonths", 1},
                      {"amountMinor", 19'950},
                      {"regularAmountMinor", 39'900},
                      {"packageSlug", "1-ay-2-kullanici"}});
  }
  json reply = {{"campaign", kCampaign},
                {"eligible", offer.eligible},
                {"state", text(offer.state)},
                {"offers", offers}};
  if (offer.eligible) {
    reply["catalogue"] = {{"movies", offer.movies}, {"live", offer.live}, {"series", offer.series}};
  }
  return reply;
}

}  // namespace

QDateTime farFuture() {
  return QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC);
}

// Meets the eligible and "pending" conditions that welcomeChoice tests; recordsChoice keeps its
// default, so a caller that depends on it must set it.
WelcomeOfferState WelcomeOfferState::pending() {
  WelcomeOfferState offer;
  offer.eligible = true;
  offer.state = QStringLiteral("pending");
  offer.movies = 1200;
  offer.live = 300;
  offer.series = 150;
  return offer;
}

// ---- Calls ----------------------------------------------------------------------------------

// "GET /me": {"user": {...}, "trialCountdown": ...}.
ScriptedReply ServiceModel::me(const Call& call) {
  const Account& account = call.account;
  const AccountStatus& status = account.status;
  json user = {{"id", text(account.id)},
               {"codeSuffix", text(status.codeSuffix.value_or(account.code))},
               {"hasAssignedLink", status.hasAssignedLink},
               {"hasActiveSubscription", status.hasActiveSubscription},
               {"status", text(status.status)}};
  if (status.packageTitle) {
    json package = {{"title", text(*status.packageTitle)}};
    // An invalid date leaves "endsAt" out, so a package can be reported with a title alone.
    if (status.packageEndsAt.isValid()) package["endsAt"] = isoText(status.packageEndsAt);
    user["activePackage"] = package;
  }
  json reply = {{"user", user}};
  if (!status.trialCountdown.isEmpty()) {
    // This parse throws on malformed text; setAccountStatus refuses such text before storing it.
    reply["trialCountdown"] = json::parse(status.trialCountdown.toStdString());
  }
  return jsonReply(reply);
}

ScriptedReply ServiceModel::welcomeOfferReply(const Call& call) {
  return jsonReply(welcomeOfferJSON(call.account.welcome));
}

// "POST /me/welcome-offer/choice" {"choice": "monthly" | "trial"}: the offer as it stands after.
ScriptedReply ServiceModel::welcomeChoice(const Call& call) {
  // With exceptions turned off, malformed JSON gives a discarded value, which fails the is_object
  // test below and ends as a 400. The end pointer bounds the read by the body's size.
  const json body =
      json::parse(call.request.body.constData(),
                  call.request.body.constData() + call.request.body.size(), nullptr, false);
  // The order matters: contains must pass before the const lookup, which may not be used with an
  // absent key. The size test refuses extra members, so {"choice": "trial", "x": 1} is a 400.
  if (!body.is_object() || body.size() != 1 || !body.contains("choice") ||
      !body["choice"].is_string()) {
    return errorReply(400, "invalid_request");
  }
  const std::string choice = body["choice"].get<std::string>();
  if (choice != "monthly" && choice != "trial") return errorReply(400, "invalid_choice");
  Account& account = call.account;
  // Each valid choice is logged, even when the offer doesn't change: sending "trial" twice leaves
  // two entries for welcomeChoices.
  account.welcomeChoices.append(QString::fromStdString(choice));
  // Either choice dismisses the offer, but only from "pending" and only when recordsChoice is set.
  // Eligibility stays true, so the reply then says "dismissed" and still lists both offers.
  if (account.welcome.recordsChoice && account.welcome.eligible &&
      account.welcome.state == u"pending") {
    account.welcome.state = QStringLiteral("dismissed");
  }
  return jsonReply(welcomeOfferJSON(account.welcome));
}

ScriptedReply ServiceModel::providerSession(const Call& call) {
  const Account& account = call.account;
  if (!account.grant) return errorReply(403, "no_provider_session");
  const ProviderGrant& grant = *account.grant;
  // A grant without an account id of its own answers with the id of the calling account.
  json reply = {{"accountId", text(grant.accountID.isEmpty() ? account.id : grant.accountID)},
                {"sourceVersion", text(grant.sourceVersion)},
                {"username", text(grant.username)},
                {"password", text(grant.password)},
                {"providerOrigin", text(grant.origin)},
                {"moviePolicy", text(grant.moviePolicy)},
                {"expiresAt", isoText(grant.expiresAt)}};
  // The revision decides whether "livePolicy" appears: excluded ids without one are not sent,
  // while a revision without ids gives an empty "excludedIds".
  if (grant.liveRevision) {
    json excluded = json::array();
    for (const QString& id : grant.excludedLiveIDs) excluded.push_back(text(id));
    reply["livePolicy"] = {{"revision", text(*grant.liveRevision)}, {"excludedIds", excluded}};
  }
  return jsonReply(reply);
}

// ---- Settings -------------------------------------------------------------------------------

ServiceModel::Account& ServiceModel::knownAccount(const QString& accountID) {
  const auto found = accounts_.find(accountID);
  // Throwing here keeps a mistyped id from creating an account. The lookup takes no lock itself;
  // the setters and getters below hold it before calling and while they use the reference.
  if (found == accounts_.end()) throw std::invalid_argument("unknown account");
  return found->second;
}

const ServiceModel::Account& ServiceModel::knownAccount(const QString& accountID) const {
  const auto found = accounts_.find(accountID);
  if (found == accounts_.end()) throw std::invalid_argument("unknown account");
  return found->second;
}

void ServiceModel::setAccountStatus(const QString& accountID, AccountStatus status) {
  // Checked before the lock and the assignment, so refused text leaves the old status in place.
  // Empty text passes and means no countdown.
  if (!status.trialCountdown.isEmpty() &&
      !json::accept(status.trialCountdown.begin(), status.trialCountdown.end())) {
    throw std::invalid_argument("trial countdown is not JSON");
  }
  const auto lock = lockState();
  knownAccount(accountID).status = std::move(status);
}

// Returns a copy made while the lock is held, so later changes to the account don't reach the
// caller.
AccountStatus ServiceModel::accountStatus(const QString& accountID) const {
  const auto lock = lockState();
  return knownAccount(accountID).status;
}

// Passing nullopt removes the grant, after which providerSession answers 403.
void ServiceModel::setProviderGrant(const QString& accountID, std::optional<ProviderGrant> grant) {
  const auto lock = lockState();
  knownAccount(accountID).grant = std::move(grant);
}

std::optional<ProviderGrant> ServiceModel::providerGrant(const QString& accountID) const {
  const auto lock = lockState();
  return knownAccount(accountID).grant;
}

// Replaces the offer alone; choices logged earlier stay in welcomeChoices.
void ServiceModel::setWelcomeOffer(const QString& accountID, WelcomeOfferState offer) {
  const auto lock = lockState();
  knownAccount(accountID).welcome = std::move(offer);
}

WelcomeOfferState ServiceModel::welcomeOffer(const QString& accountID) const {
  const auto lock = lockState();
  return knownAccount(accountID).welcome;
}

QStringList ServiceModel::welcomeChoices(const QString& accountID) const {
  const auto lock = lockState();
  return knownAccount(accountID).welcomeChoices;
}

}  // namespace velmora::fake
