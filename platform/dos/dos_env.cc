// The DOS environment: the host's environment as DOS programs see it (names upper case, values
// in CP437), with COMSPEC present; and what a child started through EXEC receives.
#include "platform/dos/dos_internal.h"
#include "platform/host/cp437.h"
#include "platform/host/process.h"

namespace pc {
namespace {

std::string_view NameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

}  // namespace

void Dos::Impl::LoadHostEnvironment() {
  environment.clear();
  for (const std::string& entry : host::ProcessEnvironment()) {
    const std::string_view text = entry;
    const size_t equals = text.find('=');
    if (equals == 0 || equals == std::string_view::npos) continue;
    // DOS's SET stores names in upper case; the first of two host names that differ only by
    // case wins, as a DOS program could reach only one of them.
    const std::string name = dos::UpperCase(Utf8ToCp437(text.substr(0, equals)));
    bool seen = false;
    for (const auto& existing : environment) seen = seen || NameOf(existing.dos) == name;
    if (seen) continue;
    std::string value = Utf8ToCp437(text.substr(equals + 1));
    if (name == "PATH") value = DosSearchPath(text.substr(equals + 1));
    environment.push_back({name + "=" + value, std::string(text)});
  }
  bool hasComspec = false;
  for (const auto& existing : environment)
    hasComspec = hasComspec || NameOf(existing.dos) == "COMSPEC";
  if (!hasComspec) {
    const char letter = static_cast<char>('A' + (HasDrive(2) ? 2 : currentDrive));
    environment.push_back({std::string("COMSPEC=") + letter + ":\\COMMAND.COM", ""});
  }
  RebuildEnvironmentView();
}

// DOS programs search the host's PATH directories that lie inside a mapped drive, by their DOS
// paths; the others cannot be reached from DOS. A child still receives the host's own PATH, as
// the entry keeps the host's text.
std::string Dos::Impl::DosSearchPath(std::string_view hostPath) const {
  std::string out;
  while (!hostPath.empty()) {
    const size_t colon = hostPath.find(':');
    const std::string_view directory = hostPath.substr(0, colon);
    hostPath = colon == std::string_view::npos ? std::string_view{} : hostPath.substr(colon + 1);
    if (directory.empty()) continue;
    const std::string dosPath = DosPathOfHost(directory);
    if (dosPath.empty()) continue;
    if (!out.empty()) out += ';';
    out += dosPath;
  }
  return out;
}

void Dos::Impl::RebuildEnvironmentView() {
  environmentView.clear();
  for (const auto& entry : environment) environmentView.push_back(entry.dos);
}

std::vector<std::string> Dos::Impl::ChildEnvironment() const {
  std::vector<std::string> out;
  for (const auto& entry : environment) {
    // Unchanged variables go back exactly as the host gave them (their names' case and bytes
    // CP437 lacks included); those a program set go as UTF-8.
    out.push_back(entry.host.empty() ? Cp437StringToUtf8(entry.dos) : entry.host);
  }
  return out;
}

const std::vector<std::string>& Dos::Environment() const {
  return impl_->environmentView;
}

std::string Dos::GetEnv(std::string_view name) const {
  for (const auto& entry : impl_->environment) {
    if (NameOf(entry.dos) == name) return entry.dos.substr(name.size() + 1);
  }
  return {};
}

void Dos::SetEnv(std::string_view name, std::string_view value) {
  const std::string upper = dos::UpperCase(name);
  if (upper.empty() || upper.find('=') != std::string::npos) return;
  auto& environment = impl_->environment;
  for (auto it = environment.begin(); it != environment.end(); ++it) {
    if (NameOf(it->dos) != upper) continue;
    if (value.empty()) {
      environment.erase(it);
    } else {
      *it = {upper + "=" + std::string(value), ""};
    }
    impl_->RebuildEnvironmentView();
    return;
  }
  // As with SET, an empty value removes the variable, so there is nothing to add.
  if (!value.empty()) environment.push_back({upper + "=" + std::string(value), ""});
  impl_->RebuildEnvironmentView();
}

}  // namespace pc
