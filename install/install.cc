/*
 * Runs the installer's main menu from start to end. Run has Start keep the machine's state, draws
 * the menu, then takes keys one at a time: a key moves the selection, opens an item, goes to the
 * port addresses or the drives, asks to quit, or beeps. The items work on shared members, namely
 * the port bases, the drives and the interrupt vectors saved at the start, so a change kept by one
 * is what the next one works with. Start must come before the first drawing, because Finish puts
 * back the screen and cursor it saved.
 */
#include "install/install.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "install/config_dialog.h"
#include "install/install_screen.h"
#include "install/installation.h"
#include "install/menu_rules.h"
#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace install {

namespace {

// One text page of 80 by 25 cells, 4000 bytes: a character byte and an attribute byte per cell.
constexpr size_t kScreenBytes = 80 * 25 * 2;
constexpr uint8_t kGreyAttr = 0x17;
constexpr uint8_t kGreenAttr = 0x1A;

// The banner: the emulator's name in letters of box-drawing lines, with its version and
// "& SETUP", rows 1-5 from column 19.
constexpr std::array<std::string_view, 5> kBanner = {
    "\xDA\xC4\xC4\xBF \xC2  \xC2 \xC2 \xC2   \xDA\xBF\xDA\xBF \xDA\xC4\xC4\xBF \xDA\xC4\xC4\xBF",
    "\xB3  \xB3 \xB3  \xB3 \xB3 \xB3   \xB3\xC0\xD9\xB3 \xB3  \xB3 \xB3  \xB3   v 2.32",
    "\xB3  \xB3 \xB3  \xB3 \xB3 \xB3   \xB3  \xB3 \xC3\xC4\xC4\xB4 \xC3\xC4\xC2\xD9",
    "\xB3 \\\xB3 \xB3  \xB3 \xB3 \xB3   \xB3  \xB3 \xB3  \xB3 \xB3 \\    & SETUP",
    "\xC0\xC4\xC4\\ \xC0\xC4\xC4\xD9 \xC1 \xC0\xC4\xC4 \xC1  \xC1 \xC1  \xC1 \xC1  \\",
};
static_assert(kBanner.size() == 5);

// Rows and columns count from 1. The accented letters are single bytes written as octal escapes,
// which end after three digits; a hexadecimal escape would swallow a following letter such as c or
// e.
struct InfoLine {
  int row;
  int column;
  uint8_t attr;
  std::string_view text;
};
// The information page, in the order it is written.
constexpr std::array<InfoLine, 20> kInformation = {{
    {2, 20, kScreenAttr, "~ Informations g\202n\202rales sur InstALL ~"},
    {3, 9, kGreyAttr, "(Utilitaire d'initialisation et d'installation pour QUILMAR)"},
    {5, 1, kBannerAttr, "1-Informations:"},
    {5, 16, kGreenAttr, " L'actuelle page explicite les fonctions de InstALL."},
    {6, 1, kGreenAttr,
     "      Une bonne m\202thode d'utilisation de \"InstALL\" consiste \205 ex\202cuter dans"},
    {7, 1, kGreenAttr,
     "    l'ordre ses fonctions 1 \205 4 lors de sa TOUTE PREMIERE utilisation..."},
    {9, 1, kBannerAttr, "2-Configuration:"},
    {9, 17, kGreenAttr, " Une description sommaire du mat\202riel disponible est donn\202e."},
    {11, 1, kBannerAttr, "3-Initialisation:"},
    {12, 1, kGreenAttr,
     "      Un fichier INIT.CNF est cr\202\202 pour m\202moriser les caract\202ristiques couran-"},
    {13, 1, kGreenAttr, "    tes d'utilisation que vous d\202sirez pour QUILMAR."},
    {15, 1, kBannerAttr, "4-Installation/D\202sinstallation du programme:"},
    {16, 1, kGreenAttr, "  a/ Sur disquette: (Installation uniquement)"},
    {17, 1, kGreenAttr,
     "      Cr\202ation d'une disquette fonctionnelle de QUILMAR avec IMPRIME.EXE."},
    {18, 1, kGreenAttr, "  b/ Sur disque dur:"},
    {19, 1, kGreenAttr,
     "      InstALL va cr\202er un r\202pertoire (QUIL par d\202faut) sur votre disque dur."},
    {20, 1, kGreenAttr,
     "    Il contiendra INSTALL, NOVALUNE, GASTRIM, IMPRIME, DORFALIN et QUILMAR !..."},
    {21, 1, kGreenAttr,
     "    Le fichier BATch QUIL.BAT vous permettra d'acc\202der directement \205 QUILMAR"},
    {22, 1, kGreenAttr, "    \205 partir de la racine du disque (Tapez QUIL, et c'est tout !)."},
    {24, 1, kBannerAttr, "5-Ex\202cution de l'\202mulateur:"},
}};
static_assert(kInformation.size() == 20);

// Writes one cell per byte and steps the column without a check, so the caller must keep the text
// inside its row.
void PutAt(ui::Toolkit& tk, int column, int row, uint8_t attr, std::string_view text) {
  for (char c : text) ui::SetCellAt(tk, column++, row, uint8_t(c), attr);
}

}  // namespace

