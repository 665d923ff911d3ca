#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "core/json/json_coding.h"
#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/storage/cache_document.h"
#include "core/storage/metadata_cache.h"
#include "tests/storage/storage_test_support.h"

namespace velmora {
namespace {

// What one parse gives: the refusal's case, or the tree as compact text.
using Outcome = std::variant<VelmoraError::Case, std::string>;

template <class Document>
Outcome outcomeOf(const std::string& bytes, std::size_t byteCap) {
  try {
    const Document document = Document::parse(bytes, byteCap);
    return simdjson::minify(document.root());
  } catch (const VelmoraError& error) {
    return error.errorCase();
  }
}

// Texts as a cache entry holds them: seeded catalogues of every size class, in the envelope.
class Envelopes {
 public:
  explicit Envelopes(std::uint64_t seed) : random_(seed) {}

  std::string next() {
    const std::size_t count = std::vector<std::size_t>{0, 1, 3, 40, 700}[below(5)];
    std::vector<CatalogItem> items;
    for (std::size_t i = 0; i < count; ++i) {
      CatalogItem item(std::to_string(1 + below(99'999)), MediaKind::movie, text(), "7", text(),
                       "https://img.example/" + text(), "mkv", "acct:" + text(), "", 0, 0, text(),
                       text(), static_cast<std::int64_t>(below(2)) * 2020);
      if (below(3) == 0) item.rating = ContentRating{static_cast<double>(below(100)) / 10, true};
      if (below(4) == 0) item.otherMovieCategories = std::vector<Category>{{"3", text()}};
      items.push_back(std::move(item));
    }
    const Catalog catalog(MediaKind::movie, std::move(items), {{"7", text()}});
    std::string out = R"({"expiresAt":700100000.5,"savedAt":700000000,"scope":"s","value":)" +
                      encodeJSONText(catalog) + R"(,"version":1})";
    return out;
  }

  // One to three flipped, dropped or inserted bytes, or the text cut short.
  std::string damaged(std::string text) {
    static const std::string alphabet = "{}[]\",:\\0123456789.eE-+ tfnul\x01\xC3\xFF";
    if (below(6) == 0) return text.substr(0, below(text.size() + 1));
    for (std::size_t e = 0, edits = 1 + below(3); e < edits && !text.empty(); ++e) {
      const std::size_t at = below(text.size());
      switch (below(3)) {
        case 0: text[at] = alphabet[below(alphabet.size())]; break;
        case 1: text.erase(at, 1 + below(8)); break;
        default: text.insert(at, 1, alphabet[below(alphabet.size())]); break;
      }
    }
    return text;
  }

  std::size_t below(std::size_t n) { return n == 0 ? 0 : random_() % n; }

 private:
  std::string text() {
    static const std::vector<std::string> pieces = {"a",  "Film", " ", "ş", "İ", "\"", "\\",
                                                    "\n", "/",    "é", "😀", "7", "\t"};
    std::string out;
    for (std::size_t i = 0, n = below(24); i < n; ++i) out += pieces[below(pieces.size())];
    return out;
  }

  std::mt19937_64 random_;
};

TEST(CacheDocumentTest, AgreesWithThePlainParseOnSeededEnvelopes) {
  // Whole, damaged and cut envelopes of mixed sizes one after another, so the kept buffers
  // serve a small text after a large one, a refused text between two good ones and so on.
  Envelopes envelopes(20240611);
  constexpr std::size_t kCap = MetadataCache::kLargestEntryBytes;
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = envelopes.next();
    if (envelopes.below(2) == 0) bytes = envelopes.damaged(std::move(bytes));
    if (envelopes.below(20) == 0) bytes = "\xEF\xBB\xBF" + bytes;
    // Texts without spare room past their end take the copying road.
    if (envelopes.below(3) == 0) bytes.reserve(bytes.size() + 64);
    SCOPED_TRACE(bytes.substr(0, 200));
    ASSERT_EQ(outcomeOf<CacheDocument>(bytes, kCap), outcomeOf<JSONDocument>(bytes, kCap));
  }
}

std::string nestedObjects(int levels) {
  std::string out;
  for (int i = 1; i < levels; ++i) out += R"({"a":)";
  out += "{}";
  return out + std::string(static_cast<std::size_t>(levels - 1), '}');
}

TEST(CacheDocumentTest, EdgeTextsAgreeWithThePlainParse) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t byteCap;
  };
  const Case cases[] = {
      {"empty", "", 100},
      {"a number at the top", "7", 100},
      {"a string at the top", R"("x")", 100},
      {"an array at the top", "[1,2]", 100},
      {"one byte-order mark", "\xEF\xBB\xBF{}", 100},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{}", 100},
      {"over the cap", R"({"a":"0123456789"})", 10},
      {"exactly the cap", R"({"a":"01"})", 10},
      {"a backslash outside strings", R"({"a":1}\)", 100},
      {"arrays nested to the bound", std::string(64, '[') + std::string(64, ']'), 1000},
      {"arrays nested beyond the bound", std::string(65, '[') + std::string(65, ']'), 1000},
      {"objects nested to the bound", nestedObjects(64), 1000},
      {"objects nested beyond the bound", nestedObjects(65), 1000},
      {"mixed nesting beyond the bound", "[" + nestedObjects(64) + "]", 1000},
      {"a closer without an opener", R"({"a":1}])", 100},
      {"a bracket left open", R"({"a":[1})", 100},
      {"a string left open", R"({"a":"1})", 100},
      {"a closer inside a string", R"({"a":"]}"})", 100},
      {"broken UTF-8 in a string", "{\"a\":\"\xC3\"}", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcomeOf<CacheDocument>(c.bytes, c.byteCap),
              outcomeOf<JSONDocument>(c.bytes, c.byteCap));
  }
}

