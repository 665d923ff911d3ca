#pragma once

#include <array>
#include <string_view>

// Every regular expression of the browse shaping, as the ICU engine receives it (compiled
// with no flags through the shared pattern cache). The title patterns are written in the
// folded form of Discovery::foldedWords: lower-case ASCII letters, digits, single spaces.
namespace velmora::BrowsePatterns {

inline constexpr std::string_view marvel =
    R"(\b(?:marvel|avengers|yenilmezler|iron man|ironman|thor|captain america|kaptan amerika|)"
    R"(spider man|spiderman|orumcek adam|hulk|doctor strange|doktor strange|black panther|)"
    R"(kara panter|ant man|karinca adam|guardians of the galaxy|galaksinin koruyuculari|)"
    R"(black widow|kara dul|shang chi|eternals|deadpool|wolverine|x men|venom)\b)";

inline constexpr std::string_view action = R"(\b(?:aksiyon|action)\b)";

inline constexpr std::string_view fantasyFranchise =
    R"(\b(?:harry potter|fantastic beasts|fantastik canavarlar|lord of the rings|)"
    R"(yuzuklerin efendisi|hobbit|narnia)\b)";

inline constexpr std::string_view fantasy = R"(\b(?:fantastik|fantasy)\b)";

inline constexpr std::string_view scienceFiction =
    R"(\b(?:bilim kurgu|science fiction|sci fi|scifi)\b)";

// Runs of characters that separate folded words.
inline constexpr std::string_view wordBreak = "[^a-z0-9]+";

inline constexpr std::array<std::string_view, 6> all = {marvel,  action,         fantasyFranchise,
                                                        fantasy, scienceFiction, wordBreak};

}  // namespace velmora::BrowsePatterns