// ConfirmQuit compares keys with capital O and N alone, which relies on upperCaseKeys. flags_ is
// declared before tk_ and so exists when the toolkit is built on it.
Install::Install(pc::Machine& machine)
    : machine_(machine),
      tk_(machine, flags_,
          ui::ToolkitOptions{
              .upperCaseKeys = true, .altXQuits = false, .shiftedFunctionKeys = false}) {}

// The mode, the screen and the cursor are read before the mode is set, since setting a BIOS video
// mode clears the screen and homes the cursor. The port bases are settled last, in time for
// DrawMainScreen to show them.
void Install::Start() {
  ui::InitToolkit(tk_);
  startMode_ = machine_.memory().Peek(pc::bda::kSegment, pc::bda::kVideoMode);
  savedScreen_.assign(machine_.VideoMemory(), machine_.VideoMemory() + kScreenBytes);
  const pc::bios::CursorInfo cursor = pc::bios::GetCursor(machine_);
  savedCursorColumn_ = cursor.column;
  savedCursorRow_ = cursor.row;
  pc::bios::SetVideoMode(machine_, 3);
  machine_.console().ResetWindow();
  startVectors_.Save(machine_);
  // Both drive roles begin on the current drive; F3 and F4 set them apart later.
  drives_.active = drives_.programmed = machine_.dos().GetCurrentDrive();
  machine_.dos().GetCurrentDirectory(0, &drives_.activeDirectory);
  ChooseAlternativeBases(machine_, bases_);
}

void Install::Finish() {
  // Modes 2, 3 and 7 come back as mode 3 and any other as mode 1, so a start in mode 0 ends in
  // mode 1. This precedes the copy below, which the mode change would otherwise wipe out.
  pc::bios::SetVideoMode(machine_, (startMode_ == 2 || startMode_ == 3 || startMode_ == 7) ? 3 : 1);
  machine_.console().ResetWindow();
  std::copy(savedScreen_.begin(), savedScreen_.end(), machine_.VideoMemory());
  pc::bios::SetCursorPosition(machine_, savedCursorRow_, savedCursorColumn_);
  machine_.console().textAttr = 0x07;
  machine_.console().WriteLine("Fin normale du programme d'installation.");
  // The user is left on the active drive, which need not be the one INSTALL was started from.
  machine_.dos().SetCurrentDrive(drives_.active);
  machine_.dos().ChangeDirectory(drives_.ActivePath());
}

// Port n goes on row 8 + n, so COM3 at 0370h reads "COM3: 0370" on row 11. RunItem calls this
// again after dialogs that may have changed the bases.
void Install::DrawAddressLines() {
  PutAt(tk_, 61, 8, kScreenAttr, "F2: Adresses de...");
  for (int port = 1; port <= 4; ++port) {
    char text[16];
    std::snprintf(text, sizeof text, "COM%d: %04X", port, bases_[size_t(port - 1)]);
    PutAt(tk_, 65, 8 + port, kScreenAttr, text);
  }
}

// Items count from 1, so item 1 uses text 0 and the first menu row. The emulator item has a second
// wording for when it is selected.
void Install::DrawItem(int item, bool selected) {
  std::string_view text = kMenuTexts[size_t(item - 1)];
  if (selected && item == kItemEmulator) text = kEmulatorItemHighlighted;
  PutAt(tk_, kMenuColumn, kMenuFirstRow + item - 1, selected ? kSelectedAttr : kScreenAttr, text);
}

void Install::DrawMainScreen() {
  pc::Console& console = machine_.console();
  console.ResetWindow();
  console.textAttr = kScreenAttr;
  console.ClrScr();
  for (size_t i = 0; i < kBanner.size(); ++i) {
    PutAt(tk_, 19, int(i) + 1, kBannerAttr, kBanner[i]);
  }
  DrawDriveLines(tk_, drives_);
  DrawAddressLines();
  ui::DrawFrame(tk_, 21, 6, 58, 15, ui::kDoubleFrame, ui::Placement::kAbsolute);
  for (int item = kFirstItem; item <= kLastItem; ++item) DrawItem(item, item == selected_);
  DrawMainHelp(tk_);
  // BIOS positions count from 0, unlike those of PutAt: this parks the cursor in the bottom right
  // cell.
  pc::bios::SetCursorPosition(machine_, 24, 79);
}

