// INSTALL's configuration dialog: the two summary pages of what INIT.CNF holds, and the dialog
// that reads the file, shows them and writes it.
#pragma once

#include <array>
#include <string>

#include "formats/cnf/config_record.h"
#include "install/config_screen.h"
#include "install/init_cnf.h"

namespace ui {
struct Toolkit;
}

namespace install {

// Page 1: the settings; page 2: the capture names. Six lines each.
std::array<std::string, 6> SummaryPage(const formats::cnf::ConfigRecord& record, int page);

// The 34-column red box on rows 13-15 with `message` centred; after 3 seconds the keys typed are
// dropped and the screen is put back.
void ShowMessageBox(ui::Toolkit& tk, std::string_view message);

// Reads INIT.CNF from `path`, shows the summary and writes the file on key 2; Esc leaves without
// writing; key 1 asks the questions. `ports` are the address and interrupt tables written with
// it, which the port questions change.
void RunConfigDialog(ui::Toolkit& tk, std::string_view path, PortTable& ports);

}  // namespace install
