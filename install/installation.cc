#include "install/installation.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "install/install_screen.h"
#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/file_services.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace install {

namespace {

constexpr uint8_t kYellowOnBlue = 0x1E;
constexpr uint8_t kInverse = 0x71;
constexpr uint16_t kCopyBlockBytes = 8192;
constexpr uint64_t kNeededKb = 600;
constexpr std::string_view kChangeDisk = "Changez de disquette et frappez une touche (ou ESC)";

pc::Console& ConsoleOf(ui::Toolkit& tk) {
  return tk.machine.console();
}

void Line(ui::Toolkit& tk, std::string_view text = {}) {
  ConsoleOf(tk).WriteLine(text);
}

// Waits for a letter C..Z (echoed) or Esc (0).
char AskDriveLetter(ui::Toolkit& tk, std::string_view question, int column) {
  pc::Console& console = ConsoleOf(tk);
  for (;;) {
    console.Write(question);
    console.GotoXY(column, console.WhereY());
    const uint8_t key = WaitForKey(tk);
    if (key == ui::kKeyEsc) return 0;
    if (key >= 'C' && key <= 'Z') {
      console.Put(key);
      Line(tk);
      return char(key);
    }
    Beep(tk);
    console.GotoXY(1, console.WhereY());
    console.ClrEol();
  }
}

// Edits a directory name offered in inverse video at `column`; false on Esc.
bool AskDirectory(ui::Toolkit& tk, std::string_view question, int column, std::string* name) {
  pc::Console& console = ConsoleOf(tk);
  console.GotoXY(1, console.WhereY());
  console.ClrEol();
  console.Write(question);
  const uint8_t saved = console.textAttr;
  console.textAttr = kInverse;
  console.GotoXY(column, console.WhereY());
  console.Write(*name);
  console.GotoXY(column, console.WhereY());
  const int absolute = console.windowLeft() + column - 1;
  const ui::EditOutcome outcome = ui::EditLine(tk, *name, 25, absolute, 25, false, true);
  console.textAttr = saved;
  if (!outcome.confirmed) return false;
  for (char& c : *name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return true;
}

// Row 7 of the work area, yellow on blue, then a key.
void Closing(ui::Toolkit& tk, std::string_view text) {
  pc::Console& console = ConsoleOf(tk);
  const uint8_t saved = console.textAttr;
  console.textAttr = kYellowOnBlue;
  console.GotoXY(1, 7);
  console.ClrEol();
  console.Write(text);
  console.textAttr = saved;
  DiscardKeys(tk);
  WaitForKey(tk);
}

// Makes the path ("C:\\QUIL", "A:\\") the current drive and directory, as DOS's CD does not.
uint16_t GoTo(ui::Toolkit& tk, const std::string& path) {
  pc::Dos& dos = tk.machine.dos();
  if (path.size() >= 2 && path[1] == ':') {
    const uint8_t before = dos.GetCurrentDrive();
    dos.SetCurrentDrive(uint8_t(std::toupper(static_cast<unsigned char>(path[0])) - 'A'));
    if (const uint16_t error = dos.ChangeDirectory(path)) {
      dos.SetCurrentDrive(before);
      return error;
    }
    return pc::dos::kOk;
  }
  return dos.ChangeDirectory(path);
}

bool Exists(ui::Toolkit& tk, const std::string& path) {
  uint8_t attributes = 0;
  return tk.machine.dos().GetAttributes(path, &attributes) == pc::dos::kOk;
}

std::optional<std::string> ReadWhole(ui::Toolkit& tk, const std::string& path, bool* readable) {
  pc::Dos& dos = tk.machine.dos();
  uint16_t handle = 0;
  const uint16_t error = dos.Open(path, 0, &handle);
  *readable = error == pc::dos::kOk || error == pc::dos::kFileNotFound;
  if (error != pc::dos::kOk) return std::nullopt;
  std::string bytes;
  std::array<char, 4096> block;
  for (uint16_t done = 1; done > 0;) {
    if (dos.Read(handle, block.data(), uint16_t(block.size()), &done) != pc::dos::kOk) {
      *readable = false;
      break;
    }
    bytes.append(block.data(), done);
  }
  dos.Close(handle);
  return bytes;
}

enum class CopyResult : uint8_t { kCopied, kSkipped, kAbandoned };

void CopyFailure(ui::Toolkit& tk, std::string_view message) {
  Beep(tk);
  Beep(tk);
  pc::Console& console = ConsoleOf(tk);
  const uint8_t saved = console.textAttr;
  console.textAttr = 0x4F;  // white on red
  console.GotoXY(1, 7);
  console.ClrEol();
  console.Write(message);
  console.textAttr = saved;
  tk.machine.Delay(1500);
}

// Copies `name` from the source directory into the current one.
CopyResult CopyFile(ui::Toolkit& tk, const std::string& source, std::string_view name,
                    std::vector<std::string>* created) {
  pc::Dos& dos = tk.machine.dos();
  pc::Console& console = ConsoleOf(tk);
  const std::string from =
      source + (source.empty() || source.back() == '\\' ? "" : "\\") + std::string(name);
  uint16_t in = 0;
  while (dos.Open(from, 0, &in) != pc::dos::kOk) {
    Line(tk);
    console.Write(kChangeDisk);
    Beep(tk);
    DiscardKeys(tk);
    if (WaitForKey(tk) == ui::kKeyEsc) {
      Line(tk);
      return CopyResult::kSkipped;
    }
  }
  uint32_t size = 0;
  dos.Seek(in, 0, pc::dos::SeekFrom::kEnd, &size);
  uint32_t start = 0;
  dos.Seek(in, 0, pc::dos::SeekFrom::kStart, &start);
  uint16_t out = 0;
  if (dos.Create(std::string(name), 0, &out) != pc::dos::kOk) {
    dos.Close(in);
    CopyFailure(tk, "Installation interrompue: Erreur en \202criture. . .");
    return CopyResult::kAbandoned;
  }
  // The count goes straight into its cells: the copy must not move the cursor of the line.
  const pc::bios::CursorInfo at = pc::bios::GetCursor(tk.machine);
  const int column = at.column + 1;
  const int row = at.row + 1;
  console.Write("       octets transf\202r\202s sur " + std::to_string(size) + ".");
  std::vector<char> block(kCopyBlockBytes);
  uint32_t copied = 0;
  std::string_view failure;
  for (;;) {
    uint16_t got = 0;
    if (dos.Read(in, block.data(), kCopyBlockBytes, &got) != pc::dos::kOk) {
      failure = "Installation interrompue: Erreur en lecture . . .";
      break;
    }
    if (got == 0) break;
    uint16_t put = 0;
    if (dos.Write(out, block.data(), got, &put) != pc::dos::kOk || put != got) {
      failure = "Installation interrompue: Erreur en \202criture. . .";
      break;
    }
    copied += got;
    char count[16];
    std::snprintf(count, sizeof count, "%6u", copied);  // a blank stays before "octets"
    int x = column;
    for (const char* c = count; *c; ++c) ui::SetCellAt(tk, x++, row, uint8_t(*c), 0x17);
    bool keyed = false;
    const uint8_t key = ui::PollKey(tk, &keyed);
    if (keyed && key == ui::kKeyEsc) {
      failure = "Installation interrompue par l'utilisateur . . .";
      break;
    }
  }
  dos.Close(in);
  dos.Close(out);
  if (!failure.empty()) {
    dos.Delete(std::string(name));
    CopyFailure(tk, failure);
    return CopyResult::kAbandoned;
  }
  created->push_back(std::string(name));
  Line(tk);
  return CopyResult::kCopied;
}

// Copies every file matching the pattern; false when a copy was abandoned.
bool CopyPattern(ui::Toolkit& tk, const std::string& source, std::string_view pattern,
                 std::vector<std::string>* created) {
  pc::Dos& dos = tk.machine.dos();
  const std::string search = source + (source.back() == '\\' ? "" : "\\") + std::string(pattern);
  pc::dos::FindData found;
  while (dos.FindFirst(search, 0, &found) != pc::dos::kOk) {
    Line(tk);
    ConsoleOf(tk).Write(kChangeDisk);
    Beep(tk);
    DiscardKeys(tk);
    if (WaitForKey(tk) == ui::kKeyEsc) {
      Line(tk);
      Line(tk, "Aucun fichier " + std::string(pattern) + " trouv\202 !");
      return true;
    }
  }
  do {
    std::string shown = found.name;
    shown.resize(12, ' ');
    ConsoleOf(tk).Write("Copie de " + shown + ": ");
    if (CopyFile(tk, source, found.name, created) == CopyResult::kAbandoned) return false;
  } while (dos.FindNext(&found) == pc::dos::kOk);
  return true;
}

char AskKey(ui::Toolkit& tk, std::string_view question, int column, std::string_view accepted) {
  pc::Console& console = ConsoleOf(tk);
  console.Write(question);
  console.GotoXY(column, console.WhereY());
  for (;;) {
    const uint8_t key = WaitForKey(tk);
    if (key == ui::kKeyEsc) return 0;
    if (accepted.find(char(key)) != std::string_view::npos) return char(key);
  }
}

}  // namespace

bool AskStartQuestions(ui::Toolkit& tk, StartAnswers* answers) {
  const char mouse = AskKey(tk, "Voulez-vous utiliser une souris (N, ou 1 \205 4) ? ", 49, "N1234");
  if (!mouse) return false;
  if (mouse == 'N') {
    Line(tk, "NON");
    answers->mousePort = 0;
  } else {
    ConsoleOf(tk).Put(uint8_t(mouse));
    Line(tk);
    Line(tk, std::string("QUILMAR laissera le port COM") + mouse + ": \205 votre souris, ");
    Line(tk, "mais n'oubliez pas de charger le pilote de cette souris !");
    answers->mousePort = mouse;
  }
  Line(tk);
  const char fast = AskKey(tk, "Disposez-vous d'un modem supportant 9600 bauds ? ", 50, "ON");
  if (!fast) return false;
  Line(tk, fast == 'O' ? "OUI" : "NON");
  Line(tk);
  answers->modem9600 = fast == 'O';
  const char last = AskKey(
      tk, "QUILMAR doit-il utiliser sa derni\212re config. \205 chaque d\202marrage ? ", 67, "ON");
  if (!last) return false;
  Line(tk, last == 'O' ? "OUI" : "NON");
  Line(tk);
  answers->lastConfiguration = last == 'O';
  return true;
}

void InstallOnHardDisk(ui::Toolkit& tk, const std::string& source) {
  pc::Dos& dos = tk.machine.dos();
  pc::Console& console = ConsoleOf(tk);

  bool readable = false;
  const std::optional<std::string> config = ReadWhole(tk, "C:\\CONFIG.SYS", &readable);
  if (readable) {
    uint32_t written = 0;
    ui::WriteBuffer(tk, ui::WriteMode::kCreateExact, "C:\\CONFIG.SYS", EditedConfigSys(config),
                    &written);
  }

  char drive = 0;
  std::string marker;
  bool markerMade = false;
  for (;;) {
    drive = AskDriveLetter(tk, "Nom de l'unit\202 fixe \205 utiliser (C,D,E...Z): ", 45);
    if (!drive) return;
    marker = std::string(1, drive) + ":\\INSMK.$$$";
    // An earlier installation's marker stays as it is: that installation can still be removed.
    if (Exists(tk, marker)) break;
    uint16_t handle = 0;
    if (dos.Create(marker, 0, &handle) == pc::dos::kOk) {
      dos.Close(handle);
      markerMade = true;
      break;
    }
    Beep(tk);
  }
  const std::string root = std::string(1, drive) + ":\\";
  pc::dos::DiskFree free;
  const uint64_t freeKb =
      dos.GetDiskFree(uint8_t(drive - 'A' + 1), &free) == pc::dos::kOk
          ? uint64_t(free.availableClusters) * free.sectorsPerCluster * free.bytesPerSector / 1024
          : 0;
  if (freeKb < kNeededKb) {
    console.ClrScr();
    Line(tk, std::string("  Vous n'avez pas assez de place sur votre disque dur ") + drive +
                 ": pour installer");
    Line(tk, "la totalit\202 des programmes... (" + std::to_string(freeKb) + " Ko. libres) pour " +
                 "600" + " Ko. n\202cessaires !");
    if (markerMade) dos.Delete(marker);
    Closing(tk, "                 Pressez une touche pour retourner au menu ...");
    return;
  }
  if (markerMade) dos.SetAttributes(marker, 0x02);
  Line(tk);
  Line(tk);

  std::vector<std::string> created;
  std::string directory = "QUIL";
  std::optional<std::string> oldBatch;
  bool batchWritten = false;
  const std::string batch = root + "QUIL.BAT";
  bool abandoned = false;
  StartAnswers answers;
  std::vector<std::string> missing;
  auto cleanUp = [&]() {
    const std::string into = root + directory;
    for (const std::string& name : created) dos.Delete(into + "\\" + name);
    GoTo(tk, root);
    if (!directory.empty()) dos.RemoveDirectory(into);
    if (batchWritten) {
      uint32_t written = 0;
      if (oldBatch) {
        ui::WriteBuffer(tk, ui::WriteMode::kCreateExact, batch, *oldBatch, &written);
      } else {
        dos.Delete(batch);
      }
    }
    if (markerMade) {
      dos.SetAttributes(marker, 0);
      dos.Delete(marker);
    }
  };

  if (!AskStartQuestions(tk, &answers)) {
    directory.clear();
    cleanUp();
    return;
  }
  console.ClrScr();
  GoTo(tk, root);
  for (;;) {
    if (!AskDirectory(tk, "R\202pertoire pour l'\202mulateur: ", 30, &directory)) {
      directory.clear();
      cleanUp();
      return;
    }
    if (ValidInstallDirectory(directory) && dos.MakeDirectory(root + directory) == pc::dos::kOk) {
      break;
    }
    Beep(tk);
  }
  Line(tk);
  Line(tk);
  Line(tk, "Nouveau r\202pertoire cr\202\202 avec succ\202s.");
  Line(tk);

  bool readableBatch = false;
  oldBatch = ReadWhole(tk, batch, &readableBatch);
  uint32_t written = 0;
  batchWritten = ui::WriteBuffer(tk, ui::WriteMode::kCreateExact, batch,
                                 QuilBatBytes(directory, answers), &written) == 0;
  Line(tk, batchWritten ? "Fichier " + batch + " cr\202\202." : "Erreur sur le fichier " + batch);

  GoTo(tk, root + directory);
  for (std::string_view program : kPrograms) {
    std::string shown(program);
    shown.resize(13, ' ');
    console.Write("Copie de " + shown + "dans " + std::string(1, drive) + ":\\...: ");
    const CopyResult result = CopyFile(tk, source, program, &created);
    if (result == CopyResult::kAbandoned) {
      abandoned = true;
      break;
    }
    if (result == CopyResult::kSkipped) missing.push_back(std::string(program));
  }
  if (abandoned) {
    cleanUp();
    GoTo(tk, source);
    DiscardKeys(tk);
    return;
  }
  bool complete = CopyPattern(tk, source, "*.HLP", &created);
  for (std::string_view name : {"A_DROITE.HPV", "A_DROITE.HPT"}) {
    if (!complete) break;
    console.Write("Copie de " + std::string(name) + " dans ");
    complete = CopyFile(tk, source, name, &created) != CopyResult::kAbandoned;
  }
  for (std::string_view pattern : {"*.CNF", "*.PRX", "*.MAC", "*.MDM", "*.ANR"}) {
    if (!complete) break;
    complete = CopyPattern(tk, source, pattern, &created);
  }
  GoTo(tk, root);
  if (missing.empty() && batchWritten) {
    Closing(tk, "   Installation termin\202e:  pressez une touche pour retourner au menu...");
  } else {
    std::string list;
    for (const std::string& name : missing) list += (list.empty() ? "" : ",") + name;
    if (!batchWritten) list += std::string(list.empty() ? "" : ",") + "QUIL.BAT";
    Closing(tk, "   Installation incompl\212te, manque: " + list + ". Pressez une touche...");
  }
  DiscardKeys(tk);
  GoTo(tk, source);
}

void UninstallFromHardDisk(ui::Toolkit& tk) {
  pc::Dos& dos = tk.machine.dos();
  pc::Console& console = ConsoleOf(tk);
  char drive = 0;
  for (;;) {
    console.GotoXY(1, 1);
    drive = AskDriveLetter(tk, "Nom de l'unit\202 fixe \205 d\202sallouer (C,D,E...Z): ", 47);
    if (!drive) return;
    if (Exists(tk, std::string(1, drive) + ":\\INSMK.$$$")) break;
    Beep(tk);
    console.GotoXY(1, 1);
    console.ClrEol();
  }
  const std::string root = std::string(1, drive) + ":\\";
  std::string directory = "QUIL";
  const int row = console.WhereY();
  for (;;) {
    console.GotoXY(1, row);
    if (!AskDirectory(tk, "R\202pertoire de l'\202mulateur: ", 28, &directory)) return;
    if (ValidInstallDirectory(directory) && GoTo(tk, root + directory) == pc::dos::kOk &&
        Exists(tk, root + directory + "\\QUILMAR.EXE")) {
      break;
    }
    Beep(tk);
  }
  Line(tk);
  const std::string into = root + directory;
  std::vector<std::string> own, users;
  pc::dos::FindData found;
  for (uint16_t error = dos.FindFirst(into + "\\*.*", 0, &found); error == pc::dos::kOk;
       error = dos.FindNext(&found)) {
    (IsSuiteOwnFile(found.name) ? own : users).push_back(found.name);
  }
  if (!users.empty()) {
    const char answer = AskKey(tk,
                               std::to_string(users.size()) +
                                   " fichier(s) cr\202\202(s) par vous: les effacer aussi (o/N) ? ",
                               0, "ONY\r");
    Line(tk, answer == 'O' ? "Oui" : "Non");
    if (answer == 'O') own.insert(own.end(), users.begin(), users.end());
  }
  for (const std::string& name : own) {
    Line(tk, "Effacement de " + into + "\\" + name);
    dos.Delete(into + "\\" + name);
  }
  GoTo(tk, root);
  Line(tk, "Destruction de " + into);
  const bool removed = dos.RemoveDirectory(into) == pc::dos::kOk;
  Line(tk, "Effacement de " + root + "QUIL.BAT");
  dos.Delete(root + "QUIL.BAT");
  dos.SetAttributes(root + "INSMK.$$$", 0);
  dos.Delete(root + "INSMK.$$$");
  if (removed) {
    Closing(tk, "  D\202sinstallation termin\202e:  pressez une touche pour retourner au menu...");
  } else {
    Closing(tk, "  D\202sinstallation termin\202e, " + into +
                    " conserv\202 (non vide): pressez une touche...");
  }
}

void RunInstallationMenu(ui::Toolkit& tk, const std::string& source) {
  constexpr std::array<std::string_view, 4> kItems = {
      " Installer sur disque dur,      ", " D\202sinstaller du disque dur,    ",
      " Installer A: sur disquette B:, ", " Retour au menu principal...    "};
  static_assert(kItems.size() == 4);
  const ui::SavedArea under = ui::SaveBox(tk, 45, 8, 78, 13);
  pc::Console& console = ConsoleOf(tk);
  console.ResetWindow();
  console.textAttr = kScreenAttr;
  ui::DrawFrame(tk, 45, 8, 78, 13, ui::kDoubleFrame, ui::Placement::kAbsolute);
  int selected = 1;
  auto draw = [&]() {
    for (int item = 1; item <= 4; ++item) {
      const uint8_t attr = item == selected ? kSelectedAttr : kScreenAttr;
      int x = 46;
      for (char c : kItems[size_t(item - 1)]) ui::SetCellAt(tk, x++, 8 + item, uint8_t(c), attr);
    }
  };
  for (;;) {
    draw();
    const uint8_t key = WaitForKey(tk);
    if (key == ui::kKeyUp || key == ui::kKeyLeft) {
      selected = selected == 1 ? 4 : selected - 1;
    } else if (key == ui::kKeyDown || key == ui::kKeyRight) {
      selected = selected == 4 ? 1 : selected + 1;
    } else if (key == ui::kKeyHome || key == ui::kKeyPgUp) {
      selected = 1;
    } else if (key == ui::kKeyEnd || key == ui::kKeyPgDn) {
      selected = 4;
    } else if (key == ui::kKeyEsc || (key == ui::kKeyEnter && selected == 4)) {
      break;
    } else if (key == ui::kKeyEnter && selected != 3) {
      DrawKeyHelp(tk, 30, "\"Esc\" pour abandonner");
      OpenWorkArea(tk);
      if (selected == 1) InstallOnHardDisk(tk, source);
      if (selected == 2) UninstallFromHardDisk(tk);
      CloseWorkArea(tk);
    } else {
      Beep(tk);  // the floppy installation is not offered yet
    }
  }
  ui::RestoreBox(tk, under);
}

}  // namespace install
