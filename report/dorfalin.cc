// Start-up, the file loop and its passes on the console, printing and the final message.
#include "report/dorfalin.h"

#include <array>

#include "formats/log/log_reader.h"
#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "report/results_screen.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace report {

namespace {

// The report-name editor's characters: blank, "." to ":", letters and "\".
constexpr ui::CharacterSet kReportNameCharacters =
    ui::MakeCharacterSet({{' ', ' '}, {'.', ':'}, {'A', 'Z'}, {'a', 'z'}, {'\\', '\\'}});

// The options keep a pointer to the character set, which is why that set is a namespace constant
// and not a local.
ui::ToolkitOptions DorfalinToolkitOptions() {
  ui::ToolkitOptions options;
  options.altXQuits = false;
  options.shiftedFunctionKeys = false;
  options.editorCharacters = &kReportNameCharacters;
  options.editorUpperCases = true;
  return options;
}

// Some literals are split after an accented character because a hex escape takes every hex digit
// that follows: "\x82" directly before "cifi" would be read as \x82c.
constexpr std::array<std::string_view, 18> kUsage = {
    "Syntaxe : DORFALIN [<unit\x82>:][<chemin>][<nom>] [/<options>]",
    "          Options reconnues:",
    "           /PORT=<N\xF8>  ou /P=<N\xF8>  ( LPT(1) \x85 LPT3: reconnues )",
    "           /CONFIRME   ou /C  pour confirmer l'analyse de chaque fichier.",
    "           /SOURIS_OFF ou /S- pour interdire l'utilisation de la souris.",
    "           /RAPPORT    ou /R  Rapport filtr\x82 du/des \".INF\" sur imprimante.",
    "          M\x88me si l'extension est sp\x82"
    "cifi\x82"
    "e, elle sera ramen\x82"
    "e \x85 \".INF\" !",
    "          Taille et nombre des fichiers \x85 traiter quelconques.",
    "          Le fichier VEVODEZA.INF est toujours recherch\x82 par d\x82"
    "faut.",
    "Touches : \"Esc\" interrompt l'analyse du fichier en cours.",
    "          \"Esc\" en r\x82ponse \x85 une proposition d'analyse = FIN programme.",
    "          \"Ctrl-Break\" ==> FIN imm\x82"
    "diate du programme.",
    "          DORFALIN explicite les autres touches utiles dans ses \x82"
    "crans.",
    "Remarque: Chaque ligne du fichier \".INF\" \x85 analyser doit \x88tre format\x82"
    "e",
    "          suivant la structure \x82tablie par QUILMAR pour qu'elle puisse",
    "          \x88tre reconnue et prise en compte pour les calculs !",
    "          Chaque fichier analys\x82 est tr\x8As sollicit\x82: un disque dur",
    "          fera gagner en temps d'ex\x82"
    "cution (temps d'acc\x8As minimis\x82s..).",
};
static_assert(kUsage.size() == 18);

constexpr uint8_t kLightGrey = 0x07;
constexpr uint8_t kBlinkingLightGrey = 0x87;

}  // namespace

// The interruption matters only for kStatusOk; an error has its own text whether or not Ctrl-Break
// was pressed.
std::vector<std::string> FinalLines(int status, bool interrupted, std::string_view logName) {
  switch (status) {
    case kStatusOk:
      return {std::string(interrupted ? "Interruption" : "Arr\x88t normal") + " de DORFALIN."};
    case kStatusNotStandard:
      return {};
    case kStatusIllegalName:
      return {std::string(logName) + ".INF est un nom de fichier(s) ill\x82gal."};
    case kStatusFileAccess:
      return {"Erreur d'acc\x8As au(x) fichier(s) " + std::string(logName) + ".INF"};
    case kStatusPrinter:
      return {"Erreur d'acc\x8As \x85 l'imprimante !"};
    case kStatusUsage:
      return {kUsage.begin(), kUsage.end()};
    default:
      return {
          "Erreur r\x82pertori\x82"
          "e ! (code n\xF8" +
          std::to_string(status) + ")"};
  }
}

