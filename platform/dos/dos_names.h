// DOS's rules for file names, as pure functions: which bytes a name may hold, how DOS upper-cases
// them, the 8.3 shape, the reserved device names, wildcard patterns in their 11-byte directory
// form, and the packed date and time of a directory entry. Every name is CP437 bytes.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

// The character devices that exist in every directory, with any extension.
enum class Device : uint8_t {
  kNone,
  kNul,
  kCon,
  kPrn,  // LPT1
  kAux,  // COM1
  kCom1,
  kCom2,
  kCom3,
  kCom4,
  kLpt1,
  kLpt2,
  kLpt3,
};

// True for a byte DOS accepts in a file name: letters, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~
// and the codes 80h to FEh.
bool IsNameChar(uint8_t c);

// DOS's upper-casing of file names under code page 437 (its country table): a-z, and the
// accented letters to their capitals, or to the plain letter where CP437 has no capital.
uint8_t UpperCaseChar(uint8_t c);
std::string UpperCase(std::string_view cp437);

// A path component as a program gives it, made the name DOS stores: upper case, the base cut to 8
// characters and the extension to 3, as DOS cuts them. Empty when the component is not a valid
// name (a bad byte, a wildcard, more than one dot, an empty base).
std::string NormaliseName(std::string_view component);

// The DOS name of a host directory entry (CP437, any case), when that entry already has the 8.3
// shape: 1 to 8 name bytes, and an optional dot followed by 1 to 3. Longer names are not cut
// here: a host name DOS would have to shorten is simply not visible.
std::optional<std::string> DosNameOfHostName(std::string_view cp437);

// The device a name stands for ("NUL", "con.txt", "LPT1.DAT"), whatever its extension.
Device DeviceOfName(std::string_view component);

// The 11-byte form of a name in a directory entry: base padded with blanks to 8, then the
// extension padded to 3 ("A.TXT" -> "A       TXT"). "." and ".." keep their dots.
std::string DirectoryForm(std::string_view dosName);

// A search pattern in the same 11-byte form: a '*' fills the rest of its part with '?', bytes
// after it in that part are ignored, parts are cut to 8 and 3, and the missing extension of
// "NAME" or "*" is blank, so that "*" finds only names without an extension while "*.*" finds
// every name. Empty when the pattern holds a byte no name or wildcard may hold.
std::string PatternForm(std::string_view pattern);

// True when the name's 11-byte form matches the pattern's: '?' matches any byte, blanks too.
bool MatchesPattern(std::string_view patternForm, std::string_view directoryForm);

// True when the component holds '*' or '?'.
bool HasWildcard(std::string_view component);

// DOS packs a directory entry's time as hours << 11 | minutes << 5 | seconds / 2 and its date
// as (year - 1980) << 9 | month << 5 | day. Dates outside 1980..2107 are clamped to that range.
uint16_t PackTime(const std::tm& local);
uint16_t PackDate(const std::tm& local);
// The local time a packed time and date stand for (tm_isdst = -1, for mktime).
std::tm UnpackDateTime(uint16_t time, uint16_t date);

}  // namespace pc::dos
