#include "ui/file_names.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

struct ForceCase {
  const char* name;
  const char* expected;
};

TEST(ForceExtension, NormalisesToTheFamilyExtension) {
  const ForceCase kCases[] = {
      {"", "*.CNF"},
      {"TOTO", "TOTO.CNF"},
      {"TOTO.TXT", "TOTO.CNF"},
      {"C:\\CONF\\", "C:\\CONF\\*.CNF"},
      {"A:", "A:*.CNF"},
      {"LONGNOMDEFICHIER", "LONGNOMD.CNF"},
      {"LONGNOMDEFICHIER.TXT", "LONGNOMD.CNF"},
      {"T*", "T*.CNF"},
      {"T*.TXT", "T*.CNF"},
      {"*.*", "*.CNF"},
      {"CON", "*.CNF"},
      {"C:\\NUL\\X", "*.CNF"},
      {"lpt1.txt", "*.CNF"},
      {"A;B", "*.CNF"},
      {"A+B", "*.CNF"},
      {"A,B", "*.CNF"},
      {"A/B", "*.CNF"},
      {"A<B", "*.CNF"},
      {"A=B", "*.CNF"},
      {"A>B", "*.CNF"},
      {"\"A\"", "*.CNF"},
      {"A.B.C", "*.CNF"},
      {"C:A:B", "*.CNF"},
      {"AB:C", "*.CNF"},
      {"MY-FILE", "MY-FILE"},
      {"MY-FILE.TXT", "MY-FILE.CNF"},
      {"C:\\CONF\\TOTO", "C:\\CONF\\TOTO.CNF"},
      {"C:\\CONF\\.TXT", "C:\\CONF\\*.CNF"},
      {".TXT", "*.CNF"},
      {".?", "*.CNF"},
      {"C:\\CONF\\.T*", "C:\\CONF\\*.CNF"},
      {"C?*ABCDEFGHIJ", "C?*ABCDE.CNF"},
      {"C:\\DIR.X\\LONG*NAME.T?T", "C:\\DIR.X\\LONG*NAM.CNF"},
      {"CONFIG", "CONFIG.CNF"},
      // A pattern under a directory whose name has a dot keeps the pattern.
      {"C:\\DIR.X\\T*", "C:\\DIR.X\\T*.CNF"},
      {"C:\\DIR.X\\*", "C:\\DIR.X\\*.CNF"},
      {"C:\\DIR.X\\T.TXT", "C:\\DIR.X\\T.CNF"},
      {"C:\\DIR.X\\T.TXT.BAK", "*.CNF"},
      {"..\\X", "*.CNF"},
      // A drive and a name is that file, not a pattern.
      {"A:TOTO", "A:TOTO.CNF"},
      {"A:LONGNOMDEFICHIER", "A:LONGNOMD.CNF"},
      {"C:\\CONF\\LONGNOMDEFICHIER", "C:\\CONF\\LONGNOMD.CNF"},
      // DOS's other device names.
      {"PRN", "*.CNF"},
      {"aux.txt", "*.CNF"},
      {"C:\\PRN\\X", "*.CNF"},
  };
  for (const ForceCase& t : kCases) {
    EXPECT_EQ(ForceExtension("CNF", t.name), t.expected) << t.name;
  }
}

TEST(ForceExtension, CutsTheResultAndTheExtension) {
  // A long directory, then a name: the extension would take the result past the most.
  const std::string longPath = "C:\\" + std::string(72, 'A') + "\\TOTO";
  EXPECT_EQ(ForceExtension("CNF", longPath).size(), kMaxNameLength);
  // A name longer than the most, its directory part alone taking all of it.
  EXPECT_EQ(ForceExtension("CNF", "C:\\" + std::string(90, 'A') + "\\").size(), 15u);
  EXPECT_EQ(ForceExtension("TEXT", "TOTO"), "TOTO.TEX");
}

TEST(NormaliseDirectory, UpperCasesCutsAtWildcardsAndEndsWithBackslash) {
  EXPECT_EQ(NormaliseDirectory(""), "");
  EXPECT_EQ(NormaliseDirectory("c:\\conf"), "C:\\CONF\\");
  EXPECT_EQ(NormaliseDirectory("C:\\CONF\\"), "C:\\CONF\\");
  EXPECT_EQ(NormaliseDirectory("C:\\CONF\\*.CNF"), "C:\\CONF\\");
  EXPECT_EQ(NormaliseDirectory("C:\\CO?F"), "C:\\CO\\");
}

TEST(FileNameParts, SplitAtTheLastSeparator) {
  EXPECT_EQ(DirectoryPart("C:\\A\\B.CNF"), "C:\\A\\");
  EXPECT_EQ(NamePart("C:\\A\\B.CNF"), "B.CNF");
  EXPECT_EQ(DirectoryPart("A:X"), "A:");
  EXPECT_EQ(DirectoryPart("X.CNF"), "");
  EXPECT_TRUE(HasWildcard("A?.CNF"));
  EXPECT_FALSE(HasWildcard("A.CNF"));
}

}  // namespace
}  // namespace ui
