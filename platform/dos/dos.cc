// The DOS object: its drives, handles and environment at start, the command tail, the program's
// path, date and time.
#include "platform/dos/dos.h"

#include <ctime>

#include "platform/dos/dos_internal.h"
#include "platform/host/cp437.h"
#include "platform/machine.h"

namespace pc {

using dos_internal::kDriveCount;
using dos_internal::kHandleCount;

Dos::Impl::Impl(Machine& m) : machine(m) {
  const Settings& settings = machine.settings();
  for (int i = 0; i < kDriveCount; ++i) {
    if (settings.drives[i].empty()) continue;
    const std::string root = host::RealPath(settings.drives[i]);
    host::EntryStatus st;
    if (!root.empty() && host::StatusOf(root, &st) && st.IsDirectory()) drives[i].root = root;
    drives[i].writeProtected = settings.driveProtected[i];
    drives[i].freeBytes = settings.driveFreeBytes[i];
  }
  if (!HasDrive(2)) {
    for (int i = 0; i < kDriveCount; ++i) {
      if (HasDrive(i)) {
        currentDrive = static_cast<uint8_t>(i);
        break;
      }
    }
  }

  // A program started in a directory of a mapped drive begins there, as one started from the
  // DOS prompt begins in the prompt's directory. That is also how a child started through EXEC
  // finds the directory its parent was in.
  if (const std::string cwd = host::CurrentDirectory(); !cwd.empty()) EnterHostDirectory(cwd);

  // Handles 0-4: standard input, output and error on the console, AUX and PRN.
  constexpr std::array<dos::Device, dos_internal::kPredefinedHandles> kStandard = {
      dos::Device::kCon, dos::Device::kCon, dos::Device::kCon, dos::Device::kAux,
      dos::Device::kPrn};
  for (size_t i = 0; i < kStandard.size(); ++i) {
    handles[i].used = true;
    handles[i].device = kStandard[i];
  }

  const std::string exe = host::RealPath("/proc/self/exe");
  suiteDirectory = exe.empty() ? std::string() : host::DirectoryOf(exe);
  LoadHostEnvironment();
  programPath = settings.programPath;
  if (programPath.empty() && !exe.empty()) programPath = DosPathOfHost(exe);
  if (programPath.empty()) {
    std::string name = dos::NormaliseName(Utf8ToCp437(host::BaseNameOf(exe)));
    if (name.empty()) name = "PROGRAM.EXE";
    programPath = "C:\\" + name;
  }
  InstallInt21();
}

bool Dos::Impl::EnterHostDirectory(std::string_view hostPath) {
  dos_internal::Location location;
  const std::string dosPath = DosPathOfHost(hostPath);
  if (dosPath.empty() || Locate(dosPath, &location) != dos::kOk ||
      location.kind != dos_internal::EntryKind::kDirectory) {
    return false;
  }
  currentDrive = location.drive;
  std::vector<std::string> current = location.directory;
  if (!location.name.empty()) current.push_back(location.name);
  drives[location.drive].current = std::move(current);
  return true;
}

time_t Dos::Impl::LocalTimeNow() const {
  std::tm local = machine.LocalTime();
  local.tm_isdst = -1;
  return mktime(&local);
}

std::string Dos::Impl::TemporaryKey(std::string_view dosPath) {
  std::string key = dos::UpperCase(dosPath);
  for (char& c : key) {
    if (c == '/') c = '\\';
  }
  return key;
}

Dos::Dos(Machine& machine) : impl_(std::make_unique<Impl>(machine)) {}

Dos::~Dos() {
  // Files left open at the end are closed as DOS closes them at the program's exit.
  for (uint16_t handle = 0; handle < kHandleCount; ++handle) {
    if (impl_->handles[handle].used && impl_->handles[handle].fd >= 0) impl_->CloseHandle(handle);
  }
}

const std::string& Dos::CommandTail() const {
  return impl_->commandTail;
}

void Dos::SetCommandTail(std::string tail) {
  // DOS's PSP holds at most 126 bytes of tail before its CR.
  if (tail.size() > 126) tail.resize(126);
  impl_->commandTail = std::move(tail);
}

const std::string& Dos::ProgramPath() const {
  return impl_->programPath;
}

void Dos::SetProgramPath(std::string path) {
  impl_->programPath = std::move(path);
}

void Dos::SetSuiteDirectory(std::string hostDirectory) {
  impl_->suiteDirectory = host::RealPath(hostDirectory);
}

dos::Date Dos::GetDate() const {
  const std::tm local = impl_->machine.LocalTime();
  return {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
          static_cast<uint8_t>(local.tm_mday), static_cast<uint8_t>(local.tm_wday)};
}

dos::Time Dos::GetTime() const {
  const std::tm local = impl_->machine.LocalTime();
  const auto hundredths = static_cast<uint8_t>(impl_->machine.Now() / (10 * 1'000'000) % 100);
  return {static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
          static_cast<uint8_t>(local.tm_sec), hundredths};
}

}  // namespace pc
