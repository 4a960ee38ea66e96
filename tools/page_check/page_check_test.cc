#include "tools/page_check/page_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace page_check {
namespace {

using demo::TerminalMode;

bool Mentions(const std::vector<std::string>& problems, const std::string& what) {
  for (const std::string& p : problems) {
    if (p.find(what) != std::string::npos) return true;
  }
  return false;
}

TEST(PageCheck, RefusesWhatABadPageLeaves) {
  struct Bad {
    const char* bytes;
    TerminalMode mode;
    const char* problem;
  };
  const Bad kBad[] = {
      {"\x0C"
       "A\x12",
       TerminalMode::kVideotex, "séquence ouverte"},  // REP without its count
      {"\x0C\x1B", TerminalMode::kVideotex, "séquence ouverte"},
      {"\x0C\x1B[2", TerminalMode::kVideotex, "séquence ouverte"},    // CSI without its final
      {"\x0C\x1F\x45", TerminalMode::kVideotex, "séquence ouverte"},  // US without its column
      {"\x0C\x1B:2", TerminalMode::kVideotex, "séquence ouverte"},    // PRO2 cut short
      {"\x0C\x19", TerminalMode::kVideotex, "SS2"},                   // SS2 and nothing
      {"\x0C\x19\x42", TerminalMode::kVideotex, "accent"},            // an accent, no letter
      {"\x0C\x1F\x40\x41X", TerminalMode::kVideotex, "ligne 1"},      // on the status row
  };
  for (const Bad& b : kBad) {
    SCOPED_TRACE(b.bytes);
    const std::vector<std::string> problems = CheckPage(b.bytes, b.mode);
    EXPECT_TRUE(Mentions(problems, b.problem)) << (problems.empty() ? "none" : problems[0]);
  }
}

TEST(PageCheck, PassesCleanPages) {
  struct Good {
    const char* bytes;
    TerminalMode mode;
  };
  const Good kGood[] = {
      {"\x0C\x1F\x41\x41"
       "A\x12\x43\x19\x42"
       "e",
       TerminalMode::kVideotex},
      // A text wrapping past column 40 stays on the page; so does a full last row.
      {"\x0C\x1F\x58\x41"
       "0123456789012345678901234567890123456789",
       TerminalMode::kVideotex},
      {"\x0C\x1B:2}\x1B[2J\x1B[2;70HMixte\x1B[7m!\x1B[0m", TerminalMode::kVideotex},
      {"\x1B:1}\x1B[2J\x1B[HTeleInfo\x1B\x39\x7F\x0C", TerminalMode::kMixte},
  };
  for (const Good& g : kGood) {
    SCOPED_TRACE(g.bytes);
    const std::vector<std::string> problems = CheckPage(g.bytes, g.mode);
    EXPECT_TRUE(problems.empty()) << problems[0];
  }
}

// The build tools, as the build runs them: the compiler refuses a source it cannot read, the
// checker a page that breaks a rule, each naming the file and saying why.
TEST(PageCheck, BuildToolsRefuseBadPages) {
  suite_test::TempDir dir("page_check");
  struct Case {
    const char* tool;
    const char* source;
    int status;
    const char* message;  // on standard error
  };
  const Case kCases[] = {
      {DEMO_PAGECHECK, "mode videotex\nclear\ntext \"bon\"\n", 0, ""},
      {DEMO_PAGECHECK, "mode videotex\nclear\nbytes 1B 5B 32\n", 1, "séquence ouverte"},
      {DEMO_PAGECHECK, "mode videotex\nclear\nbytes 1F 40 41\ntext \"x\"\n", 1, "ligne 1"},
      {DEMO_PAGECHECK, "mode videotex\nclear\nbytes 19 42\n", 1, "accent"},
      {DEMO_PAGECHECK, "clear\nfrobnicate\n", 1, "bad.page:2: commande inconnue"},
      {DEMO_PAGEC, "clear\ntext \"bon\"\n", 0, ""},
      {DEMO_PAGEC, "clear\nat 25 1\n", 1, "bad.page:2: position hors de la page"},
      {DEMO_PAGEC, "clear\nat 3 30\ntext \"douze lettres\"\n", 1, "au-delà de la colonne 40"},
      {DEMO_PAGEC, "clear\ntext \"ŵ\"\n", 1, "caractère impossible"},
      {DEMO_PAGEC, "clear\ntext \"sans fin\n", 1, "guillemet"},
      {DEMO_PAGEC, "mode mixte\nfg red\n", 1, "attribut Vidéotex"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.tool) + ": " + c.source);
    const std::string source = dir / "bad.page";
    const std::string output = dir / "out";
    std::remove(output.c_str());
    suite_test::WriteFile(source, c.source);
    suite_test::ProgramRun run;
    run.program = c.tool;
    run.args = {output, source};
    const suite_test::ProgramResult r = suite_test::Run(run);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(access(output.c_str(), F_OK) == 0, c.status == 0) << "output only when it passes";
  }
}

}  // namespace
}  // namespace page_check
