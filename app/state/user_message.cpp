/*
 * Chooses the user's text for a failure by the exception's dynamic type; the exception_ptr form
 * unwraps its content and passes it on.
 */
#include "app/state/user_message.h"

#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"

namespace velmora {

std::string userMessage(const std::exception& error) {
  // The e-mail cases first: they are the more specific texts.
  if (const auto* email = dynamic_cast<const EmailLoginError*>(&error)) return email->message();
  if (const auto* general = dynamic_cast<const VelmoraError*>(&error)) return general->message();
  return kGeneralFailureMessage;
}

std::string userMessage(const std::exception_ptr& error) {
  if (!error) return kGeneralFailureMessage;
  try {
    // Only a rethrow exposes the stored exception; catching it by reference keeps its derived type
    // for the casts above.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return userMessage(e);
  } catch (...) {
    return kGeneralFailureMessage;
  }
}

}  // namespace velmora
