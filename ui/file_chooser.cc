#include "ui/file_chooser.h"

#include <algorithm>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/file_names.h"
#include "ui/file_services.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"
#include "ui/toolkit.h"

namespace ui {

namespace {

// The list box, in 40-column coordinates.
constexpr int kLeft = 7, kTop = 9, kRight = 24, kBottom = 22;
constexpr int kEntryColumn = 9;
constexpr int kFirstRow = 10;
constexpr int kEntryWidth = 12;

// "PgUp,PgDn," the four arrows ",Home,End,Enter | Esc".
constexpr std::string_view kKeyHelp = "PgUp,PgDn,\x18,\x19,\x1B,\x1A,Home,End,Enter | Esc";

struct BorderHint {
  int column, row;
  std::string_view text;
  uint8_t key;
};
constexpr std::array<BorderHint, 8> kHints = {{
    {8, 22, "Home", kKeyHome},
    {13, 22, "End", kKeyEnd},
    {18, 22, "Esc", kKeyEsc},
    {22, 22, "RC", kKeyEnter},
    {24, 10, "\x11", kKeyPgUp},
    {24, 12, "\x10", kKeyPgDn},
    {24, 19, "\x18", kKeyUp},
    {24, 21, "\x19", kKeyDown},
}};
static_assert(kHints.size() == 8);

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\') continue;
    std::string part(path.substr(start, i - start));
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = i + 1;
  }
  return parts;
}

struct Chooser {
  Toolkit& tk;
  std::string directory;    // the directory part of the pattern
  std::string filePattern;  // its name part
  int first = 0;
  int current = 0;

  const std::vector<std::string>& Entries() const { return tk.files.FileList; }
  int Count() const { return static_cast<int>(Entries().size()); }

  ColourPair FrameColours() const {
    const ChooserStyle& style = tk.options.chooser;
    return style.usePanelColours ? tk.palette.InUse(Panel::kLists) : style.frame;
  }
  ColourPair CurrentColours() const {
    const ChooserStyle& style = tk.options.chooser;
    if (!style.usePanelColours) return style.current;
    const ColourPair lists = tk.palette.InUse(Panel::kLists);
    if (tk.flags.MousePresent) return ColourPair{tk.palette.white, lists.text};
    return ColourPair{lists.background, lists.text};
  }

  void Clamp() {
    current = std::clamp(current, 0, std::max(Count() - 1, 0));
    if (current < first) first = current;
    if (current >= first + kChooserRows) first = current - kChooserRows + 1;
    first = std::clamp(first, 0, std::max(Count() - 1, 0));
  }

  void DrawPattern() {
    if (!tk.options.chooser.helpRows) return;
    SetColours(tk, FrameColours());
    PutTextShifted(tk, 2, 24, std::string(38, ' '));
    const std::string shown = PatternForDisplay(directory + filePattern);
    PutTextShifted(tk, 2 + (38 - static_cast<int>(shown.size())) / 2, 24, shown);
  }

  void DrawList() {
    HidePointer(tk);
    for (int i = 0; i < kChooserRows; ++i) {
      const int index = first + i;
      std::string text = index < Count() ? Entries()[static_cast<size_t>(index)] : std::string();
      text.resize(kEntryWidth, ' ');
      SetColours(tk, index == current ? CurrentColours() : FrameColours());
      PutTextShifted(tk, kEntryColumn, kFirstRow + i, text);
    }
    SetColours(tk, FrameColours());
    PutCharShifted(tk, kLeft, kFirstRow, first > 0 ? 24 : 179);
    PutCharShifted(tk, kLeft, kFirstRow + kChooserRows - 1,
                   first + kChooserRows < Count() ? 25 : 179);
    ShowPointer(tk);
    GotoShifted(tk, kEntryColumn, kFirstRow + current - first);
  }

  // The key a click stands for, 0 for none; a click on an entry moves the highlight there.
  uint8_t ClickKey() {
    const int column = tk.mouse.LastClickColumn;
    const int row = tk.mouse.LastClickRow;
    if (column > kLeft && column < kRight && row >= kFirstRow && row < kFirstRow + kChooserRows) {
      const int index = first + row - kFirstRow;
      if (index >= Count()) return 0;
      current = index;
      return DoubleClickPending(tk) ? kKeyEnter : 0;
    }
    for (const BorderHint& hint : kHints) {
      if (row == hint.row && column >= hint.column &&
          column < hint.column + static_cast<int>(hint.text.size())) {
        return hint.key;
      }
    }
    return 0;
  }

