// INIT.CNF: the first configuration INSTALL leaves for QUILMAR, read and written by the suite's
// configuration library with INSTALL's own values and comments.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cnf/config_record.h"

namespace ui {
struct Toolkit;
}

namespace install {

inline constexpr char kInitCnfName[] = "INIT.CNF";

// Where INIT.CNF lies for a CNFPATH value (empty: the current directory).
std::string InitCnfPath(std::string_view cnfPath);

// An interrupt text of the port table: "A" or a number of the fixed set.
struct PortAnswer {
  uint16_t base = 0;
  std::string irq = "A";
};

// INSTALL's own defaults of the settings it asks (no modem, an alarm of 2 seconds), and no file
// names 10 to 17.
formats::cnf::ConfigRecord InstallDefaults();

// The record written from INSTALL's answers: the asked settings of `answers` (stored forms as
// the file holds them, _TEMPO in seconds), the file names 10 to 17 of `answers`, and INSTALL's
// fixed values for everything it does not ask.
formats::cnf::ConfigRecord InitRecord(const formats::cnf::ConfigRecord& answers,
                                      const std::array<PortAnswer, 4>& ports);

// The lines of INIT.CNF for a record made by InitRecord.
std::vector<std::string> InitCnfLines(const formats::cnf::ConfigRecord& record);

// Writes INIT.CNF through the safe save; the DOS error, 0 when written.
uint16_t WriteInitCnf(ui::Toolkit& tk, std::string_view path,
                      const formats::cnf::ConfigRecord& record);

// File names are kept to this many characters, as the dialog's fields hold them.
inline constexpr size_t kMaxNameLength = 25;

// INSTALL's own checks of what it read: _TEMPO to the even second at or below (2 above 8), a
// one-minute disconnection off, a width other than 40 or 80 columns 40, a modem type outside a
// Minitel, then every other value outside INSTALL's range back to INSTALL's default.
void CheckInstallValues(formats::cnf::ConfigRecord* record);

// Takes from a file's text (its Ctrl-Z left out) the numbers of the settings INSTALL asks and the
// names 10 to 17, then checks them; what the text does not give stays as it is in `record`.
void TakeWrittenValues(std::string_view text, formats::cnf::ConfigRecord* record);

// Reads INIT.CNF over the defaults; false (and the defaults) when it cannot be read.
bool ReadInitCnf(ui::Toolkit& tk, std::string_view path, formats::cnf::ConfigRecord* record);

}  // namespace install
