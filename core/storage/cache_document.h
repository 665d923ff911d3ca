#pragma once

#include <simdjson.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/json/json_readers.h"

namespace velmora {

// A parsed cache entry. Entries are whole catalogues, read at every launch and refresh, and a
// parse into fresh buffers spends as long on page faults as on parsing. So the parse buffers
// are kept between reads: one set for the process, sized for the largest entry, lent to one
// document at a time (a second reader at the same moment gets buffers of its own) and handed
// back to the kernel as reclaimable memory (MADV_FREE) whenever no document holds them. The
// kernel takes those pages when it needs memory; until then a read reuses them without faults.
// Refuses what JSONDocument::parse refuses: over the byte cap is `limit`; after one leading
// byte-order mark, a text the strict pre-scan or the parser refuses, or a top level that is
// neither an object nor an array, is `invalidData`. The pre-scan itself is not run: the
// parser here refuses nesting past the pre-scan's bound, and everything else the pre-scan
// refuses (unbalanced brackets, unterminated strings) is no JSON to the parser either.
class CacheDocument {
 public:
  static CacheDocument parse(JSONBytes body, std::size_t byteCap);
  // The file at `path` read into the kept buffers too (so a large entry costs no fresh pages
  // for its bytes either) and parsed there: nothing when readFileNoFollowInto gives nothing
  // (a link, not a regular file, over `byteCap`); otherwise as parse.
  static std::optional<CacheDocument> read(const std::filesystem::path& path,
                                           std::size_t byteCap);

  CacheDocument(CacheDocument&& other) noexcept;
  CacheDocument& operator=(CacheDocument&& other) noexcept;
  ~CacheDocument();

  simdjson::dom::element root() const { return root_; }

 private:
  struct Buffers;
  CacheDocument(std::unique_ptr<Buffers> buffers, simdjson::dom::element root) noexcept;
  static std::unique_ptr<Buffers> lendBuffers(std::size_t bytes, std::size_t byteCap);
  // Parses `size` bytes at `bytes`, which are followed by the parser's padding.
  static CacheDocument parseWith(std::unique_ptr<Buffers> buffers, const char* bytes,
                                 std::size_t size);

  std::unique_ptr<Buffers> buffers_;  // lent until this document goes
  simdjson::dom::element root_;
};

}  // namespace velmora
