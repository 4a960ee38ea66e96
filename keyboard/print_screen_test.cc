// The print-screen hook on a headless machine: what reaches the printer for a page, how each kind
// of printer failure ends the print and sounds, and that the screen is as it was afterwards.
#include "keyboard/print_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/bios/vectors.h"
#include "platform/devices/speaker.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace keyboard {
namespace {

using suite_test::ReadFile;

const std::string kBlank40(40, '\xFF');

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\r\n";
  return text;
}

struct Beep {
  uint32_t hertz;
  long ms;
  friend bool operator==(const Beep&, const Beep&) = default;
};

class PrintScreenTest : public ::testing::Test {
 protected:
  // A machine whose printers are the given far ends, with the hook installed.
  void Build(std::vector<std::string> lpt, uint8_t videoMode, uint8_t mode) {
    pc::Settings s = pc::Settings::ForTest();
    s.machine.parallelPorts = uint8_t(lpt.size());
    for (size_t i = 0; i < lpt.size(); ++i) s.lpt[i] = lpt[i];
    hook_.reset();
    toolkit_.reset();
    machine_.reset();
    machine_ = std::make_unique<pc::Machine>(s);
    toolkit_ = std::make_unique<ui::Toolkit>(*machine_, state_);
    pc::bios::SetVideoMode(*machine_, videoMode);
    state_.mode = mode;
    // A cleared Videotex page under a status row that shows a clock.
    Fill(1, 2, std::string(80 * 24, '\xFF'));
    Fill(1, 1, "C 00:01:02   12:00:00");
    hook_ = std::make_unique<PrintScreenHook>(*machine_, state_, *toolkit_);
    hook_->Install();
  }

  // Writes text into video memory from a cell onwards (1-based), attribute 07h.
  void Fill(int column, int row, const std::string& text) {
    const int width = machine_->ScreenColumns();
    uint8_t* cells = machine_->VideoMemory();
    for (size_t i = 0; i < text.size(); ++i) {
      const size_t cell = size_t((row - 1) * width + column - 1) + i;
      if (cell >= size_t(width * 25)) break;
      cells[2 * cell] = uint8_t(text[i]);
      cells[2 * cell + 1] = 0x07;
    }
  }

  std::vector<uint8_t> Screen() const {
    const uint8_t* cells = machine_->VideoMemory();
    return {cells, cells + 2 * machine_->ScreenColumns() * 25};
  }

  std::vector<Beep> Beeps() const {
    std::vector<Beep> beeps;
    for (const pc::Speaker::Tone& t : machine_->speaker().tones()) {
      beeps.push_back({t.hertz, long((t.end - t.start + pc::kNsPerMs / 2) / pc::kNsPerMs)});
    }
    return beeps;
  }

  // Puts a routine in front of the BIOS printer service, which it reaches through `bios`.
  void HookPrinter(std::function<void(pc::Regs&, const std::function<void()>& bios)> routine) {
    const pc::FarPtr previous = machine_->GetVector(pc::ivt::kPrinter);
    printerRoutine_ = std::move(routine);
    machine_->SetVector(pc::ivt::kPrinter, machine_->InstallRoutine([this, previous](pc::Regs& r) {
      printerRoutine_(r, [&] { machine_->CallFar(previous, r); });
    }));
  }

  void Print() { machine_->Int(pc::ivt::kPrintScreen, 0); }

  suite_test::TempDir dir_{"print_screen"};
  std::string file_ = dir_ / "lpt1.prn";
  std::unique_ptr<pc::Machine> machine_;
  state::TerminalState state_;
  std::unique_ptr<ui::Toolkit> toolkit_;
  std::unique_ptr<PrintScreenHook> hook_;
  std::function<void(pc::Regs&, const std::function<void()>&)> printerRoutine_;
};

