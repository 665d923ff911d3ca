/*
 * Builds live channel line-ups from a seed by drawing pieces of names from fixed lists through one
 * PanelRandom. The ordinary line-up grows two results side by side: one pass of its inner loop
 * fills a CatalogItem and appends a JSON object with the same id, name and category, so items and
 * reply describe the same channels in the same order. The hostile line-up yields items only, with
 * long repetitive names. Results depend on the order of the draws, so adding, dropping or swapping
 * a draw, or resizing a list, changes what follows for the same seed.
 */
#include "bench/support/lineup_generator.h"

#include <array>
#include <span>
#include <string_view>

#include "bench/support/panel_generator.h"

namespace velmora::bench {

namespace {

constexpr std::array<std::string_view, 48> kChannels = {"TRT 1",
                                                        "Kanal D",
                                                        "Star TV",
                                                        "ATV",
                                                        "Show TV",
                                                        "NOW",
                                                        "TV8",
                                                        "TV8,5",
                                                        "Beyaz TV",
                                                        "TRT Haber",
                                                        "CNN Türk",
                                                        "NTV",
                                                        "Habertürk",
                                                        "A Haber",
                                                        "Halk TV",
                                                        "Sözcü TV",
                                                        "TRT Spor",
                                                        "beIN Sports 1",
                                                        "beIN Sports 2",
                                                        "beIN Sports MAX 1",
                                                        "S Sport",
                                                        "S Sport 2",
                                                        "Exxen 2",
                                                        "Tivibu Spor 3",
                                                        "TRT Çocuk",
                                                        "Minika Çocuk",
                                                        "Cartoon Network",
                                                        "Disney JR",
                                                        "NatGeo Wild",
                                                        "Discovery Channel",
                                                        "TRT Belgesel",
                                                        "Kral Pop",
                                                        "Number1 Türk",
                                                        "TRT Müzik",
                                                        "Kanal 23",
                                                        "Çiftçi TV",
                                                        "Diyanet TV",
                                                        "Sinema TV",
                                                        "Sinema Aksiyon",
                                                        "BBC One",
                                                        "ZDF",
                                                        "Das Erste",
                                                        "RTL",
                                                        "TF1",
                                                        "Rai 1",
                                                        "Rudaw",
                                                        "Al Jazeera Arabic",
                                                        "Euronews"};
// Three of the twelve entries are empty, so about a quarter of the channels carry no prefix. The
// prefix is drawn independently of the channel, which lets pairs such as "DE | TRT 1" occur.
constexpr std::array<std::string_view, 12> kPrefixes = {
    "TR: ", "TR | ", "DE | ", "UK: ", "TR HD: ", "", "", "", "VIP ", "[FUBOTV] ", "ᴛʀ: ", "TUR: "};
constexpr std::array<std::string_view, 10> kQualities = {" HD",   " FHD", " 4K", " SD", " HEVC",
                                                         " 720p", " RAW", "",    "",    " ᴴᴰ"};
constexpr std::array<std::string_view, 10> kNotes = {
    " [Yedek]", " (FHD)", " [Maç Saatinde Aktif]", " 7/24", " (Kota Dostu)", "<br>", " \x01",
    "",         "",       " [720p 50fps]"};
// generateLineup repeats these with a number behind them until it has 500 categories.
constexpr std::array<std::string_view, 14> kCategoryBases = {
    "TR | ULUSAL",     "TR | HABER",         "TR | SPOR",        "TR | ÇOCUK",   "TR | BELGESEL",
    "TR | MÜZİK",      "TR | YEREL",         "TR | SİNEMA 7/24", "DE | GENERAL", "UK | ENGLAND",
    "Arabic Channels", "Almanya Bundesliga", "XXX | Adults",     "Radyo"};

// Maps ASCII letters, whatever their case, to small capitals by their position in two parallel
// tables, so `from` and `to` must keep the same length and order. "TRT 1" becomes "ᴛʀᴛ 1". Letters
// without an entry (Q, X, Y, Z) keep their case and form. The bytes of a letter such as "ü" are
// not in `from` either and are copied one by one, which leaves its UTF-8 sequence whole.
std::string smallCapitals(std::string_view ascii) {
  static constexpr std::string_view from = "FHDEVCRAWSPTINOULKMBGJ";
  static constexpr std::array<std::string_view, 22> to = {"ꜰ", "ʜ", "ᴅ", "ᴇ", "ᴠ", "ᴄ", "ʀ", "ᴀ",
                                                          "ᴡ", "ꜱ", "ᴘ", "ᴛ", "ɪ", "ɴ", "ᴏ", "ᴜ",
                                                          "ʟ", "ᴋ", "ᴍ", "ʙ", "ɢ", "ᴊ"};
  std::string out;
  for (char c : ascii) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const auto at = from.find(upper);
    if (at == std::string_view::npos) {
      out.push_back(c);
    } else {
      out.append(to[at]);
    }
  }
  return out;
}

// Uniform over the slots of the list, so a value listed twice is twice as likely; the empty
// strings in the lists above rely on this. N must not be 0, as below() divides by it.
template <std::size_t N>
std::string_view pick(PanelRandom& random, const std::array<std::string_view, N>& list) {
  return list[random.below(N)];
}

}  // namespace

