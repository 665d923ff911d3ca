# velmora_allocator: the memory allocator the application, its tests and its benchmarks run on.
# jemalloc keeps a catalogue load's resident memory close to what it holds: glibc leaves the
# free fragments of the parse trees and the worker threads' temporaries in its per-thread
# arenas, where no trim can hand them back. Sanitizer and fuzzing builds keep the allocator the
# sanitizers replace.
option(VELMORA_JEMALLOC "Link jemalloc as the allocator (not in sanitizer or fuzzing builds)" ON)
add_library(velmora_allocator INTERFACE)
if(VELMORA_JEMALLOC AND NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
  # Linked even though no symbol of it is named: malloc and free must resolve to it.
  target_link_libraries(velmora_allocator INTERFACE
    "-Wl,--push-state,--no-as-needed" PkgConfig::JEMALLOC "-Wl,--pop-state")
endif()