// The page rows only, each its page's width, empty rows as bare line ends; the status row and the
// side panel beside a 40-column page never reach the printer.
TEST_F(PrintScreenTest, PrintsThePageRowsAsLines) {
  struct Case {
    const char* name;
    uint8_t videoMode;
    uint8_t mode;
    std::string expected;
  };
  const std::string forty = "BONJOUR" + kBlank40.substr(7) + "\r\n\r\n" + "\xFF\xFF\xFF\xFF" +
                            "FIN" + kBlank40.substr(7) + "\r\n" + Lines(21);
  const Case cases[] = {
      {"VideoTex", 1, state::kVideoTex, forty},
      {"VideoTex on 80 columns", 3, state::kVideoTex, forty},
      {"TeleInfo40", 1, state::kTeleInfo40, forty},
      {"Mixte", 3, state::kMixte,
       "BONJOUR" + std::string(73, '\xFF') + "\r\n\r\n" + "\xFF\xFF\xFF\xFF" + "FIN" +
           std::string(73, '\xFF') + "\r\n" + Lines(21)},
      {"TeleInfo80", 3, state::kTeleInfo80,
       "BONJOUR" + std::string(73, '\xFF') + "\r\n\r\n" + "\xFF\xFF\xFF\xFF" + "FIN" +
           std::string(73, '\xFF') + "\r\n" + Lines(21)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(file_.c_str());
    Build({"file:" + file_}, c.videoMode, c.mode);
    Fill(1, 2, "BONJOUR");
    Fill(5, 4, "FIN");
    if (machine_->ScreenColumns() == 80 && c.mode == state::kVideoTex) {
      for (int row = 2; row <= 25; ++row) Fill(41, row, "Aide F1");
    }
    Print();
    EXPECT_EQ(ReadFile(file_), c.expected);
    EXPECT_TRUE(Beeps().empty());
  }
}

// The codes a cell may hold and what is sent for them: CR, LF and 32 to 255 as they are, every
// other control code as a blank; a row of nothing but blanks, delimiters and cleared cells is an
// empty line.
TEST_F(PrintScreenTest, CellCodesAndEmptyRows) {
  struct Row {
    std::string cells;
    std::string printed;
  };
  const Row rows[] = {
      {std::string("\x01\x09\x0A\x0D\x1B\x1F", 6) + "a", std::string("  \n\r  a", 7)},
      {std::string("\x00 \x7F\xB0\xDB\xFE\xFF", 7), std::string("  \x7F\xB0\xDB\xFE\xFF", 7)},
      {std::string("\x00 \xFF\x00", 4), ""},
      {std::string(40, ' '), ""},
  };
  Build({"file:" + file_}, 1, state::kVideoTex);
  std::string expected;
  for (size_t i = 0; i < std::size(rows); ++i) {
    Fill(1, int(i) + 2, rows[i].cells + std::string(40 - rows[i].cells.size(), ' '));
    if (!rows[i].printed.empty()) {
      expected += rows[i].printed + std::string(40 - rows[i].printed.size(), ' ');
    }
    expected += "\r\n";
  }
  Print();
  EXPECT_EQ(ReadFile(file_), expected + Lines(24 - int(std::size(rows))));
}

// Each printer that cannot print: not ready (nothing sent, the short beep) or failing on the
// first byte (the long beep, nothing sent after it). A file that cannot be written and a closed
// pipe both read as an I/O error.
TEST_F(PrintScreenTest, PrinterFailuresStopThePrintWithTheirBeep) {
  struct Case {
    std::string lpt;
    int printCalls;
    Beep beep;
  };
  const Case cases[] = {
      {"none", 0, {300, 200}},
      {"busy", 0, {300, 200}},
      {"file:" + dir_ / "absent/x.prn", 0, {300, 200}},  // I/O error, off line
      {"paperout", 1, {500, 500}},
      {"ioerror", 1, {500, 500}},
      {"file:/dev/full", 1, {500, 500}},  // ready, then fails to write
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lpt);
    Build({c.lpt}, 1, state::kVideoTex);
    Fill(1, 2, "BONJOUR");
    int printCalls = 0;
    HookPrinter([&](pc::Regs& r, const std::function<void()>& bios) {
      if (r.AH() == 0) ++printCalls;
      bios();
    });
    Print();
    EXPECT_EQ(printCalls, c.printCalls);
    EXPECT_EQ(Beeps(), std::vector<Beep>{c.beep});
  }
}

// A printer that fails after a few bytes: every failure bit ends the print at once, the I/O
// error included; the acknowledge bit is no failure.
TEST_F(PrintScreenTest, AFailureDuringThePrintStopsItThere) {
  struct Case {
    uint8_t failure;
    bool stops;
  };
  const Case cases[] = {{0x01, true}, {0x08, true}, {0x20, true}, {0x29, true}, {0x40, false}};
  constexpr int kGoodBytes = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.failure));
    std::remove(file_.c_str());
    Build({"file:" + file_}, 1, state::kVideoTex);
    Fill(1, 2, "BONJOUR");
    int printCalls = 0;
    HookPrinter([&](pc::Regs& r, const std::function<void()>& bios) {
      if (r.AH() != 0) return bios();
      if (++printCalls <= kGoodBytes) return bios();
      r.SetAH(uint8_t(0x90 | c.failure));  // the byte is lost
    });
    Print();
    if (c.stops) {
      EXPECT_EQ(printCalls, kGoodBytes + 1);
      EXPECT_EQ(ReadFile(file_), "BONJO");
      EXPECT_EQ(Beeps(), (std::vector<Beep>{{500, 500}}));
    } else {
      EXPECT_EQ(printCalls, 40 + 2 + 23 * 2);
      EXPECT_TRUE(Beeps().empty());
    }
  }
}

