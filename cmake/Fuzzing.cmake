# The libFuzzer build (VELMORA_FUZZ=ON, clang only): a configuration of its own, never mixed
# with the normal build. Everything compiled here gets libFuzzer's coverage hooks and the
# address and undefined-behaviour checks; only the targets under tests/fuzz link libFuzzer's
# main, so the core library and its tests still link as ordinary programs.
if(NOT VELMORA_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELMORA_FUZZ needs clang (CC=clang CXX=clang++)")
endif()
if(VELMORA_SANITIZE)
  message(FATAL_ERROR "VELMORA_FUZZ already builds with the sanitizers; leave VELMORA_SANITIZE off")
endif()
# clang 14 cannot assemble coroutines that carry both the coverage hooks and the function-type
# check's prologue data ("Cannot represent a difference across sections"), so that one check of
# the undefined-behaviour set is left out.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
