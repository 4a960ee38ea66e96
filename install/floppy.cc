// The floppy installation: a system floppy formatted in B: by the system's own FORMAT, then
// QUILMAR, IMPRIME and their data copied onto it from A:, started by its AUTOEXEC.BAT.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "install/config_dialog.h"
#include "install/file_copy.h"
#include "install/init_cnf.h"
#include "install/install_screen.h"
#include "install/installation.h"
#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/file_services.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace install {

namespace {

constexpr std::string_view kFloppyDone =
    "    Installation termin\202e:  pressez une touche pour retourner au menu...";
constexpr std::string_view kFormat = "A:FORMAT.COM";
constexpr std::string_view kAutoexec = "B:AUTOEXEC.BAT";
constexpr std::string_view kProbeFile = "B:\\INSTMP.$$$";
// A text screen of 80 columns by 25 rows takes two bytes per cell, the character and its colour,
// which makes 4000 bytes.
constexpr size_t kScreenBytes = 80 * 25 * 2;

// The files copied one by one, in this order; the modem file and the two patterns come in
// between and after.
constexpr std::array<std::string_view, 8> kFloppyFiles = {
    "IMPRIME.EXE",  "QUILMAR.EXE",  "QUILMAR.HLP", "ANNUAIRE.HLP",
    "A_DROITE.HPV", "A_DROITE.HPT", "INIT.CNF",    "INIT.PRX"};
static_assert(kFloppyFiles.size() == 8);

int FloppyDrives(pc::Machine& machine) {
  const uint16_t equipment = pc::bios::Equipment(machine);
  // Bit 0 of the equipment word says that there are floppy drives, and bits 6 and 7 hold their
  // number less one. For 0x41, bit 0 is set and (0x41 >> 6) & 3 is 1, so the result is 2.
  return (equipment & 1) ? ((equipment >> 6) & 3) + 1 : 0;
}

// The message, then a key until `ready` holds; false on Esc.
template <typename Ready>
bool PromptUntil(ui::Toolkit& tk, std::string_view message, Ready ready) {
  // The condition is tested before the message, so nothing is asked when the right disk is already
  // in place.
  while (!ready()) {
    Line(tk, message);
    DiscardKeys(tk);
    if (WaitForKey(tk) == ui::kKeyEsc) return false;
  }
  return true;
}

bool CanOpen(ui::Toolkit& tk, std::string_view path) {
  uint16_t handle = 0;
  if (tk.machine.dos().Open(path, 0, &handle) != pc::dos::kOk) return false;
  tk.machine.dos().Close(handle);
  return true;
}

// FORMAT runs on a black screen; INSTALL's comes back after a key.
void RunFormat(ui::Toolkit& tk, const StartVectors& vectors) {
  pc::Machine& machine = tk.machine;
  pc::Console& console = machine.console();
  // The screen and cursor are saved before FORMAT runs, because it writes on the same display.
  const std::vector<uint8_t> screen(machine.VideoMemory(), machine.VideoMemory() + kScreenBytes);
  const pc::bios::CursorInfo cursor = pc::bios::GetCursor(machine);
  console.ResetWindow();
  console.textAttr = 0x07;
  console.ClrScr();
  uint8_t exitCode = 0;
  // The arguments begin with a blank, as the tail of a DOS command line does. /S makes FORMAT put
  // the system files on the floppy, which lets it start by itself.
  const uint16_t result = vectors.Exec(machine, kFormat, " B:/S", &exitCode);
  console.ResetWindow();
  if (const std::string_view message = ExecResultMessage(result); !message.empty()) {
    ShowMessageBox(tk, message);
  }
  console.textAttr = kScreenAttr;
  ui::DrawFrame(tk, 21, 12, 58, 14, ui::kSingleFrame, ui::Placement::kAbsolute);
  int x = 21;
  // The text is 38 characters long with its two borders, exactly columns 21 to 58 of the frame, so
  // it also redraws the sides of row 13.
  for (char c : std::string_view("\xB3 Frappez une touche pour continuer. \xB3")) {
    ui::SetCellAt(tk, x++, 13, uint8_t(c), kScreenAttr);
  }
  DiscardKeys(tk);
  WaitForKey(tk);
  std::copy(screen.begin(), screen.end(), machine.VideoMemory());
  // The saved cursor goes back in the BIOS's own zero-based numbers and needs no adjustment. The
  // work area is opened again after it because the console window was reset for FORMAT.
  pc::bios::SetCursorPosition(machine, cursor.row, cursor.column);
  OpenWorkArea(tk);
}

}  // namespace

