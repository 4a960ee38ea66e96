/*
 * Checks the encoder on whole texts: a helper walks each text piece by piece, following `next`,
 * and joins the bytes, which are compared with what the table expects. The rows cover line ends,
 * accents and signs in Videotex, and the shifted or plain characters of TeleInfo and Mixte.
 */
#include "capture/send_text.h"

#include <gtest/gtest.h>

#include <string>

#include "state/terminal_state.h"

namespace capture {
namespace {

// The whole text as the line receives it, piece after piece.
std::string Sent(const std::string& text, uint8_t mode, SendLineEnd lineEnd) {
  // The span views the characters of `text` as unsigned bytes, so 0x82 reaches the encoder as 130
  // whether or not char is signed.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::string sent;
  for (size_t at = 0; at < bytes.size();) {
    const SendPiece piece = EncodeSendPiece(bytes, at, mode, lineEnd);
    EXPECT_GT(piece.next, at) << "the text moves on";
    sent += piece.bytes;
    at = piece.next;
  }
  return sent;
}

TEST(SendText, EachModeSendsWhatItsTerminalExpects) {
  using enum SendLineEnd;
  struct Case {
    const char* name;
    std::string text;
    uint8_t mode;
    SendLineEnd lineEnd;
    std::string sent;
  };
  // Expected strings are split after a hex escape when a hex digit follows, since "\x19Be" in one
  // piece would take the B and the e into the escape. In "videotex others", 0x7F and 0xE1 become
  // the two spaces while 0x07 and 0x08 vanish; "mixte controls" keeps its 0x08.
  const Case cases[] = {
      // Line ends: a run of CR and LF is one.
      {"videotex suite", "A\r\nB\n\rC\rD", state::kVideoTex, kSuite,
       "A\x13H"
       "B\x13H"
       "C\x13H"
       "D"},
      {"videotex envoi", "A\r\n", state::kVideoTex, kEnvoi,
       "A\x13"
       "A"},
      {"videotex new line", "A\r\n\r\nB", state::kVideoTex, kNewLine, "A\n\rB"},
      {"teleinfo suite", "A\r\nB", state::kTeleInfo80, kSuite, "A\x1BOnB"},
      {"mixte envoi", "A\n", state::kMixte, kEnvoi, "A\x1BOM"},
      {"teleinfo new line", "A\r\n", state::kTeleInfo40, kNewLine, "A\n\r"},
      // Videotex: G2 through SS2, accents before their letter.
      {"videotex accents", "\x82\x90\x87\x80\x85\x8D\x88\x81\x93", state::kVideoTex, kSuite,
       "\x19"
       "Be"
       "\x19"
       "BE"
       "\x19"
       "Kc"
       "\x19"
       "KC"
       "\x19"
       "Aa"
       "\x19"
       "A"
       "\x19"
       "Ce"
       "\x19"
       "Hu"
       "\x19"
       "Co"},
      {"videotex signs", "#$%\x9C\xAB\xAC\xF1\xF6\xF8^\x18\x19\x1A\x1B\xEC", state::kVideoTex,
       kSuite,
       "\x19&\x19$\x19>\x19#\x19<\x19=\x19"
       "1\x19"
       "8\x19"
       "0\x19-\x19-\x19/\x19.\x19,\x19j"},
      {"videotex others", "a~\x7F\xE1\x07\x08z", state::kVideoTex, kSuite, "a~  z"},
      // TeleInfo and Mixte: national characters after SO, their ASCII ones after SI.
      {"teleinfo national", "\x82\x85\x87\x8A\x97\x9C\xF8\x15\"", state::kTeleInfo80, kSuite,
       "\x0E{\x0E@\x0E\\\x0E}\x0E|\x0E#\x0E[\x0E]\x0E~"},
      {"teleinfo ascii", "{@\\}|#[]~", state::kTeleInfo40, kSuite,
       "\x0F{\x0F@\x0F\\\x0F}\x0F|\x0F#\x0F[\x0F]\x0F~"},
      {"mixte plain letters",
       "\x80\x81\x96\xA3\x83\x84\xA0\x88\x89\x8B\x8C\xA1\x8E\x8F\x90"
       "\x93\x94\x95\xA2\x98",
       state::kMixte, kSuite, "CuuuaaaeeiiiAAEooooy"},
      {"mixte controls", "a\x08\x07\xE1", state::kMixte, kSuite, "a\x08 "},
  };
  // A row that fails is reported by its name and the remaining rows still run.
  for (const Case& c : cases) EXPECT_EQ(Sent(c.text, c.mode, c.lineEnd), c.sent) << c.name;
}

}  // namespace
}  // namespace capture
