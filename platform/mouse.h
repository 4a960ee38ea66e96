// A Microsoft-compatible mouse driver on INT 33h over a 640x200 virtual screen (8 pixels a cell in
// 80 columns, 16 in 40). With PC_MOUSE=off there is no driver: the INT 33h vector is null. The
// event handler is called from IRQ 12 at service points.
#pragma once

#include <cstdint>

#include "platform/host/display.h"

namespace pc {

class Machine;

class Mouse {
 public:
  explicit Mouse(Machine& machine);
  void Reset();  // installs INT 33h unless the mouse is off
  void HostMouse(const host::MouseEvent& event);
  // For the renderer: whether the pointer is shown and where (text cell, 0-based).
  bool PointerVisible() const;
  int PointerColumn() const;
  int PointerRow() const;

 private:
  struct State;
  Machine& machine_;
};

}  // namespace pc
