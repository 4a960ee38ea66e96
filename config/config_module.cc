/*
 * Moves settings between the running program and CNF configuration files. Loading lays the file's
 * values over a record of the present state, then Apply spreads that record over the terminal
 * state, the palette, the serial ports and the peers; saving builds the same kind of record and
 * writes it as text lines. While a connection is up, the line, its mode and the files tied to it
 * are left alone. `held_` keeps the last applied record, and `configName_` the name proposed at
 * the next save.
 */
#include "config/config_module.h"

#include "config/status_areas.h"
#include "formats/text/text_file.h"
#include "platform/bios/bios_data.h"
#include "platform/dos/dos.h"
#include "ui/file_chooser.h"
#include "ui/file_names.h"
#include "ui/file_services.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace config {

namespace cnf = formats::cnf;

namespace {

// Each file entry's directory variable, read without a start-up line (each family's own module
// prints it).
constexpr std::array<const ui::DirectoryVariable*, 12> kEntryDirectories = {
    nullptr,       &ui::kMacPath, &ui::kPrxPath, &ui::kAnrPath, &ui::kMdmPath, nullptr,
    &ui::kCptPath, &ui::kCptPath, &ui::kCptPath, &ui::kCptPath, &ui::kCptPath, &ui::kCptPath,
};
// The table is indexed by file entry, so an entry added there needs its place here, nullptr if it
// has no directory.
static_assert(kEntryDirectories.size() == cnf::kFileEntries.size());

}  // namespace

void ConfigModule::Start(bool helpAsked) {
  (void)helpAsked;  // the line is left out when help is asked for
  directory_ = ui::ReadDirectoryVariable(toolkit_, ui::kCnfPath);
}

// Counts the nonzero port addresses among three words of the BIOS data area. An empty slot does
// not end the count: address, 0, address gives 2.
int ConfigModule::ParallelPorts() const {
  int ports = 0;
  for (uint16_t n = 0; n < 3; ++n) {
    if (machine_.memory().PeekW(pc::bda::kSegment, uint16_t(pc::bda::kLptBase + 2 * n)) != 0) {
      ++ports;
    }
  }
  return ports;
}

cnf::ReadContext ConfigModule::Context() const {
  cnf::ReadContext c;
  c.connected = state_.connected;
  c.parallelPorts = ParallelPorts();
  // Port indexes 0 to 3 are passed on; anything higher means no reserved port and becomes -1.
  c.mouseReservedPort = state_.mouseReservedPort < 4 ? state_.mouseReservedPort : -1;
  for (size_t at = 0; at < kEntryDirectories.size(); ++at) {
    if (kEntryDirectories[at] == nullptr) continue;
    c.directories[at] = ui::NormaliseDirectory(machine_.dos().GetEnv(kEntryDirectories[at]->name));
  }
  return c;
}

cnf::ConfigRecord ConfigModule::CurrentRecord() {
  // Starting from the last applied record keeps the values that nothing below overwrites.
  cnf::ConfigRecord r = held_;
  auto& v = r.values;
  v[cnf::kModem] = state_.modemControl;
  v[cnf::kPriort] = state_.MinitelPriority ? 1 : 0;
  // Ports count from 0 in the state and from 1 in the record, here and for the printer; Apply
  // takes the 1 off again.
  v[cnf::kCom] = uint8_t(state_.portIndex + 1);
  v[cnf::kRecall] = state_.autoRedial == 'O' ? 1 : 0;
  v[cnf::kModCrt] = state_.ScreenColumns;
  v[cnf::kCoulr] = state_.ColourScreen == 'N' ? 0 : 1;
  for (size_t panel = 0; panel < ui::kPanelCount; ++panel) {
    // Background and text values alternate, two places per panel: panel 3 has its background at
    // kPopGr + 6.
    v[cnf::kPopGr + 2 * panel] = toolkit_.palette.configured[panel].background;
    v[cnf::kPopTxt + 2 * panel] = toolkit_.palette.configured[panel].text;
  }
  // Stored doubled and halved by Apply: a delay of 3 is saved as 6. An odd 5 in a file becomes 2,
  // and is saved again as 4.
  v[cnf::kTempo] = uint8_t(2 * state_.MessageDelay);
  v[cnf::kLpt] = uint8_t(state_.PrinterPort + 1);
  v[cnf::kEol] = state_.CaptureEol;
  v[cnf::kModTrm] = state_.mode;
  v[cnf::kAide] = state_.HelpPage;  // where the help viewer was left
  for (uint16_t n = 0; n < r.ports.size(); ++n) {
    serial::ComPortHardwareOf(link_, n, &r.ports[n].base, &r.ports[n].irq);
  }
  peers_->CollectSettings(r);
  return r;
}

