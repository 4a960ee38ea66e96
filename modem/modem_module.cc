/*
 * Turns numbered modem commands into bytes on the serial link, and the carrier signal into the
 * connection state. ModemCommand is the way in: it refuses a command, queues it, or hands it to
 * Run, which picks the Minitel or Hayes path from the state's modemControl. The Hayes path updates
 * the dialling fields, then blocks in SendHayes for the whole paced send. sending_ marks that
 * time, so a command arriving from an interrupt waits until the outer ModemCommand drains the
 * queue. Sending a dial does not set connected; CarrierWatch does, so it has to be called
 * regularly.
 */
#include "modem/modem_module.h"

#include "modem/busy_box.h"
#include "modem/modem_commands.h"
#include "platform/bios/bios.h"
#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/services.h"

namespace modem {

namespace {

constexpr uint16_t kFailureHz = 500;
constexpr uint32_t kFailureMs = 500;

// Where the name of a modem-definition file is asked for.
constexpr int kPromptColumn = 3;
constexpr int kPromptRow = 21;
constexpr std::string_view kDriverPrompt = "Pilote modem: ";

// Commands that place or answer a call: refused while a log record waits to be written.
bool StartsACall(int command, bool connected) {
  switch (command) {
    case kOffHookCommand:
    case kAnswerCommand:
    case kDialCommand:
    case kRedialCommand:
      return true;
    // Online, this key sends a fixed sequence instead of starting a call, so a waiting log record
    // does not hold it back.
    case kConnectionKeyCommand:
      return !connected;
    default:
      return false;
  }
}

}  // namespace

ModemModule::ModemModule(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
                         serial::ComLink& link)
    : ModemPort(machine, state, link), toolkit_(toolkit), profile_(formats::CompiledInProfile()) {
  // Only the name is set here; until a file is loaded, the compiled-in profile is in force.
  settings.fileName.Assign(kDefaultModemFile);
}

void ModemModule::Start(bool helpAsked) {
  (void)helpAsked;  // the line is left out under /? and /AIDE by the reader itself
  directory_ = ui::ReadDirectoryVariable(toolkit_, ui::kMdmPath);
}

void ModemModule::InitialiseModem() {
  std::string reset(profile_.Command(formats::kCmdSeq));
  reset += ' ';
  reset += profile_.Command(formats::kReset);
  // With "AT" and "Z0" in the profile this sends "AT Z0". The reset goes first, or it would undo
  // the initialisation; if a send is already running, both queue in this order.
  ModemCommand(kResetCommand, reset);
  ModemCommand(kInitialiseCommand, "");
}

uint16_t ModemModule::LoadModemProfile(std::string_view name) {
  return formats::LoadModemProfile(toolkit_, name, {}, &profile_);
}

void ModemModule::SelectModemDriver(bool ask) {
  std::string proposal(settings.fileName.view());
  std::string name;
  const bool chosen = ui::SelectFile(toolkit_, ask, kDriverPrompt, kPromptColumn, kPromptRow, "MDM",
                                     proposal, name, directory_);
  if (chosen) {
    settings.fileName.Assign(proposal);
    LoadModemProfile(name);
    return;
  }
  // A cancelled choice ends silently, with the file name and the profile unchanged.
  if (state_.EscapePressed || state_.Interrupted) return;
  ui::ShowError(toolkit_, formats::kMdmAccessError);
}

void ModemModule::ModemCommand(int command, std::string_view text) {
  text = text.substr(0, kMaxCommandLength);
  if (state_.logEnabled && state_.logPending && StartsACall(command, state_.connected)) return;
  if (sending_) {
    Queue(command, text);
    return;
  }
  Run(command, text);
  // What was asked for meanwhile goes now, each command whole and in order.
  while (waitingCount_ > 0) {
    // Taken out of the queue before it runs, because Run can block for seconds while an interrupt
    // appends to waiting_.
    const Waiting next = waiting_[0];
    for (size_t i = 1; i < waitingCount_; ++i) waiting_[i - 1] = waiting_[i];
    --waitingCount_;
    // Checked again: a log record or a connection may have come up while the command waited.
    if (state_.logEnabled && state_.logPending && StartsACall(next.command, state_.connected)) {
      continue;
    }
    Run(next.command, next.text.view());
  }
}

void ModemModule::Queue(int command, std::string_view text) {
  if (waitingCount_ == waiting_.size()) return;
  Waiting& w = waiting_[waitingCount_++];
  w.command = command;
  w.text.Assign(text);
}

void ModemModule::Run(int command, std::string_view text) {
  switch (state_.modemControl) {
    case state::kMinitelControl:
      RunMinitel(command);
      return;
    case state::kHayesControl:
      RunHayes(command, text);
      return;
    default:
      state_.dialPending = false;
      return;
  }
}

void ModemModule::RunMinitel(int command) {
  // Cleared even for a command without a sequence, since no dial is tracked on a Minitel line.
  state_.dialPending = false;
  const std::string_view sequence = MinitelSequence(command, state_.connected);
  if (sequence.empty()) return;
  if (serial::ComWrite(link_, reinterpret_cast<const uint8_t*>(sequence.data()),
                       uint16_t(sequence.size())) != 0) {
    ui::Beep(toolkit_, kFailureHz, kFailureMs);
  }
}

void ModemModule::RunHayes(int command, std::string_view text) {
  if (command != kAnswerCommand) answerMode = false;
  if (command == kConnectionKeyCommand && state_.connected) {
    state_.dialPending = false;
    if (serial::ComWrite(link_, reinterpret_cast<const uint8_t*>(kConnectionKeyBytes.data()),
                         uint16_t(kConnectionKeyBytes.size())) != 0) {
      ui::Beep(toolkit_, kFailureHz, kFailureMs);
    }
    return;
  }
  const HayesFacts facts{state_.connected, state_.flowControl, lastDialCommand.view()};
  const std::string line = HayesCommandLine(command, text, profile_, settings, facts);
  switch (command) {
    case kOffHookCommand:
      // The dial state is set before the send, which lasts seconds, so an interrupt meanwhile
      // already sees the new attempt.
      state_.dialPending = true;
      state_.dialTicks = 0;
      break;
    case kAnswerCommand:
      state_.dialPending = true;
      state_.autoRedial = 'N';
      break;
    case kDialCommand:
      // An empty line is a refused dial, as when already connected; the number and command kept
      // for redialling stay as they were.
      if (line.empty()) break;
      lastNumber.Assign(text);
      lastDialCommand.Assign(line);
      state_.dialPending = true;
      state_.dialTicks = 0;
      break;
    case kRedialCommand:
      if (state_.connected) break;
      state_.dialPending = true;
      state_.dialTicks = 0;
      break;
    case kHangUpCommand:
      state_.dialPending = false;
      break;
    default:
      break;
  }
  if (!line.empty()) SendHayes(command, line);
}

void ModemModule::SendHayes(int command, const std::string& line) {
  sending_ = true;
  ui::HidePointer(toolkit_);
  ++busyBoxDepth;
  BusyBox box;
  if ((command == kInitialiseCommand || command == kHangUpCommand) && busyBoxDepth == 1) {
    box = ShowBusyBox(toolkit_, command == kInitialiseCommand ? kInitialisingText : kHangingUpText);
  }

  const std::string end(1, char(profile_.endCommand));
  const bool escape = state_.connected && !settings.dtrCommand;
  // Starts true so that a command needing no escape goes straight on; only a failed escape skips
  // the command.
  bool escaped = true;
  if (escape) {
    // The modem takes "+++" as the escape only with silence on both sides of it.
    WaitForSilence();
    escaped = SendPaced(profile_.escapeSequence.view(), false);
    if (escaped) WaitForSilence();
  }
  if (escaped) {
    if (!SendPaced(line + end, settings.dtrCommand)) ui::Beep(toolkit_, kFailureHz, kFailureMs);
    // A hang-up passes here too, since connected stays true until CarrierWatch sees the carrier
    // gone: "ATH0" is then followed by "ATO".
    if (state_.connected && !settings.dtrCommand) {
      const std::string dataMode = std::string(profile_.Command(formats::kCmdSeq)) +
                                   std::string(profile_.Command(formats::kCmdOff)) + end;
      if (!SendPaced(dataMode, false)) ui::Beep(toolkit_, kFailureHz, kFailureMs);
    }
  }

  RemoveBusyBox(toolkit_, box);
  if (busyBoxDepth > 0) --busyBoxDepth;
  ui::ShowPointer(toolkit_);
  FlushKeys();
  // Cleared last, so anything asked for during the clean-up above still queues instead of nesting
  // a second send.
  sending_ = false;
}

bool ModemModule::SendPaced(std::string_view bytes, bool lowerDtr) {
  // The count is 8 bits wide: without the cap, 256 bytes would wrap to a count of 0.
  return serial::ComSendPaced(link_, reinterpret_cast<const uint8_t*>(bytes.data()),
                              uint8_t(std::min<size_t>(bytes.size(), 255)), lowerDtr) == 0;
}

void ModemModule::WaitForSilence() {
  if (!link_.driverPresent) return;
  const pc::Nanos limit = machine_.Now() + pc::Nanos{kTransmitDrainLimitMs} * pc::kNsPerMs;
  while (!serial::ComTransmitEmpty(link_) && machine_.Now() < limit) {
    machine_.IdleUntil(limit);
  }
  // Counted from the emptied ring, or from the 5000 ms limit: 1000 + 250 = 1250 ms of silence.
  machine_.Delay(kEscapeGuardMs + kEscapeGuardMarginMs);
}

void ModemModule::FlushKeys() {
  while (pc::bios::KeyAvailable(machine_)) pc::bios::ReadKey(machine_);
}

void ModemModule::CarrierWatch() {
  if (state_.modemControl == state::kNoModemControl) {
    state_.connected = false;
    return;
  }
  if (state_.modemControl != state::kHayesControl) return;
  serial::LineSignalState signals;
  if (!serial::ComLineSignals(link_, &signals)) return;
  // Acts on changes only, so repeated calls during one connection neither zero the chronometer
  // again nor end it twice.
  if (signals.dcd && !state_.connected) {
    state_.ModePanelShown = false;
    state_.connected = true;
    peers().ZeroChronometer();
    if (answerMode) {
      state_.localEcho = true;
      state_.answerEcho = true;
    } else {
      state_.localEcho = false;
    }
  } else if (!signals.dcd && state_.connected) {
    state_.connected = false;
    peers().EndConnection();
    state_.localEcho = true;
    answerMode = false;
    state_.answerEcho = false;
  }
}

}  // namespace modem
