// A prepared text typed to the line one character a turn: a character the line does not take is
// offered again at the next turn, none is lost or sent twice, and the sending ends with the text.
#include <string>

#include "capture/capture_test_rig.h"

namespace capture {
namespace {

class SendLineTest : public testing::CaptureRig {};

TEST_F(SendLineTest, ACharacterTheLineRefusesIsTriedAgainNextTurn) {
  PutHostFile("T.TXT",
              "\x82"
              "A");
  module.sendFileName = "T.TXT";
  state.modemControl = state::kNoModemControl;  // a Minitel on the line: always connected
  Keys({"Enter"});
  module.StartSending();
  ASSERT_TRUE(state.messageSending);
  std::string echo = "?";
  // No driver holds the line yet: it takes nothing.
  for (int turn = 0; turn < 3; ++turn) {
    module.SendNextMessagePiece(&echo);
    EXPECT_EQ(echo, "") << turn;
    EXPECT_TRUE(state.messageSending) << turn;
  }
  ASSERT_TRUE(serial::ComStartup(link));
  ASSERT_EQ(serial::ComOpenLink(link, serial::OpenVariant::kStartUp), serial::OpenResult::kOpened);
  module.SendNextMessagePiece(&echo);
  EXPECT_EQ(echo,
            "\x19"
            "Be")
      << "the first character at last, whole";
  EXPECT_TRUE(state.messageSending);
  module.SendNextMessagePiece(&echo);
  EXPECT_EQ(echo, "A");
  EXPECT_FALSE(state.messageSending);
  serial::ComShutdown(link);
}

}  // namespace
}  // namespace capture
