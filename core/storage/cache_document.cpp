#include "core/storage/cache_document.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "core/json/strict_json.h"
#include "core/platform/files.h"
#include "core/model/velmora_error.h"
#include "core/platform/huge_pages.h"

namespace velmora {

namespace {

// Marks the whole pages of [begin, begin + bytes) as free to take: the mapping stays, so a
// later write reuses a page the kernel has not taken yet without a fault.
void releaseReclaimable(const void* begin, std::size_t bytes) noexcept {
  const std::uintptr_t page = 4096;
  const auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_FREE);
}

}  // namespace

struct CacheDocument::Buffers {
  simdjson::dom::parser parser;
  simdjson::dom::document document;
  std::size_t capacity = 0;
  // A file's bytes and the parser's padding after them; made at the first read of a file.
  std::unique_ptr<char[]> input;

  std::size_t inputBytes() const { return capacity + simdjson::SIMDJSON_PADDING; }
  char* inputArea() {
    if (!input) {
      input = std::make_unique_for_overwrite<char[]>(inputBytes());
      adviseHugePages(input.get(), inputBytes());
    }
    return input.get();
  }

  // The sizes are those simdjson allocates for `capacity` input bytes: eight bytes of tape,
  // five thirds of a byte of strings and four bytes of index per byte.
  std::size_t tapeBytes() const { return (capacity + 3) * sizeof(std::uint64_t); }
  std::size_t stringBytes() const { return 5 * capacity / 3; }
  std::size_t indexBytes() const { return capacity * sizeof(std::uint32_t); }

  static std::unique_ptr<Buffers> make(std::size_t capacity) {
    auto buffers = std::make_unique<Buffers>();
    buffers->capacity = capacity;
    if (buffers->document.allocate(capacity) != simdjson::SUCCESS ||
        buffers->parser.allocate(capacity, StrictJSON::kMaximumDepth) != simdjson::SUCCESS ||
        !buffers->parser.implementation) {
      throw VelmoraError(VelmoraError::invalidData);  // out of memory: a miss like any other
    }
    adviseHugePages(buffers->document.tape.get(), buffers->tapeBytes());
    adviseHugePages(buffers->document.string_buf.get(), buffers->stringBytes());
    adviseHugePages(buffers->parser.implementation->structural_indexes.get(),
                    buffers->indexBytes());
    return buffers;
  }

  // The index is only read while parsing.
  void releaseIndex() const noexcept {
    releaseReclaimable(parser.implementation->structural_indexes.get(), indexBytes());
  }
  // So are a file's bytes, the first `bytes` of the input.
  void releaseInput(std::size_t bytes) const noexcept {
    releaseReclaimable(input.get(), std::min(bytes, inputBytes()));
  }
  void releaseTree() const noexcept {
    releaseReclaimable(document.tape.get(), tapeBytes());
    releaseReclaimable(document.string_buf.get(), stringBytes());
  }

  // The set no document holds, and its lock.
  static std::mutex& spareLock() {
    static std::mutex lock;
    return lock;
  }
  static std::unique_ptr<Buffers>& spare() {
    static std::unique_ptr<Buffers> buffers;
    return buffers;
  }
};

CacheDocument::CacheDocument(std::unique_ptr<Buffers> buffers, simdjson::dom::element root) noexcept
    : buffers_(std::move(buffers)), root_(root) {}

CacheDocument::CacheDocument(CacheDocument&& other) noexcept = default;

CacheDocument& CacheDocument::operator=(CacheDocument&& other) noexcept {
  if (this != &other) {
    CacheDocument gone(std::move(*this));
    buffers_ = std::move(other.buffers_);
    root_ = other.root_;
  }
  return *this;
}

CacheDocument::~CacheDocument() {
  if (!buffers_) return;
  buffers_->releaseTree();
  const std::lock_guard<std::mutex> lock(Buffers::spareLock());
  std::unique_ptr<Buffers>& spare = Buffers::spare();
  // Keeps the larger set when two were out at once.
  if (!spare || spare->capacity < buffers_->capacity) spare = std::move(buffers_);
}

std::unique_ptr<CacheDocument::Buffers> CacheDocument::lendBuffers(std::size_t bytes,
                                                                  std::size_t byteCap) {
  {
    const std::lock_guard<std::mutex> lock(Buffers::spareLock());
    std::unique_ptr<Buffers>& spare = Buffers::spare();
    if (spare && spare->capacity >= bytes) return std::move(spare);
  }
  // Sized for the cap, so whichever entry comes next fits; pages never written cost nothing.
  constexpr std::size_t kSmallestCapacity = 4096;
  return Buffers::make(std::max(byteCap, kSmallestCapacity));
}

CacheDocument CacheDocument::parseWith(std::unique_ptr<Buffers> buffers, const char* bytes,
                                       std::size_t size) {
  const bool fromInput = buffers->input && bytes == buffers->input.get();
  const std::size_t inputUsed = size + simdjson::SIMDJSON_PADDING;
  constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
  if (std::string_view(bytes, size).starts_with(byteOrderMark)) {
    bytes += byteOrderMark.size();
    size -= byteOrderMark.size();
  }
  // No pre-scan: the parser refuses all it would refuse (see the class comment).
  simdjson::dom::element root;
  const simdjson::error_code status =
      buffers->parser.parse_into_document(buffers->document, bytes, size, false).get(root);
  buffers->releaseIndex();
  if (fromInput) buffers->releaseInput(inputUsed);
  CacheDocument document(std::move(buffers), root);  // gives the buffers back if this throws
  if (status != simdjson::SUCCESS) throw VelmoraError(VelmoraError::invalidData);
  const simdjson::dom::element_type type = root.type();
  if (type != simdjson::dom::element_type::OBJECT && type != simdjson::dom::element_type::ARRAY) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  return document;
}

CacheDocument CacheDocument::parse(JSONBytes input, std::size_t byteCap) {
  const std::string_view body = input.bytes();
  if (body.size() > byteCap) throw VelmoraError(VelmoraError::limit);
  std::unique_ptr<Buffers> buffers = lendBuffers(body.size(), byteCap);
  std::optional<simdjson::padded_string> copy;
  const char* bytes = body.data();
  if (input.spareCapacity() < simdjson::SIMDJSON_PADDING) {
    bytes = copy.emplace(body.data(), body.size()).data();
  }
  return parseWith(std::move(buffers), bytes, body.size());
}

std::optional<CacheDocument> CacheDocument::read(const std::filesystem::path& path,
                                                 std::size_t byteCap) {
  // A missing entry is the common miss; it, and one refused outright, costs no buffers. The
  // read below checks again on the file it opens.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<std::uint64_t>(st.st_size) > byteCap) {
    return std::nullopt;
  }
  std::unique_ptr<Buffers> buffers = lendBuffers(byteCap, byteCap);
  char* into = buffers->inputArea();
  const std::optional<std::size_t> size = readFileNoFollowInto(path, into, byteCap);
  if (!size) {
    CacheDocument gone(std::move(buffers), {});  // the buffers go back
    return std::nullopt;
  }
  std::memset(into + *size, 0, simdjson::SIMDJSON_PADDING);
  return parseWith(std::move(buffers), into, *size);
}

}  // namespace velmora
