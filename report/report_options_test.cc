/*
 * Checks the command line's two readers against tables of parameter lists and the results expected
 * from them. Each row is parsed afresh, and every field of the result is compared. The failing row
 * is named by its parameters, since the checks run in a loop and go on after a failure.
 */
#include "report/report_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace report {
namespace {

// The status and the parts are both checked for illegal names, because ParseLogName fills in the
// name even when it refuses it.
TEST(ParseLogName, ArgumentToNameAndStatus) {
  struct Case {
    std::vector<std::string> parameters;
    int status;
    std::string name;
    char drive;
    std::string directory;
  };
  // Rows fall into three groups: names kept after cutting and upper-casing, names replaced by
  // VEVODEZA because they are empty or contain a device, and names refused. The 9 letters of
  // ABCDEFGHI are refused as a last element but accepted as a directory.
  const Case cases[] = {
      {{}, kStatusOk, "VEVODEZA", 0, ""},
      {{"logs.txt"}, kStatusOk, "LOGS", 0, ""},
      {{"C:\\LOGS\\"}, kStatusOk, "C:\\LOGS\\", 'C', "\\LOGS\\"},
      {{"c:\\logs\\juin*"}, kStatusOk, "C:\\LOGS\\JUIN*", 'C', "\\LOGS\\"},
      {{"A:"}, kStatusOk, "A:", 'A', ""},
      {{"LPT1"}, kStatusOk, "VEVODEZA", 0, ""},
      {{"C:\\NUL\\X"}, kStatusOk, "VEVODEZA", 0, ""},
      {{"prn"}, kStatusOk, "VEVODEZA", 0, ""},
      {{"C:\\AUX\\X"}, kStatusOk, "VEVODEZA", 0, ""},
      {{"/C"}, kStatusOk, "VEVODEZA", 0, ""},
      {{"JUIN-95"}, kStatusIllegalName, "JUIN-95", 0, ""},
      {{"ABCDEFGHI"}, kStatusIllegalName, "ABCDEFGHI", 0, ""},
      {{"C:\\ABCDEFGHI\\ABCDEFGH"}, kStatusOk, "C:\\ABCDEFGHI\\ABCDEFGH", 'C', "\\ABCDEFGHI\\"},
      {{"JUIN/R"}, kStatusOk, "JUIN", 0, ""},
  };
  for (const Case& c : cases) {
    // An empty list has no first parameter to use as a label.
    const std::string label = c.parameters.empty() ? "(none)" : c.parameters[0];
    const LogName n = ParseLogName(c.parameters);
    EXPECT_EQ(n.status, c.status) << label;
    EXPECT_EQ(n.name, c.name) << label;
    EXPECT_EQ(n.drive, c.drive) << label;
    EXPECT_EQ(n.directory, c.directory) << label;
  }
}

TEST(ParseReportOptions, OptionsAnywhereGluedAndPorts) {
  struct Case {
    std::vector<std::string> parameters;
    int port;
    bool confirm, mouseOff, listing, usage;
  };
  // The port column holds the index, one less than the number typed, so "/p=2" expects 1. "/P=4",
  // "/P=X" and "/P=258" all expect 0, the fallback. "/RAPPORTS" sets nothing: "S" follows the long
  // name and "A" follows the short one.
  const Case cases[] = {
      {{"LOG"}, 0, false, false, false, false},
      {{"/C"}, 0, true, false, false, false},
      {{"LOG", "/c/r"}, 0, true, false, true, false},
      {{"/CONFIRME/SOURIS_OFF"}, 0, true, true, false, false},
      {{"/S-"}, 0, false, true, false, false},
      {{"/CO"}, 0, false, false, false, false},  // not exactly a name
      {{"/C1"}, 0, true, false, false, false},   // a name ends at a digit
      {{"/RAPPORTS"}, 0, false, false, false, false},
      {{"/?"}, 0, false, false, false, true},
      {{"/P=4"}, 0, false, false, false, false},
      {{"/PORT=0"}, 0, false, false, false, false},
      {{"/p=2"}, 1, false, false, false, false},
      {{"/PORT=3"}, 2, false, false, false, false},
      {{"/PORT=2/P=3"}, 2, false, false, false, false},
      {{"/P=3", "/PORT=2"}, 2, false, false, false, false},
      {{"/P=X"}, 0, false, false, false, false},
      {{"/P=258"}, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& p : c.parameters) label += p + " ";
    const ReportOptions o = ParseReportOptions(c.parameters);
    EXPECT_EQ(o.printerPort, c.port) << label;
    EXPECT_EQ(o.confirm, c.confirm) << label;
    EXPECT_EQ(o.mouseOff, c.mouseOff) << label;
    EXPECT_EQ(o.listing, c.listing) << label;
    EXPECT_EQ(o.usage, c.usage) << label;
  }
}

}  // namespace
}  // namespace report
