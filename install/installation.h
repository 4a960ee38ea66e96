// The installation sub-menu: installing the suite into a new directory of a hard disk, and
// removing such an installation.
#pragma once

#include <cstdint>
#include <string>

#include "install/install_rules.h"

namespace ui {
struct Toolkit;
}

namespace install {

// The three start questions, asked in the work area from its current line; false on Esc.
bool AskStartQuestions(ui::Toolkit& tk, StartAnswers* answers);

// The sub-menu of item 4. sourceDirectory: the full DOS path the files are copied from.
void RunInstallationMenu(ui::Toolkit& tk, const std::string& sourceDirectory);

void InstallOnHardDisk(ui::Toolkit& tk, const std::string& sourceDirectory);
void UninstallFromHardDisk(ui::Toolkit& tk);

}  // namespace install
