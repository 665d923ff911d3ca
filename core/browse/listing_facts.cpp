#include "core/browse/listing_facts.h"

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include <QThreadPool>

#include "core/async/parallel_for.h"
#include "core/browse/browse_patterns.h"
#include "core/browse/discovery.h"
#include "core/browse/word_alternatives.h"
#include "core/text/regex_cache.h"

namespace velmora::Discovery {

namespace {

// Lists at least this long number their keys and categories on three threads.
constexpr std::size_t kSideBySide = 4096;

// Numbers each key: the position of the first equal one.
void numberKeys(const std::vector<std::string>& texts, const std::vector<std::size_t>& hashes,
                ViewTable<std::uint32_t>& table, std::vector<std::uint32_t>& numbers) {
  table = ViewTable<std::uint32_t>(texts.size());
  numbers.resize(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    numbers[i] = *table.tryEmplace(texts[i], hashes[i], static_cast<std::uint32_t>(i)).first;
  }
}

// The browse patterns with their scans, made once (see WordAlternatives).
const WordAlternatives* scanOf(std::string_view pattern) {
  static const auto scans = [] {
    std::vector<std::pair<std::string_view, std::optional<WordAlternatives>>> all;
    for (std::string_view p : BrowsePatterns::all) all.emplace_back(p, WordAlternatives::of(p));
    return all;
  }();
  for (const auto& [p, scan] : scans) {
    if (p == pattern) return scan ? &*scan : nullptr;
  }
  return nullptr;
}

// `scan` is scanOf(pattern), looked up once by a caller that tests many texts.
bool matches(std::string_view folded, std::string_view pattern, const WordAlternatives* scan) {
  if (folded.empty()) return false;
  if (scan) {
    if (std::optional<bool> found = scan->foundIn(folded)) return *found;
  }
  return regexSearch(folded, pattern);
}

bool matches(std::string_view folded, std::string_view pattern) {
  return matches(folded, pattern, scanOf(pattern));
}

// The themed tests of a category name (an item without one is in no themed category).
std::pair<bool, bool> categoryTestsOf(std::string_view name) {
  const std::string category = foldedWords(name);
  return {matches(category, BrowsePatterns::action),
          matches(category, BrowsePatterns::fantasy) &&
              !matches(category, BrowsePatterns::scienceFiction)};
}

// A pass run beside the caller's: on an idle thread of Qt's global pool, which is already
// running, or else on a thread of its own (a new thread can take a millisecond to be
// scheduled on a busy machine, as long as the pass itself).
class PassBeside {
 public:
  explicit PassBeside(std::function<void()> pass) {
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(pass));
    done_ = task->get_future();
    if (QThreadPool::globalInstance()->tryStart([task] { (*task)(); })) return;
    thread_.emplace([task] { (*task)(); });
  }
  PassBeside(const PassBeside&) = delete;
  PassBeside& operator=(const PassBeside&) = delete;
  // Waits for the pass even when the caller's own pass threw.
  ~PassBeside() {
    if (done_.valid()) done_.wait();
  }

  // Waits for the pass and rethrows what it threw.
  void finish() { done_.get(); }

 private:
  std::future<void> done_;
  std::optional<std::jthread> thread_;
};

}  // namespace

ListingFacts::ListingFacts(Catalog catalog)
    : keys(0), held_(std::move(catalog)), list_(&held_.items()) {
  make();
}

ListingFacts::ListingFacts(const std::vector<CatalogItem>& items) : keys(0), list_(&items) {
  make();
}

