#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Byte-level gate in front of the JSON parser for every text that comes from outside. It
// refuses structure that is out of bounds before any parsing work is spent: closing brackets
// without an opening one, brackets left open, strings that never end, nesting deeper than
// 64 levels and, on request, an object that names the same key twice. It is not a parser:
// the grammar between the brackets (and whether "[" is closed by "]" or "}") is left to the
// parser that runs next. Pure and stateless; safe from any thread.
namespace velmora::StrictJSON {

// The deepest nesting that passes.
inline constexpr std::size_t kMaximumDepth = 64;

// Returns when the text passes; throws VelmoraError(invalidData) when it does not, and never
// anything else. With `rejectDuplicateKeys`, keys are compared per object after JSON
// unescaping and NFC normalisation, so "\u0061" and "a" are the same key.
void validate(std::string_view bytes, bool rejectDuplicateKeys);

// The block scan uses 32-byte vector loads where the processor has them. Tests pin the
// portable form too, to hold both against the same reference.
void usePortableBlockScan(bool portable);

// A plain copy of the bytes (empty in, empty out), for callers that check bytes themselves.
std::vector<std::uint8_t> byteArray(std::string_view bytes);

}  // namespace velmora::StrictJSON
