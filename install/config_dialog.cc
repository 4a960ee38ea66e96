/*
 * Shows what INIT.CNF holds as two six-line pages and drives the dialog that changes and writes
 * it. RunConfigDialog reads a record, then loops: ShowPage prints what SummaryPage formats, and
 * one key leads to the questions, the file, the other page or the exit. Answers stay in that local
 * record until key 2 writes it, while the port table belongs to the caller and keeps its changes
 * after the dialog. The loop is left by breaks alone, so the work area opened before it is closed
 * after it.
 */
#include "install/config_dialog.h"

#include "install/install_screen.h"
#include "platform/devices/console.h"
#include "platform/machine.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace install {

namespace cnf = formats::cnf;

namespace {

// The dots fill the gap after a 27-character label, so the colon of an unset name stands far to
// the right; a set name follows its label directly.
constexpr char kNone[] = ".........................: Aucun";

std::string YesNo(uint8_t value, char end) {
  return std::string(value != 0 ? "OUI" : "Non") + end;
}

// 0 takes the singular, as in French: 0 gives "0 minute/" and 2 gives "2 minutes/".
std::string Plural(unsigned n, std::string_view one, std::string_view many) {
  return std::to_string(n) + std::string(n > 1 ? many : one);
}

std::string Named(std::string_view label, std::string_view name) {
  return std::string(label) + (name.empty() ? std::string(kNone) : ": " + std::string(name));
}

struct Capture {
  cnf::FileIndex entry;
  std::string_view label;
};
constexpr std::array<Capture, 6> kCaptures = {{
    {cnf::kAsciiCapture, "Fichier de capture ASCII..."},
    {cnf::kVideotexCapture, "Fichier de capture VdTex..."},
    {cnf::kAddressCapture, "Fichier de capture Adres..."},
    {cnf::kContinuousAscii, "Fichier capt ASCII continue"},
    {cnf::kContinuousVideotex, "Fichier capt VdTex continue"},
    {cnf::kContinuousAddresses, "Fichier capt Adres continue"},
}};
static_assert(kCaptures.size() == 6);

// Indexed by the stored modem value; each name brings the slash that parts it from the priority.
constexpr std::array<std::string_view, 3> kModemNames = {"Null/", "Mtel/", "Hayes/"};
static_assert(kModemNames.size() == 3);

pc::Console& ConsoleOf(ui::Toolkit& tk) {
  return tk.machine.console();
}

void WriteAt(ui::Toolkit& tk, int column, int row, std::string_view text) {
  pc::Console& console = ConsoleOf(tk);
  console.GotoXY(column, row);
  console.Write(text);
}

void ShowPage(ui::Toolkit& tk, const cnf::ConfigRecord& record, int page) {
  pc::Console& console = ConsoleOf(tk);
  console.ClrScr();
  const std::array<std::string, 6> lines = SummaryPage(record, page);
  for (size_t i = 0; i < lines.size(); ++i) WriteAt(tk, 1, int(i) + 1, lines[i]);
  WriteAt(tk, 1, 7,
          std::string("1-Modifier vos choix,2-Enregistrer ces choix,") +
              (page == 1 ? "3-Affichage noms de fichiers" : "3-Affichage des param\212tres"));
}

}  // namespace

// Any page number but 2 gives the settings.
std::array<std::string, 6> SummaryPage(const cnf::ConfigRecord& r, int page) {
  const auto& v = r.values;
  if (page == 2) {
    std::array<std::string, 6> lines;
    for (size_t i = 0; i < kCaptures.size(); ++i) {
      lines[i] = Named(kCaptures[i].label, r.files[kCaptures[i].entry]);
    }
    return lines;
  }
  // A value outside the name table is shown as "Null/", so the index stays in range; the record
  // keeps what it holds.
  const uint8_t modem = v[cnf::kModem] < kModemNames.size() ? v[cnf::kModem] : 0;
  return {
      "Mode/Type d'\202cran/EcranOFF/Premi\212re page d'aide.....: " +
          std::to_string(v[cnf::kModCrt]) + " col" + (v[cnf::kCoulr] != 0 ? "/COUL/" : "/MONO/") +
          std::to_string(v[cnf::kEcrOff]) + "min/" + std::to_string(v[cnf::kAide]),
      "Dur\202e des messages/Port imprimante/Tps connex. MAXI.: " +
          (v[cnf::kTempo] != 0 ? std::to_string(v[cnf::kTempo]) + " sec/" : "Infin/") + "LPT" +
          std::to_string(v[cnf::kLpt]) + ":/" +
          (v[cnf::kMaxCnx] != 0 ? std::to_string(v[cnf::kMaxCnx]) + " min" : "Infin."),
      "Utilisation de l'alarme/Affichage horloge/TimeConnex: " + YesNo(v[cnf::kSon], '/') +
          YesNo(v[cnf::kHeure], '/') + YesNo(v[cnf::kChrono], '.'),
      "P\202riode de temps \205 signaler/Nb de beeps sonores.....: " +
          Plural(v[cnf::kTpsMax], " minute/", " minutes/") +
          Plural(v[cnf::kDuree], " beep.", " beeps."),
      "N\370 de voie s\202rie/Modem/Priorit\202 du Minitel..........: COM" +
          std::to_string(v[cnf::kCom]) + ":/" + std::string(kModemNames[modem]) +
          (v[cnf::kPriort] != 0 ? "\202tendue" : "r\202duite"),
      Named("Editeur de texte \205 utiliser", r.files[cnf::kProgramName]),
  };
}

