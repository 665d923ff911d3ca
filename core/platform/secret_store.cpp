/*
 * Names each status by its enumerator; a value outside the enum gives "unknown". The views point
 * at string literals, so they never dangle.
 */
#include "core/platform/secret_store.h"

namespace velmora {

std::string_view toString(SecretStatus status) {
  switch (status) {
    case SecretStatus::success: return "success";
    case SecretStatus::itemNotFound: return "itemNotFound";
    case SecretStatus::interactionNotAllowed: return "interactionNotAllowed";
    case SecretStatus::unavailable: return "unavailable";
    case SecretStatus::failure: return "failure";
  }
  return "unknown";
}

}  // namespace velmora
