// The pure rules of installing and removing the suite: the edited CONFIG.SYS, the start-up batch
// files, the names a user may type for the installation directory, and which files of an
// installed directory are the suite's own.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace install {

// CONFIG.SYS files above this size are left with their STACKS lines.
inline constexpr size_t kConfigSysEditLimit = 5120;
inline constexpr uint8_t kEndOfFile = 0x1A;

// The new CONFIG.SYS from the old one (none when the file does not exist): STACKS directives go
// (in a file up to kConfigSysEditLimit bytes) and "STACKS=0,0" ends the file on a line of its
// own, before the end-of-file character when the file had one.
std::string EditedConfigSys(const std::optional<std::string>& old);
// Whether the line is a STACKS directive: its first word STACKS (any case), then blanks, "=" or
// the line's end.
bool IsStacksDirective(std::string_view line);

// The answers of the three start questions.
struct StartAnswers {
  char mousePort = 0;  // '1'..'4', or 0 for none
  bool modem9600 = true;
  bool lastConfiguration = false;
};
// The emulator's options as the batch files write them, without blanks: "/G1/R-/DC".
std::string BatchOptions(const StartAnswers& answers);
// <d>:\QUIL.BAT for an installation into `directory`.
std::string QuilBatBytes(std::string_view directory, const StartAnswers& answers);
// B:AUTOEXEC.BAT of a floppy installation.
std::string AutoexecBatBytes(const StartAnswers& answers);

// Whether a typed directory stays inside the drive: 8.3 names separated by "\", with no drive,
// no leading or trailing "\", no "." or "..".
bool ValidInstallDirectory(std::string_view name);

// The programs copied first, in this order; an Esc while one of them is copied abandons the
// installation.
inline constexpr std::array<std::string_view, 6> kPrograms = {
    "INSTALL.EXE", "NOVALUNE.EXE", "GASTRIM.EXE", "IMPRIME.EXE", "DORFALIN.EXE", "QUILMAR.EXE"};
static_assert(kPrograms.size() == 6);

// Whether an uninstallation deletes the file without asking: the programs, the help files and
// the files the suite reads its settings and tables from (.CNF, .PRX, .MDM). Everything else in
// the directory (the log, captures, reports, macros, directories of addresses, texts) is the
// user's and goes only when the user agrees.
bool IsSuiteOwnFile(std::string_view name);

}  // namespace install
