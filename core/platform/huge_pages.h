#pragma once

#include <cstddef>

namespace velmora {

// Asks the kernel for huge pages over the whole pages of [begin, begin + bytes), before they are
// first written: a whole catalogue's tree, item list or file content otherwise costs thousands
// of page faults. Only advice: without transparent huge pages nothing changes.
void adviseHugePages(const void* begin, std::size_t bytes) noexcept;

}  // namespace velmora
