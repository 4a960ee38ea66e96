// Calling an entry ("A"): its configuration loaded first when it is not the one in use, then,
// with a Hayes modem, the number dialled and the carrier awaited; once connected the entry's
// service text goes out followed by Envoi.
#include <string>

#include "directory/directory_editing.h"
#include "directory/directory_module.h"
#include "ui/file_names.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/services.h"

namespace directory {

namespace {

constexpr int kDialCommand = 12;
constexpr int kHangUpCommand = 14;
// The service text waits for the server's first page to come.
constexpr uint32_t kServiceDelayMs = 10000;
constexpr int kEscFirst = 37;
constexpr int kEscLast = 39;
constexpr int kEscRow = 24;

}  // namespace

DirectoryModule::CallWait DirectoryModule::AwaitCarrier() {
  ui::Toolkit& tk = toolkit_;
  for (;;) {
    if (state_.connected) return CallWait::kConnected;
    bool got = false;
    const uint8_t key = ui::PollKey(tk, &got);
    if (got) return key == ui::kKeyEsc ? CallWait::kAbandoned : CallWait::kGoesOn;
    if (tk.flags.MousePresent && ui::ClickEvent(tk)) {
      // Both main buttons, or the middle one, interrupt as in every wait of the program.
      const uint8_t buttons = ui::ReadButtons(tk);
      if ((buttons & (ui::kLeftButton | ui::kRightButton)) ==
              (ui::kLeftButton | ui::kRightButton) ||
          (buttons & ui::kMiddleButton) != 0) {
        tk.flags.Interrupted = true;
        return CallWait::kGoesOn;
      }
      const int column = ui::MouseColumn(tk);
      const int row = ui::MouseRow(tk);
      tk.mouse.LastClickColumn = column;
      tk.mouse.LastClickRow = row;
      const bool onEsc = row == kEscRow && column >= kEscFirst && column <= kEscLast;
      return onEsc ? CallWait::kAbandoned : CallWait::kGoesOn;
    }
    if (state_.QuitRequested) return CallWait::kGoesOn;
    machine_.Idle();
  }
}

bool DirectoryModule::CallEntry() {
  ui::Toolkit& tk = toolkit_;
  const formats::anr::DirectoryEntry e = entries_[size_t(view_.selected - 1)];
  if (e.number.empty()) {
    ui::Beep(tk, 500, 500);
    return false;
  }
  if (EntryConfigurationToLoad(e, peers_->ConfigurationName(), peers_->ConfigurationDirectory(),
                               peers_->ConfigChanged())) {
    const bool loaded = peers_->LoadConfigurationProposing(ui::ForceExtension("CNF", e.config));
    if (state_.QuitRequested || state_.Interrupted) return false;
    if (loaded) {
      // The new settings may change the mode, the width and the colours: the screen under the
      // window is set up again for them, and the window drawn over it.
      CloseWindow();
      peers_->SetUpTerminalScreen();
      SetUpWindow();
      DrawEntries();
      ShowWord('A', true);
    }
  }
  if (state_.modemControl != state::kHayesControl) {
    ui::Beep(tk, 500, 500);
    return false;
  }
  ui::Beep(tk, 800, 200);
  peers_->ModemCommand(kDialCommand, DialledNumber(e));
  switch (AwaitCarrier()) {
    case CallWait::kGoesOn:
      return false;
    case CallWait::kAbandoned:
      ui::Beep(tk, 800, 100);
      ui::Beep(tk, 500, 100);
      peers_->ModemCommand(kHangUpCommand, "");
      return false;
    case CallWait::kConnected:
      break;
  }
  if (!e.service.empty()) {
    machine_.Delay(kServiceDelayMs);
    if (serial::ComWrite(link_, reinterpret_cast<const uint8_t*>(e.service.data()),
                         uint16_t(e.service.size())) != 0) {
      ui::Beep(tk, 500, 500);
    }
    peers_->EncodeKey(ui::kKeyEnter, 0, false);
  }
  return true;
}

}  // namespace directory
