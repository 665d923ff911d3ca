#pragma once

#include <ostream>

#include "core/platform/secret_store.h"

namespace velmora {

// Readable statuses in test failure messages.
inline void PrintTo(SecretStatus status, std::ostream* os) {
  *os << toString(status);
}

inline void PrintTo(const SecretReadResult& result, std::ostream* os) {
  *os << toString(result.status) << " (" << result.secret.size() << " bytes)";
}

}  // namespace velmora
