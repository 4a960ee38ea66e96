// The include check on small trees shaped like the suite, against the suite's own graph.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

// Handed to /bin/sh as an argument by both tests, so the script needs no execute permission.
const std::string kCheck = SUITE_SOURCE_DIR "/tools/include_graph/check_includes";

struct Case {
  const char* name;
  std::map<std::string, std::string> files;  // path in the tree: contents
  // One include a line, as "file: path"; a line starting with # is a remark. An empty string still
  // becomes a file, which -a then names.
  std::string known;                         // the tolerated includes
  // 0 goes with an empty out, 1 with at least one line reported; the cyclic graph tested below
  // gives 2.
  int status;
  std::string out;  // what the check prints, every line
};

// GoogleTest finds this by its argument's type; without it a failing parameter would be shown as
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

std::string Includes(std::initializer_list<const char*> paths) {
  std::string text = "// a source\n";
  for (const char* path : paths) text += std::string("#include \"") + path + "\"\n";
  return text;
}

// Several cases mix includes that must pass with ones that must be reported, so reporting too much
// fails as well. In the relative case, ../core/quilmar.h in ui/menu.cc becomes core/quilmar.h and
// is reported, while ./menu.h stays inside ui and is not. In the tests case only serial/line.cc is
// reported: the .orig copy does not count as a source.
const Case kCases[] = {
    {"downward includes, through the layers and across the platform's folders",
     {{"core/quilmar.cc", Includes({"keyboard/port.h", "platform/host/clock.h", "videotex/x.h"})},
      {"keyboard/port.h", Includes({"serial/link.h", "ui/toolkit.h", "state/record.h"})},
      {"formats/cnf.cc", Includes({"ui/files.h", "platform/dos/dos.h"})},
      {"platform/dos/dos.cc", Includes({"platform/machine.h", "platform/devices/pic.h",
                                        "platform/host/files.h", "dos.h"})}},
     "",
     0,
     ""},
    {"an upward include",
     {{"platform/machine.cc", Includes({"platform/machine.h", "videotex/decoder.h"})}},
     "",
     1,
     "platform/machine.cc: includes videotex/decoder.h (folder platform may not use videotex)\n"},
    {"the host reaching into the machine",
     {{"platform/host/tty.cc", Includes({"platform/host/tty.h", "platform/devices/uart.h"})}},
     "",
     1,
     "platform/host/tty.cc: includes platform/devices/uart.h (folder platform/host may not use "
     "platform)\n"},
    {"a module using its sibling, and one of the middle layer using core",
     {{"keyboard/keys.cc", Includes({"modem/modem.h"})},
      {"videotex/put.cc", Includes({"core/terminal_state.h"})}},
     "",
     1,
     "keyboard/keys.cc: includes modem/modem.h (folder keyboard may not use modem)\n"
     "videotex/put.cc: includes core/terminal_state.h (folder videotex may not use core)\n"},
    {"tests use the shared test helpers, the code under test does not",
     {{"serial/line_test.cc", Includes({"tests/support/temp_dir.h", "serial/line.h"})},
      {"ui/ui_test_support.h", Includes({"tests/support/files.h"})},
      {"videotex/decoder_fuzz.cc", Includes({"tests/support/files.h"})},
      {"serial/line.cc", Includes({"tests/support/temp_dir.h"})},
      {"serial/line_test.cc.orig", Includes({"core/quilmar.h"})}},
     "",
     1,
     "serial/line.cc: includes tests/support/temp_dir.h (folder serial may not use "
     "tests/support)\n"},
    {"system includes, outside headers and comments are not the suite's",
     {{"platform/host/tty.cc",
       "#include <platform/machine.h>\n#include <vector>\n"
       "#include \"gtest/gtest.h\"\n"
       "// #include \"videotex/decoder.h\"\n"}},
     "",
     0,
     ""},
    {"relative includes are resolved, and a folder missing from the graph is caught",
     {{"ui/menu.cc", Includes({"../core/quilmar.h", "./menu.h"})},
      {"mouse/actions.cc", Includes({"ui/menu.h"})},
      {"serial/link.cc", Includes({"mouse/actions.h"})}},
     "",
     1,
     "mouse/actions.cc: folder mouse is not in the include graph\n"
     "serial/link.cc: includes mouse/actions.h (folder serial may not use mouse)\n"
     "ui/menu.cc: includes core/quilmar.h (folder ui may not use core)\n"},
    {"a known violation is tolerated, a stale one is not",
     {{"videotex/put.cc", Includes({"core/terminal_state.h", "core/len_string.h"})}},
     "# still to fix\n"
     "videotex/put.cc: core/terminal_state.h\n"
     "videotex/put.cc: core/len_string.h\n"
     "videotex/put.cc: core/quilmar.h\n"
     "platform/gone.cc: videotex/x.h\n",
     1,
     "KNOWN: stale entry \"platform/gone.cc: videotex/x.h\": that include is gone or allowed\n"
     "KNOWN: stale entry \"videotex/put.cc: core/quilmar.h\": that include is gone or allowed\n"},
};

