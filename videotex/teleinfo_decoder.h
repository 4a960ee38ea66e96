// The TeleInfo and Mixte decoder: the page bytes of every mode but VideoTex (the status row
// excepted), which DispatchByte hands here.
//
// Not built yet: both calls drop what they are given, so that a TeleInfo or Mixte page leaves the
// screen as it was. The keyboard and TeleInfo work fills them in place.
#pragma once

#include <cstdint>
#include <string_view>

#include "videotex/terminal.h"

namespace videotex {

// One page byte in Mixte, TeleInfo40 or TeleInfo80.
void DecodeTeleInfo(Terminal& t, uint8_t b);
// ESC [ ... m in Mixte and TeleInfo80: the held parameter bytes (after '[').
void TeleInfoAttribute(Terminal& t, std::string_view parameters);

}  // namespace videotex