TEST(CacheDocumentTest, DocumentsAliveAtOnceKeepTheirOwnTrees) {
  // The second document cannot have the kept buffers while the first holds them; each tree
  // stays intact while the others are parsed, moved and dropped.
  Envelopes envelopes(7);
  std::vector<std::string> texts;
  for (int i = 0; i < 4; ++i) texts.push_back(envelopes.next());
  std::vector<std::string> expected;
  for (const std::string& text : texts) {
    expected.push_back(std::get<std::string>(outcomeOf<JSONDocument>(text, 1'000'000)));
  }

  std::vector<CacheDocument> alive;
  for (const std::string& text : texts) alive.push_back(CacheDocument::parse(text, 1'000'000));
  for (std::size_t i = 0; i < alive.size(); ++i) {
    EXPECT_EQ(simdjson::minify(alive[i].root()), expected[i]) << i;
  }
  alive.erase(alive.begin());
  CacheDocument again = CacheDocument::parse(texts[0], 1'000'000);
  alive.front() = std::move(again);
  EXPECT_EQ(simdjson::minify(alive[0].root()), expected[0]);
  EXPECT_EQ(simdjson::minify(alive[1].root()), expected[2]);
  EXPECT_EQ(simdjson::minify(alive[2].root()), expected[3]);
}

// A read of an entry file: nothing for a file that is refused, else as a parse.
std::optional<Outcome> readOutcome(const std::filesystem::path& path, std::size_t byteCap) {
  try {
    const std::optional<CacheDocument> document = CacheDocument::read(path, byteCap);
    if (!document) return std::nullopt;
    return Outcome(simdjson::minify(document->root()));
  } catch (const VelmoraError& error) {
    return Outcome(error.errorCase());
  }
}

class CacheDocumentFileTest : public storage_test::TemporaryDirectoryTest {};

TEST_F(CacheDocumentFileTest, ReadsAgreeWithThePlainParseOfTheSameBytes) {
  // The kept input serves a short file after a long one, and a refused text between good ones:
  // no byte of an earlier file may show through.
  Envelopes envelopes(99173);
  constexpr std::size_t kCap = MetadataCache::kLargestEntryBytes;
  const std::filesystem::path path = base() / "entry.json";
  for (int round = 0; round < 400; ++round) {
    std::string bytes = envelopes.next();
    if (envelopes.below(2) == 0) bytes = envelopes.damaged(std::move(bytes));
    if (envelopes.below(20) == 0) bytes = "\xEF\xBB\xBF" + bytes;
    storage_test::writePlain(path, bytes);
    SCOPED_TRACE(bytes.substr(0, 200));
    ASSERT_EQ(readOutcome(path, kCap), std::optional<Outcome>(outcomeOf<JSONDocument>(bytes, kCap)));
  }
}

TEST_F(CacheDocumentFileTest, RefusedFilesReadAsNothing) {
  const std::filesystem::path file = base() / "entry.json";
  storage_test::writePlain(file, R"({"a":"01"})");  // 10 bytes
  std::filesystem::create_symlink(file, base() / "link.json");
  std::filesystem::create_directory(base() / "folder.json");
  struct Case {
    const char* what;
    std::filesystem::path path;
    std::size_t byteCap;
    std::optional<Outcome> expected;
  };
  const Case cases[] = {
      {"exactly the cap", file, 10, Outcome(std::string(R"({"a":"01"})"))},
      {"one byte over the cap", file, 9, std::nullopt},
      {"a link to a good file", base() / "link.json", 100, std::nullopt},
      {"a directory", base() / "folder.json", 100, std::nullopt},
      {"no file", base() / "absent.json", 100, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readOutcome(c.path, c.byteCap), c.expected);
  }
}

}  // namespace
}  // namespace velmora
