/*
 * Pins down the name rules with tables of inputs and expected results, and the packed date and
 * time with one worked moment. Each loop adds the input to its failure message, so a failing row
 * can be told from the others. The wildcard cases send the pattern and the name through their own
 * 11-byte forms before comparing, as a search must.
 */
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <optional>

namespace pc::dos {
namespace {

TEST(DosNamesTest, NormaliseNameUpperCasesCutsAndRejects) {
  struct Case {
    std::string_view given;
    std::string_view stored;  // empty: not a valid name
  };
  // Escapes are CP437 bytes. The ç literals are split because a hex escape takes in every hex
  // digit that follows: "\x87a" would be read as one escape.
  const Case cases[] = {
      {"toto.cnf", "TOTO.CNF"},
      {"LONGNOMDEFICHIER.TEXT", "LONGNOMD.TEX"},  // DOS cuts, it does not refuse
      {"NAME.", "NAME"},
      {"\x82t\x82.txt", "ETE.TXT"},  // é has no capital in DOS's table for CP437
      {"\x87"
       "a",
       "\x80"
       "A"},  // ç -> Ç
      {"~$A(1)", "~$A(1)"},
      {"a.b.c", ""},
      {".cnf", ""},
      {"", ""},
      {"A*B", ""},
      {"A?", ""},
      {"A B", ""},
      {"x|y", ""},
      {"a+b", ""},
      {"\xFF", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseName(c.given), c.stored) << c.given;
  }
}

TEST(DosNamesTest, OnlyHostNamesAlreadyInTheShapeOf83AreVisible) {
  struct Case {
    std::string_view host;
    std::optional<std::string_view> dos;
  };
  // The refused names fail for different reasons: a base of 9 or 13 bytes, an extension of 4, an
  // empty base or extension, a second dot, a blank.
  const Case cases[] = {
      {"readme.txt", "README.TXT"},
      {"Makefile", "MAKEFILE"},
      {"A", "A"},
      {"LONGNAME9.TXT", std::nullopt},
      {"a.tenx", std::nullopt},
      {".dosattrib", std::nullopt},
      {"name.", std::nullopt},
      {"a.b.c", std::nullopt},
      {"two words", std::nullopt},
      {"~QSAVE-1A2B3C.TMP", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto dos = DosNameOfHostName(c.host);
    EXPECT_EQ(dos.has_value(), c.dos.has_value()) << c.host;
    // Both sides must hold a name before they are read; a mismatch in presence has already been
    // reported above.
    if (dos && c.dos) {
      EXPECT_EQ(*dos, *c.dos) << c.host;
    }
  }
}

TEST(DosNamesTest, WildcardsFollowDosDirectoryFormRules) {
  struct Case {
    std::string_view pattern;
    std::string_view name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "README", true},  // "*.*" also finds names without an extension
      {"*", "README", true},
      {"*", "README.TXT", false},  // "*" alone finds only names without an extension
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"???", "ABC", true},
      {"???", "AB", true},  // '?' matches the blank padding
      {"???", "ABCD", false},
      {"A?C.*", "ABC.DAT", true},
      {"A?C.*", "AC.DAT", false},
      {"A*.TXT", "ABC.TXT", true},
      {"A*B.TXT", "AXX.TXT", true},  // what follows '*' in its part is ignored
      {"*.C?F", "X.CNF", true},
      {"*.C?F", "X.CF", false},
      {"t*.cnf", "TOTO.CNF", true},  // patterns are upper-cased like names
      {"LONGNOMDEFICHIER.*", "LONGNOMD.X", true},
      {"*.*", ".", true},
      {"*", "..", true},
  };
  for (const Case& c : cases) {
    const std::string form = PatternForm(c.pattern);
    // MatchesPattern returns false for a form of any other length, so without this check a wrongly
    // rejected pattern would pass every row that expects no match.
    ASSERT_EQ(form.size(), 11u) << c.pattern;
    EXPECT_EQ(MatchesPattern(form, DirectoryForm(c.name)), c.matches)
        << c.pattern << " vs " << c.name;
  }
  EXPECT_EQ(PatternForm("A|B"), "");
  EXPECT_EQ(PatternForm("A.B.C"), "");
}

TEST(DosNamesTest, DeviceNamesWithAnyExtension) {
  struct Case {
    std::string_view name;
    Device device;
  };
  // The last rows come close to a device name without being one: a port number outside the table,
  // a letter too many, a missing digit, a longer base.
  const Case cases[] = {
      {"NUL", Device::kNul},         {"nul.txt", Device::kNul}, {"CON", Device::kCon},
      {"PRN.DAT", Device::kPrn},     {"AUX", Device::kAux},     {"COM1", Device::kCom1},
      {"com4.x", Device::kCom4},     {"LPT1", Device::kLpt1},   {"LPT3.PRN", Device::kLpt3},
      {"COM5", Device::kNone},       {"NULL", Device::kNone},   {"LPT", Device::kNone},
      {"CONFIG.SYS", Device::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceOfName(c.name), c.device) << c.name;
}

TEST(DosNamesTest, PackedDateAndTimeRoundTripAndClamp) {
  // tm_mon counts from 0 and tm_year from 1900, so this is 5 March 2001, packed with month 3 and
  // year 21.
  std::tm local{};
  local.tm_year = 2001 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 9;
  local.tm_min = 41;
  local.tm_sec = 37;
  const uint16_t time = PackTime(local);
  const uint16_t date = PackDate(local);
  EXPECT_EQ(time, (9 << 11) | (41 << 5) | 18);
  EXPECT_EQ(date, (21 << 9) | (3 << 5) | 5);
  const std::tm back = UnpackDateTime(time, date);
  EXPECT_EQ(back.tm_year, local.tm_year);
  EXPECT_EQ(back.tm_mon, local.tm_mon);
  EXPECT_EQ(back.tm_mday, local.tm_mday);
  EXPECT_EQ(back.tm_hour, 9);
  EXPECT_EQ(back.tm_min, 41);
  EXPECT_EQ(back.tm_sec, 36);  // two-second resolution

  // Month and day still say 5 March, yet 1 January is expected: clamping replaces the whole date,
  // not just its year.
  local.tm_year = 1975 - 1900;
  EXPECT_EQ(PackDate(local), (0 << 9) | (1 << 5) | 1);
  local.tm_year = 2200 - 1900;
  EXPECT_EQ(PackDate(local), (127 << 9) | (12 << 5) | 31);
}

}  // namespace
}  // namespace pc::dos
