// The directory editor's operations on the entries, apart from the window: moving the selection
// and the view, carrying an entry along in move mode, inserting, removing, cleaning, sorting,
// and the printed listing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/anr/directory_file.h"

namespace directory {

inline constexpr int kShownEntries = 16;
inline constexpr int kLastFirstShown = 25;
inline constexpr int kPageStep = 15;

// The selected entry and the first one shown, both 1-based.
struct View {
  int selected = 1;
  int first = 1;
  friend bool operator==(const View&, const View&) = default;
};

enum class Move : uint8_t { kUp, kDown, kPgUp, kPgDn, kHome, kEnd };

// Where a key takes the selection and the view; the view always shows the selection.
View MoveView(View view, Move move);
// The same in move mode: the selected entry goes along, swapped with each neighbour it passes.
View CarryEntry(formats::anr::Directory& entries, View view, Move move);
// A click on an entry: that one selected, the view following it; in move mode carried there.
View SelectEntry(View view, int selected);
View CarryEntryTo(formats::anr::Directory& entries, View view, int selected);

// Ins: the entries from `at` to 39 move down and `at` is emptied; false (nothing done) when
// entry 40 is in use.
bool InsertEntry(formats::anr::Directory& entries, int at);
// Del: the following entries move up, entry 40 becomes empty.
void DeleteEntry(formats::anr::Directory& entries, int at);
// Empty entries removed from among the others, then any entry equal to an earlier one.
void CleanEntries(formats::anr::Directory& entries);
// The entries up to the last one in use, by name in byte order (an empty name first).
void SortEntries(formats::anr::Directory& entries);
// The last entry in use (1-based), or 0.
int LastUsedEntry(const formats::anr::Directory& entries);
// The listing as it goes to the printer, in code page 437.
std::string PrintedListing(const formats::anr::Directory& entries);

// Calling an entry: whether its configuration is loaded first. Its name with the CNF extension is
// compared with the remembered configuration name as it is, with the configuration directory in
// front and as the bare field; a configuration changed since its load is loaded again. An entry
// without a configuration calls with the one in use.
bool EntryConfigurationToLoad(const formats::anr::DirectoryEntry& entry,
                              std::string_view remembered, std::string_view configDirectory,
                              bool configChanged);
// What the modem dials for an entry: its prefix, then its number.
std::string DialledNumber(const formats::anr::DirectoryEntry& entry);

}  // namespace directory
