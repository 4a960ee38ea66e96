/*
 * Compiles short page sources and compares the outcome with tables: the bytes a command gives,
 * then the line and message of a source that is refused. The modes and fields a page keeps are
 * checked apart, since the byte comparison cannot see them. Each case starts from a fresh
 * CompiledPage, and runs in Videotex unless its source opens with a mode command.
 */
#include "platform/host/demo/page_source.h"

#include <gtest/gtest.h>

#include <string>

namespace demo {
namespace {

// Each command of the page language, and the bytes it gives.
TEST(PageSource, CommandsGiveTheirBytes) {
  struct Case {
    const char* source;
    std::string bytes;
  };
  // Positions and counts are sent as 0x40 plus the value: row 3, column 7 gives 43 47, and a run
  // of 3 sends the byte once, then 12 42 for two more. Literals are split after \x42 where a hex
  // digit follows, or the escape would swallow it.
  const Case kCases[] = {
      {"clear", "\x0C"},
      {"mode mixte\nclear", "\x1B[2J\x1B[H"},
      {"at 3 7", "\x1F\x43\x47"},
      {"mode mixte\nat 3 70", "\x1B[3;70H"},  // past column 63 only CSI reaches
      {"fg red\nbg blue", "\x1B\x41\x1B\x54"},
      {"size double\nsize normal", "\x1B\x4F\x1B\x4C"},
      {"mask on\nblink on\ninverse off\nunderline on", "\x1B\x58\x1B\x48\x1B\x5C\x1B\x5A"},
      {"mosaic\nrun 7F 3\nletters", "\x0E\x7F\x12\x42\x0F"},
      {"text \"A\"\nrep 70", "A\x12\x7F\x12\x47"},  // 63 then 7
      {"text \"été\"",
       "\x19\x42"
       "et\x19\x42"
       "e"},
      {"text \"É È\"",
       "\x19\x42"
       "E E"},  // capitals other than É go unaccented
      {"text \"½ ° \\\"\"", "\x19<\x20\x19\x30 \""},
      {"mode mixte\ntext \"é ê\"", "\x0E{\x0F e"},  // the national set has é, not ê
      {"switch mixte\nswitch teleinfo80\nswitch videotex", "\x1B:2}\x1B:1}\x1B\x39\x7F"},
      {"switch mixte\nswitch videotex", "\x1B:2}\x1B:2~"},
      {"mode mixte\nattr 7\nattr 27", "\x1B[7m\x1B[27m"},
      {"cursor on\ncursor off\nbytes 18 0d", "\x11\x14\x18\x0D"},
      {"# a comment\n\ncsi \"2K\"", "\x1B[2K"},
      {"field name 8 2 20", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    CompiledPage page;
    SourceError error;
    ASSERT_TRUE(CompilePageSource(c.source, &page, &error)) << error.message;
    EXPECT_EQ(page.bytes, c.bytes);
  }
}

// The closing switch moves endMode and leaves mode alone; a session needs both, one to know what
// to send before the page, the other to know what follows it.
TEST(PageSource, KeepsModesAndFields) {
  CompiledPage page;
  SourceError error;
  ASSERT_TRUE(CompilePageSource("mode videotex\nfield name 8 2 20\nswitch mixte\n", &page, &error));
  EXPECT_EQ(page.mode, TerminalMode::kVideotex);
  EXPECT_EQ(page.endMode, TerminalMode::kMixte);
  ASSERT_EQ(page.fields.size(), 1u);
  EXPECT_EQ(page.fields[0].name, "name");
  EXPECT_EQ(page.fields[0].row, 8);
  EXPECT_EQ(page.fields[0].column, 2);
  EXPECT_EQ(page.fields[0].width, 20);
}

TEST(PageSource, RefusesWhatAPageCannotHold) {
  struct Case {
    const char* source;
    int line;
    const char* message;
  };
  // The last column counts: six characters from column 35 end on 40 and pass, the seventh is
  // refused on its own line. Double width takes two columns, so six from 30 would end on 41.
  const Case kCases[] = {
      {"clear\nat 0 1", 2, "hors de la page"},  // the status row is the terminal's
      {"at 1 41", 1, "hors de la page"},
      {"at 24 35\ntext \"123456\"\ntext \"7\"", 3, "au-delà de la colonne 40"},
      {"at 24 30\nsize width\ntext \"123456\"", 3, "au-delà de la colonne 40"},
      {"at 24 35\nrun 7F 7", 2, "au-delà"},
      {"mode mixte\nat 5 75\ntext \"1234567\"", 3, "au-delà de la colonne 80"},
      {"clear\nmode mixte", 2, "doit précéder"},
      {"mode minitel", 1, "mode inconnu"},
      {"fg pink", 1, "couleur inconnue"},
      {"mode teleinfo80\nfg red", 2, "attribut Vidéotex"},
      {"attr 7", 1, "attr hors"},
      {"text sans guillemets", 1, "guillemets"},
      {"text \"ŵ\"", 1, "impossible"},
      {"run 10 3", 1, "run OCTET"},
      {"bytes 1G", 1, "hexadécimal"},
      {"switch teleinfo40", 1, "switch"},
      {"field name 8 30 20", 1, "largeur"},
      {"blink maybe", 1, "on ou off"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    CompiledPage page;
    SourceError error;
    EXPECT_FALSE(CompilePageSource(c.source, &page, &error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
  }
}

}  // namespace
}  // namespace demo
