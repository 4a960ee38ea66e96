// The installation sub-menu: installing the suite into a new directory of a hard disk, and
// removing such an installation.
#pragma once

#include <cstdint>
#include <string>

#include "install/install_rules.h"
#include "install/menu_keys.h"
#include "install/start_quilmar.h"

namespace ui {
struct Toolkit;
}

namespace install {

// The three start questions, asked in the work area from its current line; false on Esc.
bool AskStartQuestions(ui::Toolkit& tk, StartAnswers* answers);

// The sub-menu of item 4; the files are copied from the active drive's current directory.
void RunInstallationMenu(ui::Toolkit& tk, Drives& drives, const StartVectors& vectors);

void InstallOnHardDisk(ui::Toolkit& tk, const std::string& sourceDirectory);
void UninstallFromHardDisk(ui::Toolkit& tk);
// Item 3 of the sub-menu: a system floppy made in B: by A:FORMAT.COM, then the suite copied
// onto it from A: with its AUTOEXEC.BAT.
void InstallOnFloppy(ui::Toolkit& tk, const std::string& sourceDirectory,
                     const StartVectors& vectors);

}  // namespace install
