/*
 * Writes panel replies as JSON text, piece by piece into a string, without a document tree. For
 * films it lists the categories first, then walks the listings: each either invents a film and
 * remembers it, or lists a remembered one again in some variant. appendListing turns a film into
 * one object and draws its field shapes anew each time, so two listings of one film rarely look
 * alike. One generator feeds a whole reply, so an added draw shifts the output after it.
 */
#include "bench/support/film_generator.h"

#include <span>
#include <string_view>
#include <vector>

#include "bench/support/panel_generator.h"

namespace velmora::bench {
namespace {

using Pool = std::span<const std::string_view>;

// Film categories as the built-in panel names them, then categories whose streams are not
// films of the general catalogue (the last one adult and foreign).
constexpr std::string_view kFilmCategories[] = {
    "TR | Vizyon Filmler (Yabancı)",
    "TR | Vizyon Filmler (Yerli)",
    "TR | Netflix Film (Yabancı)",
    "TR | Netflix Film (Yerli)",
    "TR | Disney+ Film",
    "TR | Amazon Prime Film",
    "TR | HBOMax Film",
    "TR | MUBI Film",
    "TR | Exxen Film",
    "TR | Seri Filmler",
    "TR | IMDB Top List",
    "TR | Marvel",
    "TR | Yerli Aksiyon & Suç",
    "TR | Yerli Komedi",
    "TR | Yerli Dram",
    "TR | Yerli Korku & Gerilim",
    "TR | Animasyon",
    "TR | Aile",
    "TR | Yabancı Aksiyon",
    "TR | Yabancı Bilim Kurgu",
    "TR | Yabancı Dram",
    "TR | Yabancı Gerilim",
    "TR | Yabancı Gizem",
    "TR | Yabancı Fantastik",
    "TR | Yabancı Macera",
    "TR | Yabancı Komedi",
    "TR | Yabancı Romantik",
    "TR | Yabancı Savaş",
    "TR | Yabancı Korku",
    "TR | Yabancı Suç",
    "TR | Belgesel Filmler",
    "TR | Western Filmler",
    "TR | Bollywood",
    "TR | Yeşilçam",
};
// Their ids continue after the film categories: with 34 names above, these five get 35 to 39.
constexpr std::string_view kOtherCategories[] = {
    "TR | Canlı Maç Tekrarları", "EN | Action Movies", "DE | Filme", "TR | Stand-Up",
    "XXX | Adult Movies",
};

// Both languages share one pool, so a title can mix them, as in Kara Knight.
constexpr std::string_view kTitleWords[] = {
    "Kara",     "Şövalye", "Gölge",  "Yıldız",  "Gece",   "Sessiz", "Işık",   "Deniz",
    "Dağ",      "Rüzgâr",  "Ateş",   "Kış",     "Yaz",    "Son",    "İlk",    "Büyük",
    "Küçük",    "Kayıp",   "Gizli",  "Çılgın",  "Aşk",    "Savaş",  "Barış",  "Yol",
    "Eve",      "Dönüş",   "Kral",   "Kraliçe", "Efsane", "Hikâye", "Şehir",  "Orman",
    "Dark",     "Knight",  "Shadow", "Star",    "Night",  "Silent", "Light",  "Sea",
    "Mountain", "Wind",    "Fire",   "Winter",  "Summer", "Last",   "First",  "Great",
    "Lost",     "Secret",  "Crazy",  "Love",    "War",    "Peace",  "Road",   "Home",
    "King",     "Queen",   "Legend", "Story",   "City",   "Forest", "Rising", "Empire",
};

constexpr std::string_view kPlots[] = {
    "Genç bir dedektif, kasabada yaşanan gizemli kaybolmaların ardındaki sırrı çözmek için "
    "geçmişiyle yüzleşmek zorunda kalır.",
    "A retired soldier is pulled back into one last mission when his family is threatened by an "
    "old enemy.",
    "İstanbul'da geçen bu dram, üç kuşak boyunca bir ailenin sevinçlerini ve acılarını anlatıyor.",
    "Uzak bir gezegende mahsur kalan mürettebat, hayatta kalmak için zamana karşı yarışır.",
};

// The repeated entries give mkv and mp4 more weight than avi.
constexpr std::string_view kExtensions[] = {"mkv", "mp4", "mp4", "mkv", "avi"};

// Writes the key and its colon only. Keys are not escaped, so they must be plain literals, and the
// caller places the commas.
void member(std::string& out, std::string_view key) {
  out += '"';
  out += key;
  out += "\":";
}

void number(std::string& out, std::int64_t value) {
  out += std::to_string(value);
}

// The same value as number writes, but as a JSON string: 42 becomes "42". Listings mix both forms,
// so a reader has to accept either.
void digits(std::string& out, std::int64_t value) {
  out += '"';
  out += std::to_string(value);
  out += '"';
}

// Writes the lowest count hex digits, highest first and padded with zeros: 0x2f with count 4 gives
// 002f. The count must not exceed 16, since a shift by 64 bits or more is undefined.
void hex(std::string& out, std::uint64_t value, int count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = count - 1; i >= 0; --i) out += kDigits[(value >> (i * 4)) & 0xF];
}

// What stays the same between listings of one film. An empty poster means none, and category is an
// id counted from 1, not an index into the array.
struct Film {
  std::string title;
  std::int64_t year = 0;
  std::int64_t tmdb = 0;  // 0: none
  std::string poster;
  std::int64_t streamID = 0;
  std::int64_t category = 0;
};

Film newFilm(PanelRandom& random, std::int64_t streamID) {
  Film film;
  const std::int64_t words = random.between(1, 4);
  for (std::int64_t i = 0; i < words; ++i) {
    if (i) film.title += ' ';
    film.title += random.pick(Pool(kTitleWords));
  }
  // A sequel number becomes part of the film's own title, so its later listings carry it too.
  if (random.chance(300)) film.title.append(" ").append(std::to_string(random.between(2, 5)));
  film.year = random.between(1960, 2024);
  film.tmdb = random.chance(800) ? random.between(1, 1'200'000) : 0;
  if (random.chance(950)) {
    film.poster = "https://image.tmdb.org/t/p/w600_and_h900_bestv2/";
    // Two draws are needed for the 27 digits of the name, as one value holds only 16.
    hex(film.poster, random.next(), 16);
    hex(film.poster, random.next(), 11);
    film.poster += ".jpg";
  }
  film.streamID = streamID;
  film.category = random.between(1, static_cast<std::int64_t>(std::size(kFilmCategories)));
  return film;
}

// How one listing states its audio: in language fields of several shapes, in the title, or not.
void appendListing(std::string& out, PanelRandom& random, const Film& film, std::size_t index,
                   std::int64_t streamID, std::int64_t category, std::string_view titleSuffix) {
  std::string title = film.title;
  // Six rolls in ten give Dark Knight (1994), one gives Dark Knight - 1994 and three leave the
  // year out. The suffix comes after the year, as in Dark Knight (1994) [TR].
  const std::uint64_t yearStyle = random.below(10);
  if (yearStyle < 6)
    title += " (" + std::to_string(film.year) + ")";
  else if (yearStyle < 7)
    title += " - " + std::to_string(film.year);
  title += titleSuffix;

  out += '{';
  member(out, "num");
  number(out, static_cast<std::int64_t>(index) + 1);
  out += ',';
  member(out, "name");
  appendPanelString(out, title, random.chance(100));
  out += ",\"stream_type\":\"movie\",";
  member(out, "stream_id");
  if (random.chance(300))
    digits(out, streamID);
  else
    number(out, streamID);
  out += ',';
  member(out, "stream_icon");
  appendPanelString(out, film.poster);
  out += ',';
  member(out, "rating");
  // The rating is kept in tenths to avoid floating point: 87 is written as "8.7", "8,7" with a
  // decimal comma, the bare number 8.7, or an empty string.
  const std::int64_t tenths = random.between(10, 95);
  if (random.chance(700)) {
    out += '"' + std::to_string(tenths / 10) + (random.chance(200) ? "," : ".") +
           std::to_string(tenths % 10) + '"';
  } else if (random.chance(500)) {
    out += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  } else {
    out += "\"\"";
  }
  out += ',';
  member(out, "rating_5based");
  out += std::to_string(tenths / 20) + "." + std::to_string((tenths % 20) * 5 / 2);
  out += ',';
  // A known id appears either as a string under tmdb or as a number under tmdb_id, not under both.
  // A missing one is an empty string or null, so the 0 used inside Film does not reach the reply.
  if (film.tmdb != 0) {
    if (random.chance(600)) {
      member(out, "tmdb");
      digits(out, film.tmdb);
    } else {
      member(out, "tmdb_id");
      number(out, film.tmdb);
    }
  } else {
    member(out, "tmdb");
    out += random.chance(500) ? "\"\"" : "null";
  }
  out += ',';

  // Rolls from 55 up write no language field. Each branch brings its own trailing comma, so the
  // object stays valid when none is taken. The roll ignores the title suffix, so a listing marked
  // (EN) can still name Turkish audio.
  const std::uint64_t language = random.below(100);
  if (language < 25) {
    out += R"("audio_languages":["tr","en"],)";
  } else if (language < 35) {
    out += R"("audio_language":"Türkçe",)";
  } else if (language < 42) {
    out += R"("audio_tracks":[{"language_code":"tur","codec":"ac3"},{"language_code":"eng"}],)";
  } else if (language < 47) {
    out += R"("audio_language":"English",)";
  } else if (language < 50) {
    out += R"("audio_languages":["EN","TR Altyazı"],)";
  } else if (language < 55) {
    out += R"("language":"tr",)";
  }

  if (random.chance(300)) {
    member(out, "year");
    digits(out, film.year);
    out += ',';
  }
  if (random.chance(200)) {
    member(out, "releaseDate");
    // Months 1 to 9 and days 10 to 19 give two-digit parts without padding and dates that exist in
    // every year, such as 1994-03-17.
    out += '"' + std::to_string(film.year) + "-0" + std::to_string(random.between(1, 9)) + "-1" +
           std::to_string(random.between(0, 9)) + '"';
    out += ',';
  }
  member(out, "added");
  digits(out, random.between(1'500'000'000, 1'735'000'000));
  out += ',';
  member(out, "is_adult");
  // Zero in either form, even for a listing in the adult category, so there only the category
  // tells.
  out += random.chance(500) ? "0" : "\"0\"";
  out += ',';
  member(out, "category_id");
  digits(out, category);
  out += ',';
  member(out, "category_ids");
  out += '[' + std::to_string(category) + ']';
  out += ',';
  member(out, "container_extension");
  // An extension outside kExtensions, for the rare listing in another container.
  if (random.chance(20))
    out += "\"flv\"";
  else
    appendPanelString(out, random.pick(Pool(kExtensions)));
  out += ',';
  if (random.chance(100)) {
    member(out, "plot");
    appendPanelString(out, random.pick(Pool(kPlots)), random.chance(100));
    out += ',';
  }
  // This member is written for every listing and has no comma after it, which lets the optional
  // ones before it end in a comma.
  out += R"("direct_source":""})";
}

}  // namespace

