// The screen and page captures as their files show them: the ASCII text of the window with its
// line ends and page separator, appended or overwritten, and the Videotex page stream kept as
// it was received.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "capture/capture_module.h"
#include "platform/devices/keyboard.h"
#include "platform/host/key_script.h"
#include "platform/machine.h"
#include "tests/support/temp_dir.h"
#include "videotex/screen_cells.h"
#include "videotex/screen_model.h"
#include "videotex/videotex_decoder.h"

namespace capture {
namespace {

// A base class is built before the members of the class derived from it and destroyed after them,
// so the directory exists for as long as the machine uses it.
struct DriveHolder {
  suite_test::TempDir drive{"capture"};
};

class CaptureTest : public DriveHolder, public ::testing::Test {
 protected:
  // The members are built in the order they are declared, whatever the order of this list.
  CaptureTest()
      : machine(Settings(drive.path())),
        toolkit(machine, state),
        terminal(machine, state),
        link(machine),
        module(machine, state, toolkit, terminal, link) {
    ui::InitToolkit(toolkit);
    // Through this hook the bytes the decoder receives reach the module's page buffer, and page
    // changes trigger the continuous captures.
    terminal.hooks.capture = &module;
    // A question with no key scripted for it would wait forever. This limit turns that into a
    // failure, so tests that queue no key also prove that nothing was asked.
    machine.scheduler().At(3600 * pc::kNsPerSecond, [this] {
      ADD_FAILURE() << "a question was still waiting after an hour of machine time";
      state.QuitRequested = true;
    });
    // The first three names serve captures made once, the last three the continuous ones, in the
    // same order: ASCII, Videotex, addresses. A continuous name is thus three places after its
    // one-off twin.
    module.settings.names = {"C:\\SCREEN.ASC",  "C:\\SCREEN.VTX",  "C:\\ADRESS.ADR",
                             "C:\\CONTINU.ASC", "C:\\CONTINU.VTX", "C:\\CONTINU.ADR"};
    Screen(40);
  }
  // Static, because the constructor calls it to build the machine, before the other members exist.
  // Drive 2 is C:, where the names above point.
  static pc::Settings Settings(const std::string& path) {
    pc::Settings settings = pc::Settings::ForTest();
    settings.drives[2] = path;
    return settings;
  }
  // Also used between the cases of a loop: it leaves an empty screen of the given width, in the
  // mode that goes with it.
  void Screen(uint8_t columns) {
    state.ScreenColumns = columns;
    state.mode = columns == 40 ? state::kVideoTex : state::kMixte;
    videotex::InitScreenModel(terminal);
    videotex::SetMode(terminal, state.mode);
    videotex::ClearTerminalScreen(terminal);
    terminal.screen.masked = 0;
  }
  // Text written straight into the cells, from a 1-based column and row.
  void Put(int column, int row, const std::string& text, uint8_t attribute = 0x07) {
    // These writes go around the decoder, so they change the screen without adding to the page
    // buffer or marking a page as written. Nothing wraps at the end of the row.
    for (size_t i = 0; i < text.size(); ++i) {
      videotex::WriteCellAt(terminal, column + int(i), row, uint8_t(text[i]), attribute);
    }
  }
  void Feed(const std::string& bytes) {
    // Unlike Put, this takes the path of received bytes, through the decoder and the page capture.
    for (const char c : bytes) videotex::DispatchByte(terminal, uint8_t(c));
  }
  void PutHostFile(const std::string& name, const std::string& bytes) {
    std::ofstream(drive.path() + "/" + name, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string; tests that care about the difference check that the
  // file exists.
  std::string HostBytes(const std::string& name) {
    std::ifstream in(drive.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Keys typed from startMs on, one every 100 ms of machine time.
  void Keys(const std::vector<std::string>& names, uint32_t startMs = 100) {
    // The times count from the moment of the call, so the keys must be queued before the module
    // call that waits for them.
    uint32_t t = startMs;
    for (const std::string& name : names) {
      std::vector<pc::host::KeyEvent> strokes;
      EXPECT_TRUE(pc::host::KeyStrokesForName(name, &strokes)) << name;
      // The strokes are copied into the event, since the local vector is gone when it fires.
      machine.scheduler().After(pc::Nanos{t} * pc::kNsPerMs, [this, strokes] {
        for (const pc::host::KeyEvent& e : strokes) machine.keyboard().HostKey(e);
      });
      t += 100;
    }
  }
  // Sides count from 0, while Put counts from 1: window row 1 is the row Put calls 2. Values are
  // stored unbounded, to imitate settings read from a file.
  void Window(int left, int top, int right, int bottom) {
    module.settings.windowLeft = uint8_t(left);
    module.settings.windowTop = uint8_t(top);
    module.settings.windowRight = uint8_t(right);
    module.settings.windowBottom = uint8_t(bottom);
  }

  // The order of these members matters: the machine is handed to those after it, and the module
  // takes all the others. Moving one up would pass an object not yet built.
  state::TerminalState state;
  pc::Machine machine;
  ui::Toolkit toolkit;
  videotex::Terminal terminal;
  serial::ComLink link;
  CaptureModule module;
};

TEST_F(CaptureTest, AsciiScreenByteForByte) {
  // The line end codes are 1 for CR LF, 2 for CR and 3 for LF; the same marker also follows the
  // form feed that closes each screen.
  const struct {
    uint8_t columns;
    uint8_t lineEnd;
    int left, top, right, bottom;
    std::string expected;
  } cases[] = {
      // The page's 0, 26 and 255 bytes read as spaces; the status row is captured too.
      {40, 1, 0, 0, 5, 2, "ST    \r\nAB   C\r\n  XY  \r\n\x0C\r\n"},
      {40, 2, 1, 1, 3, 2, "B  \r XY\r\x0C\r"},
      {40, 3, 1, 1, 3, 2, "B  \n XY\n\x0C\n"},
      // A right edge past the screen is cut at its last column; left >= right starts at 0.
      {40, 1, 45, 1, 60, 2,
       "AB   C" + std::string(34, ' ') + "\r\n  XY" + std::string(32, ' ') + "XY  \r\n\x0C\r\n"},
      {80, 2, 76, 2, 79, 3, "XY  \r  Z!\r\x0C\r"},
      {80, 3, 0, 3, 90, 4, std::string(78, ' ') + "Z!\n" + std::string(80, ' ') + "\n\x0C\n"},
      // A top not above the bottom starts at row 0.
      {40, 1, 0, 2, 3, 2, "ST  \r\nAB  \r\n  XY\r\n\x0C\r\n"},
  };
  for (const auto& c : cases) {
    Screen(c.columns);
    Put(1, 1, "ST");
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The C is a separate literal, or it would be read as part of the hex escape before it.
    Put(1, 2,
        std::string("AB\0\x1A\xFF"
                    "C",
                    6));
    Put(3, 3, "XY");
    // Near the right edge, XY lands on columns 36 and 37 from 0, or 76 and 77 on the wide screen,
    // and Z! on the last two columns of the next row.
    Put(c.columns - 3, 3, "XY");
    Put(c.columns - 3, 4, "  Z!");
    state.CaptureEol = c.lineEnd;
    Window(c.left, c.top, c.right, c.bottom);
    // Captures append, so the previous case's text would otherwise come first.
    std::filesystem::remove(drive.path() + "/SCREEN.ASC");
    module.CaptureAsciiScreen(false);
    // The Ctrl-Z is not part of the captured text: the file ends with one, after the last capture.
    EXPECT_EQ(HostBytes("SCREEN.ASC"), c.expected + "\x1A")
        << int(c.columns) << " " << int(c.lineEnd) << " " << c.left << "," << c.top;
  }
}

TEST_F(CaptureTest, AWindowFromAFileStaysOnTheScreen) {
  // Rows past the last one and columns past the last one are never read.
  Put(1, 25, "BAS");
  // The bottom is cut to row 24 in all three. In the last two the top of 255 is then not above it
  // and becomes 0, so the whole screen is captured; the first takes rows 23 and 24.
  const struct {
    int left, top, right, bottom;
  } windows[] = {{0, 23, 39, 255}, {0, 255, 255, 255}, {255, 255, 255, 24}};
  for (const auto& w : windows) {
    Window(w.left, w.top, w.right, w.bottom);
    std::filesystem::remove(drive.path() + "/SCREEN.ASC");
    module.CaptureAsciiScreen(false);
    const std::string bytes = HostBytes("SCREEN.ASC");
    // Just the end is compared, because the windows start at different rows but all finish on the
    // row holding BAS.
    EXPECT_TRUE(bytes.ends_with("BAS" + std::string(37, ' ') + "\r\n\x0C\r\n\x1A")) << w.top;
    EXPECT_EQ(terminal.outsideAccesses, 0u) << w.top;
  }
  // The first window again, now in full: exactly two rows, so its top of 23 was kept.
  Window(0, 23, 39, 255);
  std::filesystem::remove(drive.path() + "/SCREEN.ASC");
  module.CaptureAsciiScreen(false);
  EXPECT_EQ(HostBytes("SCREEN.ASC"),
            std::string(40, ' ') + "\r\nBAS" + std::string(37, ' ') + "\r\n\x0C\r\n\x1A");
}

TEST_F(CaptureTest, CapturesAppendOverTheFinalCtrlZ) {
  PutHostFile("SCREEN.ASC", "AVANT\r\n\x1A");
  Window(0, 1, 3, 2);
  Put(1, 2, "UN");
  module.CaptureAsciiScreen(false);
  Put(1, 2, "DE");
  module.CaptureAsciiScreen(false);
  // The Ctrl-Z that ended the old file is overwritten by the first capture and that one's by the
  // second, which leaves a single one at the end.
  EXPECT_EQ(HostBytes("SCREEN.ASC"),
            "AVANT\r\nUN  \r\n    \r\n\x0C\r\nDE  \r\n    \r\n\x0C\r\n\x1A");
}

TEST_F(CaptureTest, OverwriteIsAskedOnlyForAnExistingFileCapturedOnce) {
  module.settings.overwrite = true;
  Window(0, 1, 1, 2);
  Put(1, 2, "NV");
  const std::string capture = "NV\r\n  \r\n\x0C\r\n";
  // N does not cancel the capture, it appends it. Without a file, or under a continuous capture,
  // no key is queued: a question there would run into the hour's limit set by the fixture.
  const struct {
    const char* before;
    bool continuous;
    const char* key;
    std::string expected;
  } cases[] = {
      {"VIEUX\x1A", false, "O", capture + "\x1A"},
      {"VIEUX\x1A", false, "N", "VIEUX" + capture + "\x1A"},
      {nullptr, false, nullptr, capture + "\x1A"},  // created without a question
      {"VIEUX\x1A", true, nullptr, "VIEUX" + capture + "\x1A"},
  };
  for (const auto& c : cases) {
    // The continuous flag also selects the file's name, so the file prepared here has to match it.
    const std::string file = c.continuous ? "CONTINU.ASC" : "SCREEN.ASC";
    std::filesystem::remove(drive.path() + "/" + file);
    if (c.before != nullptr) PutHostFile(file, c.before);
    if (c.key != nullptr) Keys({c.key});
    module.CaptureAsciiScreen(c.continuous);
    EXPECT_EQ(HostBytes(file), c.expected) << (c.key ? c.key : "-") << c.continuous;
  }
}

TEST_F(CaptureTest, EmptyScreensAndTheModePanelWriteNothing) {
  Put(1, 1, "STATUT");  // the status row alone is not a page
  module.CaptureAsciiScreen(false);
  // The continuous form skips an empty screen silently, with no notice to the user.
  module.CaptureAsciiScreen(true);
  EXPECT_FALSE(std::filesystem::exists(drive.path() + "/SCREEN.ASC"));
  EXPECT_FALSE(std::filesystem::exists(drive.path() + "/CONTINU.ASC"));

  Put(1, 5, "TEXTE");
  // The panel covers the screen, so both forms give up before reading a cell, although there is
  // now text to capture.
  state.ModePanelShown = true;
  module.CaptureAsciiScreen(false);
  module.CaptureAsciiScreen(true);
  EXPECT_FALSE(std::filesystem::exists(drive.path() + "/SCREEN.ASC"));
  EXPECT_FALSE(std::filesystem::exists(drive.path() + "/CONTINU.ASC"));
  state.ModePanelShown = false;
  // With the panel gone the same text is written, which shows that the flag alone held it back.
  Window(0, 1, 39, 24);
  module.CaptureAsciiScreen(false);
  EXPECT_TRUE(std::filesystem::exists(drive.path() + "/SCREEN.ASC"));
}

TEST_F(CaptureTest, StoppingTheContinuousAsciiCaptureTakesALastOneAndClearsItsLetter) {
  for (const uint8_t columns : {40, 80}) {
    Screen(columns);
    std::filesystem::remove(drive.path() + "/CONTINU.ASC");
    // The ASCII capture's letter is the first of the three: column 25, or 65 on the wide screen.
    const int letter = columns == 40 ? 25 : 65;
    Window(0, 1, 2, 2);
    Put(1, 2, "FIN");
    Put(letter, 1, "A", 0x70);
    state.ContinuousAscii = true;
    module.StopContinuous(1);
    EXPECT_FALSE(state.ContinuousAscii);
    // A space in attribute 0x07: the inverse attribute 0x70 put there with the letter has to go
    // too.
    EXPECT_EQ(videotex::ReadCell(terminal, letter, 1), 0x0720) << int(columns);
    EXPECT_EQ(HostBytes("CONTINU.ASC"), "FIN\r\n   \r\n\x0C\r\n\x1A") << int(columns);
    // The flag was lowered after the last capture, so this call returns at once and the file stays
    // as it was.
    module.StopContinuous(1);  // already stopped: no second capture
    EXPECT_EQ(HostBytes("CONTINU.ASC"), "FIN\r\n   \r\n\x0C\r\n\x1A") << int(columns);
  }
}

TEST_F(CaptureTest, AOneOffVtxCaptureIsThePageAsReceived) {
  const std::string page = "\x0C\x1B\x44HELLO\x0E\x21\x22";
  // The form feed that opens the next page restarts the buffer, so this text must not appear in
  // the capture.
  Feed("\x0CPREMIERE");
  Feed(page);
  EXPECT_EQ(std::string(module.PageBytes().begin(), module.PageBytes().end()), page);
  module.CaptureVtxPage(false);
  // A capture made once does not empty the buffer, so asking again writes the same page a second
  // time.
  module.CaptureVtxPage(false);
  EXPECT_EQ(HostBytes("SCREEN.VTX"), page + page + "\x1A") << "the buffer is kept";

  std::filesystem::remove(drive.path() + "/SCREEN.VTX");
  // A form feed alone counts as an empty page, while a buffer of length 0 counts as a page already
  // kept. They give different notices, but neither writes.
  Feed("\x0C");
  module.CaptureVtxPage(false);
  EXPECT_FALSE(std::filesystem::exists(drive.path() + "/SCREEN.VTX")) << "an empty page";
  module.EmptyPageBuffer();
  module.CaptureVtxPage(false);
  EXPECT_FALSE(std::filesystem::exists(drive.path() + "/SCREEN.VTX")) << "already kept";
}

TEST_F(CaptureTest, AContinuousVtxCaptureReproducesTheStream) {
  // Pages that fill the buffer exactly, overflow it, and a short one.
  const std::string exact = "\x0C" + std::string(3999, 'E');
  std::string longer = "\x0C";
  // With its form feed this page has 9001 bytes, so it is written in pieces of 4000, 4000 and
  // 1001.
  for (int i = 0; i < 9000; ++i) longer += char('A' + i % 26);
  const std::string stream =
      "\x0C"
      "AVANT" +
      exact + longer + exact +
      "\x0C"
      "FIN";
  // Drops whatever the buffer held, so that the file starts with the stream's first byte.
  module.EmptyPageBuffer();
  state.ContinuousVtx = true;
  Feed(stream);
  // The last page has no form feed after it to push it out; stopping writes what is still in the
  // buffer.
  module.StopContinuous(2);
  EXPECT_FALSE(state.ContinuousVtx);
  const std::string file = HostBytes("CONTINU.VTX");
  // The one extra byte is the final Ctrl-Z. An equal size means no byte was lost or doubled where
  // the pieces join.
  EXPECT_EQ(file.size(), stream.size() + 1);
  EXPECT_TRUE(file == stream + "\x1A") << "the file differs from the stream received";
}

TEST_F(CaptureTest, AFullBufferWithoutContinuousCaptureStartsAgainAtAFormFeed) {
  Feed("\x0C" + std::string(3999, 'X'));
  EXPECT_EQ(module.PageBytes().size(), CaptureModule::kPageBufferBytes);
  // One byte too many: without a continuous capture the full buffer is dropped along with this
  // byte, and a lone form feed takes its place.
  Feed("Y");
  EXPECT_EQ(std::string(module.PageBytes().begin(), module.PageBytes().end()), "\x0C");
  Feed("Z");
  EXPECT_EQ(std::string(module.PageBytes().begin(), module.PageBytes().end()), "\x0CZ");
}

TEST_F(CaptureTest, APageEndTakesTheContinuousAsciiCaptureOfAWrittenPage) {
  Window(0, 1, 4, 2);
  state.ContinuousAscii = true;
  // The second form feed ends the page: its text is taken before the screen is cleared. The
  // literal is split because B is a hex digit and would join the escape.
  Feed(
      "\x0C"
      "BONJOUR\x0C");
  // The window is five columns wide, so BONJOUR is cut to BONJO.
  EXPECT_EQ(HostBytes("CONTINU.ASC"), "BONJO\r\n     \r\n\x0C\r\n\x1A");
  // Cells put there by the program itself, not by the page: that page was not written.
  Put(1, 2, "LOCAL");
  // The page is still marked finished, so the page change returns before the ASCII capture.
  Feed("\x0C");
  EXPECT_EQ(HostBytes("CONTINU.ASC"), "BONJO\r\n     \r\n\x0C\r\n\x1A");
  EXPECT_FALSE(std::filesystem::exists(drive.path() + "/CONTINU.VTX"));
}

// Under the continuous ASCII capture, a screen about to go is taken first: when the mode
// changes, when the Videotex reset clears it, and when a TeleInfo page erases it (CSI 2 J).
TEST_F(CaptureTest, AScreenAboutToGoIsTakenFirst) {
  struct Case {
    const char* what;
    uint8_t columns;
    std::function<void()> clear;
  };
  const Case cases[] = {
      {"mode change", 40, [this] { videotex::SetMode(terminal, state::kMixte); }},
      {"reset", 40, [this] { videotex::ResetVideotex(terminal); }},
      {"TeleInfo erase", 80,
       [this] {
         // The mode change takes a capture itself, so its file is removed and the text put back;
         // what is found at the end can then come only from the erase.
         videotex::SetMode(terminal, state::kTeleInfo80);
         std::filesystem::remove(drive.path() + "/CONTINU.ASC");
         Put(1, 2, "AVANT");
         Feed("\x1B[2J");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen(c.columns);
    Window(0, 1, 4, 2);
    std::filesystem::remove(drive.path() + "/CONTINU.ASC");
    Put(1, 2, "AVANT");
    state.ContinuousAscii = true;
    c.clear();
    // Lowered here so that setting up the next case's screen, which changes the mode too, takes no
    // capture.
    state.ContinuousAscii = false;
    EXPECT_EQ(HostBytes("CONTINU.ASC"), "AVANT\r\n     \r\n\x0C\r\n\x1A");
  }
}

}  // namespace
}  // namespace capture