  // Moves the highlight for a key; false for keys that do not move it.
  bool Move(uint8_t key) {
    switch (key) {
      case kKeyUp:
      case kKeyLeft:
        --current;
        break;
      case kKeyDown:
      case kKeyRight:
        ++current;
        break;
      case kKeyHome:
        current = 0;
        break;
      case kKeyEnd:
        current = Count() - 1;
        break;
      case kKeyPgUp:
        current -= kChooserRows;
        break;
      case kKeyPgDn:
        current += kChooserRows;
        break;
      default:
        return false;
    }
    Clamp();
    return true;
  }

  // Enters a directory of the list; stays where it was when the new one cannot be listed.
  void Enter(const std::string& entry) {
    const std::string target = entry == "..\\" ? ParentDirectory(tk, directory) : directory + entry;
    if (BuildFileList(tk, target + filePattern) != pc::dos::kOk) {
      BuildFileList(tk, directory + filePattern);
      Beep(tk, 440, 50);
      return;
    }
    directory = target;
    first = 0;
    current = 0;
    DrawPattern();
  }
};

}  // namespace

uint16_t BuildFileList(Toolkit& tk, std::string_view pattern) {
  std::vector<std::string>& list = tk.files.FileList;
  list.clear();
  pc::Dos& dos = tk.machine.dos();
  pc::dos::FindData data;
  const uint16_t fileError = dos.FindFirst(pattern, pc::dos::kArchive, &data);
  constexpr uint8_t kNotAFile =
      pc::dos::kDirectory | pc::dos::kVolumeLabel | pc::dos::kHidden | pc::dos::kSystem;
  for (uint16_t e = fileError; e == pc::dos::kOk && list.size() < kMaxFileListEntries;
       e = dos.FindNext(&data)) {
    if (!(data.attributes & kNotAFile)) list.push_back(data.name);
  }
  const std::string directories = std::string(DirectoryPart(pattern)) + "*.*";
  const uint16_t directoryError = dos.FindFirst(directories, pc::dos::kDirectory, &data);
  for (uint16_t e = directoryError; e == pc::dos::kOk && list.size() < kMaxFileListEntries;
       e = dos.FindNext(&data)) {
    if (!(data.attributes & pc::dos::kDirectory) || data.name == ".") continue;
    list.push_back(data.name + "\\");
  }
  if (!list.empty()) return pc::dos::kOk;
  return fileError != pc::dos::kOk ? fileError : directoryError;
}

std::string ParentDirectory(Toolkit& tk, std::string_view directory) {
  char drive = CurrentDrive(tk);
  std::string_view rest = directory;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest[0] >= 'a' && rest[0] <= 'z' ? static_cast<char>(rest[0] - 32) : rest[0];
    rest.remove_prefix(2);
  }
  std::string absolute;
  if (rest.empty() || rest.front() != '\\') {
    std::string current;
    tk.machine.dos().GetCurrentDirectory(static_cast<uint8_t>(drive - 'A' + 1), &current);
    absolute = "\\" + current + "\\" + std::string(rest);
  } else {
    absolute = std::string(rest);
  }
  std::vector<std::string> parts = SplitComponents(absolute);
  if (!parts.empty()) parts.pop_back();
  std::string out = std::string(1, drive) + ":\\";
  for (const std::string& part : parts) out += part + "\\";
  return out;
}

std::string PatternForDisplay(std::string_view pattern, size_t width) {
  if (pattern.size() <= width) return std::string(pattern);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '\\') continue;
    if (3 + pattern.size() - i - 1 <= width) return "..\\" + std::string(pattern.substr(i + 1));
  }
  return "..\\" + std::string(pattern.substr(pattern.size() - (width - 3)));
}

