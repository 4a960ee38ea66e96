#include "ui/toolkit.h"

#include "platform/bios/bios.h"
#include "platform/machine.h"

namespace ui {

void InitToolkit(Toolkit& tk) {
  pc::bios::SetActivePage(tk.machine, 0);
  state::ToolkitFlags& f = tk.flags;
  f.SoundEnabled = true;
  f.ScreenColumns = 40;
  f.ClearFrames = true;
  f.ExplodingFrames = false;
  f.ColourScreen = 'O';
  f.MessageDelay = 1;
  f.PrinterPort = 0;
  f.MinitelPriority = false;
  f.CaptureEol = 1;
  SetDefaultPanelColours(tk.palette);
  ApplyPalette(tk);
}

}  // namespace ui
