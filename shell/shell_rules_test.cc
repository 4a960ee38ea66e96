/*
 * Checks the name, PATH and argument rules on literal inputs, mostly through tables whose loops
 * print the typed text when a case fails. No machine or drive is set up, because the functions
 * under test depend on their arguments alone.
 */
#include "shell/shell_rules.h"

#include <gtest/gtest.h>

#include <array>

namespace shell {
namespace {

TEST(ShellRules, TheProgramTypedBecomesARunnableName) {
  struct Case {
    const char* typed;
    const char* runnable;
  };
  // The edges are a bare trailing dot, which counts as an empty extension and gives EXE, a dot in
  // a directory name, which must not be cut at, and "edit.exe", which keeps its case because only
  // the comparison is in upper case.
  const Case cases[] = {
      {"", "*.EXE"},
      {"*", "*.EXE"},
      {"EDIT", "EDIT.EXE"},
      {"EDIT.COM", "EDIT.COM"},
      {"edit.exe", "edit.exe"},
      {"EDIT.BAT", "EDIT.EXE"},
      {"EDIT.", "EDIT.EXE"},
      {"C:\\V1.2\\EDIT", "C:\\V1.2\\EDIT.EXE"},
      {"A:PROG", "A:PROG.EXE"},
      {"C:\\DOS\\EDIT.TXT", "C:\\DOS\\EDIT.EXE"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunnableProgramName(c.typed), c.runnable) << c.typed;
}

TEST(ShellRules, OnlyPlainNamesAreLookedForAlongPath) {
  EXPECT_TRUE(SearchableAlongPath("EDIT.EXE"));
  // A drive letter alone does not bar the search; a backslash does.
  EXPECT_TRUE(SearchableAlongPath("C:EDIT.EXE"));
  for (const char* name : {"*.EXE", "ED?T.EXE", "DOS\\EDIT.EXE", "\\EDIT.EXE"}) {
    EXPECT_FALSE(SearchableAlongPath(name)) << name;
  }
}

TEST(ShellRules, PathDirectoriesEndInABackslash) {
  // Covers an empty entry, a backslash already there that must not be doubled, and a trailing
  // blank removed before the backslash is added.
  EXPECT_EQ(PathDirectories("C:\\DOS;;D:\\OUTILS\\;C:\\BIN "),
            (std::vector<std::string>{"C:\\DOS\\", "D:\\OUTILS\\", "C:\\BIN\\"}));
  EXPECT_TRUE(PathDirectories("").empty());
  EXPECT_TRUE(PathDirectories(";;").empty());
}

TEST(ShellRules, TheArgumentSplitsAtItsFirstSlash) {
  struct Case {
    const char* typed;
    const char* file;
    const char* options;
  };
  const Case cases[] = {
      {"FICHIER /X", "FICHIER", "/X"},
      {"FICHIER   /X /Y", "FICHIER", "/X /Y"},
      {"FICHIER", "FICHIER", ""},
      {"/X", "", "/X"},
      {"", "", ""},
      {"A B  ", "A B", ""},
      {"NOTE;$(ls) /X", "NOTE;$(ls)", "/X"},
  };
  for (const Case& c : cases) {
    const ArgumentParts parts = SplitArgument(c.typed);
    EXPECT_EQ(parts.file, c.file) << c.typed;
    EXPECT_EQ(parts.options, c.options) << c.typed;
    EXPECT_EQ(parts.CommandLine(), std::string(c.file) + c.options) << c.typed;
  }
}

}  // namespace
}  // namespace shell
