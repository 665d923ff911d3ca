#pragma once

namespace velmora::bench {

// Resident memory of this process in KiB (VmRSS), or -1 when /proc cannot tell.
long residentKiB();

}  // namespace velmora::bench
