/*
 * Probes the computer's hardware and shows the findings in the work area. Serial ports are tested
 * by a byte looped back inside the UART, modems by an AT dialogue, and C: by creating a file. The
 * port probe also sets the line up, so the survey repeats it for a port just before that port's
 * modem test. The probes write to the BIOS table of port addresses, which therefore follows the
 * last base tried for each port.
 */
#include "install/survey.h"

#include "install/install_screen.h"
#include "platform/bios/bios.h"
#include "platform/bios/bios_data.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace install {

namespace {

// Bit 4 of the modem control register connects the UART's transmitter to its own receiver, so the
// probe needs nothing attached to the port.
constexpr uint8_t kLoopBack = 0x10;
constexpr uint8_t kDtrAndOut2 = 0x09;
constexpr uint8_t kProbeByte = 0x26;
constexpr uint8_t kBiosInit1200N81 = 0x83;
// The answer is looked for this many times, this far apart, for each of its two letters.
constexpr int kAnswerReads = 111;
// 111 reads 5 ms apart give each letter up to 555 ms.
constexpr uint32_t kAnswerReadMs = 5;

// The byte in the receive register, whatever the line status says.
uint8_t ReadReceiver(pc::Machine& machine, uint16_t base) {
  // Reading also takes the byte out of the register, so the callers use it to drain old input too.
  return machine.In(base);
}

}  // namespace

// Takes ports 1 to 4. Besides answering, it leaves the port's base in the BIOS table and the line
// at 1200 baud, 8 data bits, no parity, 1 stop bit.
bool UartPresent(pc::Machine& machine, const PortBases& bases, int port) {
  const uint16_t base = bases[size_t(port - 1) & 3];
  // Must precede the interrupt: the BIOS takes the port's address from this table of words, where
  // port 3 is at offset 4.
  machine.memory().PokeW(pc::bda::kSegment, uint16_t(pc::bda::kComBase + 2 * (port - 1)), base);
  pc::Regs r;
  // The high byte, AH, stays 0, which selects the BIOS function that initialises a port.
  r.ax = kBiosInit1200N81;
  r.dx = uint16_t(port - 1);
  machine.Int(0x14, r);
  const uint8_t savedMcr = machine.In(base + 4);
  machine.Out(base + 4, kLoopBack);
  for (int i = 0; i < 3; ++i) ReadReceiver(machine, base);
  machine.Out(base, kProbeByte);
  // At 1200 baud a character of 10 bits takes about 8.3 ms, so the byte has had time to come
  // round.
  machine.Delay(50);
  const uint8_t back = ReadReceiver(machine, base);
  machine.Out(base + 4, savedMcr);
  return back == kProbeByte;
}

// A base changes only when the present one fails and the alternative answers; a port that fails at
// both keeps its old base.
void ChooseAlternativeBases(pc::Machine& machine, PortBases& bases) {
  struct Alternative {
    int port;
    uint16_t base;
  };
  constexpr std::array<Alternative, 2> kAlternatives = {
      {{3, kAlternativeCom3Base}, {4, kAlternativeCom4Base}}};
  static_assert(kAlternatives.size() == 2);
  for (const Alternative& alternative : kAlternatives) {
    if (UartPresent(machine, bases, alternative.port)) continue;
    PortBases tried = bases;
    tried[size_t(alternative.port - 1)] = alternative.base;
    if (UartPresent(machine, tried, alternative.port)) bases = tried;
  }
  // The BIOS table keeps what was found, as the survey leaves it too.
  for (int port = 1; port <= 4; ++port) {
    // Needed after a failed try as well, since UartPresent has left the rejected address in the
    // table.
    machine.memory().PokeW(pc::bda::kSegment, uint16_t(pc::bda::kComBase + 2 * (port - 1)),
                           bases[size_t(port - 1)]);
  }
}

// Expects the line already set up, as UartPresent does, and the cursor where the progress bar is
// to turn. It sends ATE1 twice to switch the echo on, then AT, and returns the raw characters for
// JudgeHayesTest to weigh.
HayesAnswer RunHayesTest(ui::Toolkit& tk, uint16_t base) {
  pc::Machine& machine = tk.machine;
  pc::Console& console = machine.console();
  const int barColumn = console.WhereX();
  const int barRow = console.WhereY();
  size_t step = 0;
  auto send = [&](uint8_t byte, uint32_t waitMs, bool drawBar) {
    machine.Out(base, byte);
    if (drawBar) {
      console.GotoXY(barColumn, barRow);
      console.Put(kBarSteps[step++ % kBarSteps.size()]);
      // Back to the same cell, so that the next step overwrites this one.
      console.GotoXY(barColumn, barRow);
    }
    machine.Delay(waitMs);
  };

  const uint8_t savedMcr = machine.In(base + 4);
  machine.Out(base + 4, kDtrAndOut2);
  for (int i = 0; i < 3; ++i) ReadReceiver(machine, base);
  for (int round = 0; round < 2; ++round) {
    for (uint8_t byte : {uint8_t('A'), uint8_t('T'), uint8_t('E'), uint8_t('1')}) {
      send(byte, 60, true);
    }
    send('\r', 300, true);
  }
  // One read follows each letter whether or not a byte came, so the echo has two characters even
  // from a silent port; only their values tell.
  HayesAnswer result;
  send('A', 160, false);
  result.echo += char(ReadReceiver(machine, base));
  send('T', 60, false);
  result.echo += char(ReadReceiver(machine, base));
  machine.Out(base, '\r');
  // K is looked for even when O never came, so the answer can be "OK", "O", "K" or empty. A silent
  // port costs both waits, 1110 ms.
  for (char letter : {'O', 'K'}) {
    for (int i = 0; i < kAnswerReads; ++i) {
      if (ReadReceiver(machine, base) == uint8_t(letter)) {
        result.answer += letter;
        break;
      }
      machine.Delay(kAnswerReadMs);
    }
  }
  console.GotoXY(barColumn, barRow);
  console.Put(' ');
  console.GotoXY(barColumn, barRow);
  machine.Out(base + 4, savedMcr);
  return result;
}