// Checks the drives, formats B:, writes AUTOEXEC.BAT, then copies the files. The disk in A:
// changes on the way, from the DOS one that holds FORMAT to the QUILMAR one, so the order of the
// steps follows what is in the drive. Once formatting is done, the ways out go back to the source
// directory.
void InstallOnFloppy(ui::Toolkit& tk, const std::string& source, const StartVectors& vectors) {
  pc::Machine& machine = tk.machine;
  pc::Dos& dos = machine.dos();
  pc::Console& console = ConsoleOf(tk);
  if (FloppyDrives(machine) < 2) {
    Line(tk, "Cette installation n\202cessite 2 lecteurs de disquettes...");
    Line(tk, "Utilisez DISKCOPY de votre MS-DOS");
    Closing(tk, kFloppyDone);
    return;
  }
  if (dos.GetCurrentDrive() != 0) {
    Line(tk, "Cette installation doit \210tre r\202alis\202e \205 partir de A:...");
    Closing(tk, kFloppyDone);
    return;
  }
  StartAnswers answers;
  if (!AskStartQuestions(tk, &answers)) return;

  console.ClrScr();
  for (;;) {
    Line(tk, "Placez votre disquette MS-DOS dans le lecteur A:,");
    Line(tk, "et placez une disquette VIERGE dans le lecteur B:,");
    Line(tk, "puis frapper RETURN, sit\223t pr\210t...");
    DiscardKeys(tk);
    uint8_t key = 0;
    do {
      key = WaitForKey(tk);
    } while (key != ui::kKeyEnter && key != ui::kKeyEsc);
    if (key == ui::kKeyEsc) return;
    // FORMAT.COM must be found on the disk in A:, otherwise the three lines are shown again.
    if (CanOpen(tk, kFormat)) break;
  }
  RunFormat(tk, vectors);

  uint32_t written = 0;
  // A failed write does not stop the installation. The result is kept in `batch`, and the closing
  // message counts AUTOEXEC.BAT among the missing files.
  const bool batch = ui::WriteBuffer(tk, ui::WriteMode::kCreateExact, std::string(kAutoexec),
                                     AutoexecBatBytes(answers), &written) == 0;
  Line(tk, batch ? "Fichier B:AUTOEXEC.BAT cr\202\202." : "Erreur sur le fichier B:AUTOEXEC.BAT");
  Line(tk);

  if (!PromptUntil(tk, "Placez votre disquette QUILMAR dans A: et frappez une touche.", [&] {
        // GoTo comes first because "A:QUILMAR.EXE" has no directory and is looked up in the
        // current one of A:.
        return GoTo(tk, source) == pc::dos::kOk && CanOpen(tk, "A:QUILMAR.EXE");
      })) {
    GoTo(tk, source);
    return;
  }
  if (!PromptUntil(tk, "Placez votre disquette de copie dans B: et frappez une touche.", [&] {
        uint16_t handle = 0;
        // Creating a file and deleting it shows that B: holds a disk that can be written to, which
        // opening a file would not prove.
        if (dos.Create(std::string(kProbeFile), 0, &handle) != pc::dos::kOk) return false;
        dos.Close(handle);
        dos.Delete(std::string(kProbeFile));
        return true;
      })) {
    GoTo(tk, source);
    return;
  }

  // The modem file the configuration names, read before leaving the source.
  formats::cnf::ConfigRecord record;
  ReadInitCnf(tk, InitCnfPath(dos.GetEnv("CNFPATH")), &record);
  // Only its name counts: the file is A:'s and its copy goes beside the others in B:, whatever
  // drive or directory the configuration put before it.
  std::string modemFile = record.files[formats::cnf::kModemFile];
  // Cutting after the last colon or backslash turns "C:\\MODEMS\\X.MDM" and "C:X.MDM" both into
  // "X.MDM".
  if (const size_t cut = modemFile.find_last_of(":\\"); cut != std::string::npos) {
    modemFile.erase(0, cut + 1);
  }

  // Drive 1 is B:. CopyFile creates its output in the current directory, so the drive must change
  // before the first copy.
  dos.SetCurrentDrive(1);
  std::vector<std::string> created;
  std::vector<std::string> missing;
  bool complete = true;
  auto copyOne = [&](std::string_view name) {
    std::string shown(name);
    shown.resize(12, ' ');
    console.Write("Copie de A:" + shown + " dans B: ");
    const CopyResult result = CopyFile(tk, source, name, &created);
    if (result == CopyResult::kSkipped) missing.push_back(std::string(name));
    // This overwrites the earlier state, so callers test `complete` first; otherwise a later
    // success would hide an abandoned copy.
    complete = result != CopyResult::kAbandoned;
  };
  for (std::string_view name : kFloppyFiles) {
    if (complete) copyOne(name);
    // The macro files follow INIT.PRX directly, before the modem file and the *.ANR files.
    if (name == "INIT.PRX" && complete) complete = CopyPattern(tk, source, "*.MAC", &created);
  }
  if (complete && !modemFile.empty()) copyOne(modemFile);
  if (complete) complete = CopyPattern(tk, source, "*.ANR", &created);

  // A skipped file or a failed AUTOEXEC.BAT leads to the second message; with INIT.CNF skipped and
  // no batch file, the list reads "INIT.CNF,AUTOEXEC.BAT". After an abandoned copy neither is
  // shown, as CopyFile has already displayed the reason.
  if (complete && missing.empty() && batch) {
    Closing(tk, kFloppyDone);
  } else if (complete) {
    std::string list;
    for (const std::string& name : missing) list += (list.empty() ? "" : ",") + name;
    if (!batch) list += std::string(list.empty() ? "" : ",") + "AUTOEXEC.BAT";
    Closing(tk, "    Installation incompl\212te, manque: " + list + ". Pressez une touche...");
  }
  DiscardKeys(tk);
  GoTo(tk, source);
}

}  // namespace install
