// The demonstration directory: a few invented subscribers, searched by name and town in the
// manner of the electronic directory, and the answer pages in the layout its users' programs
// read (0-based cells of the screen, row r being Minitel row r):
//   a heading on row 2 from column 4, a digit first: the département and the town;
//   entries numbered 1, 2, ... at column 2 of rows 4, 8, 12 and 16; on that row the name in
//   columns 4..24 and the telephone number in 25..39; the street on the next row from column 4;
//   the postcode and town on the row after it, ended by a rule of "─" (sent as '`').
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct Subscriber {
  std::string_view name;    // upper case, as the directory prints names
  std::string_view number;  // at most 15 characters
  std::string_view street;  // UTF-8, at most 35 characters
  std::string_view postcode;
  std::string_view town;  // upper case
  std::string_view departement;
};

std::span<const Subscriber> Subscribers();

// The subscribers whose name and town begin with what was typed, letters compared without case
// or accent; both must be given.
std::vector<const Subscriber*> Search(std::string_view name, std::string_view town);

inline constexpr int kEntriesPerPage = 4;

// How many answer pages a number of answers takes.
constexpr int AnswerPageCount(size_t answers) {
  return int((answers + kEntriesPerPage - 1) / kEntriesPerPage);
}

// The bytes of answer page `page` (0-based) drawn over the frame page: heading, entries and the
// page number.
std::string AnswerPage(std::string_view frame, const std::vector<const Subscriber*>& answers,
                       int page);

}  // namespace demo
