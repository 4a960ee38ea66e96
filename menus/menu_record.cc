/*
 * Converts places among the shown items into places in the record, both 1-based, and stars the
 * current option in a caller's copy.
 */
#include "menus/menu_record.h"

namespace menus {

int VisibleCount(const MenuRecord& record) {
  int n = 0;
  for (const MenuItem& item : record.items) n += item.visible ? 1 : 0;
  return n;
}

int RecordIndexOfVisible(const MenuRecord& record, int n) {
  int shown = 0;
  for (int i = 0; i < kMaxItems; ++i) {
    if (record.items[i].visible && ++shown == n) return i + 1;
  }
  return 0;
}

void MarkOption(MenuRecord& record, int first, int last, int index, int column) {
  for (int i = first; i <= last && i <= kMaxItems; ++i) {
    if (i < 1) continue;
    MenuItem& item = record.items[i - 1];
    // An unused item has length 0, so no column of it is written.
    if (column < 1 || column > item.text.length) continue;
    item.text.text[column - 1] = i == index ? '*' : ' ';
  }
}

}  // namespace menus
