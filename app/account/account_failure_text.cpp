/*
 * Rethrows the stored exception to learn its type: an AccountEditError gives its own message,
 * while anything else, null included, goes to userMessage.
 */
#include "app/account/account_failure_text.h"

#include "app/state/user_message.h"
#include "core/model/account_edit_error.h"

namespace velmora {

QString accountFailureText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const AccountEditError& edit) {
    return QString::fromStdString(edit.message());
  } catch (...) {
  }
  return QString::fromStdString(userMessage(error));
}

}  // namespace velmora
