/*
 * Works out the editor's changes on plain values: a view goes in and the moved one comes back,
 * while entries are changed in place. Carrying an entry first asks the plain selection functions
 * where it ends up, then swaps it along to that place. Positions are 1-based, and At turns them
 * into indexes without a check of its own, so callers keep them within 1 to kCount.
 */
#include "directory/directory_editing.h"

#include <algorithm>
#include <utility>

#include "ui/file_names.h"

namespace directory {

namespace {

constexpr int kCount = int(formats::anr::kEntryCount);

std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A field as the entry holds it: an empty one is spaces to the field's whole length.
std::string Held(const std::string& text, size_t length) {
  return text.empty() ? std::string(length, ' ') : text;
}

formats::anr::DirectoryEntry& At(formats::anr::Directory& entries, int n) {
  return entries[size_t(n - 1)];
}

}  // namespace

namespace {

View Following(View view) {
  // A selection above the view becomes its first row; one below pulls the view down just far
  // enough to be the last of the sixteen rows. Selected 17 with first 1 gives first 2.
  if (view.selected < view.first) view.first = view.selected;
  while (view.selected >= view.first + kShownEntries) ++view.first;
  return view;
}

View Carried(formats::anr::Directory& entries, View view, View next) {
  // Neighbour swaps instead of one exchange, so the entries passed keep their order: A carried
  // from 1 to 3 in A B C gives B C A. At most one of the two loops runs.
  for (int n = view.selected; n < next.selected; ++n) std::swap(At(entries, n), At(entries, n + 1));
  for (int n = view.selected; n > next.selected; --n) std::swap(At(entries, n), At(entries, n - 1));
  return next;
}

}  // namespace

View MoveView(View view, Move move) {
  switch (move) {
    case Move::kUp:
      view.selected = std::max(1, view.selected - 1);
      break;
    case Move::kDown:
      view.selected = std::min(kCount, view.selected + 1);
      break;
    case Move::kPgUp:
      // Compared before subtracting, so neither value drops below 1. A step of 15 in a window of
      // 16 rows keeps one row in sight: 30/20 becomes 15/5.
      view.selected = view.selected <= kPageStep ? 1 : view.selected - kPageStep;
      view.first = view.first <= kPageStep ? 1 : view.first - kPageStep;
      break;
    case Move::kPgDn:
      view.selected = view.selected > kCount - kPageStep ? kCount : view.selected + kPageStep;
      // The view stops at 25, where entries 25 to 40 fill the window.
      view.first =
          view.first > kLastFirstShown - kPageStep ? kLastFirstShown : view.first + kPageStep;
      break;
    case Move::kHome:
      view.selected = 1;
      break;
    case Move::kEnd:
      view.selected = kCount;
      break;
  }
  return Following(view);
}

View CarryEntry(formats::anr::Directory& entries, View view, Move move) {
  return Carried(entries, view, MoveView(view, move));
}

View SelectEntry(View view, int selected) {
  view.selected = std::clamp(selected, 1, kCount);
  return Following(view);
}

View CarryEntryTo(formats::anr::Directory& entries, View view, int selected) {
  return Carried(entries, view, SelectEntry(view, selected));
}

bool InsertEntry(formats::anr::Directory& entries, int at) {
  if (!entries.back().Empty()) return false;
  // Runs from the end so that an entry is copied down before its own place is overwritten.
  for (int n = kCount; n > at; --n) At(entries, n) = At(entries, n - 1);
  At(entries, at) = {};
  return true;
}

void DeleteEntry(formats::anr::Directory& entries, int at) {
  for (int n = at; n < kCount; ++n) At(entries, n) = At(entries, n + 1);
  entries.back() = {};
}

void CleanEntries(formats::anr::Directory& entries) {
  for (int p = 1; p < kCount; ++p) {
    // The number of tries is limited because a deletion brings in an empty entry at the end: with
    // nothing but empty entries after p, place p would never fill.
    for (int tries = kCount - p; tries > 0 && At(entries, p).Empty(); --tries) {
      DeleteEntry(entries, p);
    }
  }
  for (int p = 1; p < kCount; ++p) {
    int q = p + 1;
    // After a deletion q stays, since the next entry has moved into its place. The count ends the
    // loop when p is itself empty and the entries moving up go on being equal to it.
    for (int comparisons = kCount - p; comparisons > 0; --comparisons) {
      if (At(entries, q) == At(entries, p)) {
        DeleteEntry(entries, q);
      } else if (++q > kCount) {
        break;
      }
    }
  }
}

int LastUsedEntry(const formats::anr::Directory& entries) {
  for (int n = kCount; n >= 1; --n) {
    if (!entries[size_t(n - 1)].Empty()) return n;
  }
  return 0;
}

void SortEntries(formats::anr::Directory& entries) {
  const int last = std::max(1, LastUsedEntry(entries));
  auto key = [](const formats::anr::DirectoryEntry& e) {
    // Names are compared with their trailing spaces, so an empty name ranks as one made of spaces.
    return Padded(e.name, formats::anr::kNameLength);
  };
  for (int i = 1; i <= last; ++i) {
    for (int j = i + 1; j <= last; ++j) {
      if (key(At(entries, j)) < key(At(entries, i))) std::swap(At(entries, i), At(entries, j));
    }
  }
}

std::string PrintedListing(const formats::anr::Directory& entries) {
  // CP437: \262 ▓, \202 é.
  const std::string bar = " \262 ";
  std::string text = " Nom  \262 Pr\202fixe  \262 Num\202ro   \262    Code   \262  Config.\n\r";
  text += std::string(50, '\262') + "\n\r";
  const int last = LastUsedEntry(entries);
  for (int n = 1; n <= last; ++n) {
    const formats::anr::DirectoryEntry& e = entries[size_t(n - 1)];
    using namespace formats::anr;
    // Padding only widens: a number of ten characters in its column of eight moves the rest of the
    // row two places right.
    text += Padded(Held(e.name, kNameLength), 5) + bar + Padded(Held(e.prefix, kPrefixLength), 8) +
            bar + Padded(Held(e.number, kNumberLength), 8) + bar +
            Padded(Held(e.service, kServiceLength), 9) + bar + Held(e.config, kConfigLength) +
            "\n\r";
  }
  return text + "\n\r";
}

bool EntryConfigurationToLoad(const formats::anr::DirectoryEntry& entry,
                              std::string_view remembered, std::string_view configDirectory,
                              bool configChanged) {
  // Tested before configChanged, so a changed configuration forces no load for an entry that names
  // none.
  if (entry.config.empty()) return false;
  if (configChanged) return true;
  const std::string named = ui::ForceExtension("CNF", entry.config);
  const bool known = remembered == named || remembered == std::string(configDirectory) + named ||
                     remembered == entry.config;
  return !known;
}

std::string DialledNumber(const formats::anr::DirectoryEntry& entry) {
  return entry.prefix + entry.number;
}

}  // namespace directory
