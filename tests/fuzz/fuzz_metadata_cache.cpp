// The metadata cache's envelope decoder and the coded forms it holds. One input is the bytes
// of an entry file. Checked, for each kind of value the cache keeps (catalogues, series
// details, personal libraries, the line-up memo, the kept home page):
//   - an entry the cache hands out re-encodes (written again under the same scope and save
//     time) to an entry that reads back as an equal value, equally stale;
//   - any coded value that decodes, from the whole input or from its "value" member, encodes
//     to the tree encoder's bytes exactly and decodes from them to an equal value; decoding
//     fails only as JSONDecodingError and encoding a decoded value never fails.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/json/json_coding.h"
#include "core/json/json_readers.h"
#include "core/lineup/live_lineup.h"
#include "core/repository/stored_home_page.h"
#include "core/storage/metadata_cache.h"
#include "fuzz_support.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kScope = "acc:v1";
constexpr Date kNow = 760'000'000;
constexpr Date kCallerLimit = kNow + 86'400;

const MetadataCache& cache() {
  static const MetadataCache cache(fuzzing::temporaryRoot("velmora-fuzz-cache") / "metadata");
  return cache;
}

void writeEntry(std::string_view key, std::string_view bytes) {
  const fs::path path = cache().entryPath(kScope, key);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

template <class Value>
void roundTripThroughCache(std::string_view key) {
  const auto hit = cache().read<Value>(kScope, key, kCallerLimit, kNow);
  if (!hit) return;
  FUZZ_CHECK(hit->savedAt <= kNow);
  const std::string again = std::string(key) + ".again";
  cache().write(hit->value, kScope, again, kCallerLimit, hit->savedAt);
  const auto second = cache().read<Value>(kScope, again, kCallerLimit, kNow);
  FUZZ_CHECK(second.has_value());
  FUZZ_CHECK(second->value == hit->value);
  FUZZ_CHECK(second->savedAt == hit->savedAt && second->stale == hit->stale);
}

template <class Value>
void roundTripCoding(simdjson::dom::element coded) {
  std::optional<Value> value;
  try {
    value.emplace(decodeJSON<Value>(coded));
  } catch (const JSONDecodingError&) {
    return;
  }
  const std::string text = encodeJSONText(*value);
  FUZZ_CHECK(text == encodeJSON(*value).dump());
  const JSONDocument document = JSONDocument::parse(text);
  FUZZ_CHECK(decodeJSON<Value>(document.root()) == *value);
}

template <class Value>
void checkKind(std::string_view key, std::optional<simdjson::dom::element> root,
               std::optional<simdjson::dom::element> member) {
  roundTripThroughCache<Value>(key);
  if (root) roundTripCoding<Value>(*root);
  if (member) roundTripCoding<Value>(*member);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzzing::bytesOf(data, size);
  constexpr std::string_view kKey = "entry";
  writeEntry(kKey, bytes);

  std::optional<JSONDocument> document;
  std::optional<simdjson::dom::element> root, member;
  try {
    document.emplace(JSONDocument::parse(bytes));
    root = document->root();
    simdjson::dom::object object;
    if (root->get_object().get(object) == simdjson::SUCCESS) member = field(object, "value");
  } catch (const VelmoraError&) {
  }

  checkKind<Catalog>(kKey, root, member);
  checkKind<SeriesDetail>(kKey, root, member);
  checkKind<PersonalLibrary>(kKey, root, member);
  checkKind<LiveLineup::MemoMap>(kKey, root, member);
  checkKind<StoredHomePage>(kKey, root, member);
  return 0;
}
