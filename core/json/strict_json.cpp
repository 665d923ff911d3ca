#include "core/json/strict_json.h"

#include <simdjson.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_WIDE_BLOCKS 1
#endif

#include "core/model/velmora_error.h"

namespace velmora::StrictJSON {
namespace {

[[noreturn]] void fail() {
  throw VelmoraError(VelmoraError::invalidData);
}

// ---------------------------------------------------------------------------------------------
// Block scan: 64 bytes at a time as bit masks, for texts checked without duplicate-key rejection
// (every reply of the service and the panel, up to 20 MiB). It treats every backslash as an
// escape, which matches the byte-by-byte rule only while backslashes stand inside strings; a
// block where one stands outside sends the whole text to the exact scan below instead. Up to
// that block both rules read the bytes identically, so a failure found earlier is genuine.

constexpr std::size_t kBlock = 64;

struct BlockMasks {
  std::uint64_t quote = 0;
  std::uint64_t backslash = 0;
  std::uint64_t open = 0;   // "{" or "["
  std::uint64_t close = 0;  // "}" or "]"
};

// "{" 0x7B and "[" 0x5B differ only in bit 0x20, as do "}" 0x7D and "]" 0x5D, and no other
// byte maps onto 0x7B or 0x7D when that bit is set.
constexpr unsigned char kCaseBit = 0x20;
constexpr unsigned char kFoldedOpen = 0x7B;
constexpr unsigned char kFoldedClose = 0x7D;

BlockMasks classify(const unsigned char* block) {
  BlockMasks m;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i caseBit = _mm_set1_epi8(static_cast<char>(kCaseBit));
  const __m128i open = _mm_set1_epi8(static_cast<char>(kFoldedOpen));
  const __m128i close = _mm_set1_epi8(static_cast<char>(kFoldedClose));
  const auto bits = [](__m128i v) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)) & 0xFFFFu);
  };
  for (unsigned i = 0; i < kBlock / 16; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    const __m128i folded = _mm_or_si128(x, caseBit);
    const unsigned shift = 16 * i;
    m.quote |= bits(_mm_cmpeq_epi8(x, quote)) << shift;
    m.backslash |= bits(_mm_cmpeq_epi8(x, backslash)) << shift;
    m.open |= bits(_mm_cmpeq_epi8(folded, open)) << shift;
    m.close |= bits(_mm_cmpeq_epi8(folded, close)) << shift;
  }
#else
  for (unsigned i = 0; i < kBlock; ++i) {
    const unsigned char c = block[i];
    const unsigned char folded = c | kCaseBit;
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c == '"') m.quote |= bit;
    if (c == '\\') m.backslash |= bit;
    if (folded == kFoldedOpen) m.open |= bit;
    if (folded == kFoldedClose) m.close |= bit;
  }
#endif
  return m;
}

#if defined(VELMORA_WIDE_BLOCKS)
// The same masks from two 32-byte loads, for processors with AVX2 (chosen at run time).
__attribute__((target("avx2,popcnt,bmi"))) BlockMasks classifyWide(const unsigned char* block) {
  const __m256i quote = _mm256_set1_epi8('"');
  const __m256i backslash = _mm256_set1_epi8('\\');
  const __m256i caseBit = _mm256_set1_epi8(static_cast<char>(kCaseBit));
  const __m256i open = _mm256_set1_epi8(static_cast<char>(kFoldedOpen));
  const __m256i close = _mm256_set1_epi8(static_cast<char>(kFoldedClose));
  const auto bits = [](__m256i v) __attribute__((target("avx2"))) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(v)));
  };
  BlockMasks m;
  for (unsigned i = 0; i < kBlock / 32; ++i) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * i));
    const __m256i folded = _mm256_or_si256(x, caseBit);
    const unsigned shift = 32 * i;
    m.quote |= bits(_mm256_cmpeq_epi8(x, quote)) << shift;
    m.backslash |= bits(_mm256_cmpeq_epi8(x, backslash)) << shift;
    m.open |= bits(_mm256_cmpeq_epi8(folded, open)) << shift;
    m.close |= bits(_mm256_cmpeq_epi8(folded, close)) << shift;
  }
  return m;
}
#endif