Dorfalin::Dorfalin(pc::Machine& m) : machine(m), tk(m, flags, DorfalinToolkitOptions()) {}

// The hooks hold a pointer to this object, so the vectors must not outlive it. Run gives them back
// itself; this covers leaving Run by an exception.
Dorfalin::~Dorfalin() {
  RestoreVectors();
}

int DorfalinMain(pc::Machine& machine) {
  Dorfalin dorfalin(machine);
  return dorfalin.Run();
}

void Dorfalin::InstallVectors() {
  // Only marks the break. The passes, waits and print loops test breakFlag and leave on their own,
  // so files and screen areas are released in the usual way.
  breakHook_.Take([this](pc::Regs&) {
    machine.Cli();
    breakFlag = true;
    // Every wait of the toolkit ends on it.
    flags.QuitRequested = true;
    machine.Sti();
  });
  printScreenHook_.Take([this](pc::Regs&) { PrintScreenHandler(); });
}

void Dorfalin::RestoreVectors() {
  breakHook_.GiveBack();
  printScreenHook_.GiveBack();
}

void Dorfalin::SetTextMode() {
  const uint8_t mode = pc::bios::GetVideoMode(machine);
  // Modes 2, 3 and 7 are the 80-column text modes, and are kept as they are.
  if (mode == 2 || mode == 3 || mode == 7) return;
  // Both initial-video bits of the equipment word set means a monochrome adapter, which needs mode
  // 7. A value of 20h in those bits gives mode 3.
  const bool monochrome = (pc::bios::Equipment(machine) & 0x30) == 0x30;
  pc::bios::SetVideoMode(machine, monochrome ? 7 : 3);
  machine.console().ResetWindow();
}

// The parameters are read first, as they decide the printer port, the mouse and whether only the
// usage text appears. Every path then meets at the end, where the vectors go back and the final
// lines are written. The status is also the return value.
int Dorfalin::Run() {
  pc::Console& console = machine.console();
  ui::InitToolkit(tk);
  const std::vector<std::string> parameters = ui::CommandArguments(tk);
  options = ParseReportOptions(parameters);
  flags.PrinterPort = uint16_t(options.printerPort);
  console.textAttr = kLightGrey;
  console.WriteLine(kStartLine);
  if (!options.usage) console.WriteLine("");
  InstallVectors();
  SetTextMode();
  ui::MouseInit(tk);
  // Every screen of this program is drawn and clicked in absolute 80-column cells.
  flags.ColumnOffset = 0;
  // Done after MouseInit, so the option wins over whatever the initialisation found.
  if (options.mouseOff) flags.MousePresent = false;
  if (options.usage) {
    status = kStatusUsage;
  } else {
    logName = ParseLogName(parameters);
    // A name that cannot be parsed skips the analysis, and its status selects the final message.
    status = logName.status;
    if (status == kStatusOk) AnalyseFiles();
  }
  // Before the final lines: from here Ctrl-Break no longer comes to this object.
  RestoreVectors();
  console.textAttr = kLightGrey;
  for (const std::string& line : FinalLines(status, breakFlag, logName.name)) {
    console.WriteLine(line);
  }
  ui::SetCursorShape(tk, 6, 7);
  return status;
}

// Runs DriveFile on each file matching the pattern. The search state stays in found between
// FindFirst and FindNext, so it must not be altered inside the loop.
void Dorfalin::AnalyseFiles() {
  std::string pattern = logName.name;
  // A bare drive or directory means all its logs: "A:\" becomes "A:\*.INF".
  if (!pattern.empty() && (pattern.back() == ':' || pattern.back() == '\\')) pattern += "*";
  pc::dos::FindData found;
  uint16_t error = machine.dos().FindFirst(pattern + ".INF", 0, &found);
  bool any = false;
  while (error == 0) {
    any = true;
    std::string full;
    if (logName.drive != 0) full = std::string(1, logName.drive) + ":";
    full += logName.directory + found.name;
    // Leaves with the status DriveFile set, past the check below, which judges only how the search
    // ended.
    if (!DriveFile(full, found.name)) return;
    error = machine.dos().FindNext(&found);
  }
  // Running out of files is the normal end, but only once a file was found; no match at all is a
  // file access error.
  if (error != pc::dos::kNoMoreFiles || !any) status = kStatusFileAccess;
}

