// A length-prefixed field never holds more than it was sized for, whatever it is given.
#include "state/len_string.h"

#include <gtest/gtest.h>

#include <string>

namespace state {
namespace {

TEST(LenString, AssignKeepsTheFirstCharactersThatFit) {
  struct Case {
    std::string value;
    std::string kept;
  };
  // 300 characters would wrap to 44 if cut to a byte before being limited to 5. The embedded NUL
  // needs its explicit count of 3, and shows that the length, not a terminator, ends the text.
  const Case cases[] = {
      {"", ""},
      {"ABC", "ABC"},
      {"ABCDE", "ABCDE"},
      {"ABCDEF", "ABCDE"},
      {std::string(300, 'x'), "xxxxx"},
      {std::string("A\0B", 3), std::string("A\0B", 3)},
  };
  for (const Case& k : cases) {
    LenString<5> field;
    // Fills the field first, so that a shorter value shows whether old characters leak into the
    // view.
    field.Assign("ZZZZZ");
    field.Assign(k.value);
    EXPECT_EQ(std::string(field.view()), k.kept) << k.value.size();
    EXPECT_EQ(field.length, k.kept.size());
  }
}

TEST(LenString, AppendStopsAtTheCapacity) {
  LenString<3> field;
  EXPECT_TRUE(field.Append('a'));
  EXPECT_TRUE(field.Append('b'));
  EXPECT_TRUE(field.Append('c'));
  EXPECT_FALSE(field.Append('d'));
  EXPECT_EQ(field.view(), "abc");
  // Clearing resets only the length, so the next character must land at index 0 over the old 'a'.
  field.clear();
  EXPECT_TRUE(field.empty());
  EXPECT_TRUE(field.Append('e'));
  EXPECT_EQ(field.view(), "e");
}

}  // namespace
}  // namespace state
