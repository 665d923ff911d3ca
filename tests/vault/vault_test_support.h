#pragma once

#include <ostream>
#include <string>

#include "core/platform/secret_store.h"
#include "core/storage/stored_session.h"

namespace velmora {

inline StoredSession sampleSession(std::string suffix = "1") {
  return StoredSession{"access-" + suffix, "refresh-" + suffix, "account-" + suffix, "X" + suffix};
}

// Test tokens only; failure messages name the account, which is enough to tell sessions apart.
inline void PrintTo(const StoredSession& session, std::ostream* os) {
  *os << "StoredSession(" << session.accountID << ")";
}

inline void PrintTo(SecretStatus status, std::ostream* os) {
  *os << toString(status);
}

}  // namespace velmora
