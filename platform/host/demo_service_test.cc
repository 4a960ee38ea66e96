#include "platform/host/demo_service.h"

#include <gtest/gtest.h>

#include <string>

namespace pc::host {
namespace {

constexpr char kFf = 0x0C;

// The keys a Minitel sends: SEP and a letter.
std::string Key(char letter) {
  return std::string{0x13, letter};
}
const std::string kEnvoi = Key('A'), kRetour = Key('B'), kSommaire = Key('F'),
                  kCorrection = Key('G'), kSuite = Key('H'), kFin = Key('I');

struct Session {
  DemoState state;
  DemoKeyReader reader;
  std::string Type(const std::string& bytes) {
    std::string out;
    for (char c : bytes) out += reader.Feed(uint8_t(c), &state);
    return out;
  }
};

TEST(DemoService, KeysMoveThroughThePages) {
  struct Step {
    std::string keys;
    DemoPage page;
    bool newPage;  // the reply holds a form feed
  };
  const Step steps[] = {
      {kSuite, DemoPage::kMenu, true},
      {"1" + kEnvoi, DemoPage::kMinitel1, true},
      {kSuite, DemoPage::kMinitel2, true},
      {kSuite, DemoPage::kMinitel2, false},  // the last page: a message
      {kRetour, DemoPage::kMinitel1, true},
      {kRetour, DemoPage::kMenu, true},
      {"2" + kEnvoi, DemoPage::kWeather, true},
      {kSommaire, DemoPage::kMenu, true},
      {"3" + kEnvoi, DemoPage::kColours, true},
      {kRetour, DemoPage::kMenu, true},
      {kRetour, DemoPage::kTitle, true},
      {kEnvoi, DemoPage::kMenu, true},
  };
  Session s;
  for (const Step& step : steps) {
    const std::string reply = s.Type(step.keys);
    EXPECT_EQ(s.state.page, step.page);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.find(kFf) != std::string::npos, step.newPage) << step.keys;
    EXPECT_FALSE(s.state.ended);
  }
  s.Type(kFin);
  EXPECT_TRUE(s.state.ended);
}

TEST(DemoService, MenuFieldEchoesAndCorrects) {
  Session s;
  s.Type(kSuite);
  EXPECT_EQ(s.Type("4"), "4") << "the service echoes what is typed";
  EXPECT_EQ(s.Type("56"), "5") << "the field holds two characters";
  EXPECT_EQ(s.Type(kCorrection), "\x08.\x08");
  EXPECT_EQ(s.state.field, "4");
  const std::string reply = s.Type(kEnvoi);
  EXPECT_EQ(s.state.page, DemoPage::kMenu);
  EXPECT_NE(reply.find("Choix incorrect"), std::string::npos);
  EXPECT_TRUE(s.state.field.empty());
  EXPECT_EQ(s.Type("\x19\x42\x65"), "") << "an accented letter is no choice";
  EXPECT_EQ(s.Type("1"), "1");
}

TEST(DemoService, PagesStayInsideTheScreen) {
  for (DemoPage page : {DemoPage::kTitle, DemoPage::kMenu, DemoPage::kMinitel1, DemoPage::kMinitel2,
                        DemoPage::kWeather, DemoPage::kColours}) {
    const std::string bytes = DemoPageBytes(page);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], kFf);
    for (size_t i = 0; i < bytes.size(); ++i) {
      const uint8_t b = uint8_t(bytes[i]);
      EXPECT_LT(b, 0x80) << "7-bit Videotex";
      if (b == 0x1F) {  // US row column: a page row 1..24 and a column 1..40
        ASSERT_LT(i + 2, bytes.size());
        EXPECT_GE(uint8_t(bytes[i + 1]), 0x41);
        EXPECT_LE(uint8_t(bytes[i + 1]), 0x40 + 24);
        EXPECT_GE(uint8_t(bytes[i + 2]), 0x41);
        EXPECT_LE(uint8_t(bytes[i + 2]), 0x40 + 40);
      }
    }
  }
  EXPECT_NE(DemoPageBytes(DemoPage::kTitle)
                .find("d\x19\x42"
                      "e"),
            std::string::npos)
      << "accents as SS2 compositions";
}

}  // namespace
}  // namespace pc::host