class IncludeCheckTest : public testing::TestWithParam<Case> {};

TEST_P(IncludeCheckTest, ReportsEveryBrokenRule) {
  const Case& c = GetParam();
  suite_test::TempDir tree("include-check");
  for (const auto& [path, text] : c.files) suite_test::WriteFile(tree / path, text);
  // The list lives in a second directory, so the tree checked holds the case's files and nothing
  // else.
  suite_test::TempDir side("include-known");
  const std::string known = side / "known.txt";
  suite_test::WriteFile(known, c.known);

  // No -g here: the suite's own graph judges the folders, so changing that graph may change what
  // the cases must expect.
  const suite_test::ProgramResult result =
      suite_test::Run({.program = "/bin/sh", .args = {kCheck, "-a", known, tree.path()}});

  std::string out = result.out;
  // Messages carry the list's temporary path, which the cases cannot know. Each search restarts
  // from the beginning, and the loop ends because KNOWN does not contain the path.
  for (size_t at; (at = out.find(known)) != std::string::npos;)
    out.replace(at, known.size(), "KNOWN");
  // The order of the lines does not matter to a reader; sort them as the cases list them.
  std::multiset<std::string> lines, expected;
  // Empty text gives no line, and a last line without its newline still counts: "a\nb" and
  // "a\nb\n" both give a and b. The multisets keep repeats, so a violation printed twice does not
  // match one expected once.
  auto split = [](const std::string& text, std::multiset<std::string>* into) {
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
      end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      into->insert(text.substr(start, end - start));
    }
  };
  split(out, &lines);
  split(c.out, &expected);
  EXPECT_EQ(lines, expected) << out;
  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Trees, IncludeCheckTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                           // Test names take only letters, digits and underscores, so the case
                           // names, with their spaces, cannot serve. The index counts from 0: a
                           // case inserted in the middle renames those after it.
                           return "Case" + std::to_string(param.index);
                         });

TEST(IncludeCheckTest, RefusesAGraphWithACycle) {
  suite_test::TempDir tree("include-check");
  // The graph's first line lets a use b, so this include breaks no rule and the refusal comes from
  // the graph alone.
  suite_test::WriteFile(tree / "a/a.cc", Includes({"b/b.h"}));
  const std::string graph = tree / "graph.txt";
  // The cycle closes only after three folders; no two of these lines form one by themselves.
  suite_test::WriteFile(graph, "a: b\nb: c\nc: a\n");
  const std::string known = tree / "known.txt";
  suite_test::WriteFile(known, "");
  const suite_test::ProgramResult result = suite_test::Run(
      {.program = "/bin/sh", .args = {kCheck, "-g", graph, "-a", known, tree.path()}});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.out.find("through a cycle"), std::string::npos) << result.out;
}

}  // namespace
