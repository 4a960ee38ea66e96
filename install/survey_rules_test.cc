/*
 * Checks the survey rules against tables of inputs and expected results. The rules are pure, so a
 * row needs no machine or port behind it and the order of rows does not matter. A failure message
 * carries the input of the row that failed.
 */
#include "install/survey_rules.h"

#include <gtest/gtest.h>

namespace install {
namespace {

TEST(SurveyRules, EquipmentWord) {
  struct Case {
    uint16_t equipment;
    std::string_view video;
    int floppies;
    int parallel;
    bool coprocessor;
  };
  // 0xC0F2 fills every field: bits 4-5 give mode 3, bits 6-7 give 3 + 1 = 4 drives, bits 14-15
  // give 3 ports, and bit 1 gives the coprocessor.
  const Case cases[] = {
      {0x0000, "", 1, 0, false},           {0x0011, "40x25 Coul", 1, 0, false},
      {0x4063, "80x25 Coul", 2, 1, true},  {0xC0F2, "80x25 Mono", 4, 3, true},
      {0x0E20, "80x25 Coul", 1, 0, false},  // serial ports do not count as anything else
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equipment);
    EXPECT_EQ(VideoModeText(c.equipment), c.video);
    EXPECT_EQ(FloppyCount(c.equipment), c.floppies);
    EXPECT_EQ(ParallelPortCount(c.equipment), c.parallel);
    EXPECT_EQ(CoprocessorPresent(c.equipment), c.coprocessor);
  }
}

TEST(SurveyRules, MachineType) {
  struct Case {
    uint8_t model;
    std::string_view type;
    bool extended;
  };
  const Case cases[] = {{0xFF, "PC", false}, {0xFE, "PC", false}, {0xFD, "PCjr", false},
                        {0xFC, "AT", true},  {0xFB, "XT", false}, {0xF8, "", false},
                        {0x00, "", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(MachineTypeText(c.model), c.type) << int(c.model);
    EXPECT_EQ(ShowsExtendedMemory(c.model), c.extended) << int(c.model);
  }
}

TEST(SurveyRules, Megabytes) {
  struct Case {
    uint64_t bytes;
    std::string_view text;
  };
  // 600 KB is 0.586 of a megabyte and rounds to 0.6; 1 GiB outgrows the five positions and is not
  // cut.
  const Case cases[] = {{0, "  0.0"},
                        {1 << 20, "  1.0"},
                        {600 * 1024, "  0.6"},
                        {uint64_t(1) << 30, "1024.0"},
                        {(uint64_t(12) << 20) + (1 << 19), " 12.5"}};
  for (const Case& c : cases) EXPECT_EQ(MegabytesText(c.bytes), c.text) << c.bytes;
}

TEST(SurveyRules, HayesVerdict) {
  struct Case {
    std::string_view echo, answer;
    PortFinding finding;
  };
  // The echo must match whole and in order, so "A" and "TA" find nothing even before a good "OK";
  // after a right echo, a partial or empty answer still means an echoing device.
  const Case cases[] = {
      {"AT", "OK", PortFinding::kHayesModem},  {"AT", "O", PortFinding::kEchoingDevice},
      {"AT", "", PortFinding::kEchoingDevice}, {"\xFF\xFF", "", PortFinding::kNothing},
      {"A", "OK", PortFinding::kNothing},      {"TA", "OK", PortFinding::kNothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeHayesTest(c.echo, c.answer), c.finding) << c.echo << "/" << c.answer;
  }
}

}  // namespace
}  // namespace install