namespace {

// Whether a file can be made in the root of C: (a disk there, not write-protected).
bool HardDiskPresent(pc::Machine& machine) {
  pc::Dos& dos = machine.dos();
  uint16_t handle = 0;
  if (dos.Create("C:\\1&1&.---", 0, &handle) != pc::dos::kOk) return false;
  dos.Close(handle);
  dos.Delete("C:\\1&1&.---");
  return true;
}

uint64_t FreeBytes(pc::Machine& machine, uint8_t drive) {
  pc::dos::DiskFree free;
  // This DOS call counts drives from 1, with 0 for the current one, so A (0) is passed as 1. A
  // failure is shown as no free space.
  if (machine.dos().GetDiskFree(uint8_t(drive + 1), &free) != pc::dos::kOk) return 0;
  // Widening the first factor keeps the product in 64 bits: 65,535 clusters of 128 sectors of 512
  // bytes already exceed a signed 32-bit integer.
  return uint64_t(free.availableClusters) * free.sectorsPerCluster * free.bytesPerSector;
}

// Esc read during the tests, with nothing typed after it.
bool EscapeAsked(ui::Toolkit& tk) {
  bool escape = false;
  for (bool got = true; got;) {
    const uint8_t key = ui::PollKey(tk, &got);
    // Each key replaces the verdict of the one before: A then Esc gives true, Esc then A false.
    // The loop also empties the queue.
    if (got) escape = key == ui::kKeyEsc;
  }
  return escape;
}

}  // namespace

void ShowSurvey(ui::Toolkit& tk, const PortBases& bases, uint8_t activeDrive) {
  pc::Machine& machine = tk.machine;
  pc::Console& console = machine.console();
  DrawKeyHelp(tk, 26, "\"Esc\" pour retourner au menu");
  OpenWorkArea(tk);
  console.textAttr = kWorkAttr;
  console.GotoXY(12, 1);
  console.Write("CONFIGURATION MATERIELLE DISPONIBLE SUR CET ORDINATEUR.");
  for (int row = 2; row <= 7; ++row) {
    console.GotoXY(40, row);
    console.Put(0xDE);  // ▐
  }
  const uint16_t equipment = pc::bios::Equipment(machine);
  auto line = [&](int column, int row, const std::string& text) {
    console.GotoXY(column, row);
    console.Write(text);
  };
  line(1, 2, "Mode vid\202o initial......: " + std::string(VideoModeText(equipment)));
  line(1, 3, "Lecteurs de disquettes..: " + std::to_string(FloppyCount(equipment)) + " floppy(s)");
  line(1, 4,
       std::string("Disque dur OU RAM disk..: ") +
           (HardDiskPresent(machine) ? "Existant" : "Inexistant"));
  line(1, 5,
       std::string("Place disponible sur ") + char('A' + activeDrive) +
           ":\\: " + MegabytesText(FreeBytes(machine, activeDrive)) + " Mo.");
  int present = 0;
  for (int port = 1; port <= 4; ++port) present += UartPresent(machine, bases, port) ? 1 : 0;
  line(1, 6, "Voie(s) s\202rie(s) dispos.: " + std::to_string(present) + " port(s)");

  // The cursor stays behind this label, where the bar turns and the port numbers are then written.
  line(1, 7, "Modem HAYES en COMi..: n\370 ");
  std::string echoing;
  bool anyModem = false;
  for (int port = 1; port <= 4; ++port) {
    // Called for its effects, with the result unused: a port without a UART goes through the modem
    // test too, about 2.4 seconds when no letter matches.
    UartPresent(machine, bases, port);
    const HayesAnswer answer = RunHayesTest(tk, bases[size_t(port - 1)]);
    switch (JudgeHayesTest(answer.echo, answer.answer)) {
      case PortFinding::kHayesModem:
        console.Write(std::to_string(port) + " ");
        anyModem = true;
        break;
      case PortFinding::kEchoingDevice:
        echoing += std::to_string(port) + " ";
        break;
      case PortFinding::kNothing:
        break;
    }
  }
  if (!anyModem) console.Write("NULL (Aucun)");
  // An Esc pressed during the tests takes effect only here, before the right half is drawn.
  if (EscapeAsked(tk)) return;

  line(42, 2, "Souris d\202tect\202e en COMi n\370" + (echoing.empty() ? "(Aucune)" : echoing));
  line(42, 3,
       "Voie(s) parall\212le(s)....: " + std::to_string(ParallelPortCount(equipment)) + " port(s)");
  const uint8_t model = pc::bios::ModelByte(machine);
  line(42, 4, "Type d'ordinateur.......: " + std::string(MachineTypeText(model)));
  line(42, 5,
       "M\202moire vive disponible.: " + std::to_string(pc::bios::MemorySizeKb(machine)) + " Ko.");
  int row = 6;
  if (ShowsExtendedMemory(model)) {
    line(42, row++,
         "M\202moire vive suppl\202ment.: " + std::to_string(pc::bios::ExtendedMemoryKb(machine)) +
             " Ko.");
  }
  // The coprocessor line takes row 6, or row 7 when extended memory is shown above it.
  line(42, row,
       std::string("CoProcesseur num\202rique..: ") +
           (CoprocessorPresent(equipment) ? "Pr\202sent" : "Absent"));
  console.GotoXY(67, 1);
  while (WaitForKey(tk) != ui::kKeyEsc) {
  }
}

}  // namespace install
