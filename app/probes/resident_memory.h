#pragma once

namespace velmora {

// Resident memory of this process in KiB, from /proc; -1 when it cannot be read.
long residentKiB();

}  // namespace velmora
