/*
 * Feeds raw query strings straight into PhpQuery::decode and phpUrlDecode and compares the results
 * with fixed expectations; no server runs. Each table row states two results: the full list of
 * pairs as sent, and the lookup view in which a repeated name keeps its last value.
 */
#include "tools/fake-service/php_query.h"

#include <gtest/gtest.h>

namespace velmora::fake {
namespace {

struct QueryCase {
  const char* raw;
  QList<std::pair<QString, QString>> items;   // in order, repeats kept
  QList<std::pair<QString, QString>> values;  // after "last wins"
};

TEST(PhpQuery, DecodesLikePhp) {
  using Items = QList<std::pair<QString, QString>>;
  const QueryCase cases[] = {
      {"", {}, {}},
      {"a=1&b=2", Items{{"a", "1"}, {"b", "2"}}, Items{{"a", "1"}, {"b", "2"}}},
      {"a=x+y", Items{{"a", "x y"}}, Items{{"a", "x y"}}},
      {"a=%2B%20", Items{{"a", "+ "}}, Items{{"a", "+ "}}},
      {"a=%41%62", Items{{"a", "Ab"}}, Items{{"a", "Ab"}}},
      // a "%" not followed by two hex digits stays as it is
      {"a=%4&b=%zz&c=100%", Items{{"a", "%4"}, {"b", "%zz"}, {"c", "100%"}},
       Items{{"a", "%4"}, {"b", "%zz"}, {"c", "100%"}}},
      {"a=1&a=2", Items{{"a", "1"}, {"a", "2"}}, Items{{"a", "2"}}},
      {"a&b=", Items{{"a", ""}, {"b", ""}}, Items{{"a", ""}, {"b", ""}}},
      {"=x&&c=3&", Items{{"c", "3"}}, Items{{"c", "3"}}},
      {"a=b=c", Items{{"a", "b=c"}}, Items{{"a", "b=c"}}},
      {"user+name=%26x%3D", Items{{"user name", "&x="}}, Items{{"user name", "&x="}}},
      {"p=%C3%A7%C4%B1%C4%9F", Items{{"p", "çığ"}}, Items{{"p", "çığ"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    const PhpQuery query = PhpQuery::decode(c.raw);
    EXPECT_EQ(query.items, c.items);
    // The sizes are compared too, because the loop below looks up expected names only and would
    // not notice an extra one.
    EXPECT_EQ(query.values.size(), c.values.size());
    for (const auto& [name, value] : c.values) EXPECT_EQ(query.value(name), value);
  }
}

TEST(PhpQuery, NamesInFirstOrderAndMissingValues) {
  const PhpQuery query = PhpQuery::decode("b=1&a=2&b=3");
  // b stays in front because it appeared first, although its second value comes after a.
  EXPECT_EQ(query.names(), (QList<QString>{"b", "a"}));
  EXPECT_FALSE(query.value("c").has_value());
  EXPECT_FALSE(query.contains("c"));
  // Hex digits count in either case, so %7e and %7E both give "~", and the plus between them
  // becomes a space.
  EXPECT_EQ(phpUrlDecode("%7e+%7E"), "~ ~");
}

}  // namespace
}  // namespace velmora::fake
