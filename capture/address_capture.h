// The address capture's pure decisions: the entries of an answer page of the electronic
// directory read from the screen's character bytes at the cells where the directory draws them,
// and the records they make in each of the four address formats.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace capture {

// One numbered entry of an answer page, each field the bytes of its cells as read.
struct AddressEntry {
  std::string name;    // columns 4..24 of the numbered row
  std::string right;   // columns 25..39 of the same row (the telephone number)
  std::string second;  // columns 4..38 of the next row
  std::string third;   // the row after it from column 4 up to the first rule character
  friend bool operator==(const AddressEntry&, const AddressEntry&) = default;
};

struct AddressPage {
  std::string heading;  // 35 characters from column 4 of the heading row, or empty
  std::vector<AddressEntry> entries;
  friend bool operator==(const AddressPage&, const AddressPage&) = default;
};

// The address formats (_ADRFMT): fields on lines, after commas, run together, or quoted.
enum class AddressFormat : uint8_t { kLines = 1, kCommas = 2, kBlank = 3, kQuoted = 4 };

// A format from the settings; a value outside 1..4 is taken as fields on lines.
AddressFormat AddressFormatOf(uint8_t setting);

// Reads the heading and the entries numbered 1, 2, ... from `screen`: the character bytes of
// the 25 rows of `width` columns (0-based row r, column c at r * width + c; cells past its end
// read as blanks). Every read stays on the screen. No entry found means the page is not one of
// the directory's answers.
AddressPage ReadAddressPage(std::span<const uint8_t> screen, int width);

// The records of the entries, one per entry with a name, in the given format.
std::string AddressRecords(const AddressPage& page, AddressFormat format);

}  // namespace capture
