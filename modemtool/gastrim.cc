// The main loop over the file list, the editor screen of one file, its help page and saving.
#include "modemtool/gastrim.h"

#include <array>

#include "platform/bios/bios.h"
#include "platform/bios/vectors.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/file_chooser.h"
#include "ui/file_editor_program.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace modemtool {

namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kGreen = 2;
constexpr uint8_t kCyan = 3;
constexpr uint8_t kGrey = 7;
constexpr uint8_t kWhite = 15;

// The three footers start at column 5 of row 21 and are 33 characters long, so writing one fully
// covers another without blanking. A shorter text would leave the end of the longer one on the
// frame.
constexpr std::string_view kViewFooter = "F1:Aide \262 ESC: pour autre fichier";
constexpr std::string_view kEditFooter = "F1:Aide \262 F10:Sauve \262 Esc:Abandon";
// An octal escape stops after three digits; a hexadecimal one here would also take in the "d" that
// follows.
constexpr std::string_view kEditingFooter = "pour abandonner l'\202dition ... ESC";
constexpr std::string_view kSaveQuestion = "SAUVEGARDER LES MODIFS ?";
constexpr std::string_view kSaveError = "ERREUR EN SAUVEGARDE !";
constexpr std::string_view kValueRefused = "VALEUR IMPOSSIBLE EN .MDM";

// CP437: \376 ■, \210 ê, \202 é, \212 è.
constexpr std::array<std::string_view, 11> kEditHelp = {
    "\376 S\202lection d'un item:                ",
    "   Fl\210ches, Home, End, PgUp, PgDn,    ",
    "   OU Tab............ S\202lection de la ",
    "           commande modem \205 modifier. ",
    "\376 Edition d'un item (=commande):      ",
    "   HOME.............. D\202but de ligne  ",
    "   END............... Fin de ligne    ",
    "   \033 \032............... Autre caract\212re ",
    "   BackSpace......... Efface pr\202c\202dant",
    "   DEL............... Supprime suivant",
    "   INS............... Mode d'\202criture ",
};
static_assert(kEditHelp.size() == 11);

// Must have as many lines as kEditHelp: ShowEditorHelp picks one of the two in a single
// expression, which needs one array type, and eleven lines exactly fill rows 9 to 19 between the
// rules on rows 8 and 20.
constexpr std::array<std::string_view, 11> kViewHelp = {
    "                                      ",    "  Utilitaire permettant d'\202diter/modi-",
    "-fier les fichiers MDM d'interface aux",    "modems que QUILMAR exploite...        ",
    "                                      ",    "  Option /V utilis\202e: AUCUNE modifica-",
    "-tion admise par GASTRIM...           ",    "                                      ",
    "  Touches de commande reconnues:      ",    "   Fl\210ches, Home, End, PgUp, PgDn,    ",
    "   OU Tab............ S\202lection item. ",
};
static_assert(kViewHelp.size() == 11);

ui::ToolkitOptions GastrimToolkitOptions() {
  ui::ToolkitOptions options;
  options.upperCaseKeys = false;
  options.altXQuits = false;
  options.shiftedFunctionKeys = false;
  // Typed letters become capitals: "ax" entered for CMDSEQ is saved as AX.
  options.editorUpperCases = true;
  options.editorWordMoves = false;
  options.chooser.usePanelColours = false;
  options.chooser.frame = ui::ColourPair{kBlack, kCyan};
  options.chooser.current = ui::ColourPair{kWhite, kBlack};
  options.chooser.hintsAlways = true;
  options.chooser.helpRows = false;
  options.chooser.keepPosition = true;
  return options;
}

}  // namespace

// Members are built in the order the class declares them, so flags exists before tk is built on
// it; that order must stay.
Gastrim::Gastrim(pc::Machine& m)
    : machine(m), tk(m, flags, GastrimToolkitOptions()), profile(formats::CompiledInProfile()) {}

Gastrim::~Gastrim() = default;

int GastrimMain(pc::Machine& machine) {
  Gastrim gastrim(machine);
  return gastrim.Run();
}

// Hands the file list and the program's end to the toolkit, which calls back into this object for
// the options and for each chosen file. The callbacks hold this, and interrupted is shared by
// address with WaitKey and Leaving.
int Gastrim::Run() {
  ui::FileEditorProgram program;
  program.versionLine = kVersionLine;
  program.extension = "MDM";
  program.directoryVariable = "MDMPATH";
  program.listForeground = kBlack;
  program.listBackground = kGrey;
  program.usageCode = kExitUsage;
  program.readOptions = [this](const std::vector<std::string>& arguments) {
    options = ParseGastrimOptions(arguments);
    flags.ExplodingFrames = options.exploding;
    return options.usage;
  };
  // The error code is dropped: the load has already shown its box, and the user simply returns to
  // the list.
  program.open = [this](const std::string& name) { EditModemFile(name); };
  program.endLines = EndLines;
  return ui::RunFileEditorProgram(tk, program, &interrupted);
}