// Takes one file through confirmation, then either the listing or the count, calculations and
// results. Esc during a pass drops this file and the loop goes on; Esc at the confirmation ends
// the loop.
bool Dorfalin::DriveFile(const std::string& filePath, const std::string& fileName) {
  escPressed = false;
  // "N" leaves both flags clear, so it returns true and the next file is proposed.
  if (options.confirm && !Confirm(filePath)) return !escPressed && !breakFlag;
  path = filePath;
  data.fileName = fileName;
  if (options.listing) {
    ListingPass(filePath);
  } else {
    CountPass(filePath);
    // The status needs no test here: after a failed count CalculationPasses resets its fields and
    // runs no pass.
    if (!escPressed && !breakFlag) {
      pc::Console& console = machine.console();
      const int row = console.WhereY();
      console.textAttr = kBlinkingLightGrey;
      console.Write("Veuillez patienter: CALCULS EN COURS...");
      console.textAttr = kLightGrey;
      CalculationPasses();
      console.GotoXY(1, row);
      console.ClrEol();
    }
    if (status == kStatusOk && !escPressed && !breakFlag) {
      // The results screen draws over the console, so the whole screen, cells 0 to 79 by 0 to 24,
      // and its state are put back for the next file's messages.
      const std::vector<uint16_t> saved = ui::SaveArea(tk, 0, 0, 79, 24, true);
      const ui::ScreenState screenState = ui::SaveScreenState(tk);
      ShowResults(*this);
      ui::RestoreArea(tk, saved, 0, 0, 79, 24, true);
      ui::RestoreScreenState(tk, screenState);
    }
  }
  // A file in another format is reported and forgotten, so that it does not end the loop. A file
  // or printer error keeps its status and does.
  if (status == kStatusNotStandard) {
    machine.console().WriteLine(filePath + " n'est pas au format standard !");
    status = kStatusOk;
  }
  if (status == kStatusLastLine) status = kStatusOk;
  // escPressed is left out on purpose of the loop: an Esc in a pass concerns this file only.
  return status == kStatusOk && !breakFlag;
}

bool Dorfalin::Confirm(const std::string& filePath) {
  pc::Console& console = machine.console();
  const int row = console.WhereY();
  console.Write("Analyse du fichier " + filePath + " ? ");
  for (;;) {
    const ui::WaitResult r = ui::WaitKeyOrClick(tk);
    // Tested before the result, because the break hook ends the wait without a key.
    if (breakFlag) {
      console.WriteLine("Ctrl-Break");
      return false;
    }
    // Clicks and extended keys are not answers; the question stays.
    if (r.end != ui::WaitEnd::kKey || flags.ExtendedKey) continue;
    if (r.key == 'O') {
      // The question is erased so that the count is written on the same row.
      console.GotoXY(1, row);
      console.ClrEol();
      return true;
    }
    if (r.key == 'N') {
      console.WriteLine("Non");
      return false;
    }
    if (r.key == ui::kKeyEsc) {
      console.WriteLine("Esc");
      escPressed = true;
      return false;
    }
  }
}

// Empties the key queue, dropping everything but Esc, so keys typed during a pass do not reach the
// next screen. escPressed stays set until DriveFile starts another file. Ctrl-Break arrives
// through its vector, not here.
void Dorfalin::ReadPendingKeys() {
  bool got = true;
  while (got) {
    const uint8_t key = ui::PollKey(tk, &got);
    if (got && key == ui::kKeyEsc && !flags.ExtendedKey) escPressed = true;
  }
}

