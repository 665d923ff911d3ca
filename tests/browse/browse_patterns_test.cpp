#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "core/browse/browse_patterns.h"
#include "core/text/regex_cache.h"

namespace velmora {
namespace {

// A pattern that failed to compile would silently match nothing, so every one is compiled
// here, with ICU's own error position when it fails.
TEST(BrowsePatternsTest, EveryPatternCompiles) {
  for (std::string_view pattern : BrowsePatterns::all) {
    SCOPED_TRACE(std::string(pattern));
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size())), 0, where,
        status));
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status) << " at offset " << where.offset;
    EXPECT_NE(regularExpressionCache().pattern(pattern), nullptr);
  }
}

}  // namespace
}  // namespace velmora
