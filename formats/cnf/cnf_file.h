// Configuration files: the text written from a record, and a text read into one. Reading finds
// each line's key anywhere in the upper-cased line (the first of the table's order, so _COM is
// taken before COM1 and _NIVSON before _SON), falls back on the older layout of one value per line
// when no line holds a key, checks every value, then reads the names of the file section.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cnf/config_record.h"

namespace formats::cnf {

inline constexpr char kHeader[] = ">>> Fichier de configuration pour QUILMAR <<<";
inline constexpr char kLastConfigurationName[] = "LASTCONF.CNF";
inline constexpr char kLastPriceName[] = "LASTPRIX.PRX";
inline constexpr char kGenericModemName[] = "GENERIC.MDM";
inline constexpr size_t kMaxLineLength = 254;

// What another program of the suite writes in its own way: a few settings' comments, and the
// interrupt line that asks for detection written as the letter "A".
struct CommentOverride {
  SettingIndex setting;
  std::string_view comment;  // CP437, from its ";"
};
struct LineVariant {
  std::span<const CommentOverride> comments;
  bool detectIrqAsLetter = false;
};

// The lines of the file (without their CR LF and the final Ctrl-Z). `lastConfiguration`: the file
// is LASTCONF.CNF, whose price and modem lines never stay empty or a pattern.
std::vector<std::string> ConfigurationLines(const ConfigRecord& record, bool lastConfiguration,
                                            const LineVariant& variant = {});

// What a read needs to know of the program around it.
struct ReadContext {
  bool connected = false;                     // _MODEM, _COM and _MODTRM are then left as they are
  int parallelPorts = 3;                      // as the BIOS counts them
  int mouseReservedPort = -1;                 // 0..3: the port of a serial mouse, never redefined
  std::array<std::string, 12> directories{};  // each file entry's default directory
  // The set-up program keeps what needs a modem as read even without one: the user may add the
  // modem later, and the settings are asked again anyway.
  bool keepModemSettings = false;
};

struct ReadResult {
  bool keyed = false;                  // at least one line held a key
  std::array<bool, 4> portsDefined{};  // port lines read (the mouse's port left out)
};

// Reads `text` (the file's bytes, its trailing Ctrl-Z bytes left out) over `record`: what the
// text does not mention keeps its value in the record.
ReadResult ReadConfiguration(std::string_view text, const ReadContext& context,
                             ConfigRecord* record);

// The checks made after either layout, in their order: values out of range go back to their
// defaults, settings that need a modem are turned off without one, the printer port is kept
// among those present.
void Validate(ConfigRecord* record, int parallelPorts, bool keepModemSettings = false);

// What a file says before any check, for a program that checks by its own rules: each setting's
// first number after its key (or at its line's start in the older layout), none when the file
// does not give it; the port lines and the prefix are not taken. And the file section's texts up
// to their at sign, blanks left out, upper-cased, cut at `maxText` characters.
struct WrittenValues {
  bool keyed = false;
  std::array<bool, kSettings.size()> given{};
  std::array<uint8_t, kSettings.size()> numbers{};
  std::array<bool, kFileEntries.size()> named{};
  std::array<std::string, kFileEntries.size()> files{};
};
WrittenValues ReadWrittenValues(std::string_view text, size_t maxText);

// The lines cut at CR or LF (a run of them separates two lines), each at most 254 characters.
std::vector<std::string> CutLines(std::string_view text);

}  // namespace formats::cnf
