// The strict pre-scan and the body readers against simdjson, the parser they sit in front of.
//
// The pre-scan is a gate, not a parser: it leaves the grammar between brackets to simdjson, so
// it passes much that simdjson then refuses ("[1,,2]"), and "it passed" says nothing about
// parsing. What it promises is the other direction, and that is what is checked here. With S
// the simdjson parse of the same bytes and D the nesting depth of S's tree (a root array or
// object is depth 1):
//   1. validate() throws nothing but VelmoraError(invalidData).
//   2. S parses and D <= 64  =>  validate(bytes, false) passes: the pre-scan refuses no JSON
//      the parser accepts, except what is too deep.
//   3. S parses and validate(bytes, false) passes  =>  D <= 64: the depth bound holds.
//   4. S parses and D <= 64  =>  validate(bytes, true) passes exactly when no object of S has
//      two keys with the same NFC form (the only further thing it is stricter about).
//   5. validate(bytes, true) passes  =>  validate(bytes, false) passes (the block scan used
//      without key checks agrees with the exact scan).
// And for the body readers:
//   6. JSONDocument::parse succeeds exactly when, on the text after one leading UTF-8
//      byte-order mark (if any), the pre-scan passes, simdjson parses and the root is an array
//      or an object; its tree is simdjson's, whether the body is a view (copied first) or a
//      std::string or QByteArray parsed in place, and the room an in-place parse reads past
//      the end belongs to the body (a QByteArray with free space in front included).
//   7. jsonObject / jsonArray accept exactly the documents of their root kind; jsonArray hands
//      out the object elements in order and refuses more elements than its maximum as `limit`.
#include <sanitizer/asan_interface.h>
#include <simdjson.h>
#include <QByteArray>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "core/json/json_readers.h"
#include "core/json/strict_json.h"
#include "core/text/unicode.h"
#include "fuzz_support.h"

using namespace velmora;
using fuzzing::refusedOnlyAs;
using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

struct TreeFacts {
  std::size_t depth = 0;
  bool duplicateKeys = false;  // two keys of one object with the same NFC form
};

void inspect(element value, std::size_t depth, TreeFacts& facts) {
  if (value.type() == element_type::ARRAY) {
    facts.depth = std::max(facts.depth, depth + 1);
    const simdjson::dom::array array = value.get_array().value_unsafe();
    for (element item : array) inspect(item, depth + 1, facts);
  } else if (value.type() == element_type::OBJECT) {
    facts.depth = std::max(facts.depth, depth + 1);
    std::set<std::string> keys;
    const simdjson::dom::object object = value.get_object().value_unsafe();
    for (const auto member : object) {
      if (!keys.insert(text::nfc(member.key)).second) facts.duplicateKeys = true;
      inspect(member.value, depth + 1, facts);
    }
  }
}

bool prescanPasses(std::string_view bytes, bool rejectDuplicateKeys) {
  return refusedOnlyAs({VelmoraError::invalidData},
                       [&] { StrictJSON::validate(bytes, rejectDuplicateKeys); });
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The parser reads up to SIMDJSON_PADDING bytes past the end of a text it parses in place, and
// it is not built with the address checks, so an over-read there would go unseen: the spare
// room a body claims must be memory of its own.
void checkSpareRoom(const JSONBytes& body) {
  const std::size_t room = std::min(body.spareCapacity(), simdjson::SIMDJSON_PADDING);
  if (room == 0) return;
  const char* end = body.bytes().data() + body.bytes().size();
  FUZZ_CHECK(__asan_region_is_poisoned(const_cast<char*>(end), room) == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzzing::bytesOf(data, size);

  const bool plain = prescanPasses(bytes, false);
  const bool keyed = prescanPasses(bytes, true);
  FUZZ_CHECK(!keyed || plain);  // 5

  simdjson::dom::parser parser;
  const simdjson::padded_string padded(bytes);
  element reference;
  const bool parses = parser.parse(padded).get(reference) == simdjson::SUCCESS;
  TreeFacts facts;
  if (parses) {
    inspect(reference, 0, facts);
    if (facts.depth <= StrictJSON::kMaximumDepth) {
      FUZZ_CHECK(plain);                          // 2
      FUZZ_CHECK(keyed == !facts.duplicateKeys);  // 4
    } else {
      FUZZ_CHECK(!plain);  // 3
    }
  }

  // 6: the document reader, from a view (copied before parsing) and in place, on the text
  // after one leading byte-order mark.
  const std::string_view text =
      bytes.starts_with(kByteOrderMark) ? bytes.substr(kByteOrderMark.size()) : bytes;
  const bool textPasses = text.size() == size ? plain : prescanPasses(text, false);
  simdjson::dom::parser textParser;
  element tree = reference;
  const bool textParses =
      text.size() == size
          ? parses
          : textParser.parse(simdjson::padded_string(text)).get(tree) == simdjson::SUCCESS;
  const bool container =
      textParses && (tree.type() == element_type::ARRAY || tree.type() == element_type::OBJECT);
  const bool readable = textPasses && container;

  std::string roomy;
  roomy.reserve(size + simdjson::SIMDJSON_PADDING);
  roomy.assign(bytes);
  const QByteArray reserved = [&] {
    QByteArray array;
    array.reserve(static_cast<qsizetype>(size + simdjson::SIMDJSON_PADDING));
    array.append(bytes.data(), static_cast<qsizetype>(size));
    return array;
  }();
  // Free space in front of the data, as a remove() from the front leaves it.
  QByteArray trimmed(static_cast<qsizetype>(size % 97 + 1), ' ');
  trimmed.append(bytes.data(), static_cast<qsizetype>(size));
  trimmed.remove(0, static_cast<qsizetype>(size % 97 + 1));
  const JSONBytes forms[] = {bytes, roomy, reserved, trimmed};
  for (const JSONBytes& form : forms) {
    checkSpareRoom(form);
    std::optional<JSONDocument> document;
    const bool read = refusedOnlyAs({VelmoraError::invalidData},
                                    [&] { document.emplace(JSONDocument::parse(form)); });
    FUZZ_CHECK(read == readable);
    if (read) FUZZ_CHECK(fuzzing::sameJSON(document->root(), tree));
  }

  // 7: the root-kind readers agree with the document reader on what they accept.
  if (readable) {
    const bool object = tree.type() == element_type::OBJECT;
    FUZZ_CHECK(refusedOnlyAs({VelmoraError::invalidData}, [&] { jsonObject(bytes); }) == object);
    if (!object) {
      const simdjson::dom::array array = tree.get_array().value_unsafe();
      constexpr std::size_t kSmallMaximum = 4;
      for (const std::size_t maximum : {kSmallMaximum, std::size_t{1} << 20}) {
        bool overfull = false;
        try {
          const JSONArrayReply reply = jsonArray(bytes, maximum);
          FUZZ_CHECK(array.size() <= maximum);
          std::size_t at = 0;
          for (element item : array) {
            if (item.type() != element_type::OBJECT) continue;
            FUZZ_CHECK(at < reply.objects.size());
            FUZZ_CHECK(fuzzing::sameJSON(reply.objects[at], item.get_object().value_unsafe()));
            ++at;
          }
          FUZZ_CHECK(at == reply.objects.size());
        } catch (const VelmoraError& error) {
          overfull = error == VelmoraError::limit;
          FUZZ_CHECK(overfull);
        }
        FUZZ_CHECK(overfull == (array.size() > maximum));
      }
    } else {
      FUZZ_CHECK(!refusedOnlyAs({VelmoraError::invalidData, VelmoraError::limit},
                                [&] { jsonArray(bytes, 16); }));
    }
  }
  return 0;
}