void ConfigModule::Apply(const cnf::ConfigRecord& r, const cnf::ReadResult& read,
                         bool interactive) {
  held_ = r;
  const auto& v = r.values;
  // An open connection keeps its modem control, port and terminal mode.
  if (!state_.connected) {
    state_.modemControl = v[cnf::kModem];
    state_.portIndex = uint16_t(v[cnf::kCom] - 1);
    state_.mode = v[cnf::kModTrm];
  }
  state_.MinitelPriority = v[cnf::kPriort] != 0;
  state_.autoRedial = v[cnf::kRecall] != 0 ? 'O' : 'N';
  state_.ScreenColumns = v[cnf::kModCrt];
  state_.ColourScreen = v[cnf::kCoulr] != 0 ? 'O' : 'N';
  for (size_t panel = 0; panel < ui::kPanelCount; ++panel) {
    toolkit_.palette.configured[panel] = {v[cnf::kPopTxt + 2 * panel], v[cnf::kPopGr + 2 * panel]};
  }
  state_.MessageDelay = uint8_t(v[cnf::kTempo] / 2);
  state_.PrinterPort = uint16_t(v[cnf::kLpt] - 1);
  state_.CaptureEol = v[cnf::kEol];
  state_.HelpPage = v[cnf::kAide];

  for (uint16_t n = 0; n < read.portsDefined.size(); ++n) {
    // Ports the file did not define keep the hardware settings they have.
    if (!read.portsDefined[n]) continue;
    serial::ComPortHardware(link_, n, r.ports[n].base, r.ports[n].irq, kFifoSetup);
  }
  // The Minitel protocol runs without a handshake; a modem, or none, has the start-up choice.
  if (state_.modemControl == state::kMinitelControl) {
    state_.flowControl = false;
  } else if (!state_.connected) {
    // Either start-up option turns the handshake off. During a connection without Minitel control,
    // the present choice stays.
    state_.flowControl = !ui::HasOption(toolkit_, "RTSCTS_OFF") && !ui::HasOption(toolkit_, "R-");
  }
  peers_->ApplySettings(r);

  if (!state_.connected) {
    // The line is opened again first, with the port and flow control set above; the modem driver
    // is chosen next and the reset comes last. At start-up neither the status areas nor the modem
    // are touched.
    ReopenLink();
    if (interactive) {
      BlankStatusAreas(terminal_,
                       {.clock = v[cnf::kHeure] == 0, .chronometer = v[cnf::kChrono] == 0});
    }
    peers_->LoadMacros(r.files[cnf::kMacroFile]);
    peers_->LoadPriceFile(r.files[cnf::kPriceFile]);
    peers_->SelectModemDriver();
    if (interactive) peers_->ResetModem();
  }
  // Done even during a connection, once the panel colours above are in place.
  ui::ApplyPalette(toolkit_);
}

// Once the line is open, a configuration applied selects its port again (the first present one
// when it is not) with the serial parameters; at start-up the program opens the line itself.
void ConfigModule::ReopenLink() {
  // With no port open there is nothing to select again, and the new values wait in the state.
  if (!link_.portOpen) return;
  link_.settings.portIndex = state_.portIndex;
  link_.settings.mouseReservedPort = state_.mouseReservedPort;
  link_.settings.modemControl = state_.modemControl;
  link_.settings.flowControl = state_.flowControl;
  link_.settings.DirectCalls = state_.DirectCalls;
  if (serial::ComOpenLink(link_, serial::OpenVariant::kConfiguration, state_.connected) ==
      serial::OpenResult::kNoPort) {
    // Without any port the program stops here with its own exit code.
    machine_.Halt(kNoPortExitCode);
  }
  // The port opened may not be the one asked for, so the state takes the index back from the link.
  state_.portIndex = link_.settings.portIndex;
}

