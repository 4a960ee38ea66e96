// libFuzzer target: any file bytes through the configuration reader as QUILMAR reads a CNF (idle
// or connected, with a serial mouse or without, one to three printer ports). What is read must be a
// record the checks leave as it is (every value in its range, the prefix digits, the capture names
// whole names), and the file written from it must read back, over the defaults, as the same record
// whenever the file section's names can carry their values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/cnf/cnf_file.h"
#include "formats/text/keyed_lines.h"

namespace {

namespace cnf = formats::cnf;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "CNF: %s\n", what);
  std::abort();
}

bool SameRecord(const cnf::ConfigRecord& a, const cnf::ConfigRecord& b) {
  for (size_t i = 0; i < a.ports.size(); ++i) {
    if (a.ports[i].base != b.ports[i].base || a.ports[i].irq != b.ports[i].irq) return false;
  }
  return a.values == b.values && a.prefix == b.prefix && a.files == b.files;
}

// What a finding shows of a record, to see where two differ.
void Tell(const cnf::ConfigRecord& r, const char* what) {
  std::fprintf(stderr, "%s:", what);
  for (uint8_t v : r.values) std::fprintf(stderr, " %u", unsigned(v));
  for (const cnf::PortLine& p : r.ports) std::fprintf(stderr, " %04X:%u", p.base, p.irq);
  std::fprintf(stderr, " [%s]", r.prefix.c_str());
  for (const std::string& f : r.files) {
    std::fprintf(stderr, " [");
    for (char c : f)
      std::fprintf(stderr, uint8_t(c) > ' ' && uint8_t(c) < 127 ? "%c" : "\\x%02X", uint8_t(c));
    std::fprintf(stderr, "]");
  }
  std::fprintf(stderr, "\n");
}

std::string FileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void CheckRecord(const cnf::ConfigRecord& record, const cnf::ReadContext& context) {
  cnf::ConfigRecord checked = record;
  cnf::Validate(&checked, context.parallelPorts, context.keepModemSettings);
  Require(SameRecord(checked, record), "a value the checks would still change");
  Require(record.prefix.size() <= 3, "a prefix longer than three digits");
  for (char c : record.prefix) Require(c >= '0' && c <= '9', "a prefix holding a non-digit");
  Require(record.files[cnf::kAddressExtension].size() == 3, "an address extension not of three");
  for (size_t at = 0; at < record.files.size(); ++at) {
    for (char c : record.files[at]) {
      Require(c != ' ' || at == cnf::kAddressExtension, "a blank kept in a name");
      Require(c != '@' && c != '\r' && c != '\n', "a name holding its line's end");
    }
  }
}

// Whether the file section can carry the record's names: a name holding a key's word makes its
// line a keyed line on the next read, as it would in any file written by hand.
bool NamesCarried(const cnf::ConfigRecord& record) {
  for (const std::string& name : record.files) {
    const std::string upper = formats::UpperCaseLine(name);
    for (const cnf::Setting& s : cnf::kSettings) {
      if (upper.find(s.key) != std::string::npos) return false;
    }
    for (std::string_view key : cnf::kPortKeys) {
      if (upper.find(key) != std::string::npos) return false;
    }
    if (name.size() > cnf::kMaxFileText) return false;
  }
  return true;
}

void ReadAndWriteBack(std::string_view bytes, const cnf::ReadContext& context) {
  cnf::ConfigRecord record = cnf::ConfigRecord::Defaults();
  cnf::ReadConfiguration(bytes, context, &record);
  CheckRecord(record, context);
  if (!NamesCarried(record)) return;

  for (bool last : {false, true}) {
    const std::vector<std::string> lines = cnf::ConfigurationLines(record, last);
    for (const std::string& line : lines) {
      Require(line.size() <= cnf::kMaxLineLength, "a line written longer than a line read");
    }
    cnf::ConfigRecord again = cnf::ConfigRecord::Defaults();
    // Connected, the modem, its port and the terminal mode are the line's and are not read.
    for (size_t i : {cnf::kModem, cnf::kCom, cnf::kModTrm}) {
      if (context.connected) again.values[i] = record.values[i];
    }
    const cnf::ReadResult read = cnf::ReadConfiguration(FileText(lines), context, &again);
    Require(read.keyed, "a file written without keys");
    if (last) {
      // A pattern with its directory names the folder to choose from and stays; the bare ones
      // give way to the files LASTCONF.CNF falls back on.
      for (size_t at : {cnf::kPriceFile, cnf::kModemFile}) {
        const std::string& name = again.files[at];
        Require(!name.empty() && name != "*" && name != "*.PRX" && name != "*.MDM",
                "LASTCONF.CNF naming no price or modem file");
      }
      continue;
    }
    if (!SameRecord(record, again)) {
      Tell(record, "read");
      Tell(again, "read back");
      Require(false, "the written file reads back as another record");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The settings the first byte picks, so that every context meets every file.
  const uint8_t pick = size > 0 ? data[0] : 0;
  cnf::ReadContext quilmar;
  quilmar.connected = (pick & 1) != 0;
  quilmar.parallelPorts = 1 + (pick >> 1) % 3;
  quilmar.mouseReservedPort = (pick & 8) != 0 ? (pick >> 4) % 4 : -1;
  ReadAndWriteBack(bytes, quilmar);

  return 0;
}
