// The menus' tests: a headless machine on the virtual clock with the terminal state, the
// toolkit and the menus module, peers that write down every request, and keys and clicks
// scheduled in machine time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menus_module.h"
#include "platform/host/key_script.h"
#include "platform/machine.h"
#include "platform/scheduler.h"
#include "serial/serial_link.h"
#include "ui/mouse.h"
#include "ui/ui_test_support.h"

namespace menus::testing {

// Every request as a line: "EncodeKey 0 159", "ModemCommand 12 3615", "OpenDirectory".
class RecordingPeers : public MenusPeers {
 public:
  // Requests in the order they arrive. Reading or storing settings adds no line, so tests check
  // those through modem and capture.
  std::vector<std::string> calls;
  // Handed out by ModemSettings and overwritten by SetModemSettings, so a menu that reopens reads
  // back its own change.
  ModemChoices modem;
  CaptureChoices capture;
  bool quitAnswer = false;
  // When false, StartSending is recorded but messageSending stays as it was, as if the sending had
  // not begun.
  bool startsSending = true;
  // Not owned. While it is null, StartSending and StopSending only record their line.
  state::TerminalState* state = nullptr;

  void Note(std::string line) { calls.push_back(std::move(line)); }
  // The space is added only with a text, so a bare command reads "ModemCommand 1" with nothing
  // trailing.
  void ModemCommand(int command, std::string_view text) override {
    Note("ModemCommand " + std::to_string(command) + (text.empty() ? "" : " " + std::string(text)));
  }
  void SelectModemDriver(bool ask) override {
    Note(ask ? "SelectModemDriver ask" : "SelectModemDriver");
  }
  ModemChoices ModemSettings() override { return modem; }
  void SetModemSettings(const ModemChoices& c) override { modem = c; }
  // Both codes are written as decimal numbers, not characters: ext 0x9F appears as 159.
  void EncodeKey(uint8_t ch, uint8_t ext, bool shiftHeld) override {
    Note("EncodeKey " + std::to_string(ch) + " " + std::to_string(ext) +
         (shiftHeld ? " shift" : ""));
  }
  void NextMode() override { Note("NextMode"); }
  bool QuitPrompt() override {
    Note("QuitPrompt");
    return quitAnswer;
  }
  // The page is read through the pointer at the time of the call, so it must not be null; it is
  // left unchanged.
  void ShowHelp(std::string_view fileName, uint8_t* page) override {
    Note("ShowHelp " + std::string(fileName) + " " + std::to_string(*page));
  }
  void ShowMainHelp() override { Note("ShowMainHelp"); }
  void ResetTerminalScreen() override { Note("ResetTerminalScreen"); }
  void ShowInformation() override { Note("ShowInformation"); }
  void ToggleScreenWidth() override { Note("ToggleScreenWidth"); }
  void ConfigurationScreen() override { Note("ConfigurationScreen"); }
  void EditPrices() override { Note("EditPrices"); }
  void OpenDirectory() override { Note("OpenDirectory"); }
  void EditMacros() override { Note("EditMacros"); }
  void RunProgram() override { Note("RunProgram"); }
  void OpenShell() override { Note("OpenShell"); }
  void SelectVideotexPalette(int palette) override {
    Note("SelectVideotexPalette " + std::to_string(palette));
  }
  void RedrawPage() override { Note("RedrawPage"); }
  void CaptureNamesDialog(bool asciiOnly) override {
    Note(asciiOnly ? "CaptureNamesDialog ascii" : "CaptureNamesDialog");
  }
  void AdjustCaptureWindow() override { Note("AdjustCaptureWindow"); }
  // The flag is written as 1 or 0, so a closing call reads "CaptureAsciiScreen 1".
  void CaptureAsciiScreen(bool closing) override {
    Note("CaptureAsciiScreen " + std::to_string(closing));
  }
  void CaptureVtxPage(bool closing) override { Note("CaptureVtxPage " + std::to_string(closing)); }
  void CaptureAddresses(bool closing) override {
    Note("CaptureAddresses " + std::to_string(closing));
  }
  void StopContinuous(ContinuousCapture which) override {
    Note("StopContinuous " + std::to_string(static_cast<int>(which)));
  }
  void EmptyPageBuffer() override { Note("EmptyPageBuffer"); }
  void ReplayVtx() override { Note("ReplayVtx"); }
  // Changes the terminal state as well as recording, so that code reading messageSending after the
  // request sees the sending under way.
  void StartSending() override {
    Note("StartSending");
    if (state != nullptr && startsSending) state->messageSending = true;
  }
  void StopSending() override {
    Note("StopSending");
    if (state != nullptr) state->messageSending = false;
  }
  CaptureChoices CaptureSettings() override { return capture; }
  void SetCaptureSettings(const CaptureChoices& c) override { capture = c; }
  void DeriveAddressFileNames() override { Note("DeriveAddressFileNames"); }
};

// Tests schedule their input first, then call the menu; the actions run as the virtual clock
// reaches them.
class MenusTest : public ::testing::Test {
 protected:
  MenusTest()
      : machine(pc::Settings::ForTest()),
        tk(machine, state),
        link(machine),
        menus(machine, state, tk, link) {
    ui::InitToolkit(tk);
    peers.state = &state;
    menus.SetPeers(peers);
    // ADD_FAILURE records the failure but does not stop the test, so QuitRequested is raised too,
    // to let the wait end.
    machine.scheduler().At(600 * pc::kNsPerSecond, [this] {
      ADD_FAILURE() << "a menu was still waiting after 600 s of machine time";
      state.QuitRequested = true;
    });
  }