ChooseResult ChooseFile(Toolkit& tk, std::string_view ext, std::string& name) {
  const std::string pattern = ForceExtension(ext, name);
  const uint16_t listError = BuildFileList(tk, pattern);
  if (listError != pc::dos::kOk) return ChooseResult{false, listError};

  const ChooserStyle& style = tk.options.chooser;
  Chooser chooser{tk, std::string(DirectoryPart(pattern)), std::string(NamePart(pattern))};
  if (style.keepPosition) {
    chooser.first = tk.files.chooserFirst;
    chooser.current = tk.files.chooserCurrent;
  }
  chooser.Clamp();

  const ScreenState state = SaveScreenState(tk);
  const bool autoRepeat = tk.mouse.AutoRepeat;
  SetCursorSize(tk, 6);
  const SavedArea listArea = SaveBox(tk, kLeft, kTop, kRight, kBottom);
  const SavedArea helpArea = SaveBox(tk, 1, 24, 40, 25);

  const ColourPair frame = chooser.FrameColours();
  SetColours(tk, frame);
  OpenFrame(tk, kLeft, kTop, kRight, kBottom, kSingleFrame, Placement::kShifted);
  if (style.helpRows) {
    PutTextShifted(tk, 1, 24, std::string(40, ' '));
    PutTextShifted(tk, 1, 25, std::string(40, ' '));
    PutTextShifted(tk, 2 + (38 - static_cast<int>(kKeyHelp.size())) / 2, 25, kKeyHelp);
  }
  if (tk.flags.MousePresent || style.hintsAlways) {
    SetColours(tk, tk.flags.MousePresent ? tk.palette.white : frame.text, frame.background);
    for (const BorderHint& hint : kHints) PutTextShifted(tk, hint.column, hint.row, hint.text);
  }
  if (tk.flags.MousePresent) {
    SetColumnLimits(tk, kLeft + 1, kRight);
    SetRowLimits(tk, kFirstRow, kBottom);
    SetMousePosition(tk, 22, 22);
    tk.mouse.AutoRepeat = true;
  }
  chooser.DrawPattern();

  ChooseResult result;
  for (;;) {
    chooser.DrawList();
    const WaitResult r = WaitKeyOrClick(tk);
    if (r.end == WaitEnd::kMouseEvent) continue;
    if (r.end == WaitEnd::kInterrupted || tk.flags.Interrupted) break;
    uint8_t key = r.key;
    if (r.end == WaitEnd::kClick) {
      key = chooser.ClickKey();
      if (key == kKeyEsc) tk.flags.EscapePressed = true;
    } else if (!tk.flags.ExtendedKey && key != kKeyEnter && key != kKeyEsc) {
      continue;
    }
    if (key == kKeyEsc) break;
    if (chooser.Move(key) || key != kKeyEnter || chooser.Count() == 0) continue;
    const std::string entry = chooser.Entries()[static_cast<size_t>(chooser.current)];
    if (!entry.empty() && entry.back() == '\\') {
      chooser.Enter(entry);
      continue;
    }
    name = chooser.directory + entry;
    result.chosen = true;
    break;
  }

  tk.files.chooserFirst = chooser.first;
  tk.files.chooserCurrent = chooser.current;
  tk.mouse.AutoRepeat = autoRepeat;
  RestoreBox(tk, helpArea);
  RestoreBox(tk, listArea);
  RestoreScreenState(tk, state);
  return result;
}

bool SelectFile(Toolkit& tk, bool ask, std::string_view label, int x, int y, std::string_view ext,
                std::string& proposal, std::string& name, std::string_view defaultDirectory) {
  const std::string copy = proposal;
  name = proposal;
  auto fail = [&] {
    proposal = copy;
    name = copy;
    return false;
  };
  if (ask && !AskText(tk, label, x, y, 0, false, static_cast<int>(kMaxNameLength), name)) {
    return fail();
  }
  name = ForceExtension(ext, name);
  pc::Dos& dos = tk.machine.dos();
  auto matches = [&](const std::string& pattern) {
    pc::dos::FindData data;
    return dos.FindFirst(pattern, pc::dos::kArchive, &data) == pc::dos::kOk;
  };
  uint16_t error = OpenFile(tk, name);
  if (error != pc::dos::kOk) {
    const bool hasPath = name.find_first_of(":\\") != std::string::npos;
    if (!matches(name) && !hasPath && !defaultDirectory.empty()) {
      name = std::string(defaultDirectory) + name;
      error = OpenFile(tk, name);
    }
    if (error != pc::dos::kOk && HasWildcard(name)) {
      if (!ChooseFile(tk, ext, name).chosen) return fail();
      error = OpenFile(tk, name);
    }
  }
  if (error != pc::dos::kOk) return fail();
  CloseFiles(tk);
  proposal = name;
  return true;
}

}  // namespace ui
