// The screen side of the configuration dialog's questions: the 28 questions asked in the work
// area, the port questions and the list of modem-definition files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "formats/cnf/config_record.h"

namespace ui {
struct Toolkit;
}

namespace install {

// The address and interrupt tables that live as long as INSTALL.
struct PortTable {
  std::array<uint16_t, 4> bases{};
  std::array<std::string, 4> irqs{"A", "A", "A", "A"};
};

// Asks the questions in order into `record` and `ports`; false on Esc (what was answered before
// stays in `record`, the addresses already entered stay in `ports`).
bool AskQuestions(ui::Toolkit& tk, formats::cnf::ConfigRecord& record, PortTable& ports);

// The list of "*.MDM" files of the current directory; the name chosen, empty for no choice.
std::string ChooseModemFile(ui::Toolkit& tk);

}  // namespace install
