/*
 * Bills each connection, logs it, and loads and saves the price table. SelectService sets the
 * index, name and rate that EndConnection charges by; EndConnection adds to the totals and only
 * marks a record pending. WriteLogRecord later builds the line from the name, duration and cost
 * kept in the members, and keeps it pending when the file cannot be written. Price files share one
 * remembered name, which a refused or failed save puts back.
 */
#include "costs/costs_module.h"

#include "costs/connection_charge.h"
#include "formats/log/log_line.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/file_services.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/mouse.h"

namespace costs {

namespace {

constexpr int kPricePromptColumn = 3;
constexpr int kPricePromptRow = 21;
constexpr int kNamePromptColumn = 3;
constexpr int kNamePromptRow = 18;
constexpr int kNoFileChooser = 1;
// CP437 (\220 É).
constexpr std::string_view kOverwritePrompt = "\220craser l'ancien ?  (O/N)";

std::string LogHeader() {
  std::string header;
  for (std::string_view line : formats::log::kLogHeader) {
    header += line;
    header += "\r\n";
  }
  return header;
}

bool Cancelled(const state::TerminalState& s) {
  return s.EscapePressed || s.Interrupted;
}

}  // namespace

// The cut comes before the tests on what is left: "c:\journal\*.inf" becomes "C:\JOURNAL\" and
// then gets the default name, and "*" becomes empty and gives the default alone.
std::string LogFileFor(std::string_view mouchard) {
  std::string name = pc::dos::UpperCase(mouchard.substr(0, ui::kMaxNameLength));
  name = name.substr(0, name.find_first_of("*?"));
  if (name.empty()) return std::string(kDefaultLogName);
  if (name.back() == '\\') return name + std::string(kDefaultLogName);
  return ui::ForceExtension("INF", name);
}

void CostsModule::InitConnectionLog(bool helpAsked) {
  state_.logEnabled = true;
  state_.logPending = false;
  serviceName_ = formats::prx::kServiceNames[0];
  const std::string mouchard = machine_.dos().GetEnv("MOUCHARD");
  logFileName_ = LogFileFor(mouchard);
  if (!mouchard.empty() && !helpAsked) {
    machine_.console().WriteLine(std::string(kLogLine) + logFileName_ + "]");
  }
}

void CostsModule::Start(bool helpAsked) {
  priceDirectory_ = helpAsked ? ui::NormaliseDirectory(machine_.dos().GetEnv(ui::kPrxPath.name))
                              : ui::ReadDirectoryVariable(toolkit_, ui::kPrxPath);
}

// --- Connections ---

// 0 is no service: the configuration screen's line row steps back to it during a call, which
// is then billed and logged as one whose service is unknown.
void CostsModule::SelectService(uint16_t serviceIndex) {
  // Refused before anything changes, so the service, name and rate stay in step and the name table
  // is not read past the services.
  if (serviceIndex > formats::prx::kRateCount) return;
  state_.serviceIndex = serviceIndex;
  serviceName_ = formats::prx::kServiceNames[serviceIndex];
  currentRate_ = prices_.Rate(serviceIndex);
}

void CostsModule::EndConnection() {
  if (endedAtExit_) return;
  const ui::BilledTime time = peers_->ConnectionTime();
  ui::AddTime(totalTime_, time.time.hours, time.time.minutes, time.time.seconds);
  // The charge must be taken before the index and rate are cleared below. The service name is left
  // alone, because the pending record still needs it.
  const Charge charge = ChargeConnection(time, state_.serviceIndex, currentRate_);
  duration_ = time.time;
  cost_ = charge.cost;
  totalCost_ += charge.cost;
  state_.serviceIndex = 0;
  currentRate_ = 0;
  state_.logPending = true;
}

double CostsModule::RunningCost() {
  if (!state_.connected) return 0.0;
  return ChargeConnection(peers_->ConnectionTime(), state_.serviceIndex, currentRate_).cost;
}

void CostsModule::EndConnectionAtExit() {
  // The flag is set after the call, since EndConnection returns at once when it is already set.
  EndConnection();
  endedAtExit_ = true;
}

void CostsModule::WriteLogRecord() {
  if (!state_.logEnabled) {
    state_.logPending = false;
    return;
  }
  if (retryWaiting_ && machine_.Now() < nextAttempt_) return;

  // Read at each attempt: the record carries the moment it is written, not the moment the call
  // ended.
  const pc::dos::Date date = machine_.dos().GetDate();
  const pc::dos::Time time = machine_.dos().GetTime();
  const Moment now{date.day, date.month, date.year, time.hour, time.minute, time.second};
  const std::string line =
      formats::log::FormatLogRecord(RecordFor(now, serviceName_, duration_, cost_)) + "\r\n";

  // Only a log that does not exist yet starts with the header: any other failure leaves the
  // file and its history as they are.
  uint8_t attributes = 0;
  const bool missing =
      machine_.dos().GetAttributes(logFileName_, &attributes) == pc::dos::kFileNotFound;
  uint32_t written = 0;
  uint16_t error =
      missing ? ui::WriteBuffer(toolkit_, ui::WriteMode::kCreate, logFileName_, LogHeader() + line,
                                &written)
              : ui::WriteBuffer(toolkit_, ui::WriteMode::kAppend, logFileName_, line, &written);
  // The toolkit puts a file written short back as it was; the run-time library calls that 102.
  if (error == ui::kWriteError) error = kShortRecord;
  if (error == pc::dos::kOk) {
    // The name is given up only after a successful write; a retry builds the same record again
    // from it.
    serviceName_ = formats::prx::kServiceNames[0];
    state_.logPending = false;
    retryWaiting_ = false;
    return;
  }
  retryWaiting_ = true;
  // Converted to Nanos before multiplying: 5000 ms is 5,000,000,000 ns, more than 32 bits hold.
  // The period starts before the error box is shown.
  nextAttempt_ = machine_.Now() + pc::Nanos{kLogRetryMs} * pc::kNsPerMs;
  ui::ShowFileError(toolkit_, error);
}

void CostsModule::WriteLogRecordAtExit() {
  retryWaiting_ = false;
  WriteLogRecord();
}

// --- Price files ---

uint16_t CostsModule::LoadPriceFile(bool ask) {
  // A working copy: it becomes the remembered name once a file is selected, even if loading then
  // fails. A result of 0 also covers a cancelled prompt and a file that was read but is not valid.
  std::string proposal = priceFileName_;
  std::string name;
  if (!ui::SelectFile(toolkit_, ask, "Prix: ", kPricePromptColumn, kPricePromptRow, "PRX", proposal,
                      name, priceDirectory_)) {
    if (Cancelled(state_)) return 0;
    ui::ShowError(toolkit_, kPriceAccessError);
    return pc::dos::kFileNotFound;
  }
  priceFileName_ = proposal;
  uint32_t length = 0;
  const uint16_t error = ui::LoadWholeFile(toolkit_, name, &length);
  if (error != pc::dos::kOk) {
    ui::ShowError(toolkit_, kPriceAccessError);
    return error;
  }
  if (formats::prx::ReadPriceFile(toolkit_.files.LoadedFile, prices_) !=
      formats::prx::PriceFileCheck::kValid) {
    ui::ShowError(toolkit_, kPriceNotValid);
  }
  return 0;
}

uint16_t CostsModule::SavePriceFile(bool ask) {
  const std::string previous = priceFileName_;
  // The mask "*.PRX" names no file, so the proposal is then the price directory.
  std::string name = previous == kPriceMask ? priceDirectory_ : previous;
  if (ask && !ui::AskText(toolkit_, "Nom: ", kNamePromptColumn, kNamePromptRow, kNoFileChooser,
                          false, int(ui::kMaxNameLength), name)) {
    return 0;
  }
  name = ui::ForceExtension("PRX", name);
  // Set before the overwrite question; both a refusal and a write error restore the previous name.
  priceFileName_ = name;
  uint8_t attributes = 0;
  if (ask && machine_.dos().GetAttributes(name, &attributes) == pc::dos::kOk &&
      !ui::AskYesNo(toolkit_, kOverwritePrompt)) {
    priceFileName_ = previous;
    return 0;
  }
  const formats::prx::PriceFileBytes bytes = formats::prx::BuildPriceFile(prices_);
  uint32_t written = 0;
  // kCreateExact stores just the table's bytes, with no 1Ah after them as in the log.
  const uint16_t error =
      ui::WriteBuffer(toolkit_, ui::WriteMode::kCreateExact, name, bytes, &written);
  if (error != pc::dos::kOk) {
    ui::ShowFileError(toolkit_, error);
    priceFileName_ = previous;
  }
  return error;
}

void CostsModule::SaveLastPrices() {
  // Joined without a separator, so the program directory must end in "\".
  priceFileName_ = std::string(state_.programDirectory.view()) + std::string(kLastPriceFile);
  SavePriceFile(false);
}

}  // namespace costs
