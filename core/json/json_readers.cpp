#include "core/json/json_readers.h"

#include <QUrl>

#include <sys/mman.h>

#include <cmath>
#include <limits>

#include "core/json/strict_json.h"
#include "core/model/velmora_error.h"
#include "core/text/unicode.h"

namespace velmora {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Parse buffers are reused per thread for ordinary replies. A reply above this size (a whole
// catalogue) is parsed with buffers of its own that are released as soon as they are no longer
// needed: the parser's copy of the body and its index go right after the parse, before the
// caller builds its values from the tree, which keeps the peak memory of a big read down. A
// pooled document keeps about eight times the largest body it held, on every thread, for the
// life of the process: a series list of a few megabytes is a catalogue too.
constexpr std::size_t kLargestPooledBytes = 1024 * 1024;
constexpr std::size_t kPooledDocumentsPerThread = 2;

simdjson::dom::parser& threadParser() {
  thread_local simdjson::dom::parser parser;
  return parser;
}

std::vector<std::unique_ptr<simdjson::dom::document>>& documentPool() {
  thread_local std::vector<std::unique_ptr<simdjson::dom::document>> pool;
  return pool;
}

// Allocates the tree buffers of a large reply, and the parser's index of structural
// characters, up front so they can be advised before the parser writes them; the index costs
// as many page faults as the tape. The sizes advised stay within what simdjson allocates for
// `length` (eight bytes of tape, five thirds of a byte of strings and four bytes of index per
// input byte, rounded up). The parse then finds both at capacity and allocates nothing.
void prepareLargeParse(simdjson::dom::parser& parser, simdjson::dom::document& document,
                       std::size_t length) {
  if (document.allocate(length) != simdjson::SUCCESS) return;  // the parse will report it
  adviseHugePages(document.tape.get(), (length + 3) * sizeof(std::uint64_t));
  adviseHugePages(document.string_buf.get(), 5 * length / 3);
  if (parser.allocate(length) != simdjson::SUCCESS || !parser.implementation) return;
  adviseHugePages(parser.implementation->structural_indexes.get(), length * sizeof(std::uint32_t));
}

bool isNumber(element_type type) {
  return type == element_type::INT64 || type == element_type::UINT64 ||
         type == element_type::DOUBLE;
}

// A whole number within [low, high], from any of simdjson's three number kinds.
std::optional<std::int64_t> wholeNumber(const element& value, std::int64_t low, std::int64_t high) {
  switch (value.type()) {
    case element_type::INT64: {
      const std::int64_t v = value.get_int64().value_unsafe();
      if (v < low || v > high) return std::nullopt;
      return v;
    }
    case element_type::UINT64: {
      const std::uint64_t v = value.get_uint64().value_unsafe();
      if (high < 0 || v > static_cast<std::uint64_t>(high)) return std::nullopt;
      return static_cast<std::int64_t>(v);
    }
    case element_type::DOUBLE: {
      const double v = value.get_double().value_unsafe();
      // Bounds are compared in double first; 2^63 itself is outside every int64 range.
      if (!std::isfinite(v) || v != std::floor(v)) return std::nullopt;
      if (v < static_cast<double>(low) || v > static_cast<double>(high)) return std::nullopt;
      if (v >= 9223372036854775808.0 || v < -9223372036854775808.0) return std::nullopt;
      const auto whole = static_cast<std::int64_t>(v);
      if (whole < low || whole > high) return std::nullopt;
      return whole;
    }
    default: return std::nullopt;
  }
}

// The authority of a text that starts with "https:": after "//", up to the first "/", "?" or
// "#", as QUrl splits it (a backslash is refused before this is asked). Empty without "//".
std::string_view httpsAuthority(std::string_view text) {
  constexpr std::string_view prefix = "https://";
  if (!text.starts_with(prefix)) return {};
  const std::string_view rest = text.substr(prefix.size());
  return rest.substr(0, rest.find_first_of("/?#"));
}

bool hasAsciiControl(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

struct JSONDocument::Storage {
  std::unique_ptr<simdjson::dom::document> document;
  bool pooled = false;

  ~Storage() {
    if (!pooled || !document) return;
    auto& pool = documentPool();
    if (pool.size() < kPooledDocumentsPerThread) pool.push_back(std::move(document));
  }
};

JSONDocument::JSONDocument(std::unique_ptr<Storage> storage, simdjson::dom::element root)
    : storage_(std::move(storage)), root_(root) {}
JSONDocument::JSONDocument(JSONDocument&&) noexcept = default;
JSONDocument& JSONDocument::operator=(JSONDocument&&) noexcept = default;
JSONDocument::~JSONDocument() = default;

JSONDocument JSONDocument::parse(JSONBytes input, std::size_t byteCap) {
  std::string_view body = input.bytes();
  if (body.size() > byteCap) throw VelmoraError(VelmoraError::limit);
  // Some panels (PHP writing a UTF-8 file's mark) send one byte-order mark first; one is
  // skipped as the platform's parser does. A second one, or one anywhere else, is not JSON.
  // The spare room past the end is unchanged, so an in-place parse stays in place.
  constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
  if (body.starts_with(byteOrderMark)) body.remove_prefix(byteOrderMark.size());
  StrictJSON::validate(body, false);
  auto storage = std::make_unique<Storage>();
  element root;
  simdjson::error_code status = simdjson::SUCCESS;
  const bool inPlace = input.spareCapacity() >= simdjson::SIMDJSON_PADDING;
  if (body.size() <= kLargestPooledBytes) {
    auto& pool = documentPool();
    if (!pool.empty()) {
      storage->document = std::move(pool.back());
      pool.pop_back();
    } else {
      storage->document = std::make_unique<simdjson::dom::document>();
    }
    storage->pooled = true;
    status = threadParser()
                 .parse_into_document(*storage->document, body.data(), body.size(), !inPlace)
                 .get(root);
  } else {
    storage->document = std::make_unique<simdjson::dom::document>();
    simdjson::dom::parser parser;
    prepareLargeParse(parser, *storage->document, body.size());
    std::optional<simdjson::padded_string> copy;
    const char* bytes = body.data();
    if (!inPlace) bytes = copy.emplace(body.data(), body.size()).data();
    status = parser.parse_into_document(*storage->document, bytes, body.size(), false).get(root);
  }
  if (status != simdjson::SUCCESS) throw VelmoraError(VelmoraError::invalidData);
  const element_type type = root.type();
  if (type != element_type::OBJECT && type != element_type::ARRAY) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  return JSONDocument(std::move(storage), root);
}

JSONField field(simdjson::dom::object object, std::string_view key) {
  JSONField found;
  for (const auto& member : object) {
    if (member.key == key) found = member.value;
  }
  return found;
}

JSONObjectReply jsonObject(JSONBytes body) {
  JSONDocument document = JSONDocument::parse(body);
  simdjson::dom::object object;
  if (document.root().get_object().get(object) != simdjson::SUCCESS) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  return {std::move(document), object};
}

JSONArrayReply jsonArray(JSONBytes body, std::size_t maximum) {
  JSONDocument document = JSONDocument::parse(body);
  simdjson::dom::array array;
  if (document.root().get_array().get(array) != simdjson::SUCCESS) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  if (array.size() > maximum) throw VelmoraError(VelmoraError::limit);
  std::vector<simdjson::dom::object> objects;
  objects.reserve(array.size());
  for (element item : array) {
    simdjson::dom::object object;
    if (item.get_object().get(object) == simdjson::SUCCESS) objects.push_back(object);
  }
  return {std::move(document), std::move(objects)};
}

std::optional<std::string_view> jsonString(const JSONField& value) {
  if (!value || value->type() != element_type::STRING) return std::nullopt;
  return value->get_string().value_unsafe();
}

std::optional<bool> strictBool(const JSONField& value) {
  if (!value || value->type() != element_type::BOOL) return std::nullopt;
  return value->get_bool().value_unsafe();
}

std::optional<std::int64_t> boundedInteger(const JSONField& value, std::int64_t maximum) {
  if (!value || !isNumber(value->type()) || maximum < 0) return std::nullopt;
  return wholeNumber(*value, 0, maximum);
}

bool isPanelIdentifierText(std::string_view text) noexcept {
  if (text.empty() || text.size() > 15 || text[0] == '0') return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string panelIdentifier(const JSONField& value) {
  if (!value) return {};
  if (auto text = jsonString(value)) return isPanelIdentifierText(*text) ? std::string(*text) : "";
  if (!isNumber(value->type())) return {};
  if (auto number = wholeNumber(*value, 1, 999'999'999'999'999)) return std::to_string(*number);
  return {};
}

std::string httpsURLString(const JSONField& value) {
  const auto text = jsonString(value);
  if (!text || !text::hasAtMostGraphemes(*text, 2048)) return {};
  // Only the characters a URL may hold unencoded; no spaces, controls or raw non-ASCII.
  for (unsigned char c : *text) {
    if (c <= 0x20 || c >= 0x7F || c == '\\') return {};
  }
  if (text->substr(0, 6) != "https:") return {};
  const QUrl url(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())),
                 QUrl::StrictMode);
  // "@" is an ordinary path character (image hosts put it in poster names); only in the
  // authority does it name a user, and QUrl drops an empty one ("https://@host"), so the text
  // is asked as well.
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
      httpsAuthority(*text).find('@') != std::string_view::npos || url.hasQuery() ||
      url.hasFragment()) {
    return {};
  }
  return std::string(*text);
}

std::string requiredText(const JSONField& value, std::size_t maximum) {
  const auto text = jsonString(value);
  if (!text || text->empty() || hasAsciiControl(*text) ||
      !text::hasAtMostGraphemes(*text, maximum)) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  return std::string(*text);
}

std::string displayText(const JSONField& value, std::size_t maximum) {
  const auto text = jsonString(value);
  return text ? cleanDisplayText(*text, maximum) : std::string();
}

std::string cleanDisplayText(std::string_view input, std::size_t maximum) {
  if (!text::hasAtMostGraphemes(input, maximum)) return {};
  // C0 controls, DEL and the C1 controls (U+0080–U+009F, bytes C2 80–C2 9F) become spaces.
  std::string cleaned;
  cleaned.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c < 0x20 || c == 0x7F) {
      cleaned.push_back(' ');
    } else if (c == 0xC2 && i + 1 < input.size() &&
               static_cast<unsigned char>(input[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(input[i + 1]) <= 0x9F) {
      cleaned.push_back(' ');
      ++i;
    } else {
      cleaned.push_back(static_cast<char>(c));
    }
  }
  std::string result;
  result.reserve(cleaned.size());
  for (std::string_view piece : text::whitespaceSeparated(cleaned)) {
    if (!result.empty()) result.push_back(' ');
    result.append(piece);
  }
  return result;
}

std::optional<Date> parseISO8601Date(const JSONField& value) {
  const auto text = jsonString(value);
  if (!text || !text::hasAtMostGraphemes(*text, 64)) return std::nullopt;
  return parseISO8601Date(*text);
}

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool isLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

struct Cursor {
  std::string_view text;
  std::size_t at = 0;