void ShowMessageBox(ui::Toolkit& tk, std::string_view message) {
  const ui::SavedArea saved = ui::SaveBox(tk, 10, 13, 43, 15);
  pc::Console& console = ConsoleOf(tk);
  const uint8_t attr = console.textAttr;
  console.textAttr = 0x4F;  // white on red
  for (int column = 10; column <= 43; ++column) ui::SetCellAt(tk, column, 14, ' ', 0x4F);
  ui::DrawFrame(tk, 10, 13, 43, 15, ui::kDoubleFrame, ui::Placement::kAbsolute);
  // The frame holds 32 characters: "Lecteur C: vide ou pgm. absent." shows whole.
  message = message.substr(0, 32);
  // Column 11 is the first inside the frame. The 30 characters of "Lecture de INIT.CNF impossible"
  // start at 11 + (32 - 30) / 2 = 12; an odd remainder leaves the extra blank on the right.
  const int column = 11 + (32 - int(message.size())) / 2;
  for (size_t i = 0; i < message.size(); ++i) {
    ui::SetCellAt(tk, column + int(i), 14, uint8_t(message[i]), 0x4F);
  }
  console.textAttr = attr;
  tk.machine.Delay(3000);
  // Without this, a key pressed during the three seconds would answer the next question.
  DiscardKeys(tk);
  ui::RestoreBox(tk, saved);
}

void RunConfigDialog(ui::Toolkit& tk, std::string_view path, PortTable& ports) {
  cnf::ConfigRecord record;
  const bool read = ReadInitCnf(tk, path, &record);
  DrawKeyHelp(tk, 1, "\"Esc\" pour abandonner");
  OpenWorkArea(tk);
  // A failed read does not end the dialog: after the message it goes on with the record as it
  // stands.
  if (!read) ShowMessageBox(tk, "Lecture de INIT.CNF impossible");
  int page = 1;
  for (;;) {
    ShowPage(tk, record, page);
    uint8_t key = 0;
    do {
      key = WaitForKey(tk);
    } while (key != '1' && key != '2' && key != '3' && key != ui::kKeyEsc);
    if (key == ui::kKeyEsc) break;
    // Echoes the choice on the key line; the pause leaves it visible before the page is redrawn.
    WriteAt(tk, 75, 7, std::string(1, char(key)));
    tk.machine.Delay(200);
    if (key == '3') {
      page = 3 - page;
    } else if (key == '1') {
      // False ends the dialog with nothing written; true comes back to the summary, where key 2
      // still has to be pressed.
      if (!AskQuestions(tk, record, ports)) break;
    } else {
      pc::Console& console = ConsoleOf(tk);
      console.ClrScr();
      const uint8_t attr = console.textAttr;
      console.textAttr = kBannerAttr;
      WriteAt(tk, 17, 4, "Cr\202ation du fichier INIT.CNF sur le disque...");
      console.textAttr = attr;
      std::array<PortAnswer, 4> answers;
      // Gathered just before writing, so the addresses and interrupts include what the questions
      // changed.
      for (size_t n = 0; n < answers.size(); ++n) answers[n] = {ports.bases[n], ports.irqs[n]};
      // Saving ends the dialog whether the write worked or not.
      if (WriteInitCnf(tk, path, InitRecord(record, answers)) != 0) {
        ShowMessageBox(tk, "Ecriture INIT.CNF impossible");
      }
      tk.machine.Delay(600);
      break;
    }
  }
  CloseWorkArea(tk);
}

}  // namespace install
