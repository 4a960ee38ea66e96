// The I/O port bus as a device sees it: a handler for its ports, and the claim that routes
// them to it for as long as the claim lives.
#pragma once

#include <cstdint>
#include <utility>

namespace pc {

// An I/O port handler. Ports nobody claims read FFh, as on an ISA bus with nothing there.
class PortHandler {
 public:
  virtual ~PortHandler() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

class Machine;

// A range of I/O ports routed to a handler for as long as the claim lives. Move-only; releasing
// leaves alone a port another handler has claimed since.
class PortClaim {
 public:
  PortClaim() = default;
  ~PortClaim() { Release(); }
  PortClaim(PortClaim&& other) noexcept { *this = std::move(other); }
  PortClaim& operator=(PortClaim&& other) noexcept;
  PortClaim(const PortClaim&) = delete;
  PortClaim& operator=(const PortClaim&) = delete;
  void Release();

 private:
  friend class Machine;
  PortClaim(Machine* machine, uint16_t base, uint16_t count, PortHandler* handler)
      : machine_(machine), base_(base), count_(count), handler_(handler) {}
  Machine* machine_ = nullptr;
  uint16_t base_ = 0;
  uint16_t count_ = 0;
  PortHandler* handler_ = nullptr;
};

}  // namespace pc