// The bytes that follow an odd run of backslashes. `carry` says whether the block's first
// byte is escaped by a run that ended the previous block, and is updated for the next one.
std::uint64_t escapedBytes(std::uint64_t backslash, std::uint64_t& carry) {
  constexpr std::uint64_t evenBits = 0x5555555555555555ULL;
  backslash &= ~carry;
  const std::uint64_t followsEscape = (backslash << 1) | carry;
  const std::uint64_t oddStarts = backslash & ~evenBits & ~followsEscape;
  std::uint64_t evenStartSequences = 0;
  carry = __builtin_add_overflow(oddStarts, backslash, &evenStartSequences) ? 1 : 0;
  const std::uint64_t invert = evenStartSequences << 1;
  return (evenBits ^ invert) & followsEscape;
}

// Bit i becomes the parity of bits 0…i: set from an opening quote up to, not including, its
// closing quote.
std::uint64_t prefixXor(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

// False when the text needs the exact scan; throws when the text fails. Inlined into each
// caller, so the wide form is compiled for AVX2 throughout.
template <BlockMasks (*classify)(const unsigned char*)>
[[gnu::always_inline]] inline bool scanBlocksWith(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::uint64_t escapeCarry = 0;
  std::uint64_t inStringCarry = 0;  // all ones while a string runs over a block boundary
  std::size_t depth = 0;
  std::array<unsigned char, kBlock> tail;

  for (std::size_t position = 0; position < size; position += kBlock) {
    const unsigned char* block = data + position;
    if (size - position < kBlock) {
      // White space pads the last block: it means nothing outside a string and ends none.
      tail.fill(' ');
      std::memcpy(tail.data(), block, size - position);
      block = tail.data();
    }
    const BlockMasks m = classify(block);
    std::uint64_t escaped = 0;
    if ((m.backslash | escapeCarry) != 0) escaped = escapedBytes(m.backslash, escapeCarry);
    const std::uint64_t inString = prefixXor(m.quote & ~escaped) ^ inStringCarry;
    inStringCarry = (inString >> 63) != 0 ? ~std::uint64_t{0} : 0;
    if ((m.backslash & ~inString) != 0) return false;

    const std::uint64_t open = m.open & ~inString;
    const std::uint64_t close = m.close & ~inString;
    const auto opens = static_cast<std::size_t>(std::popcount(open));
    const auto closes = static_cast<std::size_t>(std::popcount(close));
    if (depth >= closes && depth + opens <= kMaximumDepth) {
      depth = depth + opens - closes;  // no order of these brackets can break a bound
      continue;
    }
    for (std::uint64_t events = open | close; events != 0; events &= events - 1) {
      const std::uint64_t bit = events & (~events + 1);
      if ((open & bit) != 0) {
        if (++depth > kMaximumDepth) fail();
      } else {
        if (depth == 0) fail();
        --depth;
      }
    }
  }
  if (inStringCarry != 0 || depth != 0) fail();
  return true;
}

std::atomic<bool> portableBlocksOnly{false};

#if defined(VELMORA_WIDE_BLOCKS)
__attribute__((target("avx2,popcnt,bmi"))) bool scanWideBlocks(std::string_view bytes) {
  return scanBlocksWith<classifyWide>(bytes);
}
#endif

bool scanByBlocks(std::string_view bytes) {
#if defined(VELMORA_WIDE_BLOCKS)
  static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                           __builtin_cpu_supports("bmi");
  if (wide && !portableBlocksOnly.load(std::memory_order_relaxed)) return scanWideBlocks(bytes);
#endif
  return scanBlocksWith<classify>(bytes);
}

// ---------------------------------------------------------------------------------------------
// Exact scan: byte by byte outside strings, with a frame per open bracket. Used when keys are
// compared and for texts the block scan hands over.

constexpr std::array<bool, 256> kMeaningful = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : {'{', '}', '[', ']', ',', '"'}) table[c] = true;
  return table;
}();

const char* findQuoteOrBackslash(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (end - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash))));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  while (p < end && *p != '"' && *p != '\\') ++p;
  return p;
}

