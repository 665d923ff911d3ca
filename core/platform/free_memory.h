#pragma once

namespace velmora {

// Hands the allocator's free pages back to the system now, after a large transient load (a
// catalogue's parse tree and temporaries), so resident memory drops to what is still held.
// jemalloc, when the program is linked with it, purges every arena; otherwise glibc trims.
void releaseFreeMemory() noexcept;

}  // namespace velmora