// While the printer works: the one-line cursor, 'R' on 07h in the status row at the column of the
// page's width, and a second print-screen ignored; afterwards everything is as it was.
TEST_F(PrintScreenTest, TheScreenIsPutBackAfterThePrint) {
  struct Case {
    uint8_t videoMode;
    uint8_t mode;
    int markColumn;
    uint8_t cursorStart, cursorEnd;
    uint8_t restoredStart, restoredEnd;
  };
  const Case cases[] = {
      {1, state::kVideoTex, 38, 6, 7, 6, 7},
      {3, state::kVideoTex, 38, 0, 13, 0, 13},
      {3, state::kMixte, 78, 0x25, 0x17, 0x05, 0x07},  // lines masked with 0Fh, as put back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markColumn);
    std::remove(file_.c_str());
    Build({"file:" + file_}, c.videoMode, c.mode);
    Fill(1, 2, "BONJOUR");
    pc::bios::SetCursorShape(*machine_, c.cursorStart, c.cursorEnd);
    pc::bios::SetCursorPosition(*machine_, 4, 9);
    const std::vector<uint8_t> before = Screen();
    int printCalls = 0;
    HookPrinter([&](pc::Regs& r, const std::function<void()>& bios) {
      if (r.AH() == 0 && ++printCalls == 1) {
        const pc::bios::CursorInfo cursor = pc::bios::GetCursor(*machine_);
        EXPECT_EQ(cursor.start, 7);
        EXPECT_EQ(cursor.end, 7);
        const uint8_t* cell = machine_->VideoMemory() + 2 * (c.markColumn - 1);
        EXPECT_EQ(cell[0], 'R');
        EXPECT_EQ(cell[1], 0x07);
        Print();  // nested: ignored
      }
      bios();
    });
    Print();
    EXPECT_EQ(Screen(), before);
    const pc::bios::CursorInfo cursor = pc::bios::GetCursor(*machine_);
    EXPECT_EQ(cursor.start, c.restoredStart);
    EXPECT_EQ(cursor.end, c.restoredEnd);
    EXPECT_EQ(cursor.row, 4);
    EXPECT_EQ(cursor.column, 9);
    const std::string page = ReadFile(file_);
    EXPECT_EQ(page.substr(0, 7), "BONJOUR");
    EXPECT_EQ(page.find("BONJOUR", 1), std::string::npos) << "printed once";
  }
}

// The print goes to the configured port; the others stay untouched.
TEST_F(PrintScreenTest, PrintsOnPrinterPort) {
  const std::string second = dir_ / "lpt2.prn";
  Build({"none", "file:" + second}, 1, state::kVideoTex);
  state_.PrinterPort = 1;
  Fill(1, 2, "BONJOUR");
  Print();
  EXPECT_EQ(ReadFile(second).substr(0, 9), "BONJOUR\xFF\xFF");
  EXPECT_TRUE(Beeps().empty());
}

TEST_F(PrintScreenTest, PrinterCountFromTheEquipmentWord) {
  for (const int ports : {0, 1, 2, 3}) {
    Build(std::vector<std::string>(size_t(ports), "none"), 1, state::kVideoTex);
    EXPECT_EQ(hook_->PrinterCount(), ports);
  }
}

// Installed, the hook answers INT 05h instead of the BIOS; removed, the vector found is back.
TEST_F(PrintScreenTest, InstallAndRemoveTheVector) {
  Build({"file:" + file_}, 1, state::kVideoTex);
  hook_->Remove();
  const pc::FarPtr bios = machine_->GetVector(pc::ivt::kPrintScreen);
  hook_->Install();
  hook_->Install();
  EXPECT_NE(machine_->GetVector(pc::ivt::kPrintScreen), bios);
  hook_->Remove();
  EXPECT_EQ(machine_->GetVector(pc::ivt::kPrintScreen), bios);
  EXPECT_FALSE(hook_->Installed());
  hook_->Install();
  Fill(1, 2, "X");
  Print();
  EXPECT_EQ(ReadFile(file_).size(), size_t(40 + 2 + 23 * 2)) << "the status row is not printed";
}

}  // namespace
}  // namespace keyboard
