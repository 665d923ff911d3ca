// The account screen's calls: contact data, viewer profiles, the first password, and the
// choice of the active viewer on this computer.
#include <utility>

#include "core/json/json_coding.h"
#include "core/model/velmora_error.h"
#include "core/repository/repository_actor.h"

namespace velmora {

// Common path of the account calls below: sends the request through authorizedJSON() and decodes
// the root of the reply. Only decoding sits inside the try, so errors from the request itself
// reach the caller unchanged. Parameters are taken by value because a coroutine keeps its own
// copies across suspension, whereas references could dangle.
QCoro::Task<AccountDetails> SessionArea::accountDetailsCall(std::string path, std::string method,
                                                            std::optional<nlohmann::json> body,
                                                            std::stop_token stop) {
  const JSONObjectReply reply =
      co_await authorizedJSON(std::move(path), std::move(method), std::move(body), std::nullopt,
                              std::nullopt, std::move(stop));
  try {
    co_return decodeJSON<AccountDetails>(reply.document.root());
  } catch (const JSONDecodingError&) {
    // The screens show our own texts, never a decoder's.
    throw VelmoraError(VelmoraError::invalidData);
  }
}

QCoro::Task<AccountDetails> SessionArea::setInitialPassword(std::string password,
                                                            std::stop_token stop) {
  nlohmann::json body = {{"password", std::move(password)}};
  co_return co_await accountDetailsCall("/me/account-password", "POST", std::move(body),
                                        std::move(stop));
}

QCoro::Task<AccountDetails> SessionArea::accountDetails(std::stop_token stop) {
  co_return co_await accountDetailsCall("/me/account-details", "GET", std::nullopt,
                                        std::move(stop));
}

// All three fields are sent on every call, so an empty string goes out as an empty value and is
// not left out of the body.
QCoro::Task<AccountDetails> SessionArea::updateContact(std::string firstName, std::string lastName,
                                                       std::string phone, std::stop_token stop) {
  nlohmann::json body = {{"firstName", std::move(firstName)},
                         {"lastName", std::move(lastName)},
                         {"phone", std::move(phone)}};
  co_return co_await accountDetailsCall("/me/account-details", "PUT", std::move(body),
                                        std::move(stop));
}

// The profile is chosen by the path and the body holds only the name. The identifier is written
// with upperString(), the same form selectViewer() stores.
QCoro::Task<AccountDetails> SessionArea::saveViewer(UUID id, std::string name,
                                                    std::stop_token stop) {
  nlohmann::json body = {{"name", std::move(name)}};
  co_return co_await accountDetailsCall("/me/viewer-profiles/" + id.upperString(), "PUT",
                                        std::move(body), std::move(stop));
}

// Makes `viewer` the active one, or clears the choice when it is empty. Must run on the executor,
// since it changes the shared fields directly. The account is checked before anything changes, so
// a choice made for an account that is no longer in session throws staleSource and leaves both
// memory and the stored default as they were.
void SessionArea::selectViewer(std::optional<UUID> viewer, std::string_view accountID) {
  assertOnExecutor();
  Fields& s = fields_;
  if (!s.session || s.session->accountID != accountID) {
    throw VelmoraError(VelmoraError::staleSource);
  }
  // Repeating the current choice, including empty after empty, neither writes the default nor
  // notifies the library.
  if (s.viewerID == viewer) return;
  s.viewerID = viewer;
  // The account ID is part of the key, so each account keeps its own choice: account "a1" uses
  // "active-viewer.a1".
  const std::string key = "active-viewer." + std::string(accountID);
  if (viewer) {
    configuration_.defaults->setString(key, viewer->upperString());
  } else {
    configuration_.defaults->remove(key);
  }
  // Comes last, so the library is told only after the field and the stored default both hold the
  // new choice.
  library_.viewerChanged();
}

}  // namespace velmora
