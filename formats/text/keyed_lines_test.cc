// The key of a keyed line: the first key of the table the line holds, wherever it is in the line.
#include "formats/text/keyed_lines.h"

#include <gtest/gtest.h>

#include <array>

namespace formats {
namespace {

TEST(KeyedLines, TheFirstKeyOfTheTableFoundAnywhereInTheLine) {
  // "_COM" comes before "_COMMENT" in this table, so it wins even inside it; the table's order,
  // not the place in the line, decides.
  constexpr std::array<std::string_view, 4> kKeys{"_MODEM", "_COM", "_COMMENT", "CMDSEQ"};
  struct Case {
    const char* line;
    bool found;
    size_t key;
    size_t valueAt;
  };
  const Case cases[] = {
      {"_MODEM=1", true, 0, 6},
      {"  _com = 2", true, 1, 6},
      {"_COMMENT X", true, 1, 4},
      {"CMDSEQ AT _MODEM", true, 0, 16},
      {"x cmdseq=ATZ", true, 3, 8},
      {"MODEM=1", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& k : cases) {
    const std::optional<KeyFound> found = FindFirstKey(UpperCaseLine(k.line), kKeys);
    ASSERT_EQ(found.has_value(), k.found) << k.line;
    if (!found) continue;
    EXPECT_EQ(found->key, k.key) << k.line;
    EXPECT_EQ(found->valueAt, k.valueAt) << k.line;
  }
}

TEST(KeyedLines, AnEmptyKeyIsNeverFound) {
  constexpr std::array<std::string_view, 2> kKeys{"", "_SON"};
  const std::optional<KeyFound> found = FindFirstKey("_SON=1", kKeys);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->key, 1u);
}

TEST(KeyedLines, UpperCasedAsDosNames) {
  // DOS folds the accented small letters that have no capital in code page 437 to the plain one.
  EXPECT_EQ(UpperCaseLine("_tempo=4 caf\x82 \x87"
                          "a"),
            "_TEMPO=4 CAFE \x80"
            "A");
}

}  // namespace
}  // namespace formats