uint16_t Gastrim::LoadModemFile(std::string_view name) {
  return formats::LoadModemProfile(tk, name, kGastrimReading, &profile, &fileTitle);
}

// Clears modified only after a successful write, so a failed save still counts as unsaved work and
// Leaving can ask again.
uint16_t Gastrim::SaveModemFile(std::string_view name) {
  const uint16_t error = formats::SaveModemProfile(tk, name, fileTitle, profile);
  if (error != 0) {
    ui::ShowError(tk, kSaveError);
    return error;
  }
  modified = false;
  return 0;
}

// Skips mouse clicks and other ends of the wait. An interruption wins over a key that arrived with
// it. On a 0 return *extended is left untouched, so callers set it to false beforehand.
uint8_t Gastrim::WaitKey(bool* extended) {
  for (;;) {
    const ui::WaitResult r = ui::WaitKeyOrClick(tk);
    if (r.end == ui::WaitEnd::kInterrupted || interrupted) return 0;
    if (r.end != ui::WaitEnd::kKey) continue;
    *extended = flags.ExtendedKey;
    return r.key;
  }
}

// Repaints the items on each pass of the editor loop, but not the background: whoever writes over
// the box must blank what the items don't cover.
void Gastrim::DrawEditor(std::string_view shownName) {
  ui::SetColours(tk, kBlack, kCyan);
  ui::PutTextShifted(tk, 3, 6, shownName);
  ui::SetColours(tk, kBlack, kGrey);
  // The mark takes columns 1 and 2 of the frame's top row, just before the name at column 3, which
  // gives "* HAYES.MDM".
  if (modified) ui::PutTextShifted(tk, 1, 6, "* ");
  ui::PutTextShifted(tk, 5, 21, options.viewOnly ? kViewFooter : kEditFooter);
  auto drawItem = [&](int item) {
    const ItemPlace place = PlaceOf(item);
    ui::PutTextShifted(tk, place.labelColumn, place.row, kItems[size_t(item - 1)].label);
    ui::PutTextShifted(tk, place.valueColumn, place.row, ItemValue(profile, item));
  };
  for (int item = 1; item <= kItemCount; ++item) drawItem(item);
  ui::SetColours(tk, kWhite, kCyan);
  ui::PutTextShifted(tk, 2, 20, kItems[size_t(currentItem - 1)].help);
  ui::SetColours(tk, kWhite, kBlack);
  // Drawn a second time, now in white on black, to stand out from the pass above.
  drawItem(currentItem);
  ui::SetColours(tk, kBlack, kGrey);
}

// Edits a copy of the value; the profile changes only if the line is confirmed and the file format
// can hold it. Abandoning or refusal leaves both profile and modified as they were.
void Gastrim::EditItem() {
  const ItemPlace place = PlaceOf(currentItem);
  ui::SetColours(tk, kBlack, kGrey);
  ui::PutTextShifted(tk, 5, 21, kEditingFooter);
  std::string text = ItemValue(profile, currentItem);
  const int maxLength = MaxLength(currentItem);
  ui::SetColours(tk, kWhite, kBlack);
  ui::GotoShifted(tk, place.valueColumn + int(text.size()), place.row);
  // Items count from 1, the format's indices from 0. The end-of-command code is a decimal number,
  // so its field is edited as digits.
  const bool digits = currentItem - 1 == formats::kEndCmd;
  // EditLine takes a real screen column, unlike the shifted calls, so the offset of the centred
  // box is added here.
  const ui::EditOutcome outcome =
      ui::EditLine(tk, text, maxLength, place.valueColumn + flags.ColumnOffset, maxLength + 1,
                   digits, /*dropSpaces=*/true);
  if (outcome.confirmed && !FileKeepsItem(profile, currentItem, text)) {
    // Written as typed, it would read back as something else (or change another command).
    ui::ShowError(tk, kValueRefused);
  } else if (outcome.confirmed) {
    // The old value isn't compared: confirming an unchanged "AT" also marks the file as modified.
    StoreItem(profile, currentItem, text);
    modified = true;
  }
  flags.EscapePressed = false;
  ui::SetColours(tk, kBlack, kGrey);
  // DrawEditor writes just the characters of the new value; without the blanks, "AT" shortened to
  // "A" would still show its T.
  ui::PutTextShifted(tk, place.valueColumn, place.row,
                     std::string(size_t(BlankedWidth(currentItem)), ' '));
}

