#pragma once

#include <QByteArray>

#include <cstdint>

namespace velmora {

// The outcome of one HTTP exchange that produced a response. Status codes are not interpreted
// here: 3xx, 4xx and 5xx replies are results like any other, and callers map them.
struct HTTPResult {
  QByteArray data;          // the whole body as received, after content decoding
  std::int64_t status = 0;  // never 0 in a returned result
};

}  // namespace velmora
