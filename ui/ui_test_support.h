// Helpers of the toolkit's tests: a headless machine on the virtual clock with a toolkit, the
// screen rows as text, and keys and mouse reports scheduled in machine time so a dialog that
// blocks finds them as a user would type them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/speaker.h"
#include "platform/dos/dos.h"
#include "platform/host/cp437.h"
#include "platform/host/key_script.h"
#include "platform/machine.h"
#include "platform/scheduler.h"
#include "tests/support/temp_dir.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace ui::testing {

// A row of the screen (1-based) as UTF-8, every cell a glyph.
inline std::string RowText(const Toolkit& tk, int row, int firstColumn = 1, int lastColumn = 0) {
  if (lastColumn == 0) lastColumn = ScreenWidth(tk);
  std::string cp437;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    cp437.push_back(static_cast<char>(CellAt(tk, column, row) & 0xFF));
  }
  return pc::Cp437StringToUtf8(cp437);
}

inline uint8_t AttrAt(const Toolkit& tk, int column, int row) {
  return static_cast<uint8_t>(CellAt(tk, column, row) >> 8);
}

// Every cell of the screen, to compare before and after a box.
inline std::vector<uint16_t> ScreenCells(const Toolkit& tk) {
  std::vector<uint16_t> cells;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= ScreenWidth(tk); ++column)
      cells.push_back(CellAt(tk, column, row));
  }
  return cells;
}

// Fills the screen with a recognisable pattern, so that what a box covered can be checked.
inline void FillScreen(Toolkit& tk) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= ScreenWidth(tk); ++column) {
      SetCellAt(tk, column, row, static_cast<uint8_t>('a' + (row + column) % 26),
                static_cast<uint8_t>(0x10 + row % 7));
    }
  }
}

// What a test types and clicks, at moments of machine time from now, as a key script would.
class ScriptedInput {
 public:
  explicit ScriptedInput(pc::Machine& machine) : machine_(machine) {}

  // Runs `action` at `afterMs` of machine time from now.
  void At(uint32_t afterMs, std::function<void()> action) {
    machine_.scheduler().After(pc::Nanos{afterMs} * pc::kNsPerMs, std::move(action));
  }
  // Key names of the key script ("Enter", "Down", "Shift-F1", "a"), typed one every `stepMs`
  // starting `startMs` from now; returns the time after them.
  uint32_t Keys(const std::vector<std::string>& names, uint32_t startMs = 100,
                uint32_t stepMs = 100) {
    uint32_t t = startMs;
    for (const std::string& name : names) {
      std::vector<pc::host::KeyEvent> strokes;
      EXPECT_TRUE(pc::host::KeyStrokesForName(name, &strokes)) << name;
      Strokes(t, strokes);
      t += stepMs;
    }
    return t;
  }
  // Characters typed one every `stepMs`; returns the time after them.
  uint32_t Type(std::string_view text, uint32_t startMs = 100, uint32_t stepMs = 100) {
    uint32_t t = startMs;
    for (char ch : text) {
      std::vector<pc::host::KeyEvent> strokes;
      EXPECT_TRUE(pc::host::KeyStrokesForChar(static_cast<uint8_t>(ch), &strokes)) << ch;
      Strokes(t, strokes);
      t += stepMs;
    }
    return t;
  }
  // A mouse report at a 1-based screen cell with the buttons held.
  void MouseAt(uint32_t afterMs, int column, int row, uint8_t buttons) {
    At(afterMs, [this, column, row, buttons] {
      machine_.mouse().HostMouse(pc::host::MouseEvent{column - 1, row - 1, buttons});
    });
  }
  // A click as the key script makes it: press, 150 ms held, release.
  void ClickAt(uint32_t afterMs, int column, int row, uint8_t buttons = 1) {
    MouseAt(afterMs, column, row, buttons);
    MouseAt(afterMs + 150, column, row, 0);
  }

 private:
  void Strokes(uint32_t afterMs, const std::vector<pc::host::KeyEvent>& strokes) {
    At(afterMs, [this, strokes] {
      for (const pc::host::KeyEvent& e : strokes) machine_.keyboard().HostKey(e);
    });
  }
  pc::Machine& machine_;
};

class ToolkitTest : public ::testing::Test, public ScriptedInput {
 protected:
  explicit ToolkitTest(const pc::Settings& settings = pc::Settings::ForTest())
      : ScriptedInput(machine), machine(settings), tk(machine, flags) {
    InitToolkit(tk);
    // A dialog still waiting after ten minutes of machine time waits for something the test
    // never sends: it is interrupted, so the test fails instead of running on forever.
    machine.scheduler().At(600 * pc::kNsPerSecond, [this] {
      ADD_FAILURE() << "a dialog was still waiting after 600 s of machine time";
      flags.QuitRequested = true;
    });
  }

  // 40-column colour mode.
  void Use40Columns() { pc::bios::SetVideoMode(machine, 1); }

  pc::Machine machine;
  state::ToolkitFlags flags;
  Toolkit tk;
};

// A host directory mapped as drive C:, removed at the end.
using TempDrive = suite_test::TempDir;

// Test settings with `path` as drive C:.
inline pc::Settings WithDrive(const std::string& path) {
  pc::Settings settings = pc::Settings::ForTest();
  settings.drives[2] = path;
  return settings;
}

// A base that builds the drive before the machine that maps it.
struct DriveHolder {
  TempDrive drive;
};

}  // namespace ui::testing
