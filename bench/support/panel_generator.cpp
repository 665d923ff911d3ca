/*
 * Composes channel names and whole stream replies from weighted pools, with a seeded engine as the
 * only source of variety. A name starts with a weighted draw of a country, whose pool supplies the
 * channel and whose code supplies the prefix; quality and backup tags follow. The reply generator
 * asks for one such name per stream and writes the JSON by hand through small append helpers,
 * reusing the name's slug and country for icon and guide fields. Draws share one engine in program
 * order, so moving a draw or editing a pool changes the output of a seed.
 */
#include "bench/support/panel_generator.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

namespace velmora::bench {
namespace {

using Pool = std::span<const std::string_view>;

constexpr std::string_view kTurkishChannels[] = {
    "TRT 1",
    "TRT Haber",
    "TRT Spor",
    "TRT Spor Yıldız",
    "TRT Belgesel",
    "TRT Çocuk",
    "TRT Müzik",
    "TRT Avaz",
    "TRT Türk",
    "TRT 2",
    "ATV",
    "Show TV",
    "Kanal D",
    "Star TV",
    "NOW",
    "TV8",
    "TV8,5",
    "Beyaz TV",
    "Kanal 7",
    "Habertürk",
    "CNN Türk",
    "NTV",
    "Halk TV",
    "Sözcü TV",
    "TGRT Haber",
    "A Haber",
    "A Spor",
    "Ülke TV",
    "Bloomberg HT",
    "Ekotürk",
    "Power Türk",
    "Number One Türk",
    "Kral Pop",
    "Dream Türk",
    "Diyanet TV",
    "Yaban TV",
    "Tarih TV",
    "İz TV",
    "Çiftçi TV",
    "Şok TV",
    "Minika Çocuk",
    "Minika Go",
    "Sinema TV",
    "Sinema Aile",
    "Sinema Yerli",
    "Sinema Komedi",
    "Yeşilçam TV",
    "Dizi Smart",
    "Tivibu Spor",
    "S Sport",
    "S Sport 2",
    "Exxen Spor",
    "beIN SPORTS 1",
    "beIN SPORTS 2",
    "beIN SPORTS 3",
    "beIN SPORTS 4",
    "beIN SPORTS 5",
    "beIN SPORTS MAX 1",
    "beIN SPORTS HABER",
    "beIN MOVIES Türk",
    "beIN İz",
    "beIN Gurme",
    "Euro D",
    "Euro Star",
    "Kanal Avrupa",
    "TV 100",
    "Flash Haber",
    "Akit TV",
    "Lâlegül TV",
    "Kanal Fırat",
    "Ağrı Dağı TV",
    "Kırıkkale TV",
    "Gün TV",
    "Mavi Karadeniz",
    "Karadeniz Türk",
    "Fenerbahçe TV",
    "GS TV",
    "BJK TV",
    "Trabzonspor TV",
    "Cine5",
    "Meltem TV",
    "Teve2",
    "360",
    "Ekol TV",
    "Tele1",
};

// Upper-case spellings as some panels write them, with the dotted capital İ.
constexpr std::string_view kTurkishUpperChannels[] = {
    "TRT BELGESEL",  "İZ TV",         "SİNEMA TV", "DİYANET TV",   "TİVİBU SPOR",
    "ÇİFTÇİ TV",     "BEYAZ TV",      "HABERTÜRK", "SÖZCÜ TV",     "ŞOK TV",
    "YEŞİLÇAM",      "TRT ÇOCUK",     "KANAL D",   "MİNİKA ÇOCUK", "DİZİ SMART",
    "BEİN SPORTS 1", "TİVİBU SPOR 2", "ÜLKE TV",   "GÜNEŞ TV",     "KANAL FIRAT",
};

constexpr std::string_view kGermanChannels[] = {
    "Das Erste",
    "ZDF",
    "RTL",
    "SAT.1",
    "ProSieben",
    "VOX",
    "kabel eins",
    "RTLZWEI",
    "Super RTL",
    "n-tv",
    "WELT",
    "Phoenix",
    "3sat",
    "KiKA",
    "Sport1",
    "DMAX",
    "Tele 5",
    "Nitro",
    "sixx",
    "ZDFneo",
    "ARD-alpha",
    "BR Fernsehen",
    "WDR",
    "NDR",
    "MDR",
    "SWR",
    "HR",
    "RBB",
    "Sky Sport Bundesliga 1",
    "Sky Sport Austria",
    "Sky Cinema Premieren",
    "Eurosport 1",
    "DAZN 1",
    "Kinowelt",
};

constexpr std::string_view kEnglishChannels[] = {
    "BBC One",
    "BBC Two",
    "ITV 1",
    "Channel 4",
    "Sky Sports Main Event",
    "Sky News",
    "Dave",
    "TNT Sports 1",
    "Premier Sports",
    "Discovery",
    "National Geographic",
    "CNN International",
    "Cartoon Network",
    "Nickelodeon",
    "MTV",
};

constexpr std::string_view kDutchChannels[] = {"NPO 1", "NPO 2",       "RTL 4",    "RTL 7",
                                               "SBS6",  "Ziggo Sport", "Veronica", "ESPN 1"};
constexpr std::string_view kFrenchChannels[] = {"TF1", "France 2", "France 3",    "Canal+ Sport",
                                                "M6",  "BFM TV",   "RMC Sport 1", "Arte"};
constexpr std::string_view kAzerbaijaniChannels[] = {
    "AzTV", "İctimai TV", "Xəzər TV", "Space TV", "ATV Azərbaycan", "Lider TV", "CBC Sport"};
constexpr std::string_view kCypriotChannels[] = {"BRT 1",   "BRT 2",  "Kıbrıs Genç TV", "Ada TV",
                                                 "Kanal T", "Sim TV", "Kıbrıs TV"};

// One source of channels. `channels` is a view of a static array, so copying a Country does not
// copy its names.
struct Country {
  std::string_view code;  // as in prefixes
  std::string_view epg;   // as in epg_channel_id suffixes
  unsigned weight;        // per mille
  Pool channels;
};

// The weights add up to 1000, the range pickCountry draws from, and must keep doing so when a row
// is added. Turkey has to stay first: generateName recognises it by the address of the first
// element.
const std::array<Country, 9> kCountries = {{
    {"TR", "tr", 560, kTurkishChannels},
    {"DE", "de", 150, kGermanChannels},
    {"UK", "uk", 70, kEnglishChannels},
    {"NL", "nl", 40, kDutchChannels},
    {"FR", "fr", 40, kFrenchChannels},
    {"AZ", "az", 40, kAzerbaijaniChannels},
    {"KKTC", "cy", 30, kCypriotChannels},
    {"EU", "eu", 40, kEnglishChannels},
    {"US", "us", 30, kEnglishChannels},
}};

// "%s" is a marker that prefixed() replaces, not a printf format. "%s: " is listed twice and so
// takes a quarter of the draws.
constexpr std::string_view kPrefixFormats[] = {
    "%s: ", "%s | ", "|%s| ", "[%s] ", "%s ◉ ", "%s - ", "%s▎", "%s: ",
};

constexpr std::string_view kQualityTags[] = {
    " HD",   " FHD",   " 4K",   " UHD", " SD",   " HEVC",  " ᴴᴰ",  " ᶠᴴᴰ",   " ⁴ᴷ",
    " 720p", " 1080p", " H265", " HD+", " (HD)", " [FHD]", " ᵁᴴᴰ", " 50FPS", " HDR",
};

constexpr std::string_view kBackupTags[] = {
    " [Yedek]", " (Yedek)", " Yedek", " [Yedek 2]", " YEDEK", " [Backup]", " ²", " (Alt)",
};

constexpr std::string_view kSeparators[] = {
    "##### TÜRKİYE ULUSAL #####", "━━━ DE | SPORT ━━━",
    "★★ 4K KANALLAR ★★",          "===== BELGESEL =====",
    "### SİNEMA & DİZİ ###",      "--- ÇOCUK ---",
    "##### AVRUPA #####",         "▬▬ SPOR ▬▬",
};

constexpr std::string_view kIconHosts[] = {
    "http://img.example/logos/",
    "https://cdn.picons.example/tr/2023/11/",
    "http://logo.panel-cdn.example:8080/images/channels/",
    "http://img.example/picons/1080x1080/",
    "https://i.imgur.example/",
    "http://static.tv-logos.example/png/tr/",
};

// Repeating ".png" makes it three draws in five.
constexpr std::string_view kIconExtensions[] = {".png", ".png", ".png", ".jpg", ".webp"};

// Walks the table and takes each weight off the roll until the rest falls inside one. A roll of
// 600 passes the first row (560) with 40 left, which is under 150, so it picks "DE".
const Country& pickCountry(PanelRandom& random) {
  std::uint64_t roll = random.below(1000);
  for (const Country& country : kCountries) {
    if (roll < country.weight) return country;
    roll -= country.weight;
  }
  // Not reached while the weights add up to 1000; with a smaller sum the first country would take
  // the remainder.
  return kCountries.front();
}

// Puts the code where the marker stands: "|%s| " with "DE" gives "|DE| ". The format must contain
// "%s", because the position found is used unchecked.
std::string prefixed(std::string_view format, std::string_view code) {
  std::string out;
  const std::size_t marker = format.find("%s");
  out.append(format.substr(0, marker));
  out.append(code);
  out.append(format.substr(marker + 2));
  return out;
}

// A lower-case ASCII slug of a name, for icon files and guide identifiers: Turkish letters
// lose their marks, other non-ASCII letters are dropped.
std::string slugOf(std::string_view name) {
  // Each key is a whole UTF-8 sequence, so comparing at the start of a character cannot match the
  // middle of another one.
  static constexpr std::pair<std::string_view, char> kPlain[] = {
      {"ç", 'c'}, {"Ç", 'c'}, {"ğ", 'g'}, {"Ğ", 'g'}, {"ı", 'i'}, {"İ", 'i'}, {"ö", 'o'},
      {"Ö", 'o'}, {"ş", 's'}, {"Ş", 's'}, {"ü", 'u'}, {"Ü", 'u'}, {"â", 'a'}, {"ə", 'e'},
  };
  std::string slug;
  for (std::size_t i = 0; i < name.size();) {
    const auto u = static_cast<unsigned char>(name[i]);
    if (u < 0x80) {
      // Spaces and punctuation vanish here, so "Çiftçi TV" becomes "ciftcitv" and "TV8,5" becomes
      // "tv85".
      if (std::isalnum(u)) slug += static_cast<char>(std::tolower(u));
      ++i;
      continue;
    }
    // The lead byte gives the length of the sequence, and the whole of it is skipped whether or
    // not the table knows the letter. This relies on valid UTF-8.
    std::size_t length = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : 2;
    for (const auto& [letter, plain] : kPlain) {
      if (name.substr(i, letter.size()) == letter) slug += plain;
    }
    i += length;
  }
  // Keeps file names and guide identifiers from starting with nothing when no character of the
  // name survives.
  return slug.empty() ? std::string("channel") : slug;
}

// Writes the lowest `digits` nibbles, highest first and padded with zeros: 1 with four digits
// gives "0001". Higher bits are dropped.
void appendHex(std::string& out, std::uint64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = digits - 1; i >= 0; --i) out += kDigits[(value >> (4 * i)) & 0xF];
}

void appendEscapedUnit(std::string& out, std::uint32_t unit) {
  out += "\\u";
  appendHex(out, unit, 4);
}

// `slug` comes from the bare channel name, without prefix or tags, so variants of a channel share
// it. `country` points into the static table and stays valid after the generator returns.
struct GeneratedName {
  std::string name;
  std::string slug;
  const Country* country = nullptr;
};

// Draws country, channel, prefix and tags in that order and sets all three fields on both return
// paths.
GeneratedName generateName(PanelRandom& random) {
  GeneratedName generated;
  const Country& country = pickCountry(random);
  generated.country = &country;
  // About one row in forty is a separator. The country has been set by then, because the reply
  // generator reads its guide suffix for separators too.
  if (random.chance(25)) {
    generated.name = std::string(random.pick(Pool(kSeparators)));
    generated.slug = "separator";
    return generated;
  }
  std::string base;
  // Only the Turkish pool has an upper-case variant, used for about 12% of its names. The address
  // comparison works because pickCountry returns a reference into the table, not a copy.
  if (&country == &kCountries.front() && random.chance(120)) {
    base = std::string(random.pick(Pool(kTurkishUpperChannels)));
  } else {
    base = std::string(random.pick(country.channels));
  }
  generated.slug = slugOf(base);
  // One name in ten goes without a prefix; `generated.name` is then still empty and the base is
  // simply appended.
  if (!random.chance(100))
    generated.name = prefixed(random.pick(Pool(kPrefixFormats)), country.code);
  generated.name += base;
  // Six times in ten there is exactly one tag, otherwise none, one or two with equal odds. Overall
  // about 73% of names get one tag and 13% each get none or two. Two draws may give the same tag
  // twice.
  const std::uint64_t tags = random.below(10) < 6 ? 1 : random.below(3);
  for (std::uint64_t i = 0; i < tags; ++i) generated.name += random.pick(Pool(kQualityTags));
  if (random.chance(80)) generated.name += random.pick(Pool(kBackupTags));
  if (random.chance(5)) generated.name += " \"Canlı\"";  // a quote panels escape
  return generated;
}

// ASCII-only JSON members the stream object writes verbatim.
void appendMember(std::string& out, std::string_view key) {
  out += '"';
  out += key;
  out += "\":";
}

void appendNumber(std::string& out, std::int64_t value) {
  // The longest 64-bit value has 20 characters with its sign, so 24 bytes leave room for the
  // terminator.
  char buffer[24];
  const int length = std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  out.append(buffer, static_cast<std::size_t>(length));
}

// Writes the number in quotes, since the reply carries some numeric fields as text.
void appendDigitString(std::string& out, std::int64_t value) {
  out += '"';
  appendNumber(out, value);
  out += '"';
}

}  // namespace