void ListingFacts::make() {
  const std::vector<CatalogItem>& items = *list_;
  keys = detail::ListingKeys(items.size());
  keyHashes.resize(items.size());
  films.resize(items.size());
  std::vector<std::size_t> nameHashes(items.size());
  const WordAlternatives* const marvel = scanOf(BrowsePatterns::marvel);
  const WordAlternatives* const fantasyFranchise = scanOf(BrowsePatterns::fantasyFranchise);
  // Every entry alone, on all cores; each item's texts are read once, in list order.
  parallelFor(items.size(), [&](std::size_t i) {
    const CatalogItem& item = items[i];
    keys.make(i, item);
    keyHashes[i] = detail::canonicalKeyHash(item);
    nameHashes[i] = std::hash<std::string_view>{}(item.categoryName);
    if (item.kind == MediaKind::movie) {
      films[i].featured = item.releaseYear == featuredYear;
      const std::string title = foldedWords(item.title);
      films[i].marvel = matches(title, BrowsePatterns::marvel, marvel);
      films[i].fantasyFranchise =
          matches(title, BrowsePatterns::fantasyFranchise, fantasyFranchise);
    }
  });
  // The three passes in list order read apart from one another: side by side, two of them
  // beside this thread's (a list of a few items stays on this one).
  if (items.size() < kSideBySide) {
    numberIDs();
    numberTitles();
    categorize(nameHashes);
    return;
  }
  PassBeside ids([this] { numberIDs(); });
  PassBeside titles([this] { numberTitles(); });
  categorize(nameHashes);
  ids.finish();
  titles.finish();
}

void ListingFacts::categorize(const std::vector<std::size_t>& nameHashes) {
  // A list has few category names: each spelling is numbered and tested once, when it first
  // comes; every other item finds its spelling by hash among those seen, mostly its
  // neighbour's.
  const std::vector<CatalogItem>& items = *list_;
  struct Spelling {
    std::uint32_t category;
    std::pair<bool, bool> tests;
  };
  std::vector<Spelling> spellings;
  ViewTable<std::uint32_t> spellingOf(items.size());
  std::unordered_map<std::string, std::uint32_t> numberOf;  // by canonical name
  categories.resize(items.size());
  std::uint32_t last = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string_view name = items[i].categoryName;
    if (i == 0 || name != items[i - 1].categoryName) {
      const auto [found, added] =
          spellingOf.tryEmplace(name, nameHashes[i], static_cast<std::uint32_t>(spellings.size()));
      if (added) {
        const auto number = static_cast<std::uint32_t>(numberOf.size());
        const std::uint32_t category =
            numberOf.emplace(detail::canonical(categoryName(items[i])), number).first->second;
        spellings.push_back({category, categoryTestsOf(name)});
      }
      last = *found;
    }
    const Spelling& spelling = spellings[last];
    categories[i] = spelling.category;
    if (items[i].kind != MediaKind::movie) continue;
    films[i].action = spelling.tests.first;
    films[i].fantasy = spelling.tests.second;
  }
}

void ListingFacts::numberIDs() {
  numberKeys(keys.ids, keys.idHashes, idTable_, idNumbers);
}

void ListingFacts::numberTitles() {
  numberKeys(keys.titles, keys.titleHashes, titleTable_, titleNumbers);
}

std::size_t ListingFacts::idNumberOf(std::string_view id, std::size_t hash) const {
  const std::uint32_t* found = idTable_.find(id, hash);
  return found ? *found : static_cast<std::size_t>(-1);
}

std::size_t ListingFacts::titleNumberOf(std::string_view title, std::size_t hash) const {
  const std::uint32_t* found = titleTable_.find(title, hash);
  return found ? *found : static_cast<std::size_t>(-1);
}

std::size_t ListingFacts::positionOf(const CatalogItem* item) const noexcept {
  const std::vector<CatalogItem>& items = *list_;
  if (items.empty() || item < items.data() || item >= items.data() + items.size()) {
    return static_cast<std::size_t>(-1);
  }
  return static_cast<std::size_t>(item - items.data());
}

namespace detail {

void FactSource::add(const ListingFacts* facts) {
  if (facts) facts_.push_back(facts);
}

FactSource::Found FactSource::find(const CatalogItem* item) const noexcept {
  for (const ListingFacts* facts : facts_) {
    const std::size_t position = facts->positionOf(item);
    if (position != static_cast<std::size_t>(-1)) return {facts, position};
  }
  return {};
}

}  // namespace detail
}  // namespace velmora::Discovery