// The closing quote of a string whose body starts at `p`, or null when the text ends first.
const char* stringEnd(const char* p, const char* end) {
  for (;;) {
    p = findQuoteOrBackslash(p, end);
    if (p == end) return nullptr;
    if (*p == '"') return p;
    if (end - p < 2) return nullptr;  // a backslash as the last byte escapes nothing
    p += 2;
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at `i` (before `limit`), or a failure.
char32_t hex4(std::string_view text, std::size_t i, std::size_t limit) {
  if (limit < 4 || i > limit - 4) fail();
  char32_t value = 0;
  for (std::size_t k = i; k < i + 4; ++k) {
    const int digit = hexValue(text[k]);
    if (digit < 0) fail();
    value = (value << 4) | static_cast<char32_t>(digit);
  }
  return value;
}

void appendUTF8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Strict JSON string decoding of `quoted` (both quotes included): only the standard escapes,
// surrogates only in pairs, no raw control characters, well-formed UTF-8.
std::string decodeString(std::string_view quoted) {
  std::string out;
  out.reserve(quoted.size());
  const std::size_t last = quoted.size() - 1;  // the closing quote
  std::size_t i = 1;
  while (i < last) {
    const auto c = static_cast<unsigned char>(quoted[i]);
    if (c < 0x20) fail();
    if (c != '\\') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The closing quote is unescaped, so an escape never reaches it.
    const char escape = quoted[i + 1];
    i += 2;
    switch (escape) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        char32_t cp = hex4(quoted, i, last);
        i += 4;
        if (cp >= 0xDC00 && cp <= 0xDFFF) fail();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (i + 2 > last || quoted[i] != '\\' || quoted[i + 1] != 'u') fail();
          const char32_t low = hex4(quoted, i + 2, last);
          if (low < 0xDC00 || low > 0xDFFF) fail();
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          i += 6;
        }
        appendUTF8(out, cp);
        break;
      }
      default: fail();
    }
  }
  if (!simdjson::validate_utf8(out.data(), out.size())) fail();
  return out;
}

// Keys compare under canonical equivalence: the NFC form stands for all spellings.
std::string canonicalKey(std::string_view quoted) {
  std::string key = decodeString(quoted);
  bool ascii = true;
  for (const char c : key) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return key;
  if (key.size() > static_cast<std::size_t>(INT32_MAX)) fail();

  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) fail();
  const icu::StringPiece piece(key.data(), static_cast<int32_t>(key.size()));
  if (nfc->isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return key;
  status = U_ZERO_ERROR;
  std::string normalized;
  icu::StringByteSink<std::string> sink(&normalized, static_cast<int32_t>(key.size()));
  nfc->normalizeUTF8(0, piece, sink, nullptr, status);
  if (U_FAILURE(status)) fail();
  return normalized;
}

struct Frame {
  bool object = false;
  bool expectingKey = false;
  std::unordered_set<std::string> keys;
};

void scanExactly(std::string_view bytes, bool rejectDuplicateKeys) {
  std::vector<Frame> stack;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* p = begin;
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (!kMeaningful[c]) {
      ++p;
      continue;
    }
    switch (c) {
      case '{':
      case '[':
        stack.push_back(Frame{c == '{', c == '{', {}});
        if (stack.size() > kMaximumDepth) fail();
        ++p;
        break;
      case '}':
      case ']':
        if (stack.empty()) fail();
        stack.pop_back();
        ++p;
        break;
      case ',':
        if (!stack.empty() && stack.back().object) stack.back().expectingKey = true;
        ++p;
        break;
      default: {  // '"'
        const char* close = stringEnd(p + 1, end);
        if (close == nullptr) fail();
        if (rejectDuplicateKeys && !stack.empty() && stack.back().object &&
            stack.back().expectingKey) {
          Frame& frame = stack.back();
          const auto length = static_cast<std::size_t>(close + 1 - p);
          if (!frame.keys.insert(canonicalKey(std::string_view(p, length))).second) fail();
          frame.expectingKey = false;
        }
        p = close + 1;
        break;
      }
    }
  }
  if (!stack.empty()) fail();
}

}  // namespace

void usePortableBlockScan(bool portable) {
  portableBlocksOnly.store(portable, std::memory_order_relaxed);
}

void validate(std::string_view bytes, bool rejectDuplicateKeys) {
  if (rejectDuplicateKeys || !scanByBlocks(bytes)) scanExactly(bytes, rejectDuplicateKeys);
}

std::vector<std::uint8_t> byteArray(std::string_view bytes) {
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace velmora::StrictJSON
