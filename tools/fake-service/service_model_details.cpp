// The account's contact data, viewer profiles and first password ("/me/account-details",
// "/me/viewer-profiles/<id>", "/me/account-password").
#include "tools/fake-service/model_json.h"
#include "tools/fake-service/service_model.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace velmora::fake {

namespace {

using model_json::bodyOf;
using model_json::errorReply;
using model_json::jsonReply;
using model_json::kLongestPassword;
using model_json::kShortestPassword;
using model_json::text;
using model_json::textMember;
using nlohmann::json;

// The reads and writes of this file all answer with this one shape, so after an accepted change
// the client gets the whole contact back and not just the part it sent.
json detailsJSON(const AccountContact& contact) {
  json profiles = json::array();
  for (const ViewerProfileRecord& profile : contact.profiles) {
    profiles.push_back({{"id", text(profile.id)}, {"name", text(profile.name)}});
  }
  json reply = {{"firstName", text(contact.firstName)},
                {"lastName", text(contact.lastName)},
                {"email", text(contact.email)},
                {"phone", text(contact.phone)},
                {"profiles", profiles}};
  // An unset flag leaves the key out altogether, so a client can meet three cases: absent, true
  // and false.
  if (contact.canSetPassword) reply["canSetPassword"] = *contact.canSetPassword;
  return reply;
}

}  // namespace

// "GET /me/account-details".
ScriptedReply ServiceModel::accountDetailsReply(const Call& call) {
  return jsonReply(detailsJSON(call.account.contact));
}

// "PUT /me/account-details" {"firstName", "lastName", "phone"}, all text.
ScriptedReply ServiceModel::updateAccountDetails(const Call& call) {
  const json body = bodyOf(call.request);
  const auto first = textMember(body, "firstName");
  const auto last = textMember(body, "lastName");
  const auto phone = textMember(body, "phone");
  // Everything is checked before the first assignment, so a refused PUT leaves the contact as it
  // was. The phone only has to be text: "" clears it, while a first name of "  " is refused.
  if (!first || !last || !phone || first->trimmed().isEmpty() || last->trimmed().isEmpty()) {
    return errorReply(400, "invalid_contact");
  }
  AccountContact& contact = call.account.contact;
  // Trimming serves the check alone; the names are stored as they were sent.
  contact.firstName = *first;
  contact.lastName = *last;
  contact.phone = *phone;
  return jsonReply(detailsJSON(contact));
}

// "POST /me/account-password" {"password"}: only for an account that has none yet.
ScriptedReply ServiceModel::setAccountPassword(const Call& call) {
  AccountContact& contact = call.account.contact;
  // An unset flag differs from true as well, so it is refused like false.
  if (contact.canSetPassword != true) return errorReply(409, "password_unavailable");
  const auto password = textMember(bodyOf(call.request), "password");
  if (!password || password->size() < kShortestPassword || password->size() > kLongestPassword) {
    return errorReply(400, "invalid_password");
  }
  call.account.password = *password;
  // Closes the way just used: a second POST gets the 409 above.
  contact.canSetPassword = false;
  return jsonReply(detailsJSON(contact));
}

// "PUT /me/viewer-profiles/<UUID>" {"name"}: creates the profile or renames it. Names are
// unique within the account, without letter case.
ScriptedReply ServiceModel::saveViewerProfile(const Call& call) {
  // Field 0 is the empty text before the leading slash, so field 3 is the id and whatever follows
  // it. Upper case gives each id one spelling, which the plain comparisons below rely on.
  const QString id = call.request.path.section(u'/', 3).toUpper();
  // The length rules out the braced form of 38 characters, which the parser would accept.
  if (id.size() != 36 || QUuid::fromString(id).isNull()) return errorReply(404, "unknown_profile");
  const auto name = textMember(bodyOf(call.request), "name");
  if (!name || name->trimmed().isEmpty()) return errorReply(400, "invalid_name");
  QList<ViewerProfileRecord>& profiles = call.account.contact.profiles;
  const bool taken = std::any_of(profiles.begin(), profiles.end(), [&](const auto& profile) {
    // The profile being saved is left out, so "Ada" can be renamed to "ADA" without clashing with
    // itself.
    return profile.id != id && profile.name.compare(*name, Qt::CaseInsensitive) == 0;
  });
  if (taken) return errorReply(409, "duplicate_profile");
  const auto existing = std::find_if(profiles.begin(), profiles.end(),
                                     [&](const auto& profile) { return profile.id == id; });
  if (existing != profiles.end()) {
    existing->name = *name;
  } else {
    profiles.append({id, *name});
  }
  return jsonReply(detailsJSON(call.account.contact));
}

void ServiceModel::setAccountContact(const QString& accountID, AccountContact contact) {
  // The test access takes the lock itself, and an unknown account throws here instead of being
  // created.
  const auto lock = lockState();
  if (!accounts_.contains(accountID)) throw std::invalid_argument("unknown account");
  // Replaces the whole contact, viewer profiles and canSetPassword included. The password is a
  // separate member of the account and stays.
  accounts_.at(accountID).contact = std::move(contact);
}

AccountContact ServiceModel::accountContact(const QString& accountID) const {
  const auto lock = lockState();
  if (!accounts_.contains(accountID)) throw std::invalid_argument("unknown account");
  // The copy is made while the lock is still held, so later requests do not change what the caller
  // got.
  return accounts_.at(accountID).contact;
}

QString ServiceModel::accountPassword(const QString& accountID) const {
  const auto lock = lockState();
  if (!accounts_.contains(accountID)) throw std::invalid_argument("unknown account");
  return accounts_.at(accountID).password;
}

}  // namespace velmora::fake
