// A Microsoft-compatible mouse driver on INT 33h over a 640x200 virtual screen (8 pixels a cell in
// 80 columns, 16 in 40; 8 pixels a row). With PC_MOUSE=off there is no driver: the INT 33h vector
// is null. The event handler a program installs (function 0Ch) is called from the driver's IRQ 12
// handler, so at service points, with AX = condition bits, BX = buttons, CX/DX = position and
// SI/DI = the horizontal and vertical mickeys of the last motion.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/display.h"

namespace pc {

class Machine;
struct Regs;

class Mouse {
 public:
  // Events waiting for the IRQ 12 handler; a burst beyond this is merged into the last one.
  static constexpr size_t kEventQueueLimit = 64;

  explicit Mouse(Machine& machine);
  ~Mouse();
  void Reset();  // installs INT 33h unless the mouse is off
  // A report from the host in text cells (0-based) with the buttons held.
  void HostMouse(const host::MouseEvent& event);
  // For the renderer: whether the pointer is shown and where (text cell, 0-based).
  bool PointerVisible() const;
  int PointerColumn() const;
  int PointerRow() const;

  struct State;  // the driver's state, known only to the driver

 private:
  int CellWidth() const;
  void Int33(Regs& regs);
  void Irq12();

  Machine& machine_;
  std::unique_ptr<State> state_;
};

}  // namespace pc
