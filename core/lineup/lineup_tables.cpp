/*
 * Folds channel names to comparable keys and answers look-ups in fixed tables of positions,
 * aliases, categories, languages and countries. channelKey is the centre: it replaces small
 * capitals, folds the result and applies one alias step. The position and display-alias tables are
 * built by passing their own names through it, so a look-up by key agrees with them only when the
 * caller's key was made the same way. The maps and sets are function-local statics, filled on the
 * first call and constant afterwards, so threads can share them without a lock. An unknown key
 * gives nothing, or false.
 */
#include "core/lineup/lineup_tables.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include "core/lineup/lineup_patterns.h"
#include "core/text/folding.h"
#include "core/text/icu_support.h"
#include "core/text/unicode.h"

namespace velmora::LiveLineup {

namespace {

using TextMap = std::unordered_map<std::string_view, std::string_view>;
using TextSet = std::unordered_set<std::string_view>;

// Paired by index with kSmallCapitalValues: ʜ at index 1 stands for the H at index 1. Insert or
// remove in both strings at the same place, or the letters after it get the wrong capital.
constexpr std::u32string_view kSmallCapitals = U"ꜰʜᴅᴇᴠᴄʀᴀᴡꜱᴘᴛɪɴᴏᴜʟᴋᴍʙɢᴊ";
constexpr std::u32string_view kSmallCapitalValues = U"FHDEVCRAWSPTINOULKMBGJ";

// The position is a double so that the whole numbers of the listed channels can be ordered
// together with the fractional ones of categoryDefaults.
struct PositionRow {
  double position;
  std::string_view name;
};

// The names are display spellings; positionTable files them under channelKey(name), so capitals
// and accents here need not match what a look-up is given. Numbers may be skipped (3 is followed
// by 7). Keep the row numbers in step with categoryDefaults, whose values are chosen to fall
// between them.
constexpr PositionRow kChannelPositions[] = {
    {1, "TV+ Keşfet Aksiyon"},
    {2, "TV+ Keşfet Drama"},
    {3, "FX"},
    {7, "tabii TV"},
    {9, "SİNEMA YERLİ"},
    {10, "SİNEMA TV"},
    {11, "SİNEMA TV AKSİYON"},
    {12, "SİNEMA KOMEDİ"},
    {13, "SİNEMA AİLE"},
    {14, "SİNEMA TV 1001"},
    {15, "SİNEMA YERLİ 2"},
    {16, "SİNEMA TV 2"},
    {17, "SİNEMA AKSİYON 2"},
    {18, "SİNEMA AİLE 2"},
    {19, "SİNEMA 1002"},
    {20, "COSMO EN"},
    {21, "TRT1"},
    {22, "KANAL D"},
    {23, "STAR TV"},
    {24, "ATV"},
    {25, "SHOW TV"},
    {26, "NOW"},
    {27, "TV8"},
    {28, "360"},
    {29, "A2"},
    {30, "TLC"},
    {31, "CNBC-E"},
    {32, "TV2"},
    {34, "KANAL 7"},
    {36, "BEYAZ TV"},
    {37, "TV100"},
    {38, "FLASH HABER"},
    {39, "DMAX"},
    {40, "BİZİM EV TV"},
    {41, "TV8,5"},
    {42, "GZT TV"},
    {43, "VAV TV"},
    {44, "TRT 2"},
    {45, "TV 4"},
    {46, "AS TV"},
    {47, "EKOL TV"},
    {48, "TURKHABER"},
    {49, "CNN TÜRK"},
    {50, "NTV"},
    {51, "HABERTÜRK"},
    {52, "A HABER"},
    {53, "TRT HABER"},
    {54, "24"},
    {55, "BLOOMBERG HT"},
    {56, "A PARA"},
    {57, "HALK TV"},
    {58, "TELE1"},
    {59, "HABER GLOBAL"},
    {60, "EKOTÜRK"},
    {61, "ÜLKE TV"},
    {62, "TGRT HABER"},
    {63, "TVNET"},
    {64, "AKİT TV"},
    {65, "BENGÜTÜRK"},
    {66, "ULUSAL KANAL"},
    {67, "KRT TV"},
    {68, "TV5"},
    {69, "SÖZCÜ TV"},
    {70, "TRT SPOR"},
    {71, "TRT SPOR YILDIZ"},
    {72, "A SPOR"},
    {73, "HT SPOR"},
    {74, "FB TV"},
    {75, "tabii spor"},
    {77, "S SPORT"},
    {78, "S SPORT 2"},
    {79, "EUROSPORT 1"},
    {80, "EUROSPORT 2"},
    {92, "SPORTS TV"},
    {94, "TV+ Ekstra"},
    {95, "TRT BELGESEL"},
    {96, "TARIH TV"},
    {97, "VIASAT EXPLORE"},
    {98, "NATIONAL GEOGRAPHIC"},
    {99, "BBC EARTH"},
    {100, "VIASAT HISTORY"},
    {101, "DISCOVERY CHANNEL"},
    {104, "NATIONAL GEOGRAPHIC WILD"},
    {105, "LOVE NATURE"},
    {106, "ENGLISH CLUB TV"},
    {118, "BABYTV"},
    {119, "DUCK TV"},
    {120, "DISNEY JUNIOR"},
    {121, "CBEEBIES"},
    {122, "MOONBUG KIDS TV"},
    {123, "CARTOONITO"},
    {125, "Nick JR"},
    {126, "NICKELODEON"},
    {127, "NICKTOONS"},
    {128, "AZOOMEE"},
    {129, "DA VINCI"},
    {130, "CARTOON NETWORK"},
    {131, "TRT ÇOCUK"},
    {132, "MİNİKA ÇOCUK"},
    {133, "MİNİKA GO"},
    {134, "SPACETOON"},
    {135, "TRT DIYANET COCUK"},
    {136, "TRT GENÇ"},
    {137, "CNN International"},
    {138, "BBC News"},
    {139, "Bloomberg"},
    {140, "A NEWS"},
    {141, "TRT World"},
    {142, "AL JAZEERA ENGLISH"},
    {143, "DEUTSCHE WELLE ENGLISH"},
    {144, "FRANCE 24 ENGLISH"},
    {145, "EURONEWS"},
    {146, "AL JAZEERA ARABIC"},
    {147, "FRANCE 24 ARABIC"},
    {148, "SKY NEWS ARABIA"},
    {149, "TV5 MONDE"},
    {170, "NUMBER1 TV"},
    {171, "POWER TV"},
    {172, "DREAM TÜRK"},
    {173, "NUMBER1 TURK"},
    {174, "POWER TURK"},
    {175, "TRT MÜZİK"},
    {177, "NR1 RAP"},
    {179, "TMB TV"},
    {181, "TİVİ6"},
    {182, "TYT TÜRK"},
    {183, "Bi Kanal"},
    {184, "MELTEM TV"},
    {203, "TRT 3"},
    {204, "TRT TÜRK"},
    {205, "TRT ARABI"},
    {206, "TRT AVAZ"},
    {207, "TRT KURDİ"},
    {208, "DİYANET TV"},
    {209, "SEMERKAND"},
    {211, "FM TV"},
    {213, "AL QURAN AL KAREEM"},
    {214, "AL SUNNAH AL NABAWIYAH"},
    {215, "TARIM TV"},
    {216, "ÇİFTÇİ TV"},
    {218, "AGRO TV"},
    {221, "TRT EBA"},
    {248, "KADIRGA TV"},
    {250, "KONTV"},
    {251, "KANAL 23"},
    {253, "KANAL V"},
    {256, "KANAL 26"},
    {260, "KANAL 33"},
    {261, "ON6"},
    {280, "BRT 1"},
    {281, "BRT 2"},
    {282, "KIBRIS GENC TV"},
    {283, "KIBRIS TV"},
    {284, "KANAL T"},
    {285, "KIBRIS ADA TV"},
    {300, "ŞÖMİNE PLUS"},
};

// Variant first, canonical name second. Letter case aside, each canonical name is also a row of
// kChannelPositions, which lets an alias lead on to a position: "SZC TV" gives the key of "Sözcü
// TV", and that key gives 69. channelKey does not consult these rows, so a variant keeps its own
// key until aliasByKey is asked.
constexpr std::pair<std::string_view, std::string_view> kDisplayAliases[] = {
    {"Ulusal TV", "Ulusal Kanal"},
    {"Sözcü SZC TV", "Sözcü TV"},
    {"SZC TV", "Sözcü TV"},
    {"S Sport 1", "S Sport"},
    {"Nat Geo", "National Geographic"},
    {"NatGeo", "National Geographic"},
    {"Nat Geo Wild", "National Geographic Wild"},
    {"NatGeo Wild", "National Geographic Wild"},
    {"Disney JR", "Disney Junior"},
    {"Da Vinci Kids", "Da Vinci"},
    {"NUMBER 1", "NUMBER1 TV"},
    {"Power Türk TV", "POWER TURK"},
    {"Tivi6 (Ankaraİç Anadolu)", "TİVİ6"},
    {"TRT 3 SPOR", "TRT 3"},
    {"TRT 3 TBMM TV", "TRT 3"},
    {"Çiftçi Tv (İstanbulMarmara)", "ÇİFTÇİ TV"},
    {"KONYA KON TV", "KONTV"},
    {"Kanal 23 (ElazığDoğu Anadolu)", "KANAL 23"},
    {"ELAZIG Kanal 23", "KANAL 23"},
    {"Kanal V (AntalyaAkdeniz)", "KANAL V"},
    {"ANTALYA Kanal V", "KANAL V"},
    {"Kanal 26 (Eskişehirİç Anadolu)", "KANAL 26"},
    {"ON6TV (BursaMarmara)", "ON6"},
    {"Sinema Aksiyon", "SİNEMA TV AKSİYON"},
    {"Sinema 2", "SİNEMA TV 2"},
    {"Sinema 1001", "SİNEMA TV 1001"},
};

// Applied at the end of channelKey, to a key that is already folded, and only once. No value on
// the right is also a key on the left, so one step is enough; a chain added here would stop after
// its first link. The key sets below are spelled with the right-hand forms ("teve2", not "tv2"),
// so a new row may need a change there too.
const TextMap& groupKeyAliases() {
  static const TextMap table = {
      {"trtbir", "trt1"}, {"show", "showtv"},       {"nowtv", "now"},
      {"star", "startv"}, {"kanal7tv", "kanal7"},   {"tv2", "teve2"},
      {"24tv", "24"},     {"cnnturktv", "cnnturk"}, {"trtsporyildiztv", "trtsporyildiz"},
  };
  return table;
}

const std::unordered_map<char32_t, char32_t>& smallCapitalMap() {
  static const auto table = [] {
    std::unordered_map<char32_t, char32_t> map;
    // The shorter length bounds the loop, so a letter without a partner is left out instead of
    // being read past the end.
    const std::size_t n = std::min(kSmallCapitals.size(), kSmallCapitalValues.size());
    for (std::size_t i = 0; i < n; ++i) map.emplace(kSmallCapitals[i], kSmallCapitalValues[i]);
    return map;
  }();
  return table;
}

// Filled on the first call by running each row through channelKey. That makes channelKey part of
// this static's initialisation: it must not come to call positionTable itself, since re-entering a
// static that is still being initialised is undefined behaviour. The same holds for aliasTable.
const std::unordered_map<std::string, double>& positionTable() {
  static const auto table = [] {
    std::unordered_map<std::string, double> map;
    // Assignment, not insertion: when two names fold to one key, the later row's position stands.
    for (const PositionRow& row : kChannelPositions) map[channelKey(row.name)] = row.position;
    return map;
  }();
  return table;
}

// Both sides go through channelKey, so the value found is itself a key ready for positionByKey,
// not a name to display. If two variants fold to one key, the later row wins.
const std::unordered_map<std::string, std::string>& aliasTable() {
  static const auto table = [] {
    std::unordered_map<std::string, std::string> map;
    for (const auto& [variant, canonical] : kDisplayAliases) {
      map[channelKey(variant)] = channelKey(canonical);
    }
    return map;
  }();
  return table;
}

// Keys as channelKey returns them, compared exactly. A display name such as "TRT 1", or a form
// that groupKeyAliases rewrites, such as "star", is not found.
const TextSet& nationalChannelKeys() {
  static const TextSet set = {"trt1", "kanald",  "atv",   "showtv",    "now",  "startv", "kanal7",
                              "tv8",  "beyaztv", "cnbce", "diyanettv", "a2",   "teve2",  "tv85",
                              "trt2", "360",     "tlc",   "dmax",      "trt4k"};
  return set;
}

const TextSet& newsChannelKeys() {
  static const TextSet set = {"trthaber",  "cnnturk",     "ntv",       "ahaber",
                              "haberturk", "sozcutv",     "halktv",    "tele1",
                              "tv100",     "24",          "tgrthaber", "apara",
                              "ekoturk",   "bloomberght", "ulusal1",   "ulusalkanal"};
  return set;
}

// From key to the spelling shown. Two keys may share one spelling, as "360tv" and "360" do, so the
// table cannot be read backwards.
const TextMap& brandDisplayNames() {
  static const TextMap table = {
      {"aspor", "A Spor"},   {"trtspor", "TRT Spor"}, {"trt1", "TRT 1"}, {"kanald", "Kanal D"},
      {"startv", "Star TV"}, {"beyaztv", "Beyaz TV"}, {"tv8", "TV8"},    {"tv85", "TV8.5"},
      {"halktv", "Halk TV"}, {"ahaber", "A Haber"},   {"atv", "ATV"},    {"360tv", "360"},
      {"360", "360"},
  };
  return table;
}

// Capitals only, compared exactly. The targets are all in isoCountryCodes while "UK" is not, so a
// code has to pass through this table before the ISO test if "UK" is to count as GB.
const TextMap& countryCodeAliases() {
  static const TextMap table = {
      {"UK", "GB"},  {"USA", "US"}, {"TUR", "TR"}, {"GER", "DE"}, {"FRA", "FR"},
      {"ITA", "IT"}, {"ESP", "ES"}, {"POR", "PT"}, {"GRE", "GR"}, {"NED", "NL"},
      {"RUS", "RU"}, {"BRA", "BR"}, {"COL", "CO"}, {"KSA", "SA"}, {"UAE", "AE"},
  };
  return table;
}

const TextSet& isoCountryCodes() {
  static const TextSet set = [] {
    // The 249 officially assigned ISO 3166-1 alpha-2 codes.
    constexpr std::string_view codes =
        "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO "
        "BQ BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ "
        "DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP "
        "GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG "
        "KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML "
        "MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE "
        "PF PG PH PK PL PM PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL "
        "SM SN SO SR SS ST SV SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM "
        "US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW";
    TextSet result;
    // Steps over two letters and a blank: "AD" at 0, "AE" at 3. The blank closing each source line
    // but the last keeps this rhythm; without one, the pairs after it would be cut in the wrong
    // place. The last code has no blank behind it, which `i + 2 <= size` still admits. The stored
    // views point into the string literal, so they outlive the lambda.
    for (std::size_t i = 0; i + 2 <= codes.size(); i += 3) result.insert(codes.substr(i, 2));
    return result;
  }();
  return set;
}

// Each value falls in a gap of kChannelPositions, just below a whole number. National's 48.9 comes
// after position 48 (TURKHABER) and before 49 (CNN TÜRK); news' 69.9 lies between 69 (SÖZCÜ TV)
// and 70 (TRT SPOR). Ordered by position, an unlisted channel given its category's value therefore
// follows that block and precedes the next.
const std::unordered_map<std::string_view, double>& categoryDefaults() {
  static const std::unordered_map<std::string_view, double> table = {
      {"national", 48.9}, {"news", 69.9},   {"sports", 94.9}, {"documentary", 117.9},
      {"kids", 136.9},    {"music", 199.9}, {"local", 299.9},
  };
  return table;
}

// Returns a copy of the mapped value. For the TextMap tables that is a view of a string literal,
// valid for the whole run. The key is passed as a view, which suits maps keyed by views; those
// keyed by std::string are searched separately, with a string built for the purpose.
template <class Map>
auto lookup(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type> {
  if (auto found = map.find(key); found != map.end()) return found->second;
  return std::nullopt;
}

// Whether `c` joins the cluster of the character before it.
bool extendsCluster(UChar32 c) {
  // These are the classes that attach to what stands before them. U+0301 after ɪ is one, so the
  // pair reads as a single accented character and not as a bare small capital.
  const auto gcb =
      static_cast<UGraphemeClusterBreak>(u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK));
  return gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ || gcb == U_GCB_SPACING_MARK;
}

// The opposite direction to extendsCluster: a character of this class attaches to the one after
// it, so the folding asks this of the left neighbour and extendsCluster of the right one.
bool isPrepend(UChar32 c) {
  return u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

}  // namespace

namespace {

// What the folding needs to know of each scalar below U+0300 (Latin, Turkish letters, IPA),
// read from ICU once.
struct LowScalar {
  // Both conditions count. A scalar can pass the quick check and still be reordered if its
  // combining class is not 0; when every scalar has both properties, normalisation cannot change
  // the text. "²" fails the quick check, so "TV²" takes the general path, where NFKC makes it
  // "TV2".
  bool inert = false;    // NFKC quick check "yes" and combining class 0
  bool extends = false;  // extendsCluster
  bool prepend = false;  // isPrepend
  // 0 can mean "none" because no small capital is replaced by U+0000.
  char32_t capital = 0;  // the small capital's replacement, or 0
};
// Tied to the lead-byte test in readLowScalars: U+02FF is encoded CB BF and U+0300 is CC 80.
// Raising this number alone would add rows that the test never lets through.
constexpr UChar32 kLowScalars = 0x300;

// One array index per scalar replaces several ICU property calls and a hash look-up on the common
// path. Building it calls smallCapitalMap, so that function must not depend on this one.
const std::array<LowScalar, kLowScalars>& lowScalars() {
  static const auto table = [] {
    std::array<LowScalar, kLowScalars> rows{};
    for (UChar32 c = 0; c < kLowScalars; ++c) {
      rows[c].inert = u_getIntPropertyValue(c, UCHAR_NFKC_QUICK_CHECK) == UNORM_YES &&
                      u_getCombiningClass(c) == 0;
      rows[c].extends = extendsCluster(c);
      rows[c].prepend = isPrepend(c);
      if (const auto found = smallCapitalMap().find(static_cast<char32_t>(c));
          found != smallCapitalMap().end()) {
        rows[c].capital = found->second;
      }
    }
    return rows;
  }();
  return table;
}

// The scalars of `input` when all are inert ones below U+0300, else false.
bool readLowScalars(std::string_view input, std::u32string& scalars) {
  const auto& rows = lowScalars();
  // The caller's buffer is reused, so the previous text has to go first. When the result is false
  // it holds only the scalars read before the one that failed.
  scalars.clear();
  for (std::size_t i = 0; i < input.size();) {
    const auto lead = static_cast<unsigned char>(input[i]);
    // Refuses on the first byte, before decoding. The ᴛ of "ᴛʀᴛ" starts with 0xE1 and ends the
    // attempt here.
    if (lead >= 0xCC) return false;  // U+0300 and above (or ill-formed)
    const UChar32 c = text::nextScalar(input, i);
    // A stray continuation byte (0x80 to 0xBF) gets past the lead-byte test, so the range is
    // checked again before `c` is used as an index into the rows.
    if (c < 0 || c >= kLowScalars || !rows[c].inert) return false;
    scalars.push_back(static_cast<char32_t>(c));
  }
  return true;
}

// The small-capital folding of text made of inert scalars below U+0300: such text is in NFKC
// already (the quick check's "yes" is final), so only the small capitals are replaced, by the
// same rule. Nothing for any other text.
std::optional<std::string> foldLowSmallCapitals(std::string_view input) {
  // Kept per thread so that its capacity carries over from name to name; readLowScalars empties it
  // at the start of each call.
  thread_local std::u32string scalars;
  if (!readLowScalars(input, scalars)) return std::nullopt;
  const auto& rows = lowScalars();
  std::string out;
  // Enough room for any result: a scalar is either kept as it is or replaced by an ASCII capital,
  // which is shorter.
  out.reserve(input.size());
  for (std::size_t i = 0; i < scalars.size(); ++i) {
    const LowScalar& row = rows[scalars[i]];
    // A missing neighbour, at either end of the text, counts as one that does not attach. The
    // condition must stay the same as in foldSmallCapitalsUnicode, or one name would fold
    // differently depending on which path it took.
    const bool alone = (i + 1 >= scalars.size() || !rows[scalars[i + 1]].extends) &&
                       (i == 0 || !rows[scalars[i - 1]].prepend);
    text::appendScalar(out, static_cast<UChar32>(row.capital && alone ? row.capital : scalars[i]));
  }
  return out;
}

}  // namespace

std::string foldedText(std::string_view text) {
  return foldText(text);
}

// Tries the cheapest path first; the order affects speed, not the result. "TRT 1" is ASCII and is
// copied. "SİNEMA" has only inert scalars below U+0300 and goes through the row table unchanged.
// "ᴛʀᴛ 1" contains ᴛ, which lies above that range, so it needs the general path and becomes "TRT
// 1".
std::string foldSmallCapitals(std::string_view input) {
  if (text::isASCII(input)) return std::string(input);  // NFKC leaves ASCII as it is
  if (std::optional<std::string> low = foldLowSmallCapitals(input)) return std::move(*low);
  return detail::foldSmallCapitalsUnicode(input);
}

std::string detail::foldSmallCapitalsUnicode(std::string_view input) {
  // Normalising has to come before the replacement, because NFKC can itself produce small
  // capitals: the modifier letter U+1DB0 becomes ɴ, which the loop below then turns into N.
  const std::string composed = text::nfkc(input);
  const auto& map = smallCapitalMap();
  std::vector<UChar32> scalars;
  // Decoded in full first, since the test for each scalar looks at the one before and the one
  // after it. nextScalar moves `i` forward.
  for (std::size_t i = 0; i < composed.size();) scalars.push_back(text::nextScalar(composed, i));
  std::string out;
  out.reserve(composed.size());
  for (std::size_t i = 0; i < scalars.size(); ++i) {
    const UChar32 c = scalars[i];
    const auto found = map.find(static_cast<char32_t>(c));
    // Only a small capital that is a character of its own is replaced: one carrying a
    // combining mark (or after a prepended mark) is another character.
    const bool alone = (i + 1 >= scalars.size() || !extendsCluster(scalars[i + 1])) &&
                       (i == 0 || !isPrepend(scalars[i - 1]));
    text::appendScalar(out, found != map.end() && alone ? static_cast<UChar32>(found->second) : c);
  }
  return out;
}

// The order matters: small capitals must become plain letters before foldedKey sees them, and
// groupKeyAliases is written in folded form, so it can only be asked last. A name folded to "star"
// comes out as "startv", the same key as "STAR TV". Changing any of the three steps also changes
// the keys under which positionTable and aliasTable file their rows.
std::string channelKey(std::string_view name) {
  std::string key = foldedKey(foldSmallCapitals(name));
  if (auto alias = lookup(groupKeyAliases(), key)) return std::string(*alias);
  return key;
}

namespace tables {

// Looks at the letter alone. Unlike foldSmallCapitals it knows nothing of neighbours, so it also
// answers for a letter that carries a combining mark in its text.
std::optional<char32_t> smallCapital(char32_t letter) {
  const auto& map = smallCapitalMap();
  if (auto found = map.find(letter); found != map.end()) return found->second;
  return std::nullopt;
}

// Expects a key from channelKey and does not try the display aliases; for a variant name, ask
// aliasByKey first and look up the key it returns.
std::optional<double> positionByKey(std::string_view key) {
  const auto& table = positionTable();
  if (auto found = table.find(std::string(key)); found != table.end()) return found->second;
  return std::nullopt;
}

// The view points at a string held by aliasTable. It stays valid because the table is a static
// that does not change once built; binding `table` by value instead of by reference would leave
// the view dangling.
std::optional<std::string_view> aliasByKey(std::string_view key) {
  const auto& table = aliasTable();
  if (auto found = table.find(std::string(key)); found != table.end()) return found->second;
  return std::nullopt;
}

std::optional<std::string_view> groupKeyAlias(std::string_view key) {
  return lookup(groupKeyAliases(), key);
}
std::optional<std::string_view> countryCodeAlias(std::string_view code) {
  return lookup(countryCodeAliases(), code);
}
std::optional<std::string_view> brandDisplayName(std::string_view key) {
  return lookup(brandDisplayNames(), key);
}
// Category names are matched exactly, in lower case. An unknown one gives nothing, not 0, so the
// caller decides where such a channel goes.
std::optional<double> categoryDefaultPosition(std::string_view categoryID) {
  return lookup(categoryDefaults(), categoryID);
}
bool isNationalChannelKey(std::string_view key) {
  return nationalChannelKeys().contains(key);
}
bool isNewsChannelKey(std::string_view key) {
  return newsChannelKeys().contains(key);
}
bool isISOCountryCode(std::string_view code) {
  return isoCountryCodes().contains(code);
}

// The spellings are lower case without accents ("turkce", "espanol"), so text has to be folded
// likewise before it can equal one of them. They stay joined by bars here, whereas
// countryNamePatterns splits its own.
const std::vector<LanguageRow>& languagePatterns() {
  static const std::vector<LanguageRow> rows = {
      {"ar", "arabic|arapca", patterns::languageArabic},
      {"de", "german|deutsch|almanca", patterns::languageGerman},
      {"en", "english|ingilizce|eng", patterns::languageEnglish},
      {"es", "spanish|espanol|ispanyolca", patterns::languageSpanish},
      {"fr", "french|francais|fransizca", patterns::languageFrench},
      {"it", "italian|italiano|italyanca", patterns::languageItalian},
      {"ku", "kurdish|kurtce", patterns::languageKurdish},
      {"pt", "portuguese|portugues|portekizce", patterns::languagePortuguese},
      {"ru", "russian|rusca", patterns::languageRussian},
      {"tr", "turkish|turkce", patterns::languageTurkish},
  };
  return rows;
}

const std::vector<CountryNameRow>& countryNamePatterns() {
  static const std::vector<CountryNameRow> rows = [] {
    constexpr std::pair<std::string_view, std::string_view> source[] = {
        {"AE", "united arab emirates|birlesik arap emirlikleri"},
        {"AF", "afghanistan|afganistan"},
        {"AL", "albania|arnavutluk"},
        {"AM", "armenia|ermenistan"},
        {"AR", "argentina|arjantin"},
        {"AT", "austria|osterreich|avusturya"},
        {"AU", "australia|avustralya"},
        {"AZ", "azerbaijan|azerbaycan"},
        {"BA", "bosnia|bosna"},
        {"BD", "bangladesh"},
        {"BE", "belgium|belgique|belgien|belcika"},
        {"BG", "bulgaria|bulgaristan"},
        {"BO", "bolivia|bolivya"},
        {"BR", "brazil|brasil|brezilya"},
        {"BY", "belarus|beyaz rusya"},
        {"CA", "canada|kanada"},
        {"CH", "switzerland|schweiz|suisse|isvicre"},
        {"CL", "chile|sili"},
        {"CN", "china|cin"},
        {"CO", "colombia|kolombiya"},
        {"CR", "costa rica"},
        {"CY", "cyprus|kibris"},
        {"CZ", "czech republic|czechia|cekya"},
        {"DE", "germany|deutschland|almanya"},
        {"DK", "denmark|danmark|danimarka"},
        {"DO", "dominican republic|dominik cumhuriyeti"},
        {"DZ", "algeria|cezayir"},
        {"EC", "ecuador|ekvador"},
        {"EE", "estonia|estonya"},
        {"EG", "egypt|misir"},
        {"ES", "spain|espana|ispanya"},
        {"FI", "finland|finlandiya"},
        {"FR", "france|fransa"},
        {"GB", "united kingdom|great britain|britain|england|ingiltere"},
        {"GE", "georgia|gurcistan"},
        {"GH", "ghana"},
        {"GR", "greece|ellada|yunanistan"},
        {"HR", "croatia|hirvatistan"},
        {"HU", "hungary|macaristan"},
        {"ID", "indonesia|endonezya"},
        {"IE", "ireland|irlanda"},
        {"IL", "israel|israil"},
        {"IN", "india|hindistan"},
        {"IQ", "iraq|irak"},
        {"IR", "iran"},
        {"IS", "iceland|izlanda"},
        {"IT", "italy|italia|italya"},
        {"JP", "japan|japonya"},
        {"KE", "kenya"},
        {"KG", "kyrgyzstan|kirgizistan"},
        {"KR", "south korea|korea|guney kore"},
        {"KZ", "kazakhstan|kazakistan"},
        {"LK", "sri lanka"},
        {"LT", "lithuania|litvanya"},
        {"LV", "latvia|letonya"},
        {"MA", "morocco|fas"},
        {"MD", "moldova"},
        {"ME", "montenegro|karadag"},
        {"MK", "macedonia|makedonya"},
        {"MT", "malta"},
        {"MX", "mexico|meksika"},
        {"MY", "malaysia|malezya"},
        {"NG", "nigeria|nijerya"},
        {"NL", "netherlands|nederland|holland|hollanda"},
        {"NO", "norway|norge|norvec"},
        {"NP", "nepal"},
        {"NZ", "new zealand|yeni zelanda"},
        {"PA", "panama"},
        {"PE", "peru"},
        {"PH", "philippines|filipinler"},
        {"PK", "pakistan"},
        {"PL", "poland|polska|polonya"},
        {"PT", "portugal|portekiz"},
        {"PY", "paraguay"},
        {"QA", "qatar|katar"},
        {"RO", "romania|romanya"},
        {"RS", "serbia|sirbistan"},
        {"RU", "russia|rusya"},
        {"SA", "saudi arabia|suudi arabistan"},
        {"SE", "sweden|sverige|isvec"},
        {"SG", "singapore|singapur"},
        {"SI", "slovenia|slovenya"},
        {"SK", "slovakia|slovakya"},
        {"TH", "thailand|tayland"},
        {"TJ", "tajikistan|tacikistan"},
        {"TM", "turkmenistan"},
        {"TN", "tunisia|tunus"},
        {"TR", "turkey|turkiye"},
        {"UA", "ukraine|ukrayna"},
        {"US", "united states|united states of america|america|abd"},
        {"UY", "uruguay"},
        {"UZ", "uzbekistan|ozbekistan"},
        {"VE", "venezuela|venezuella"},
        {"VN", "vietnam"},
        {"ZA", "south africa|guney afrika"},
    };
    std::vector<CountryNameRow> result;
    for (const auto& [code, alternatives] : source) {
      CountryNameRow row{code, {}};
      std::size_t start = 0;
      while (start <= alternatives.size()) {
        // Clamping to the length makes the last alternative end at the end of the string. Without
        // it, `bar + 1` would wrap from npos to 0 and the loop would start over for ever. For
        // "spain|espana|ispanya" (20 characters) the bars are 5, 12 and then 20; `start` becomes
        // 21 and the loop ends with three alternatives, in source order.
        const std::size_t bar = std::min(alternatives.find('|', start), alternatives.size());
        row.alternatives.push_back(alternatives.substr(start, bar - start));
        start = bar + 1;
      }
      result.push_back(std::move(row));
    }
    return result;
  }();
  return rows;
}

// Reports rows and distinct keys side by side: the array sizes count what is written above, while
// positionTable and aliasTable count what is left after folding, so a difference means that rows
// share a key. The values are given by position and must follow the order of Sizes. Calling this
// builds each table it counts.
Sizes sizes() {
  return Sizes{
      smallCapitalMap().size(),     groupKeyAliases().size(),    std::size(kChannelPositions),
      std::size(kDisplayAliases),   positionTable().size(),      aliasTable().size(),
      nationalChannelKeys().size(), newsChannelKeys().size(),    brandDisplayNames().size(),
      languagePatterns().size(),    countryCodeAliases().size(), isoCountryCodes().size(),
      countryNamePatterns().size(), categoryDefaults().size()};
}

}  // namespace tables

}  // namespace velmora::LiveLineup