// Draws over the editor's box and returns on Esc or an interruption; the caller's next DrawEditor
// brings the items back.
void Gastrim::ShowEditorHelp() {
  ui::SetColours(tk, kBlack, kGrey);
  // The frame must wipe the editor's text under it, so clearing is forced for this one call and
  // the former setting put back.
  const bool clear = flags.ClearFrames;
  flags.ClearFrames = true;
  ui::DrawFrame(tk, 1, 6, 40, 21, ui::kSingleFrame, ui::Placement::kShifted);
  flags.ClearFrames = clear;
  ui::SetColours(tk, kBlack, kCyan);
  ui::PutTextShifted(tk, 2, 7, "AIDE  SUR   G A S T R I M  version 1.0");
  const auto& lines = options.viewOnly ? kViewHelp : kEditHelp;
  for (size_t i = 0; i < lines.size(); ++i) ui::PutTextShifted(tk, 2, 9 + int(i), lines[i]);
  ui::SetColours(tk, kBlack, kGrey);
  ui::PutTextShifted(tk, 2, 8, std::string(38, '-'));
  ui::PutTextShifted(tk, 2, 20, std::string(38, '-'));
  ui::PutTextShifted(tk, 5, 21, "Pour quitter la page d'aide: ESC");
  for (;;) {
    bool extended = false;
    const uint8_t key = WaitKey(&extended);
    if (key == 0 || (!extended && key == ui::kKeyEsc)) break;
  }
  flags.EscapePressed = false;
  // Removes the help text from the inside of the box, since DrawEditor would leave it in the gaps
  // between items. Row 21 is covered by the longer footer.
  for (int row = 7; row <= 20; ++row) ui::PutTextShifted(tk, 2, row, std::string(38, ' '));
}

// Keeps the file open unless Esc or an interruption asks to leave. An unmodified file is then left
// at once; a modified one brings up the question, where O saves, Esc goes back and other answers
// discard the changes.
bool Gastrim::Leaving(std::string_view name, bool escape) {
  if (!escape && !interrupted) return false;
  if (!modified) return true;
  bool leave = false;
  for (;;) {
    // While the question is shown a further Ctrl-Break ends it.
    flags.QuitRequested = false;
    const uint8_t answer = ui::AskAnswer(tk, kSaveQuestion, ui::ColourPair{kBlack, kGreen});
    if (answer == 'O') {
      // After a failed save the question comes again, so the edits are lost only if the user gives
      // another answer.
      if (SaveModemFile(name) != 0) continue;
      leave = true;
    } else {
      // Esc goes back to the editor, unless the program is being interrupted.
      leave = answer != ui::kKeyEsc || interrupted;
    }
    break;
  }
  // Puts back the request cleared for the question, so that an interruption still ends the program
  // after the file is closed.
  flags.QuitRequested = interrupted;
  return leave;
}

// Loads before touching the screen, so a failed load returns with the list intact. Screen state
// and box area are saved before the frame is opened and restored in reverse order at the end.
uint16_t Gastrim::EditModemFile(std::string_view name) {
  const uint16_t error = LoadModemFile(name);
  if (error != 0) return error;
  const ui::ScreenState state = ui::SaveScreenState(tk);
  ui::SetCursorSize(tk, 5);
  const ui::SavedArea area = ui::SaveBox(tk, 1, 6, 40, 21);
  ui::SetColours(tk, kBlack, kGrey);
  ui::OpenFrame(tk, 1, 6, 40, 21, ui::kSingleFrame, ui::Placement::kShifted);
  const std::string shownName = ui::ShownFileName(name);
  // The object serves one file after another, so the mark and position of the previous file are
  // reset.
  modified = false;
  currentItem = 1;

  bool leave = false;
  while (!leave) {
    DrawEditor(shownName);
    bool extended = false;
    const uint8_t key = WaitKey(&extended);
    bool escape = false;
    if (key == 0) {
      // interrupted: the leaving rules below
    } else if (!extended && key == ui::kKeyEsc) {
      escape = true;
    } else if (!extended && key == ui::kKeyEnter) {
      if (!options.viewOnly) EditItem();
    } else if (extended && key == ui::kKeyF1) {
      ShowEditorHelp();
    } else if (extended && key == ui::kKeyF10) {
      if (!options.viewOnly) {
        // F10 leaves even after a failed save and its error box, unlike the O answer in Leaving.
        SaveModemFile(name);
        leave = true;
      }
    } else if (extended || key == ui::kKeyTab) {
      // MoveItem gets the bare code without the extended mark, so ordinary characters other than
      // Tab are held back here. Without a result the position stays.
      if (const std::optional<int> next = MoveItem(currentItem, key)) currentItem = *next;
    }
    if (!leave) leave = Leaving(name, escape);
  }

  ui::RestoreBox(tk, area);
  ui::RestoreScreenState(tk, state);
  // The Esc that closed the file is used up here; the list needs one of its own.
  flags.EscapePressed = false;
  return 0;
}

}  // namespace modemtool
