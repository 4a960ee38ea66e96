// The BIOS services as the programs call them: each function loads the registers and issues the
// software interrupt through the vector table, so a program that hooks a vector sees the call.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace pc {
class Machine;
}

namespace pc::bios {

// --- INT 10h, video -------------------------------------------------------------------------
void SetVideoMode(Machine& m, uint8_t mode);                   // AH=00h (bit 7 set: keep memory)
uint8_t GetVideoMode(Machine& m, uint8_t* columns = nullptr);  // AH=0Fh
void SetCursorShape(Machine& m, uint8_t start, uint8_t end);   // AH=01h
void SetCursorPosition(Machine& m, uint8_t row, uint8_t column,
                       uint8_t page = 0);  // AH=02h, 0-based
struct CursorInfo {
  uint8_t row, column, start, end;
};
CursorInfo GetCursor(Machine& m, uint8_t page = 0);  // AH=03h
void SetActivePage(Machine& m, uint8_t page);        // AH=05h
// AH=06h / 07h: scroll the window (0-based corners) by lines (0 blanks it) with the fill attribute.
void ScrollUp(Machine& m, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
              uint8_t bottom, uint8_t right);
void ScrollDown(Machine& m, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                uint8_t bottom, uint8_t right);
// AH=08h: character (low byte) and attribute (high byte) at the cursor.
uint16_t ReadCell(Machine& m, uint8_t page = 0);
// AH=09h: character and attribute at the cursor, count times, cursor not moved.
void WriteCell(Machine& m, uint8_t character, uint8_t attribute, uint16_t count = 1,
               uint8_t page = 0);
// AH=0Ah: character only, attribute kept.
void WriteChar(Machine& m, uint8_t character, uint16_t count = 1, uint8_t page = 0);
// AH=0Eh: teletype output (BEL, BS, CR, LF interpreted; scrolls at the bottom).
void Teletype(Machine& m, uint8_t character, uint8_t colour = 7);
// AX=1003h: attribute bit 7 is blink (true) or bright background.
void SetBlink(Machine& m, bool blink);

// --- INT 16h, keyboard ----------------------------------------------------------------------
uint16_t ReadKey(Machine& m);  // AH=00h: waits; AH = scan code, AL = character
bool KeyAvailable(Machine& m, uint16_t* key = nullptr);  // AH=01h: does not remove it
uint8_t ShiftFlags(Machine& m);                          // AH=02h

// --- Machine --------------------------------------------------------------------------------
uint16_t Equipment(Machine& m);         // INT 11h
uint16_t MemorySizeKb(Machine& m);      // INT 12h
uint16_t ExtendedMemoryKb(Machine& m);  // INT 15h AH=88h
// INT 15h AH=C0h: the system configuration table (ES:BX), null with carry on a PC or XT.
FarPtr SystemConfiguration(Machine& m);
uint8_t ModelByte(const Machine& m);  // F000:FFFE

// --- INT 17h, printer (port 0..2): status bits 01h time-out, 08h I/O error, 10h selected,
// 20h out of paper, 40h acknowledge, 80h not busy -------------------------------------------------
uint8_t PrintByte(Machine& m, uint8_t port, uint8_t byte);
uint8_t PrinterInit(Machine& m, uint8_t port);
uint8_t PrinterStatus(Machine& m, uint8_t port);

// --- INT 1Ah, time of day ------------------------------------------------------------------------
uint32_t GetTicks(Machine& m, bool* midnight = nullptr);  // AH=00h (reading clears the flag)
void SetTicks(Machine& m, uint32_t ticks);                // AH=01h

// --- Speaker (PIT channel 2 and port 61h), as the run-time library's Sound and NoSound do ------
void Sound(Machine& m, uint16_t hertz);
void NoSound(Machine& m);

}  // namespace pc::bios