// The same seed and count repeat the reply. With a count of 0 the streams are an empty array, but
// the categories are still complete.
FilmsReply generateBuiltInFilmsReply(std::size_t count, std::uint64_t seed) {
  PanelRandom random(seed);
  FilmsReply reply;

  reply.categories = "[";
  std::int64_t id = 0;
  for (std::string_view name : kFilmCategories) {
    // The id is still 0 only for the first name, which therefore gets no comma before it.
    if (id) reply.categories += ',';
    ++id;
    reply.categories += "{\"category_id\":\"" + std::to_string(id) + "\",\"category_name\":";
    appendPanelString(reply.categories, name);
    reply.categories += ",\"parent_id\":0}";
  }
  for (std::string_view name : kOtherCategories) {
    ++id;
    reply.categories += ",{\"category_id\":\"" + std::to_string(id) + "\",\"category_name\":";
    appendPanelString(reply.categories, name);
    reply.categories += ",\"parent_id\":0}";
  }
  reply.categories += ']';

  const auto otherCategories = static_cast<std::int64_t>(std::size(kOtherCategories));
  const auto filmCategories = static_cast<std::int64_t>(std::size(kFilmCategories));
  std::vector<Film> films;
  films.reserve(count);
  std::string& out = reply.streams;
  // An estimate of the bytes per listing that saves regrowing the string. It is not a limit.
  out.reserve(count * 420);
  out += '[';
  std::int64_t streamID = random.between(10'000, 90'000);
  for (std::size_t index = 0; index < count; ++index) {
    if (index) out += ',';
    // Advances for repeated listings too, so ids have gaps but a new one never equals an earlier
    // one.
    streamID += random.between(1, 9);
    const std::uint64_t roll = random.below(100);
    // Of 100 rolls, 68 make a new film, 12 repeat a stream, 12 re-upload it, 4 mark it as
    // subtitled and 4 as English. The first listing must be a new film, as there is none to pick
    // from yet.
    if (films.empty() || roll < 68) {
      films.push_back(newFilm(random, streamID));
      const Film& film = films.back();
      // Marks 3 to 19 leave the title without a suffix. The suffix is not stored in the film, so
      // later listings start from the bare title.
      const std::uint64_t mark = random.below(20);
      const std::string_view suffix = mark == 0   ? " [TR]"
                                      : mark == 1 ? " - Türkçe Dublaj"
                                      : mark == 2 ? " [4K]"
                                                  : "";
      // A few films sit in categories that are not general film categories.
      const std::int64_t category =
          random.chance(30) ? filmCategories + random.between(1, otherCategories) : film.category;
      appendListing(out, random, film, index, streamID, category, suffix);
      continue;
    }
    // Picks among films, not listings, so one film can come back many times. The reference holds
    // because this path adds nothing to the vector.
    const Film& film = films[random.below(films.size())];
    if (roll < 80) {
      // The same stream listed again in another category.
      appendListing(out, random, film, index, film.streamID, random.between(1, filmCategories), "");
    } else if (roll < 92) {
      // A re-upload under a new id.
      appendListing(out, random, film, index, streamID, film.category,
                    random.chance(500) ? " [TR]" : "");
    } else if (roll < 96) {
      appendListing(out, random, film, index, streamID, film.category, " (Altyazılı)");
    } else {
      appendListing(out, random, film, index, streamID, film.category, " (EN)");
    }
  }
  out += ']';
  return reply;
}

