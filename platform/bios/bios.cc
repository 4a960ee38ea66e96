/*
 * Turns typed calls into BIOS software interrupts: a register set is filled, issued through the
 * machine's vector, and results are read from the set that comes back. ModelByte, which reads
 * memory, and the speaker functions, which program the timer and port 61h, raise no interrupt.
 * Nothing is kept here between calls; what lasts is in the machine.
 */
#include "platform/bios/bios.h"

#include "platform/bios/bios_data.h"
#include "platform/devices/video.h"
#include "platform/machine.h"

namespace pc::bios {

namespace {

// Regs is passed by value, so a caller's own set stays unchanged and the handler's output is seen
// only through the return value. Setters simply drop it.
Regs Call(Machine& m, uint8_t vector, Regs regs) {
  m.Int(vector, regs);
  return regs;
}

Regs WithAh(uint8_t ah) {
  Regs r;
  r.SetAH(ah);
  return r;
}

}  // namespace

// --- INT 10h ---------------------------------------------------------------------------------

void SetVideoMode(Machine& m, uint8_t mode) {
  Regs r = WithAh(0x00);
  r.SetAL(mode);
  Call(m, 0x10, r);
}

uint8_t GetVideoMode(Machine& m, uint8_t* columns) {
  const Regs r = Call(m, 0x10, WithAh(0x0F));
  if (columns) *columns = r.AH();
  return r.AL();
}

void SetCursorShape(Machine& m, uint8_t start, uint8_t end) {
  Regs r = WithAh(0x01);
  r.SetCH(start);
  r.SetCL(end);
  Call(m, 0x10, r);
}

void SetCursorPosition(Machine& m, uint8_t row, uint8_t column, uint8_t page) {
  Regs r = WithAh(0x02);
  r.SetBH(page);
  r.SetDH(row);
  r.SetDL(column);
  Call(m, 0x10, r);
}

CursorInfo GetCursor(Machine& m, uint8_t page) {
  Regs r = WithAh(0x03);
  r.SetBH(page);
  r = Call(m, 0x10, r);
  // The braces fill CursorInfo by position, so this order must follow its fields: row, column,
  // start, end.
  return {r.DH(), r.DL(), r.CH(), r.CL()};
}

void SetActivePage(Machine& m, uint8_t page) {
  Regs r = WithAh(0x05);
  r.SetAL(page);
  Call(m, 0x10, r);
}

namespace {

// Each corner is a register pair with the row in the high byte: a whole 40 by 25 screen is CX =
// 0000h and DX = 1827h, row 24 and column 39.
void ScrollCall(Machine& m, uint8_t ah, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                uint8_t bottom, uint8_t right) {
  Regs r = WithAh(ah);
  r.SetAL(lines);
  r.SetBH(attribute);
  r.SetCH(top);
  r.SetCL(left);
  r.SetDH(bottom);
  r.SetDL(right);
  Call(m, 0x10, r);
}

}  // namespace

void ScrollUp(Machine& m, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
              uint8_t bottom, uint8_t right) {
  ScrollCall(m, 0x06, lines, attribute, top, left, bottom, right);
}

void ScrollDown(Machine& m, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                uint8_t bottom, uint8_t right) {
  ScrollCall(m, 0x07, lines, attribute, top, left, bottom, right);
}

uint16_t ReadCell(Machine& m, uint8_t page) {
  Regs r = WithAh(0x08);
  r.SetBH(page);
  return Call(m, 0x10, r).ax;
}

void WriteCell(Machine& m, uint8_t character, uint8_t attribute, uint16_t count, uint8_t page) {
  Regs r = WithAh(0x09);
  r.SetAL(character);
  r.SetBH(page);
  r.SetBL(attribute);
  r.cx = count;
  Call(m, 0x10, r);
}

void WriteChar(Machine& m, uint8_t character, uint16_t count, uint8_t page) {
  Regs r = WithAh(0x0A);
  r.SetAL(character);
  r.SetBH(page);
  r.cx = count;
  Call(m, 0x10, r);
}

void Teletype(Machine& m, uint8_t character, uint8_t colour) {
  Regs r = WithAh(0x0E);
  r.SetAL(character);
  r.SetBL(colour);
  Call(m, 0x10, r);
}

void SetBlink(Machine& m, bool blink) {
  Regs r;
  // Loads AH = 10h and the subfunction AL = 03h together.
  r.ax = 0x1003;
  r.SetBL(blink ? 1 : 0);
  Call(m, 0x10, r);
}

// --- INT 16h ---------------------------------------------------------------------------------

uint16_t ReadKey(Machine& m) {
  return Call(m, 0x16, WithAh(0x00)).ax;
}

bool KeyAvailable(Machine& m, uint16_t* key) {
  const Regs r = Call(m, 0x16, WithAh(0x01));
  // The zero flag means no key is waiting; *key is then left as it was, so the result must be
  // checked before using it.
  if (!r.zero && key) *key = r.ax;
  return !r.zero;
}

uint8_t ShiftFlags(Machine& m) {
  return Call(m, 0x16, WithAh(0x02)).AL();
}

// --- Machine ---------------------------------------------------------------------------------

uint16_t Equipment(Machine& m) {
  return Call(m, 0x11, Regs{}).ax;
}

uint16_t MemorySizeKb(Machine& m) {
  return Call(m, 0x12, Regs{}).ax;
}

uint16_t ExtendedMemoryKb(Machine& m) {
  const Regs r = Call(m, 0x15, WithAh(0x88));
  // With carry set AX holds no size, so a failed call counts as no extended memory.
  return r.carry ? 0 : r.ax;
}

FarPtr SystemConfiguration(Machine& m) {
  Regs r = WithAh(0xC0);
  r.carry = true;  // a BIOS without the service leaves it set
  r = Call(m, 0x15, r);
  if (r.carry) return {};
  return {r.es, r.bx};
}

uint8_t ModelByte(const Machine& m) {
  return m.memory().Peek(kBiosSegment, kModelByteOffset);
}

// --- INT 17h ---------------------------------------------------------------------------------

namespace {

// The three services share this form and return their status in AH. Only function 00h sends the
// byte in AL; the others pass 0.
uint8_t PrinterCall(Machine& m, uint8_t ah, uint8_t port, uint8_t byte) {
  Regs r = WithAh(ah);
  r.SetAL(byte);
  r.dx = port;
  return Call(m, 0x17, r).AH();
}

}  // namespace

uint8_t PrintByte(Machine& m, uint8_t port, uint8_t byte) {
  return PrinterCall(m, 0x00, port, byte);
}

uint8_t PrinterInit(Machine& m, uint8_t port) {
  return PrinterCall(m, 0x01, port, 0);
}

uint8_t PrinterStatus(Machine& m, uint8_t port) {
  return PrinterCall(m, 0x02, port, 0);
}

// --- INT 1Ah ---------------------------------------------------------------------------------

uint32_t GetTicks(Machine& m, bool* midnight) {
  const Regs r = Call(m, 0x1A, WithAh(0x00));
  // The read itself clears the flag, so a caller that passes null loses the news of a midnight for
  // later readers.
  if (midnight) *midnight = r.AL() != 0;
  // CX is widened before the shift to keep the arithmetic unsigned: CX = 0018h and DX = 00B0h give
  // 1800B0h.
  return (uint32_t{r.cx} << 16) | r.dx;
}

void SetTicks(Machine& m, uint32_t ticks) {
  Regs r = WithAh(0x01);
  r.cx = uint16_t(ticks >> 16);
  r.dx = uint16_t(ticks & 0xFFFF);
  Call(m, 0x1A, r);
}

// --- Speaker ---------------------------------------------------------------------------------

void Sound(Machine& m, uint16_t hertz) {
  // As the run-time library: below 19 Hz the divisor would not fit in 16 bits, nothing happens.
  if (hertz <= 18) return;
  m.video().CancelBeep();
  // 1000 Hz gives 1193 (04A9h), sent as A9h then 04h. 19 Hz gives 62798, which fits; 18 Hz would
  // give 66287.
  const uint16_t divisor = uint16_t(1'193'180 / hertz);
  m.Out(0x43, 0xB6);  // channel 2, low then high byte, square wave
  m.Out(0x42, uint8_t(divisor & 0xFF));
  m.Out(0x42, uint8_t(divisor >> 8));
  // Bits 0 and 1 gate channel 2 and connect it to the speaker. The other bits are read and written
  // back, as they control other hardware.
  m.Out(0x61, uint8_t(m.In(0x61) | 0x03));
}

void NoSound(Machine& m) {
  m.video().CancelBeep();
  // Clears only the two bits Sound sets; the divisor stays in the timer.
  m.Out(0x61, uint8_t(m.In(0x61) & 0xFC));
}

}  // namespace pc::bios
