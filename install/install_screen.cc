#include "install/install_screen.h"

#include <string>

#include "platform/devices/console.h"
#include "platform/machine.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "ui/toolkit.h"

namespace install {

void DrawKeyHelp(ui::Toolkit& tk, int column, std::string_view text) {
  for (int x = 1; x <= 80; ++x) ui::SetCellAt(tk, x, 25, ' ', kHelpAttr);
  int x = column;
  for (char c : text) ui::SetCellAt(tk, x++, 25, uint8_t(c), kHelpAttr);
}

void DrawMainHelp(ui::Toolkit& tk) {
  DrawKeyHelp(tk, 1,
              "   \x18,\x1B,\x19,\x1A"
              "E,PgUp,PgDn,Home,End: choix; \x11\xD9: ex\202cution de l'option; Esc: quitter. ");
}

void OpenWorkArea(ui::Toolkit& tk) {
  pc::Console& console = tk.machine.console();
  console.ResetWindow();
  console.textAttr = kWorkAttr;
  ui::DrawFrame(tk, 2, 16, 79, 24, ui::kSingleFrame, ui::Placement::kAbsolute);
  console.Window(3, 17, 78, 23);
  console.ClrScr();
}

void CloseWorkArea(ui::Toolkit& tk) {
  pc::Console& console = tk.machine.console();
  console.ResetWindow();
  console.textAttr = kScreenAttr;
  console.Window(1, 16, 80, 25);
  console.ClrScr();
  console.ResetWindow();
  DrawMainHelp(tk);
}

uint8_t WaitForKey(ui::Toolkit& tk) {
  for (;;) {
    const ui::WaitResult result = ui::WaitKeyOrClick(tk);
    // Single-key answers take either case, whatever Caps Lock a child program left.
    if (result.end == ui::WaitEnd::kKey) {
      return result.key >= 'a' && result.key <= 'z' ? uint8_t(result.key - 'a' + 'A') : result.key;
    }
  }
}

void DiscardKeys(ui::Toolkit& tk) {
  // The BIOS buffer holds 15 keys: more than that in a row is a key held down, not worth waiting
  // on.
  bool got = true;
  for (int n = 0; got && n < 64; ++n) ui::PollKey(tk, &got);
}

void Beep(ui::Toolkit& tk) {
  ui::Beep(tk, 880, 100);
}

}  // namespace install