// Builds names such as TR | SPOR 7 from a prefix, a group and the id. The id at the end keeps them
// distinct although the pools are small. A count of 0 gives an empty array.
std::string generateLiveCategoriesReply(std::size_t count, std::uint64_t seed) {
  PanelRandom random(seed);
  constexpr std::string_view kPrefixes[] = {"TR | ", "TR: ", "DE | ", "UK | ", "AR | ", "NL | "};
  constexpr std::string_view kGroups[] = {"ULUSAL", "HABER", "SPOR", "BELGESEL", "SİNEMA",
                                          "ÇOCUK",  "MÜZİK", "DİNİ", "YEREL",    "4K"};
  std::string out = "[";
  for (std::size_t id = 1; id <= count; ++id) {
    if (id > 1) out += ',';
    std::string name(random.pick(Pool(kPrefixes)));
    name += random.pick(Pool(kGroups));
    // The adult mark goes before the number, as in TR | SPOR XXX 7, so a reader cannot rely on
    // finding it at the end.
    if (random.chance(15)) name += " XXX";
    name.append(" ").append(std::to_string(id));
    out += "{\"category_id\":\"" + std::to_string(id) + "\",\"category_name\":";
    appendPanelString(out, name);
    out += ",\"parent_id\":0}";
  }
  out += ']';
  return out;
}

}  // namespace velmora::bench
