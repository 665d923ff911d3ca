// The progress file's decoder. One input is the bytes of the file. Checked:
//   - load() never throws and returns at most 2000 records;
//   - what it returns, saved and loaded again, is the same records, unless their encoding no
//     longer fits the 1 MiB that load() accepts: then the records kept are the newest, each
//     unchanged;
//   - each record's direct writer gives the tree encoder's bytes exactly.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/json/json_coding.h"
#include "core/storage/progress_store.h"
#include "fuzz_support.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

const fs::path& directory() {
  static const fs::path path = fuzzing::temporaryRoot("velmora-fuzz-progress");
  return path;
}

// The size of the file save() would write for all of `records`.
std::size_t encodedSize(const ProgressRecords& records) {
  std::string bytes;
  JSONWriter writer(bytes);
  writer.beginObject();
  for (const auto& [key, record] : records) {
    writer.key(key);
    JSONCoding<ProgressRecord>::write(writer, record);
  }
  writer.endObject();
  return bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path input = directory() / "input.json";
  std::ofstream(input, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const ProgressRecords records = ProgressStore(input).load();
  FUZZ_CHECK(records.size() <= ProgressStore::kMaximumRecords);
  if (records.empty()) return 0;

  for (const auto& [key, record] : records) {
    std::string direct;
    JSONWriter writer(direct);
    JSONCoding<ProgressRecord>::write(writer, record);
    FUZZ_CHECK(direct == JSONCoding<ProgressRecord>::encode(record).dump());
  }

  const ProgressStore output(directory() / "output.json");
  output.save(records);
  const ProgressRecords again = output.load();
  if (encodedSize(records) <= ProgressStore::kLargestFileBytes) {
    FUZZ_CHECK(again == records);
    return 0;
  }
  FUZZ_CHECK(again.size() < records.size());
  double oldestKept = 0;
  bool first = true;
  for (const auto& [key, record] : again) {
    const auto found = records.find(key);
    FUZZ_CHECK(found != records.end() && found->second == record);
    oldestKept = first ? record.updatedAt : std::min(oldestKept, record.updatedAt);
    first = false;
  }
  for (const auto& [key, record] : records) {
    if (!again.contains(key)) FUZZ_CHECK(again.empty() || record.updatedAt <= oldestKept);
  }
  return 0;
}
