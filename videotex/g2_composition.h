// The SS2 (G2) set of the Minitel as CP437: its symbols, and its accents, which wait for the
// letter they go on. A pure decision on the byte and the accent waiting.
#pragma once

#include <cstdint>

namespace videotex {

struct G2Result {
  bool accentStored = false;  // c was an accent: nothing is shown, the set stays SS2
  uint8_t accent = ' ';       // the accent waiting afterwards (blank when none)
  uint8_t code = 0;           // the CP437 code to show, when not accentStored
  bool clearsSize = false;    // a G2 symbol is always of normal size
};

// c follows SS2 with `accent` waiting (blank when none). With extraSymbols, '$', '&' and '>'
// are symbols too ('$', '#', '%'), as some terminals show them.
G2Result ComposeG2(uint8_t c, uint8_t accent, bool extraSymbols = false);

}  // namespace videotex
