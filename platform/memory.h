// The first megabyte of the PC, addressed as segment:offset. Addresses wrap at 1 MiB as on an
// 8088, so no segment:offset pair can reach outside the array.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/cpu.h"

namespace pc {

class Memory {
 public:
  static constexpr uint32_t kSize = 0x100000;
  static constexpr uint32_t kMask = kSize - 1;

  Memory() : bytes_(std::make_unique<std::array<uint8_t, kSize>>()) { bytes_->fill(0); }

  static constexpr uint32_t Linear(uint16_t seg, uint16_t off) {
    return ((uint32_t{seg} << 4) + off) & kMask;
  }

  uint8_t Read8(uint32_t linear) const { return (*bytes_)[linear & kMask]; }
  void Write8(uint32_t linear, uint8_t v) { (*bytes_)[linear & kMask] = v; }
  uint16_t Read16(uint32_t linear) const {
    return static_cast<uint16_t>(Read8(linear) | (Read8(linear + 1) << 8));
  }
  void Write16(uint32_t linear, uint16_t v) {
    Write8(linear, v & 0xFF);
    Write8(linear + 1, v >> 8);
  }
  uint32_t Read32(uint32_t linear) const {
    return Read16(linear) | (uint32_t{Read16(linear + 2)} << 16);
  }
  void Write32(uint32_t linear, uint32_t v) {
    Write16(linear, v & 0xFFFF);
    Write16(linear + 2, v >> 16);
  }

  uint8_t Peek(uint16_t seg, uint16_t off) const { return Read8(Linear(seg, off)); }
  void Poke(uint16_t seg, uint16_t off, uint8_t v) { Write8(Linear(seg, off), v); }
  uint16_t PeekW(uint16_t seg, uint16_t off) const { return Read16(Linear(seg, off)); }
  void PokeW(uint16_t seg, uint16_t off, uint16_t v) { Write16(Linear(seg, off), v); }

  // Direct access for devices whose memory is one contiguous region (video memory, buffers).
  // The caller must keep linear + length within kSize; Span() checks it.
  uint8_t* Span(uint32_t linear, uint32_t length) {
    return linear + length <= kSize ? bytes_->data() + linear : nullptr;
  }
  const uint8_t* Span(uint32_t linear, uint32_t length) const {
    return linear + length <= kSize ? bytes_->data() + linear : nullptr;
  }

  void CopyIn(uint32_t linear, const void* src, uint32_t length) {
    const auto* s = static_cast<const uint8_t*>(src);
    for (uint32_t i = 0; i < length; ++i) Write8(linear + i, s[i]);
  }
  void CopyOut(uint32_t linear, void* dst, uint32_t length) const {
    auto* d = static_cast<uint8_t*>(dst);
    for (uint32_t i = 0; i < length; ++i) d[i] = Read8(linear + i);
  }

 private:
  std::unique_ptr<std::array<uint8_t, kSize>> bytes_;
};

}  // namespace pc
