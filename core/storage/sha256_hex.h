#pragma once

#include <string>
#include <string_view>

namespace velmora {

// SHA-256 of the UTF-8 bytes of `text` as 64 lower-case hexadecimal digits. Names cache entry
// files and keys the resume positions, so its output is persisted and must never change.
std::string sha256Hex(std::string_view text);

}  // namespace velmora