  bool digits(std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text[at + i];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    at += count;
    out = v;
    return true;
  }
  bool literal(char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  }
  bool atEnd() const { return at == text.size(); }
};

}  // namespace

std::optional<Date> parseISO8601Date(std::string_view text) {
  // The internet date-time form: YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM).
  Cursor c{text};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!c.digits(4, year) || !c.literal('-') || !c.digits(2, month) || !c.literal('-') ||
      !c.digits(2, day) || !c.literal('T') || !c.digits(2, hour) || !c.literal(':') ||
      !c.digits(2, minute) || !c.literal(':') || !c.digits(2, second)) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return std::nullopt;
  }
  double fraction = 0;
  if (c.literal('.')) {
    // Digits past the ninth are below a nanosecond and are read but not counted.
    std::int64_t numerator = 0;
    double denominator = 1;
    std::size_t count = 0;
    while (c.at < text.size() && text[c.at] >= '0' && text[c.at] <= '9') {
      if (count < 9) {
        numerator = numerator * 10 + (text[c.at] - '0');
        denominator *= 10;
      }
      ++c.at;
      ++count;
    }
    if (count == 0) return std::nullopt;
    fraction = static_cast<double>(numerator) / denominator;
  }
  int offsetSeconds = 0;
  if (!c.literal('Z')) {
    int sign = 0;
    if (c.literal('+')) {
      sign = 1;
    } else if (c.literal('-')) {
      sign = -1;
    } else {
      return std::nullopt;
    }
    int offsetHours = 0, offsetMinutes = 0;
    if (!c.digits(2, offsetHours) || !c.literal(':') || !c.digits(2, offsetMinutes) ||
        offsetHours > 23 || offsetMinutes > 59) {
      return std::nullopt;
    }
    offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
  }
  if (!c.atEnd()) return std::nullopt;
  const std::int64_t days =
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const double unixSeconds =
      static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds) +
      fraction;
  return dateFromUnixSeconds(unixSeconds);
}

}  // namespace velmora