// Esc counts as no, and other keys are ignored. The answer is drawn over the question mark in
// column 56 and stays for 200 ms before the saved area covers the box again.
bool Install::ConfirmQuit() {
  const ui::SavedArea under = ui::SaveBox(tk_, 20, 8, 60, 10);
  machine_.console().textAttr = kScreenAttr;
  ui::DrawFrame(tk_, 20, 8, 60, 10, ui::kDoubleFrame, ui::Placement::kAbsolute);
  PutAt(tk_, 21, 9, kScreenAttr, " Voulez-vous quitter INSTALL (o/N) ?   ");
  uint8_t key = 0;
  do {
    key = WaitForKey(tk_);
  } while (key != 'O' && key != 'N' && key != ui::kKeyEsc);
  PutAt(tk_, 56, 9, kScreenAttr, key == 'O' ? "Oui" : "Non");
  machine_.Delay(200);
  ui::RestoreBox(tk_, under);
  return key == 'O';
}

void Install::ShowInformation() {
  const std::vector<uint8_t> under(machine_.VideoMemory(), machine_.VideoMemory() + kScreenBytes);
  machine_.console().textAttr = kScreenAttr;
  machine_.console().ClrScr();
  for (const InfoLine& line : kInformation) PutAt(tk_, line.column, line.row, line.attr, line.text);
  // Continues the last line of kInformation, whose 27 characters end just before column 28.
  PutAt(tk_, 28, 24, kGreenAttr, " QUILMAR est imm\202diatement ex\202cut\202...");
  PutAt(tk_, 18, 25, kScreenAttr, "Pressez une touche pour retourner au menu...");
  // Keys typed ahead would close the page before it is read; the second discard keeps surplus keys
  // from acting on the menu.
  DiscardKeys(tk_);
  for (bool got = false; !got;) {
    ui::PollKey(tk_, &got);
    if (!got) machine_.Delay(50);
  }
  DiscardKeys(tk_);
  std::copy(under.begin(), under.end(), machine_.VideoMemory());
}

// A search of all files wakes the active drive up before a dialog works on it, as for a floppy
// just put in.
void Install::ProbeActiveDrive() {
  // Drive 0 gives A:*.* and drive 2 gives C:*.*. The result is not looked at, so a failed search
  // does not stop the dialog.
  pc::dos::FindData found;
  machine_.dos().FindFirst(std::string(1, char('A' + drives_.active)) + ":*.*", 0x37, &found);
}

void Install::RunItem(int item) {
  switch (item) {
    case kItemInformation:
      ShowInformation();
      break;
    case kItemSurvey:
      ShowSurvey(tk_, bases_, drives_.active);
      CloseWorkArea(tk_);
      break;
    case kItemDefaults: {
      ProbeActiveDrive();
      // The dialog works on a copy of the bases and interrupts, stored back once it returns.
      PortTable ports{bases_, irqs_};
      RunConfigDialog(tk_, InitCnfPath(machine_.dos().GetEnv("CNFPATH")), ports);
      bases_ = ports.bases;
      irqs_ = ports.irqs;
      DrawAddressLines();
      break;
    }
    case kItemInstallation:
      ProbeActiveDrive();
      RunInstallationMenu(tk_, drives_, startVectors_);
      DrawAddressLines();
      break;
    case kItemEmulator:
      StartQuilmar(tk_, startVectors_, drives_.programmed, drives_.active);
      // The whole screen is drawn again here, where the other items need at most the address
      // lines.
      DrawMainScreen();
      break;
    default:
      break;
  }
}

int Install::Run() {
  Start();
  DrawMainScreen();
  for (;;) {
    const uint8_t key = WaitForKey(tk_);
    // Items start at 1, which leaves 0 to mean that the key does not move the selection.
    if (const int moved = MoveSelection(selected_, key)) {
      DrawItem(selected_, false);
      selected_ = moved;
      DrawItem(selected_, true);
      continue;
    }
    if (key == ui::kKeyF1) {
      DrawItem(selected_, false);
      selected_ = kItemInformation;
      DrawItem(selected_, true);
      RunItem(selected_);
    } else if (key == ui::kKeyEnter) {
      // Enter on the last item quits without the question that Esc asks.
      if (selected_ == kItemQuit) break;
      RunItem(selected_);
    } else if (key == ui::kKeyEsc) {
      if (ConfirmQuit()) break;
      if (selected_ != kItemInformation && selected_ != kItemQuit) CloseWorkArea(tk_);
    } else if (key == kKeyF2) {
      RedefineAddresses(tk_, bases_);
    } else if (key == kKeyF3 || key == kKeyF4) {
      ChooseDrive(tk_, key == kKeyF3 ? DriveRole::kActive : DriveRole::kProgrammed, drives_);
    } else {
      Beep(tk_);
    }
  }
  Finish();
  return 0;
}

int InstallMain(pc::Machine& machine) {
  return Install(machine).Run();
}

}  // namespace install
