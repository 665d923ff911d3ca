/*
 * Builds lists of catalogue items from one seeded random generator. Both public functions go
 * through generate, which settles title, id, category, year and artwork for one item after another
 * and looks back at the items already made when it repeats a title or an id. The items share one
 * run of draws, so adding, dropping or moving a draw changes the items after it.
 */
#include "bench/support/browse_generator.h"

#include <array>
#include <string>
#include <string_view>

#include "bench/support/panel_generator.h"

namespace velmora::bench {

namespace {

constexpr std::array<std::string_view, 40> categories = {
    "Aksiyon",
    "Dram",
    "Komedi",
    "Gerilim",
    "Korku",
    "Bilim Kurgu",
    "Fantastik",
    "Bilim Kurgu & Fantastik",
    "Animasyon",
    "Belgesel",
    "Aile",
    "Macera",
    "Romantik",
    "Suç",
    "Tarih",
    "Savaş",
    "Western",
    "Müzikal",
    "Yerli Filmler",
    "Türk Klasikleri",
    "Çocuk",
    "Gençlik",
    "Spor",
    "Biyografi",
    "Gizem",
    "ACTION",
    "Action & Adventure",
    "Sci-Fi",
    "Fantasy",
    "Drama",
    "Comedy",
    "Horror",
    "Netflix",
    "Disney+",
    "Exxen",
    "BluTV",
    "4K UHD",
    "Yeşilçam",
    "Ödüllü Filmler",
    "",
};

constexpr std::array<std::string_view, 48> words = {
    "Aşk",   "Gece",  "Şehir", "Yolculuk", "Sessiz", "Kırmızı", "Işık",     "Güneş",
    "Dağ",   "Deniz", "Öfke",  "Üzüm",     "Çığlık", "Ğ",       "İstanbul", "Ankara",
    "The",   "Last",  "Night", "Dark",     "Silent", "Road",    "King",     "Queen",
    "Storm", "River", "Fire",  "Ice",      "Lost",   "City",    "Dream",    "Shadow",
    "Büyük", "Küçük", "Eski",  "Yeni",     "Son",    "İlk",     "Kayıp",    "Gizli",
    "of",    "and",   "in",    "Return",   "Rise",   "Fall",    "Ev",       "Yol",
};

constexpr std::array<std::string_view, 16> franchises = {
    "Avengers",
    "Iron Man",
    "Örümcek-Adam",
    "Thor",
    "Kaptan Amerika",
    "Black Panther",
    "Deadpool",
    "X-Men",
    "Harry Potter",
    "Yüzüklerin Efendisi",
    "Hobbit",
    "Narnia",
    "Guardians of the Galaxy",
    "Doctor Strange",
    "Venom",
    "Ironmaniac",
};

// Gives a franchise name with a number, such as Thor 3, or a row of words in which the same word
// may come twice.
std::string title(PanelRandom& random) {
  std::string text;
  if (random.chance(40)) {
    text = franchises[random.below(franchises.size())];
    text += ' ';
    text += std::to_string(random.between(1, 4));
    return text;
  }
  const auto count = random.between(1, 4);
  for (std::int64_t i = 0; i < count; ++i) {
    if (!text.empty()) text += ' ';
    text += words[random.below(words.size())];
  }
  return text;
}

// Another listing's spelling of a title: other case or blanks.
std::string respelled(PanelRandom& random, const std::string& text) {
  // Only the letters a to z change case. The bytes of Turkish letters pass through, so Gece Işık
  // can become GECE IşıK. The two leading blanks make the result differ from its source even when
  // nothing else changes.
  std::string out;
  const bool upper = random.chance(500);
  for (char c : text) {
    if (c == ' ' && random.chance(500)) out += "  ";
    out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return "  " + out;
}

std::vector<CatalogItem> generate(MediaKind kind, std::size_t count, std::uint64_t seed) {
  PanelRandom random(seed);
  std::vector<CatalogItem> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string id = std::to_string(100000 + i);
    std::string name;
    // The first item has nothing to repeat, so the empty check must come before the draw and the
    // lookup.
    if (!items.empty() && random.chance(30)) {
      name = respelled(random, items[random.below(items.size())].title);
    } else {
      name = title(random);
    }
    // Drawn apart from the title, so two items can share an id and still differ in title, category
    // and year.
    if (!items.empty() && random.chance(10)) id = items[random.below(items.size())].id;
    const std::string_view category = categories[random.below(categories.size())];
    const std::int64_t year = random.chance(60) ? 2026 : random.between(1960, 2025);
    std::string artwork = random.chance(800) ? "https://img.example.net/p/" +
                                                   std::to_string(random.next() % 1000000) + ".jpg"
                                             : "";
    // The id is built from the name's length in bytes: Dram, Aile and Suç (ç takes two bytes) all
    // give c4, and the empty name gives c0.
    std::string categoryID = "c";
    categoryID += std::to_string(category.size());
    items.emplace_back(std::move(id), kind, name, std::move(categoryID),
                       std::string(category), std::move(artwork),
                       kind == MediaKind::movie ? "mkv" : "", "account-1:source-7", "", 0, 0, "",
                       "", year);
  }
  return items;
}

}  // namespace

std::vector<CatalogItem> generateBrowseFilms(std::size_t count, std::uint64_t seed) {
  return generate(MediaKind::movie, count, seed);
}

std::vector<CatalogItem> generateBrowseSeries(std::size_t count, std::uint64_t seed) {
  // The draws do not depend on the kind, so with an unmixed seed the series would repeat the
  // films' titles one for one.
  return generate(MediaKind::series, count, seed ^ 0x5e71e5);
}

}  // namespace velmora::bench