// Counts the standard lines and the headers, and decides whether the file is a log at all. The
// count is rewritten in place after every line, and the hook stops the pass on Esc or Ctrl-Break.
void Dorfalin::CountPass(const std::string& filePath) {
  pc::Console& console = machine.console();
  console.Write("Nombre de connexions reconnues dans " + filePath + ": ");
  const int column = console.WhereX();
  const int row = console.WhereY();
  long standard = 0;
  int headers = 0;
  PassHooks hooks;
  hooks.line = [&](const formats::log::ParsedLine& parsed) {
    if (parsed.standard) ++standard;
    if (IsHeaderLine(parsed)) ++headers;
    console.GotoXY(column, row);
    console.Write(std::to_string(standard));
    // 50 ms a line keeps the count readable: 200 lines take at least 10 seconds.
    machine.Delay(50);
    ReadPendingKeys();
    if (breakFlag) {
      console.GotoXY(column, row);
      console.ClrEol();
      console.Write("Ctrl-Break");
      return false;
    }
    if (escPressed) {
      console.GotoXY(column, row);
      console.ClrEol();
      console.Write("Esc");
      return false;
    }
    return true;
  };
  status = RunPass(machine.dos(), filePath, hooks);
  console.WriteLine("");
  // An interrupted count is partial, so it must not be used to judge the format.
  if (status != kStatusOk || escPressed || breakFlag) return;
  // A log needs at least one connection and exactly one header: 12 connections under 2 headers are
  // refused.
  if (standard == 0 || headers != 1) status = kStatusNotStandard;
}

// Runs the passes in order, each only if the ones before succeeded, so the first error is the one
// kept. data.filter is not reset, so it carries over from the previous file.
void Dorfalin::CalculationPasses() {
  pc::Dos& dos = machine.dos();
  data.selection = {};
  firstDayShown = 1;
  reportName.clear();
  // Comes first because the period passes need the year it selects. With day and month set to 1,
  // the tables open on 1 January of the earliest year.
  if (status == kStatusOk) status = YearPass(dos, path, &data.selection);
  data.selection.day = 1;
  data.selection.month = 1;
  if (status == kStatusOk) status = FileTotalsPass(dos, path, &data.file);
  if (status == kStatusOk) status = ServicePass(dos, path, data.filter, &data.services);
  if (status == kStatusOk)
    status = PeriodPass(dos, path, PeriodKind::kDays, data.selection, &data.days);
  if (status == kStatusOk)
    status = PeriodPass(dos, path, PeriodKind::kMonths, data.selection, &data.months);
  if (status == kStatusOk)
    status = PeriodPass(dos, path, PeriodKind::kHours, data.selection, &data.hours);
}

void Dorfalin::ListingPass(const std::string& filePath) {
  pc::Console& console = machine.console();
  formats::log::LogReader reader(machine.dos());
  if (reader.Open(filePath) != 0) {
    status = kStatusFileAccess;
    return;
  }
  if (!ui::PrinterReady(tk)) {
    status = kStatusPrinter;
    return;
  }
  // While set, PrintScreenHandler returns at once, so a screen print cannot mix with the listing
  // on the printer.
  busy = true;
  console.Write(
      "Num\x82ro de la ligne envoy\x82"
      "e \x85 l'imprimante: ");
  const int column = console.WhereX();
  const int row = console.WhereY();
  long number = 0;
  std::string line;
  while (!reader.AtEnd() && status == kStatusOk && !breakFlag) {
    if (reader.ReadLine(&line) != 0) {
      status = kStatusFileAccess;
      break;
    }
    const formats::log::ParsedLine parsed = formats::log::ParseLogLine(line);
    ReadPendingKeys();
    console.GotoXY(column, row);
    if (escPressed) {
      console.Write("Esc");
    } else {
      console.Write(std::to_string(++number));
      machine.Delay(150);
    }
    // Lines that are not standard are printed too, marked with "> ".
    std::string out = parsed.standard ? parsed.text : "> " + parsed.text;
    if (!PrintText(out + "\r\n")) status = kStatusPrinter;
  }
  if (breakFlag) {
    console.GotoXY(column, row);
    console.ClrEol();
    console.Write("Ctrl-Break");
  }
  console.WriteLine("");
  busy = false;
}