// An empty name asks the user, starting from the general pattern. False means that nothing was
// applied.
bool ConfigModule::LoadConfigurationFile(std::string_view name, bool interactive) {
  std::string proposal = name.empty() ? std::string(kAnyConfiguration) : std::string(name);
  std::string chosen;
  const bool ask = name.empty();
  if (!ui::SelectFile(toolkit_, ask, kChooseLabel, kBoxColumn, kBoxRow, "CNF", proposal, chosen,
                      directory_)) {
    // The selection also fails when the user gives up or the program is quitting; only a real
    // failure gets a message.
    if (!state_.EscapePressed && !state_.Interrupted && !state_.QuitRequested) {
      ui::ShowError(toolkit_, kAccessError);
    }
    return false;
  }
  uint32_t length = 0;
  const uint16_t error = ui::LoadWholeFile(toolkit_, chosen, &length);
  if (error == ui::kNoMemory) {
    ui::ShowFileError(toolkit_, error);
    return false;
  }
  if (error != 0) {
    ui::ShowError(toolkit_, kAccessError);
    return false;
  }
  const std::vector<uint8_t>& bytes = toolkit_.files.LoadedFile;
  // The view points into the shared load buffer, so it must be parsed before another file is
  // loaded. Its length never exceeds the buffer, whatever size was reported.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                              std::min<size_t>(length, bytes.size()));
  // The file is read over the present values, so a setting it leaves untouched stays as it is.
  cnf::ConfigRecord record = CurrentRecord();
  const cnf::ReadResult read = cnf::ReadConfiguration(text, Context(), &record);
  configName_ = chosen;
  Apply(record, read, interactive);
  return true;
}

// A directory entry's configuration: its name in the box, the list when a pattern is typed.
bool ConfigModule::LoadConfigurationProposing(std::string_view proposal) {
  std::string name(proposal);
  std::string chosen;
  if (!ui::SelectFile(toolkit_, true, kChooseLabel, kBoxColumn, kBoxRow, "CNF", name, chosen,
                      directory_)) {
    if (!state_.EscapePressed && !state_.Interrupted && !state_.QuitRequested) {
      ui::ShowError(toolkit_, kAccessError);
    }
    return false;
  }
  // The name is settled by now, so the second call does not ask again.
  return LoadConfigurationFile(chosen, true);
}

bool ConfigModule::SaveConfigurationFile(std::string_view given, bool interactive) {
  std::string name(given);
  if (name.empty()) {
    // Until a configuration has been named, only the directory is proposed.
    name = configName_ == kAnyConfiguration ? directory_ : configName_;
    if (!ui::AskText(toolkit_, kNameLabel, kBoxColumn, kBoxRow, 1, false, int(ui::kMaxNameLength),
                     name)) {
      return false;
    }
  }
  // The extension is forced before the check below, so the overwrite question is about the file
  // that will really be written.
  name = ui::ForceExtension("CNF", name);
  uint32_t size = 0;
  // A size that can be read means the file exists. A save that is not interactive overwrites
  // without asking.
  if (interactive && ui::GetFileSize(toolkit_, name, &size) == 0 &&
      !ui::AskYesNo(toolkit_, kOverwriteQuestion)) {
    return false;
  }
  const bool last = ui::NamePart(name) == cnf::kLastConfigurationName;
  const std::vector<std::string> lines = cnf::ConfigurationLines(CurrentRecord(), last);
  const std::string previous = configName_;
  configName_ = name;
  const uint16_t error = formats::WriteTextFile(toolkit_, ui::WriteMode::kCreate, name, lines);
  if (error != 0) {
    ui::ShowFileError(toolkit_, error);
    // A failed write must not leave its name as the next proposal.
    configName_ = previous;
    return false;
  }
  return true;
}

// A file given by name wins over the request to ask; with neither, nothing is loaded. Both loads
// are non-interactive, so the modem is not reset.
void ConfigModule::LoadConfiguration() {
  if (state_.configFileGiven) {
    LoadConfigurationFile(state_.configFileName.view(), false);
  } else if (state_.askConfiguration) {
    LoadConfigurationFile("", false);
  }
}

void ConfigModule::SaveConfiguration() {
  const std::string name =
      std::string(state_.programDirectory.view()) + cnf::kLastConfigurationName;
  // This save goes to the fixed name in the program directory, and the user's own configuration
  // name is put back afterwards, so the next proposal does not change.
  const std::string remembered = configName_;
  SaveConfigurationFile(name, false);
  configName_ = remembered;
}

}  // namespace config
