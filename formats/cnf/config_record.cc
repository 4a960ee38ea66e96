/*
 * Builds the starting configuration from the header's tables and names the capture files, the same
 * naming serving both the defaults and a capture directory given by a caller.
 */
#include "formats/cnf/config_record.h"

namespace formats::cnf {

ConfigRecord ConfigRecord::Defaults() {
  ConfigRecord r;
  for (size_t i = 0; i < kSettings.size(); ++i) r.values[i] = kSettings[i].defaultValue;
  for (size_t i = 0; i < r.ports.size(); ++i)
    r.ports[i] = {kStandardPortBase[i], kStandardPortIrq[i]};
  // The price, modem and program names stay empty, as does the prefix.
  r.files[kAddressExtension] = kDefaultAddressExtension;
  r.files[kMacroFile] = "*.MAC";
  r.files[kDirectoryFile] = "*.ANR";
  // Relies on the six capture entries being consecutive in FileIndex.
  for (size_t at = kAsciiCapture; at <= kContinuousAddresses; ++at) {
    r.files[at] = DefaultCaptureName(FileIndex(at), "", kDefaultAddressExtension);
  }
  return r;
}

std::string DefaultCaptureName(FileIndex entry, std::string_view directory,
                               std::string_view addressExtension) {
  // The directory is prefixed unchanged, so it must bring its own trailing separator.
  std::string name(directory);
  std::string extension(addressExtension);
  while (!extension.empty() && extension.back() == ' ') extension.pop_back();
  switch (entry) {
    case kAsciiCapture:
      return name + "SCREEN.ASC";
    case kVideotexCapture:
      return name + "SCREEN.VTX";
    case kAddressCapture:
      return name + "ADRESS." + extension;
    case kContinuousAscii:
      return name + "CONTINU.ASC";
    case kContinuousVideotex:
      return name + "CONTINU.VTX";
    case kContinuousAddresses:
      return name + "CONTINU." + extension;
    default:
      return {};
  }
}

}  // namespace formats::cnf
