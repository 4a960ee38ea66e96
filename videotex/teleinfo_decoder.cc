// Not built yet: see the header.
#include "videotex/teleinfo_decoder.h"

namespace videotex {

void DecodeTeleInfo(Terminal& t, uint8_t b) {
  (void)t, (void)b;
}

void TeleInfoAttribute(Terminal& t, std::string_view parameters) {
  (void)t, (void)parameters;
}

}  // namespace videotex