// Returns exactly `count` items, and for a count of 0 no items and the reply "[]".
GeneratedLineup generateLineup(std::size_t count, std::uint64_t seed) {
  PanelRandom random(seed);
  std::vector<std::string> categories;
  for (std::size_t i = 0; i < 500; ++i) {
    std::string name(kCategoryBases[i % kCategoryBases.size()]);
    // The first 14 names stay bare and later rounds get their round number: index 14 gives "TR |
    // ULUSAL 1" and index 499 gives "UK | ENGLAND 35".
    if (i >= kCategoryBases.size()) name += " " + std::to_string(i / kCategoryBases.size());
    categories.push_back(std::move(name));
  }
  GeneratedLineup lineup;
  lineup.replyBytes = "[";
  std::size_t base = 0;
  while (lineup.items.size() < count) {
    // One channel comes in two to four qualities under the same prefix and category.
    std::string channel(pick(random, kChannels));
    // About seven channels in ten get a number from 0 to 899, which stretches the 48 base names
    // over a large line-up. `base` counts channels, not items, so the copies of one channel share
    // the number.
    if (random.chance(700)) channel += " " + std::to_string(base % 900);
    ++base;
    const std::string_view prefix = pick(random, kPrefixes);
    const std::size_t category = random.below(categories.size());
    const std::size_t copies = 2 + random.below(3);
    // The second condition cuts the last channel short when its two to four copies would run past
    // `count`.
    for (std::size_t c = 0; c < copies && lineup.items.size() < count; ++c) {
      std::string name(prefix);
      // Drawn per copy, so about one copy in twenty is in small capitals while its siblings keep
      // the plain spelling.
      name += random.chance(50) ? smallCapitals(channel) : channel;
      name += pick(random, kQualities);
      name += pick(random, kNotes);
      CatalogItem item;
      // Ids count up from 1 and are unique within the line-up. The category id is the index plus
      // one as well, so index 0 becomes "1".
      item.id = std::to_string(lineup.items.size() + 1);
      item.kind = MediaKind::live;
      item.title = name;
      item.sourceTitle = name;
      item.categoryID = std::to_string(category + 1);
      item.categoryName = categories[category];
      item.scope = "acc:v1";
      item.extension = "ts";
      // Tests the items before this one is pushed, so the first object gets no comma in front. The
      // push has to stay at the end of the loop body.
      if (lineup.items.size() > 0) lineup.replyBytes += ",";
      lineup.replyBytes += R"({"num":)" + item.id + R"(,"name":)";
      // The name goes through the JSON escaper because the lists hold slashes and a control
      // character: " 7/24" is written as " 7\/24". The other members are digits or literals
      // already in escaped form, so they are appended as they are.
      appendPanelString(lineup.replyBytes, name);
      lineup.replyBytes +=
          R"(,"stream_type":"live","stream_id":)" + item.id +
          R"(,"stream_icon":"http:\/\/logo.example\/)" + item.id +
          R"(.png","epg_channel_id":null,"added":"1700000000","category_id":")" + item.categoryID +
          R"(","custom_sid":"","tv_archive":0,"direct_source":"","tv_archive_duration":0})";
      // Moving comes last, since the reply text above still reads the item's id and category id.
      lineup.items.push_back(std::move(item));
    }
  }
  lineup.replyBytes += "]";
  return lineup;
}

// GCC 12 at -O3 reports a memcpy that may overlap in the string assignments here (a false
// -Wrestrict, GCC bug 105651); the warning is tied to the inlined library code, so it is
// silenced for this one function.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// Fills only the fields set below; unlike generateLineup it leaves scope and extension at their
// defaults and builds no reply.
std::vector<CatalogItem> generateHostileLineup(std::size_t count, std::uint64_t seed) {
  constexpr std::array<std::string_view, 16> kPieces = {
      " ",    "a",       "7/24", "HD ", "[a]",   "(", "[", "canlı ",
      "maç ", "sadece ", "1",    "-|",  "beIN ", "İ", "ᴛ", "\x01"};
  PanelRandom random(seed);
  std::vector<CatalogItem> items;
  for (std::size_t i = 0; i < count; ++i) {
    // One or two pieces repeated to 512 characters, sometimes with a tail that breaks a match.
    const std::string_view first = kPieces[random.below(kPieces.size())];
    const std::string_view second = kPieces[random.below(kPieces.size())];
    std::string name;
    std::size_t characters = 0;
    while (characters < 512) {
      // Switches between the two pieces every 64 counted characters. With "7/24" first, 16
      // repetitions reach 64 and the second piece takes over until the count reaches 128. If both
      // draws give the same piece, the name is one unbroken run.
      const std::string_view piece = (characters / 64) % 2 ? second : first;
      name += piece;
      // İ takes two bytes and ᴛ three in UTF-8, but each adds one to the count, so names made of
      // them hold as many characters as names made of "a".
      characters += piece == "İ" || piece == "ᴛ" ? 1 : piece.size();
    }
    name += std::to_string(i);
    CatalogItem item;
    item.id = std::to_string(i + 1);
    item.kind = MediaKind::live;
    item.title = name;
    item.sourceTitle = name;
    // About half the items get a category name of 511 spaces and an "x": a long run of blanks that
    // does not reach the end of the text, which is costly for a pattern that retries from every
    // blank.
    item.categoryName = random.chance(500) ? "TR | SPOR" : std::string(511, ' ') + "x";
    item.categoryID = "1";
    items.push_back(std::move(item));
  }
  return items;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace velmora::bench
