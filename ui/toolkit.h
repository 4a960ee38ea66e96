// The screen toolkit's context: the machine, the shared flags, the palette, the mouse state, the
// file services' state and the settings by which each program of the suite differs (its key
// reader, mouse, editor characters, chooser colours). Every toolkit operation takes it first.
//
// The toolkit draws through the console with its current text attribute and assumes the console
// window is the whole screen, as every screen of the suite leaves it.
#pragma once

#include <cstdint>
#include <functional>

#include "state/toolkit_flags.h"
#include "ui/character_set.h"
#include "ui/file_services.h"
#include "ui/mouse.h"
#include "ui/palette.h"

namespace pc {
class Machine;
}

namespace ui {

// How the file chooser looks in a program.
struct ChooserStyle {
  // Frame and entries in the Lists panel colours (QUILMAR), or in the fixed colours below.
  bool usePanelColours = true;
  ColourPair frame{0, 3};     // with fixed colours: black on cyan
  ColourPair current{15, 0};  // with fixed colours: the highlighted entry, white on black
  // The border hints ("Home", "End", "Esc", "RC", the arrows) also without a mouse.
  bool hintsAlways = false;
  // Row 24 shows the pattern and row 25 the key help.
  bool helpRows = true;
  // The list reopens where it was left (the first entry shown and the highlighted row).
  bool keepPosition = false;
};

// What makes one program's toolkit differ from another's.
struct ToolkitOptions {
  // Key reader: letters upper-cased; Alt-X sets QuitRequested; Shift with Ctrl-F1..F10 give the
  // macro codes 82..91.
  bool upperCaseKeys = true;
  bool altXQuits = true;
  bool shiftedFunctionKeys = true;
  // A byte is waiting on the serial line (QUILMAR: ComBytesWaiting). Empty: no line to watch.
  std::function<bool()> serialByteWaiting;
  // Gives the screen back when the screen saver has blanked it. Empty: no screen saver.
  std::function<void()> unblankScreen;
  // Line editor: accepted characters, and whether it upper-cases letters itself (for programs
  // whose key reader does not).
  const CharacterSet* editorCharacters = &kEditorCharacters;
  bool editorUpperCases = false;
  // Ctrl-Left and Ctrl-Right move the editor's cursor by words.
  bool editorWordMoves = true;
  ChooserStyle chooser;
};

struct Toolkit {
  Toolkit(pc::Machine& machine, state::ToolkitFlags& flags, ToolkitOptions options = {})
      : machine(machine), flags(flags), options(std::move(options)) {}

  pc::Machine& machine;
  state::ToolkitFlags& flags;
  ToolkitOptions options;
  Palette palette;
  MouseState mouse;
  FileState files;
};

// The start-up step: display page 0, the settings and the configured colours at their defaults,
// the palette applied.
void InitToolkit(Toolkit& tk);

}  // namespace ui
