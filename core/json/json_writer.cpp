#include "core/json/json_writer.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/json/json_coding.h"

namespace velmora {

namespace {

// 0: written as it is; 1: a byte of a multi-byte sequence, written as it is once the whole
// text proved to be UTF-8; otherwise the letter after the backslash, 'u' for \u00xx.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> table{};
  for (int c = 0x80; c < 0x100; ++c) table[static_cast<std::size_t>(c)] = 1;
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = 'u';
  table['\b'] = 'b';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\f'] = 'f';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

// Whether any of the eight bytes of `word` is a control character, '"' or '\\' (exact as a
// whole, though not about which byte), and whether any is outside ASCII.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

constexpr bool needsEscape(std::uint64_t word) {
  const std::uint64_t control = (word - 0x20 * kOnes) & ~word;
  const std::uint64_t quote = word ^ (static_cast<std::uint64_t>('"') * kOnes);
  const std::uint64_t backslash = word ^ (static_cast<std::uint64_t>('\\') * kOnes);
  return ((control | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash)) &
          kHighBits) != 0;
}

// The plain bytes before the first that needs escaping; `high` collects the bits that tell
// whether any byte scanned lies outside ASCII.
std::size_t plainPrefix(std::string_view text, std::uint64_t& high) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (needsEscape(word)) break;
    high |= word;
  }
  for (; p != end; ++p) {
    const char escape = kEscapes[static_cast<unsigned char>(*p)];
    if (escape == 1) {
      high |= kHighBits;
    } else if (escape != 0) {
      break;
    }
  }
  return static_cast<std::size_t>(p - begin);
}

void checkUTF8(std::string_view text, std::uint64_t high) {
  // Plain ASCII is UTF-8; only other texts pay for the check.
  if ((high & kHighBits) != 0 && !simdjson::validate_utf8(text.data(), text.size())) {
    throw JSONEncodingError("JSON encoding: text is not valid UTF-8");
  }
}

// The quoted text after `prefix` and before `suffix` (single characters, 0 for none). Short
// texts without escapes, nearly all of them, are scanned and copied a word at a time into a
// buffer that goes in with a single append (a variable-length memcpy of a few bytes costs more
// than the whole scan).
void appendQuoted(std::string& out, char prefix, std::string_view text, char suffix) {
  constexpr std::size_t kShort = 96;
  if (text.size() <= kShort) {
    char buffer[kShort + 4];
    std::size_t n = 0;
    if (prefix != 0) buffer[n++] = prefix;
    buffer[n++] = '"';
    std::uint64_t high = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    bool plain = true;
    for (; end - p >= 8; p += 8, n += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      if (needsEscape(word)) {
        plain = false;
        break;
      }
      high |= word;
      std::memcpy(buffer + n, &word, sizeof word);
    }
    for (; plain && p != end; ++p) {
      const char escape = kEscapes[static_cast<unsigned char>(*p)];
      if (escape > 1) plain = false;
      if (escape == 1) high |= kHighBits;
      buffer[n++] = *p;
    }
    if (plain) {
      checkUTF8(text, high);
      buffer[n++] = '"';
      if (suffix != 0) buffer[n++] = suffix;
      out.append(buffer, n);
      return;
    }
  }
  if (prefix != 0) out.push_back(prefix);
  appendJSONString(out, text);
  if (suffix != 0) out.push_back(suffix);
}

}  // namespace

void appendJSONString(std::string& out, std::string_view text) {
  std::uint64_t high = 0;
  out.push_back('"');
  std::string_view rest = text;
  while (true) {
    const std::size_t plain = plainPrefix(rest, high);
    out.append(rest.data(), plain);
    if (plain == rest.size()) break;
    const auto c = static_cast<unsigned char>(rest[plain]);
    const char escape = kEscapes[c];
    if (escape == 'u') {
      static constexpr char kHex[] = "0123456789abcdef";
      const char sequence[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(sequence, sizeof sequence);
    } else {
      const char sequence[2] = {'\\', escape};
      out.append(sequence, sizeof sequence);
    }
    rest.remove_prefix(plain + 1);
  }
  checkUTF8(text, high);
  out.push_back('"');
}

void JSONWriter::beginObject() {
  separate();
  out_.push_back('{');
  first_ = true;
}

void JSONWriter::endObject() {
  out_.push_back('}');
  first_ = false;
}

void JSONWriter::beginArray() {
  separate();
  out_.push_back('[');
  first_ = true;
}

void JSONWriter::endArray() {
  out_.push_back(']');
  first_ = false;
}

void JSONWriter::key(std::string_view name) {
  appendQuoted(out_, first_ ? 0 : ',', name, ':');
  first_ = true;
}

void JSONWriter::string(std::string_view text) {
  appendQuoted(out_, first_ ? 0 : ',', text, 0);
  first_ = false;
}

void JSONWriter::integer(std::int64_t value) {
  char buffer[24];
  char* begin = buffer;
  if (!first_) *begin++ = ',';
  first_ = false;
  const auto result = std::to_chars(begin, buffer + sizeof buffer, value);
  out_.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void JSONWriter::number(double value) {
  if (!std::isfinite(value)) throw JSONEncodingError("JSON encoding: number is not finite");
  separate();
  // nlohmann's own conversion (Grisu2, ".0" for whole numbers), so the digits are the ones its
  // dump() writes; its serialiser uses a buffer of this size.
  std::array<char, 64> buffer;
  const char* const end =
      nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out_.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

void JSONWriter::boolean(bool value) {
  separate();
  if (value) {
    out_.append("true", 4);
  } else {
    out_.append("false", 5);
  }
}

void JSONWriter::null() {
  separate();
  out_.append("null", 4);
}

void JSONWriter::raw(std::string_view json) {
  separate();
  out_.append(json);
}

}  // namespace velmora
