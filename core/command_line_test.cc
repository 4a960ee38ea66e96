#include "core/command_line.h"

#include <gtest/gtest.h>

namespace core {
namespace {

CommandLine Parse(const std::string& tail) {
  return ParseCommandLine(SplitCommandTail(tail));
}

TEST(CommandLine, GluedAndLowerCaseOptions) {
  const CommandLine c = Parse(" /r-/s- /B-/x+/H- /p-/e-");
  EXPECT_TRUE(c.noFlowControl);
  EXPECT_TRUE(c.noMouse);
  EXPECT_TRUE(c.noBuzzer);
  EXPECT_TRUE(c.explodingMenus);
  EXPECT_TRUE(c.noConnectionCheck);
  EXPECT_TRUE(c.leavePrintScreen);
  EXPECT_TRUE(c.noLog);
  EXPECT_FALSE(c.help);
  EXPECT_FALSE(c.colour);
}

TEST(CommandLine, LongAndShortFormsAreTheSame) {
  const std::pair<const char*, const char*> pairs[] = {
      {"/AIDE", "/?"},
      {"/COMM_DIRECTE", "/CD"},
      {"/CONFIG_BASE", "/C-"},
      {"/DERNIERE_CONFIG", "/DC"},
      {"/RTSCTS_OFF", "/R-"},
      {"/SOURIS_OFF", "/S-"},
      {"/SOURIS_GAUCHER", "/SG"},
      {"/BUZZER_OFF", "/B-"},
      {"/EXPLOSE_ON", "/X+"},
      {"/HORLOGE_OFF", "/H-"},
      {"/LAISSE_PRTSC", "/P-"},
      {"/ESPION_OFF", "/E-"},
      {"/MONO", "/M"},
      {"/COUL", "/C"},
      {"/SENSIBILITE=2", "/S=2"},
  };
  auto flags = [](const CommandLine& c) {
    return std::vector<int>{c.help,
                            c.directCalls,
                            c.noConfiguration,
                            c.lastConfiguration,
                            c.noFlowControl,
                            c.noMouse,
                            c.leftHanded,
                            c.noBuzzer,
                            c.explodingMenus,
                            c.noConnectionCheck,
                            c.leavePrintScreen,
                            c.noLog,
                            c.mono,
                            c.colour,
                            c.sensitivity};
  };
  for (auto [longForm, shortForm] : pairs) {
    const CommandLine l = Parse(std::string(" ") + longForm);
    EXPECT_EQ(flags(l), flags(Parse(std::string(" ") + shortForm))) << longForm;
    EXPECT_NE(flags(l), flags(CommandLine{})) << longForm << " had an effect";
  }
}

TEST(CommandLine, TokensMustMatchExactly) {
  const CommandLine c = Parse(" /RTSCTS /S-X /AIDES X/E- /S=4 /G5 FOO");
  EXPECT_FALSE(c.noFlowControl);
  EXPECT_FALSE(c.noMouse);
  EXPECT_FALSE(c.help);
  EXPECT_TRUE(c.noLog) << "a /-piece after other text still counts";
  EXPECT_EQ(c.sensitivity, 0) << "sensitivity 4 sets nothing";
  EXPECT_EQ(c.mousePort, -1);
}

TEST(CommandLine, Values) {
  struct Case {
    const char* tail;
    const char* file;
  };
  const Case cases[] = {
      {" /C=maconf", "MACONF"}, {" /CONFIG=a:\\cnf\\x.txt /R-", "A:\\CNF\\X.TXT"},
      {" /C=ONE/R-", "ONE"},  // the value ends at "/"
      {" /C= /C", ""},        // an empty value names no file; /C is the colour option
      {" /C /C=TWO", "TWO"},
  };
  for (const Case& k : cases) EXPECT_EQ(Parse(k.tail).configFile, k.file) << k.tail;
  EXPECT_TRUE(Parse(" /C=ONE/R-").noFlowControl);
  EXPECT_TRUE(Parse(" /C /C=TWO").colour);
  EXPECT_FALSE(Parse(" /C=TWO").colour);
  EXPECT_EQ(Parse(" /C=" + std::string(100, 'A')).configFile.size(), 80u);
}

TEST(CommandLine, FirstMousePortAndSensitivityOrder) {
  EXPECT_EQ(Parse(" /G3 /G1").mousePort, 2);
  EXPECT_EQ(Parse(" /g2").mousePort, 1);
  EXPECT_EQ(Parse(" /S=3 /S=1").sensitivity, 50) << "=1 is tried first";
  EXPECT_EQ(Parse(" /SENSIBILITE=3").sensitivity, 5);
  EXPECT_EQ(Parse(" /S=2").sensitivity, 25);
}

}  // namespace
}  // namespace core
