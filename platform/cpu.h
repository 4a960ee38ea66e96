// What the programs see of the processor: registers for the interrupt calling convention, far
// pointers, and the interrupt flag. No instruction is ever emulated: routines are C++ functions
// that live at a far address so that vectors can be saved, replaced and chained as on the PC.
#pragma once

#include <cstdint>
#include <functional>

namespace pc {

struct FarPtr {
  uint16_t seg = 0;
  uint16_t off = 0;

  constexpr bool IsNull() const { return seg == 0 && off == 0; }
  constexpr uint32_t Linear() const { return ((uint32_t{seg} << 4) + off) & 0xFFFFF; }
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

// The register file as an interrupt service sees it. Only what the calling conventions of the
// BIOS, DOS, the mouse driver and the serial driver use is here.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  bool carry = false;
  bool zero = false;

  constexpr uint8_t AH() const { return ax >> 8; }
  constexpr uint8_t AL() const { return ax & 0xFF; }
  constexpr uint8_t BH() const { return bx >> 8; }
  constexpr uint8_t BL() const { return bx & 0xFF; }
  constexpr uint8_t CH() const { return cx >> 8; }
  constexpr uint8_t CL() const { return cx & 0xFF; }
  constexpr uint8_t DH() const { return dx >> 8; }
  constexpr uint8_t DL() const { return dx & 0xFF; }
  constexpr void SetAH(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  constexpr void SetAL(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  constexpr void SetBH(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
  constexpr void SetBL(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
  constexpr void SetCH(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FF) | (v << 8)); }
  constexpr void SetCL(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00) | v); }
  constexpr void SetDH(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FF) | (v << 8)); }
  constexpr void SetDL(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }
};

// A routine reachable through a vector or a far call. It receives the caller's registers and
// returns its results in them, as an interrupt service or a far procedure does.
using Routine = std::function<void(Regs&)>;

}  // namespace pc