  // A failed ASSERT_TRUE returns from this helper only: the limits stay unset and the test body
  // goes on.
  void UseMouse() {
    ASSERT_TRUE(ui::MouseInit(tk));
    ui::SetColumnLimits(tk, 1, 40);
    ui::SetRowLimits(tk, 1, 25);
  }
  // The pointer where the next menu opens (40-column cells).
  void PointerAt(int column, int row) { ui::SetMousePosition(tk, column, row); }

  // The delay counts from the machine time of this call, not from the start of the test. It is
  // widened to Nanos before the product, since 5000 ms is already 5,000,000,000 ns, more than 32
  // bits hold.
  void At(uint32_t afterMs, std::function<void()> action) {
    machine.scheduler().After(pc::Nanos{afterMs} * pc::kNsPerMs, std::move(action));
  }
  // Key names of the key script, one every 300 ms from 300 ms on (a menu waits 100 ms before it
  // opens, and each nested one again).
  void Keys(std::vector<std::string> names, uint32_t startMs = 300, uint32_t stepMs = 300) {
    // With the defaults, three names are pressed at 300, 600 and 900 ms.
    uint32_t t = startMs;
    for (const std::string& name : names) {
      std::vector<pc::host::KeyEvent> strokes;
      // An unknown name stops the scheduling here; the keys before it stay scheduled.
      ASSERT_TRUE(pc::host::KeyStrokesForName(name, &strokes)) << name;
      // The strokes are captured by value because the local vector is gone when the action runs.
      // All strokes of one name arrive at the same machine time.
      At(t, [this, strokes] {
        for (const pc::host::KeyEvent& e : strokes) machine.keyboard().HostKey(e);
      });
      t += stepMs;
    }
  }
  // The screen column of a 40-column cell.
  int Abs(int column) const { return column + state.ColumnOffset; }
  // A click at a 40-column cell: press, 150 ms held, release.
  void ClickAt(uint32_t afterMs, int column40, int row, uint8_t buttons = 1) {
    // Resolved when the click is scheduled, so ColumnOffset must already have the value it will
    // have at the click.
    const int column = Abs(column40);
    At(afterMs, [this, column, row, buttons] {
      // Cells count from 1 and the host mouse from 0: cell 1,1 is sent as 0,0.
      machine.mouse().HostMouse(pc::host::MouseEvent{column - 1, row - 1, buttons});
    });
    At(afterMs + 150, [this, column, row] {
      machine.mouse().HostMouse(pc::host::MouseEvent{column - 1, row - 1, 0});
    });
  }
  // The screen rows first..last (40-column cells first..last) as text, taken at `afterMs`.
  void SnapshotAt(uint32_t afterMs, std::vector<std::string>* rows, int firstRow, int lastRow,
                  int firstColumn40, int lastColumn40) {
    // Only the pointer is copied, so the vector must still exist when the snapshot is taken.
    At(afterMs, [=, this] {
      // Unlike in ClickAt, the offset is read when the action runs, so it matches the screen at
      // that moment.
      const int firstColumn = Abs(firstColumn40), lastColumn = Abs(lastColumn40);
      // A reused vector keeps only its latest snapshot; element 0 is firstRow.
      rows->clear();
      for (int row = firstRow; row <= lastRow; ++row)
        rows->push_back(ui::testing::RowText(tk, row, firstColumn, lastColumn));
    });
  }

  // The declaration order matters: the toolkit, link and menus are constructed from the members
  // above them, and destruction runs the other way, so the machine goes last.
  pc::Machine machine;
  state::TerminalState state;
  ui::Toolkit tk;
  serial::ComLink link;
  RecordingPeers peers;
  MenusModule menus;
};

}  // namespace menus::testing
