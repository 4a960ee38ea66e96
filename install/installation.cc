/*
 * Runs the installation sub-menu and carries out the hard-disk installation and removal it offers.
 * The menu takes the source path from the active drive, opens the work area, runs the chosen
 * action, then returns DOS to the source and closes the area. An installation records what it has
 * made (marker, directory, batch file, copied files) so that abandoning it can take those back.
 * The hidden marker INSMK.$$$ in the drive's root links the two halves: installing leaves it
 * there, and removal accepts only a drive that has it.
 */
#include "install/installation.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "install/file_copy.h"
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

constexpr uint8_t kInverse = 0x71;
// Compared with the free space in units of 1024 bytes; the message in InstallOnHardDisk spells the
// same figure as text, so change both together.
constexpr uint64_t kNeededKb = 600;

// Waits for a letter C..Z (echoed) or Esc (0).
char AskDriveLetter(ui::Toolkit& tk, std::string_view question, int column) {
  pc::Console& console = ConsoleOf(tk);
  for (;;) {
    console.Write(question);
    console.GotoXY(column, console.WhereY());
    const uint8_t key = WaitForKey(tk);
    if (key == ui::kKeyEsc) return 0;
    // WaitForKey has already turned small letters into capitals, so "c" is accepted as C. A and B
    // are refused along with every other key.
    if (key >= 'C' && key <= 'Z') {
      console.Put(key);
      Line(tk);
      return char(key);
    }
    // The cursor goes back to column 1 and the line is cleared because the loop writes the
    // question again on the same row.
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
  // The question is placed in window columns while the editor wants a screen column: with the
  // window's left edge at 3, column 30 becomes 32.
  const int absolute = console.windowLeft() + column - 1;
  const ui::EditOutcome outcome = ui::EditLine(tk, *name, 25, absolute, 25, false, true);
  // Restored before the outcome is looked at, so Esc does not leave the console writing in inverse
  // video.
  console.textAttr = saved;
  if (!outcome.confirmed) return false;
  // The cast matters for accented letters: their bytes are negative in a signed char, and toupper
  // is undefined for such values.
  for (char& c : *name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return true;
}

// Row 7 of the work area, yellow on blue, then a key.

}  // namespace

bool AskStartQuestions(ui::Toolkit& tk, StartAnswers* answers) {
  // AskKey gives 0 on Esc. Each answer is stored as soon as it is given, so after a false return
  // the structure may be partly filled and must not be used.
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
  // True leaves the options as they are; false is what adds /R- to the batch files.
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
  // A failed read leaves CONFIG.SYS alone; otherwise a file that could not be read would be
  // replaced by one holding just the STACKS line. The edit comes before the first question, and
  // cleanUp does not take it back.
  if (readable) {
    uint32_t written = 0;
    ui::WriteBuffer(tk, ui::WriteMode::kCreateExact, "C:\\CONFIG.SYS", EditedConfigSys(config),
                    &written);
  }

  char drive = 0;
  std::string marker;
  // Set only when this run created the marker. Every path that deletes the marker tests it, so an
  // earlier installation's marker survives an abandoned run.
  bool markerMade = false;
  for (;;) {
    drive = AskDriveLetter(tk, "Nom de l'unit\202 fixe \205 utiliser (C,D,E...Z): ", 45);
    if (!drive) return;
    marker = std::string(1, drive) + ":\\INSMK.$$$";
    // An earlier installation's marker stays as it is: that installation can still be removed.
    if (Exists(tk, marker)) break;
    uint16_t handle = 0;
    // Creating the marker also proves that the drive exists and can be written; on failure the
    // drive is asked for again.
    if (dos.Create(marker, 0, &handle) == pc::dos::kOk) {
      dos.Close(handle);
      markerMade = true;
      break;
    }
    Beep(tk);
  }
  const std::string root = std::string(1, drive) + ":\\";
  pc::dos::DiskFree free;
  // DOS numbers drives from 1 here, so C is 3. For example 2000 free clusters of 4 sectors of 512
  // bytes give 4000 KB. The first factor is widened to 64 bits to keep the product from
  // overflowing, and a failed call counts as no space at all.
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
  // Attribute 0x02 is hidden. It is set after the space check, so the refusal above can delete the
  // marker directly, while cleanUp and the removal clear the attribute first.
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
  // Undoes this run from the state captured by reference, whatever stage it reached. The order
  // matters: the files go first because DOS removes only an empty directory, and the root is made
  // current because DOS does not remove the current one. An empty `directory` means none was made.
  auto cleanUp = [&]() {
    const std::string into = root + directory;
    for (const std::string& name : created) dos.Delete(into + "\\" + name);
    GoTo(tk, root);
    if (!directory.empty()) dos.RemoveDirectory(into);
    if (batchWritten) {
      uint32_t written = 0;
      // A QUIL.BAT that was there before gets its old bytes back; one that this run introduced is
      // deleted.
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
    // The name still holds the offered "QUIL"; left in place, it would have cleanUp try to remove
    // a directory this run did not make.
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
    // MakeDirectory fails on a name that already exists, so the suite goes only into a directory
    // made here, and cleanUp may remove it. A refused name is offered again for correction.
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
  // Read before the write below replaces it, since cleanUp needs the old contents.
  oldBatch = ReadWhole(tk, batch, &readableBatch);
  uint32_t written = 0;
  // A failure here does not stop the installation; QUIL.BAT is then named among the missing files
  // at the end.
  batchWritten = ui::WriteBuffer(tk, ui::WriteMode::kCreateExact, batch,
                                 QuilBatBytes(directory, answers), &written) == 0;
  Line(tk, batchWritten ? "Fichier " + batch + " cr\202\202." : "Erreur sur le fichier " + batch);

  // The copy calls are given the source directory but no target, so the new directory has to be
  // current before they run.
  GoTo(tk, root + directory);
  for (std::string_view program : kPrograms) {
    std::string shown(program);
    // The longest program names have 12 characters, so 13 keeps at least one blank before "dans"
    // and lines up the messages.
    shown.resize(13, ' ');
    console.Write("Copie de " + shown + "dans " + std::string(1, drive) + ":\\...: ");
    const CopyResult result = CopyFile(tk, source, program, &created);
    if (result == CopyResult::kAbandoned) {
      abandoned = true;
      break;
    }
    // A skipped program does not end the copying; it is remembered for the closing message.
    if (result == CopyResult::kSkipped) missing.push_back(std::string(program));
  }
  if (abandoned) {
    cleanUp();
    GoTo(tk, source);
    DiscardKeys(tk);
    return;
  }
  // From here on, abandoning a copy ends the copying but keeps what is installed: `complete` only
  // skips the remaining steps, and cleanUp is not called.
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
    // Joined with commas: GASTRIM.EXE skipped and the batch file not written gives
    // "GASTRIM.EXE,QUIL.BAT".
    for (const std::string& name : missing) list += (list.empty() ? "" : ",") + name;
    if (!batchWritten) list += std::string(list.empty() ? "" : ",") + "QUIL.BAT";
    Closing(tk, "   Installation incompl\212te, manque: " + list + ". Pressez une touche...");
  }
  // Keys typed during the copying would otherwise be taken as choices by the menu.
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
  // AskDirectory writes on the current row, so the row is kept to bring each new attempt back to
  // the same place.
  const int row = console.WhereY();
  for (;;) {
    console.GotoXY(1, row);
    if (!AskDirectory(tk, "R\202pertoire de l'\202mulateur: ", 28, &directory)) return;
    // The tests run left to right: the name is checked before DOS is asked to change to it, and
    // QUILMAR.EXE must be there before any file is listed for deletion.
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
  // Attribute 0 finds ordinary files only, neither subdirectories nor hidden or system files. The
  // names are gathered first and deleted afterwards, so the search is not disturbed by deletions.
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
    // Only O adds the user's files to the deletions. Esc keeps them, but the suite's own files are
    // still removed.
    if (answer == 'O') own.insert(own.end(), users.begin(), users.end());
  }
  for (const std::string& name : own) {
    Line(tk, "Effacement de " + into + "\\" + name);
    dos.Delete(into + "\\" + name);
  }
  // DOS refuses to remove the current directory, and AskDirectory's loop above has made it
  // current.
  GoTo(tk, root);
  Line(tk, "Destruction de " + into);
  // Fails while anything is left inside, such as files the user kept or a subdirectory; the
  // closing message then says that the directory stays.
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

void RunInstallationMenu(ui::Toolkit& tk, Drives& drives, const StartVectors& vectors) {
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
    // Items 1 to 4 fall on rows 9 to 12. Each text is 32 characters long and fills columns 46 to
    // 77 exactly between the frame's sides, so the selected bar spans the whole width.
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
      // The selection wraps round: up from 1 goes to 4, and down from 4 to 1.
      selected = selected == 1 ? 4 : selected - 1;
    } else if (key == ui::kKeyDown || key == ui::kKeyRight) {
      selected = selected == 4 ? 1 : selected + 1;
    } else if (key == ui::kKeyHome || key == ui::kKeyPgUp) {
      selected = 1;
    } else if (key == ui::kKeyEnd || key == ui::kKeyPgDn) {
      selected = 4;
    } else if (key == ui::kKeyEsc || (key == ui::kKeyEnter && selected == 4)) {
      break;
    } else if (key == kKeyF3 || key == kKeyF4) {
      ChooseDrive(tk, key == kKeyF3 ? DriveRole::kActive : DriveRole::kProgrammed, drives);
    } else if (key == ui::kKeyEnter) {
      DrawKeyHelp(tk, 30, "\"Esc\" pour abandonner");
      OpenWorkArea(tk);
      // Read at each choice because F3 may have changed the active drive, and held as a copy
      // because the actions change DOS's current drive and directory.
      const std::string source = drives.ActivePath();
      if (selected == 1) InstallOnHardDisk(tk, source);
      if (selected == 2) UninstallFromHardDisk(tk);
      if (selected == 3) InstallOnFloppy(tk, source, vectors);
      GoTo(tk, source);
      CloseWorkArea(tk);
    } else {
      Beep(tk);
    }
  }
  ui::RestoreBox(tk, under);
}

}  // namespace install