std::string Dorfalin::PrinterErrorText() const {
  // The port counts from 0, as INT 17h expects, so port 0 is shown as LPT1.
  return "Erreur d'acc\x8As en LPT" + std::to_string(options.printerPort + 1) + ": !";
}

bool Dorfalin::PrinterCheck() {
  if (ui::PrinterReady(tk)) return true;
  MessageBox(PrinterErrorText());
  return false;
}

bool Dorfalin::PrintText(std::string_view text) {
  for (char c : text) {
    if (breakFlag) return false;
    // A printer that goes away mid-job (time-out, I/O error, no paper) stops the job.
    if (pc::bios::PrintByte(machine, uint8_t(options.printerPort), uint8_t(c)) & 0x29) {
      return false;
    }
  }
  return true;
}

// Rows follow each other without line breaks: cell (1, 1) is character 0 and cell (80, 25) is
// 1999. Only the low byte of a cell is the character; the colours are dropped.
std::string Dorfalin::ScreenImage() {
  std::string image(2000, ' ');
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      uint8_t c = uint8_t(ui::CellAt(tk, column, row) & 0xFF);
      // Sent as they are, several of these would act as printer controls; 1Bh starts an escape
      // sequence.
      if (c == 0x00 || c == 0x18 || c == 0x19 || c == 0x1A || c == 0x1B || c == 0xB0 || c == 0xFF)
        c = ' ';
      image[size_t((row - 1) * 80 + column - 1)] = char(c);
    }
  }
  return image;
}

// Runs from the Print Screen vector, possibly in the middle of another screen. busy keeps a second
// press from starting a print inside this one.
void Dorfalin::PrintScreenHandler() {
  if (busy) return;
  busy = true;
  const bool ready = ui::PrinterReady(tk);
  // Taken before any message box, which would otherwise appear in the image.
  const std::string image = ScreenImage();
  const bool empty = image.find_first_not_of(' ') == std::string::npos;
  if (!ready) {
    MessageBox(PrinterErrorText());
  } else if (empty) {
    MessageBox(
        "L'\x82"
        "cran \x85 imprimer est vide !");
  } else if (!PrintText(image) || !PrintText("\r\n")) {
    // PrintText also returns false on Ctrl-Break, which is not a printer error and gets no
    // message.
    if (!breakFlag) MessageBox(PrinterErrorText());
  }
  status = kStatusOk;
  // Ctrl-Break during a screen print ends that print, not the program, so both marks of it are
  // cleared.
  breakFlag = false;
  flags.QuitRequested = false;
  busy = false;
}

// Draws over the screen, waits and puts the cells back, so callers need not redraw. SaveArea
// counts cells from 0 and SetCellAt from 1: 11 to 49 and 12 to 50 are the same columns.
void Dorfalin::MessageBox(std::string_view message) {
  const std::vector<uint16_t> saved = ui::SaveArea(tk, 11, 19, 49, 21, true);
  constexpr uint8_t kOnRed = 0x4F;
  const std::string top = "\xC9" + std::string(37, '\xCD') + "\xBB";
  const std::string middle = "\xBA" + std::string(37, ' ') + "\xBA";
  const std::string bottom = "\xC8" + std::string(37, '\xCD') + "\xBC";
  const std::array<std::string_view, 3> rows = {top, middle, bottom};
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < rows[i].size(); ++j) {
      ui::SetCellAt(tk, int(12 + j), int(20 + i), uint8_t(rows[i][j]), kOnRed);
    }
  }
  // Cut to 35 characters to stay inside the frame, then centred over its 39 columns. The 25
  // characters of the LPT1 error start at 12 + 7 = 19.
  const std::string_view text = message.substr(0, 35);
  const int start = 12 + int((39 - text.size()) / 2);
  for (size_t j = 0; j < text.size(); ++j) {
    ui::SetCellAt(tk, start + int(j), 21, uint8_t(text[j]), kOnRed);
  }
  ui::Beep(tk, 800, 100);
  ui::Beep(tk, 800, 100);
  machine.Delay(2000);
  ui::RestoreArea(tk, saved, 11, 19, 49, 21, true);
}

}  // namespace report