std::uint64_t PanelRandom::below(std::uint64_t bound) {
  // Rejection below the largest multiple of `bound` keeps it unbiased; only the raw engine
  // output is used, so every standard library gives the same draws.
  const std::uint64_t threshold = (0 - bound) % bound;
  // `threshold` is 2^64 modulo `bound`. With a bound of 10 it is 6, so raw values 0 to 5 are drawn
  // again and the rest divides evenly among the ten results. A power of two gives 0 and never
  // redraws. A redraw uses up one more engine output.
  for (;;) {
    const std::uint64_t value = next();
    if (value >= threshold) return value % bound;
  }
}

std::int64_t PanelRandom::between(std::int64_t low, std::int64_t high) {
  // The difference plus one makes `high` reachable: between(1, 7) calls below(7) and adds 1. `low`
  // must not exceed `high`, and their difference must fit in a signed 64-bit integer.
  const auto span = static_cast<std::uint64_t>(high - low) + 1;
  return low + static_cast<std::int64_t>(below(span));
}

void appendPanelString(std::string& out, std::string_view text, bool escapeUnicode) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Length of the UTF-8 sequence from its lead byte.
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (!escapeUnicode) {
        // Copies the sequence whole, so its continuation bytes never reach the ASCII switch below.
        out.append(text.substr(i, length));
      } else {
        std::uint32_t cp = c & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
        for (std::size_t k = 1; k < length; ++k) {
          cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (cp >= 0x10000) {
          cp -= 0x10000;
          appendEscapedUnit(out, 0xD800 + (cp >> 10));
          appendEscapedUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
          appendEscapedUnit(out, cp);
        }
      }
      i += length;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += "\\/"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          appendEscapedUnit(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

// Advances the caller's engine, so draws made elsewhere between two calls change the next name.
// The engine must outlive this object.
std::string ChannelNameGenerator::next() {
  return generateName(random_).name;
}

std::string generateLiveStreamsReply(std::size_t count, std::uint64_t seed) {
  PanelRandom random(seed);
  std::string out;
  // An estimate of 400 bytes per stream to avoid repeated regrowth; the string still grows if a
  // reply needs more.
  out.reserve(count * 400 + 2);
  out += '[';
  std::int64_t streamID = random.between(1000, 20000);
  for (std::size_t index = 0; index < count; ++index) {
    const GeneratedName generated = generateName(random);
    // The step is at least 1, so ids rise strictly and none repeats, with gaps between them.
    streamID += random.between(1, 40);
    const std::int64_t categoryID = random.between(1, 420);

    if (index != 0) out += ',';
    out += '{';
    appendMember(out, "num");
    appendNumber(out, static_cast<std::int64_t>(index) + 1);
    out += ',';
    appendMember(out, "name");
    // Some panels merge sources written by PHP's default encoder, which escapes non-ASCII.
    appendPanelString(out, generated.name, random.chance(100));
    out += ',';
    appendMember(out, "stream_type");
    out += "\"live\",";
    appendMember(out, "stream_id");
    appendNumber(out, streamID);
    out += ',';

    appendMember(out, "stream_icon");
    if (random.chance(80)) {
      out += "\"\"";
    } else {
      std::string url(random.pick(Pool(kIconHosts)));
      url += generated.slug;
      url += '_';
      // Two separate statements fix which draw comes first; as operands of one call their order
      // would be up to the compiler.
      appendHex(url, random.next(), 16);  // an MD5-like file name
      appendHex(url, random.next(), 16);
      url += random.pick(Pool(kIconExtensions));
      appendPanelString(out, url);
    }
    out += ',';

    appendMember(out, "epg_channel_id");
    // One roll covers three cases: 0 to 21 gives null, 22 to 25 an empty string, and the other 74%
    // a slug with the country suffix, such as "trthaber.tr".
    const std::uint64_t epgRoll = random.below(100);
    if (epgRoll < 22) {
      out += "null";
    } else if (epgRoll < 26) {
      out += "\"\"";
    } else {
      std::string epg = generated.slug;
      epg += '.';
      epg += generated.country->epg;
      appendPanelString(out, epg);
    }
    out += ',';

    appendMember(out, "added");
    appendDigitString(out, random.between(1'500'000'000, 1'735'000'000));
    out += ',';

    appendMember(out, "is_adult");
    const bool adult = random.chance(20);
    // The flag appears as a number or as text with equal odds, so a reader meets both types in one
    // reply.
    if (random.chance(500)) {
      appendNumber(out, adult ? 1 : 0);
    } else {
      appendDigitString(out, adult ? 1 : 0);
    }
    out += ',';

    appendMember(out, "category_id");
    appendDigitString(out, categoryID);
    out += ',';
    appendMember(out, "category_ids");
    out += '[';
    // The main category always leads the list. About 15% of streams add one to three more, drawn
    // without checking for repeats.
    appendNumber(out, categoryID);
    for (std::uint64_t extra = random.chance(150) ? random.between(1, 3) : 0; extra > 0; --extra) {
      out += ',';
      appendNumber(out, random.between(1, 420));
    }
    out += "],";

    appendMember(out, "custom_sid");
    out += random.chance(500) ? "null" : "\"\"";
    out += ',';
    const bool archive = random.chance(250);
    appendMember(out, "tv_archive");
    appendNumber(out, archive ? 1 : 0);
    out += ',';
    appendMember(out, "direct_source");
    out += "\"\",";
    appendMember(out, "thumbnail");
    out += "\"\",";
    appendMember(out, "tv_archive_duration");
    // Stays 0 without an archive, so the two archive fields agree. The day count is drawn only
    // when there is an archive.
    const std::int64_t days = archive ? random.between(1, 7) : 0;
    if (random.chance(400)) {
      appendDigitString(out, days);
    } else {
      appendNumber(out, days);
    }
    out += '}';
  }
  out += ']';
  return out;
}

// Draws nothing but names, so they do not line up with those generateLiveStreamsReply produces
// from the same seed, where other fields draw in between.
std::vector<std::string> generateChannelNames(std::size_t count, std::uint64_t seed) {
  PanelRandom random(seed);
  ChannelNameGenerator names(random);
  std::vector<std::string> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(names.next());
  return out;
}

}  // namespace velmora::bench
