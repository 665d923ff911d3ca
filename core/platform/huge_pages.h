#pragma once

#include <cstddef>

namespace velmora {

// Asks the kernel for huge pages over the whole pages of [begin, begin + bytes), before they are
// first written: a whole catalogue's tree, item list or file content otherwise costs thousands
// of page faults. Only advice: without transparent huge pages nothing changes.
void adviseHugePages(const void* begin, std::size_t bytes) noexcept;

// Faults in the whole pages of [begin, begin + bytes) for writing, as a first write would, but
// with the kernel's zeroing of fresh pages spread over the cores: a list that is then filled
// on one thread finds its pages mapped. Contents are unchanged. Only a hint: where the kernel
// cannot, the first writes fault as before.
void populateForWriting(const void* begin, std::size_t bytes) noexcept;

}  // namespace velmora
