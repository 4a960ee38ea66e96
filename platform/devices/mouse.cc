/*
 * Emulates a mouse driver for text modes: the INT 33h functions and the event calls to a program's
 * handler. Host reports enter through HostMouse, which updates the position, button and motion
 * data in State and, if the program's mask asks for the event, queues a record and raises IRQ 12.
 * Irq12 then empties the queue into the handler by far calls. Programs that poll read the same
 * State through Int33, which looks AX up in a function table. Until Reset has installed the
 * driver, host reports are ignored.
 */
#include "platform/devices/mouse.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string_view>

#include "platform/bios/vectors.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr int kVirtualWidth = 640;
constexpr int kVirtualHeight = 200;
constexpr int kRowHeight = 8;
constexpr int kButtons = 3;  // left, right, middle (bits 0, 1, 2)
constexpr int kIrq = 12;

// Condition bits of the event mask and of AX for the handler.
constexpr uint16_t kMoved = 0x01;
// Two bits for each button, pressed then released: the left button has 02h and 04h, the right 08h
// and 10h, the middle 20h and 40h.
constexpr uint16_t PressedBit(int button) {
  return uint16_t(0x02 << (2 * button));
}
constexpr uint16_t ReleasedBit(int button) {
  return uint16_t(0x04 << (2 * button));
}

// Keeps a sum at the end of the 16-bit range instead of letting it wrap: 40000 becomes 32767, not
// a negative motion.
int16_t Saturate(int value) {
  return int16_t(std::clamp(value, -32768, 32767));
}

}  // namespace

// Shared by the host side, the interrupt and the INT 33h functions. Positions are held at full
// precision here and rounded to character cells only when they are reported to the program.
struct Mouse::State {
  struct ButtonCounts {
    uint16_t presses = 0, releases = 0;
    uint16_t pressX = 0, pressY = 0, releaseX = 0, releaseY = 0;
  };
  struct Event {
    uint16_t condition;
    uint8_t buttons;
    int x, y;
    int16_t mickeysX, mickeysY;
  };

  bool installed = false;
  int x = kVirtualWidth / 2, y = kVirtualHeight / 2;  // pixels
  uint8_t buttons = 0;
  int shown = -1;  // the driver's counter: the pointer shows at 0
  int minX = 0, maxX = kVirtualWidth - 1, minY = 0, maxY = kVirtualHeight - 1;
  uint16_t mickeysPer8X = 8, mickeysPer8Y = 16;
  uint16_t sensitivityX = 50, sensitivityY = 50, doubleSpeed = 50;
  int16_t motionX = 0, motionY = 0;  // mickeys since the last function 0Bh
  std::array<ButtonCounts, kButtons> counts;
  FarPtr handler;
  uint16_t mask = 0;
  uint16_t page = 0;
  std::deque<Event> events;
};

namespace {

using State = Mouse::State;

// Function 00h and 21h, and the driver's own start: the pointer hidden in the middle of the
// whole virtual screen, counters and handler cleared.
void ResetDriver(State& s, Machine& machine) {
  s.x = kVirtualWidth / 2;
  s.y = kVirtualHeight / 2;
  s.shown = -1;
  s.minX = 0;
  s.maxX = kVirtualWidth - 1;
  s.minY = 0;
  s.maxY = kVirtualHeight - 1;
  s.mickeysPer8X = 8;
  s.mickeysPer8Y = 16;
  s.motionX = s.motionY = 0;
  s.counts = {};
  s.handler = {};
  s.mask = 0;
  s.events.clear();
  // The queue is now empty, so the line must not go on asking for service.
  machine.pic().SetLine(kIrq, false);
}

// One INT 33h call: the driver's state, the caller's registers.
struct Int33Call {
  State& s;
  Regs& r;
  Machine& machine;
  int cellWidth;

  // In text modes the driver reports positions on the character grid.
  uint16_t GridX(int x) const { return uint16_t(x - x % cellWidth); }
  uint16_t GridY(int y) const { return uint16_t(y - y % kRowHeight); }
  State::ButtonCounts* Button(uint16_t index) const {
    return index < kButtons ? &s.counts[index] : nullptr;
  }
};

void Reset(Int33Call& c) {
  ResetDriver(c.s, c.machine);
  c.r.ax = 0xFFFF;
  c.r.bx = 2;
}

void Show(Int33Call& c) {
  // Never rises above 0, so extra calls can't be saved up, while each hide needs a show of its
  // own: after two hides from 0 it takes two calls to bring the pointer back.
  if (c.s.shown < 0) ++c.s.shown;
}

void Hide(Int33Call& c) {
  if (c.s.shown > -32768) --c.s.shown;
}

void GetPosition(Int33Call& c) {
  c.r.bx = c.s.buttons;
  c.r.cx = c.GridX(c.s.x);
  c.r.dx = c.GridY(c.s.y);
}

void SetPosition(Int33Call& c) {
  // The registers are taken as signed, so FFFFh means -1 and ends at the low limit rather than the
  // high one.
  c.s.x = std::clamp(int(int16_t(c.r.cx)), c.s.minX, c.s.maxX);
  c.s.y = std::clamp(int(int16_t(c.r.dx)), c.s.minY, c.s.maxY);
}

void ButtonInfo(Int33Call& c, bool press) {
  // BX is both the button asked for and the count returned, so the button must be looked up before
  // BX is written.
  State::ButtonCounts* counts = c.Button(c.r.bx);
  c.r.ax = c.s.buttons;
  // For a button number above 2, AX still gives the current button state and the other results are
  // 0.
  if (!counts) {
    c.r.bx = c.r.cx = c.r.dx = 0;
    return;
  }
  // Reading a count also clears it, separately for presses and releases; the stored position stays
  // for later calls.
  c.r.bx = press ? counts->presses : counts->releases;
  c.r.cx = c.GridX(press ? counts->pressX : counts->releaseX);
  c.r.dx = c.GridY(press ? counts->pressY : counts->releaseY);
  (press ? counts->presses : counts->releases) = 0;
}

void PressInfo(Int33Call& c) {
  ButtonInfo(c, true);
}

void ReleaseInfo(Int33Call& c) {
  ButtonInfo(c, false);
}

// The range is taken in either order.
void Limit(int low, int high, int* min, int* max, int* position) {
  // std::clamp needs its bounds in order. The pointer is moved into the new range at once: with
  // limits 600 and 100 a pointer at 50 goes to 100.
  if (low > high) std::swap(low, high);
  *min = low;
  *max = high;
  *position = std::clamp(*position, low, high);
}

void HorizontalLimits(Int33Call& c) {
  Limit(int16_t(c.r.cx), int16_t(c.r.dx), &c.s.minX, &c.s.maxX, &c.s.x);
}

void VerticalLimits(Int33Call& c) {
  Limit(int16_t(c.r.cx), int16_t(c.r.dx), &c.s.minY, &c.s.maxY, &c.s.y);
}

void MotionCounters(Int33Call& c) {
  c.r.cx = uint16_t(c.s.motionX);
  c.r.dx = uint16_t(c.s.motionY);
  // Each call returns the motion since the previous one, so the counters start again from 0.
  c.s.motionX = c.s.motionY = 0;
}

void SetHandler(Int33Call& c) {
  c.s.mask = c.r.cx;
  c.s.handler = {c.r.es, c.r.dx};
}

void SetMickeyRatio(Int33Call& c) {
  // A zero leaves that axis unchanged; stored, it would make the motion computed in HostMouse
  // always 0.
  if (c.r.cx) c.s.mickeysPer8X = c.r.cx;
  if (c.r.dx) c.s.mickeysPer8Y = c.r.dx;
}

void SetDoubleSpeed(Int33Call& c) {
  c.s.doubleSpeed = c.r.dx;
}

void SwapHandler(Int33Call& c) {
  // CX and ES:DX carry the new handler in and the old one out, so the old values are saved first.
  const FarPtr old = c.s.handler;
  const uint16_t oldMask = c.s.mask;
  c.s.mask = c.r.cx;
  c.s.handler = {c.r.es, c.r.dx};
  c.r.cx = oldMask;
  c.r.es = old.seg;
  c.r.dx = old.off;
}

void SetSensitivity(Int33Call& c) {
  c.s.sensitivityX = c.r.bx;
  c.s.sensitivityY = c.r.cx;
  c.s.doubleSpeed = c.r.dx;
}

void GetSensitivity(Int33Call& c) {
  c.r.bx = c.s.sensitivityX;
  c.r.cx = c.s.sensitivityY;
  c.r.dx = c.s.doubleSpeed;
}

void SetPage(Int33Call& c) {
  c.s.page = c.r.bx;
}

void GetPage(Int33Call& c) {
  c.r.bx = c.s.page;
}

void GetVersion(Int33Call& c) {
  c.r.bx = 0x0626;  // driver version 6.26
  c.r.cx = 0x0400;  // a PS/2 mouse
}

struct Int33Function {
  uint16_t number;  // AX
  std::string_view name;
  void (*handler)(Int33Call& call);
};

constexpr std::array<Int33Function, 20> kInt33Functions = {{
    {0x00, "reset and status", Reset},
    {0x01, "show the pointer", Show},
    {0x02, "hide the pointer", Hide},
    {0x03, "position and buttons", GetPosition},
    {0x04, "move the pointer", SetPosition},
    {0x05, "button press data", PressInfo},
    {0x06, "button release data", ReleaseInfo},
    {0x07, "horizontal range", HorizontalLimits},
    {0x08, "vertical range", VerticalLimits},
    {0x0B, "motion counters", MotionCounters},
    {0x0C, "event handler", SetHandler},
    {0x0F, "mickeys per 8 pixels", SetMickeyRatio},
    {0x13, "double-speed threshold", SetDoubleSpeed},
    {0x14, "exchange event handlers", SwapHandler},
    {0x1A, "set sensitivity", SetSensitivity},
    {0x1B, "get sensitivity", GetSensitivity},
    {0x1D, "set display page", SetPage},
    {0x1E, "get display page", GetPage},
    {0x21, "software reset", Reset},
    {0x24, "driver version and type", GetVersion},
}};
static_assert(kInt33Functions.size() == 20);

}  // namespace

Mouse::Mouse(Machine& machine) : machine_(machine), state_(std::make_unique<State>()) {}

Mouse::~Mouse() = default;

int Mouse::CellWidth() const {
  // Both widths span the same 640 units: 40 columns of 16 or 80 of 8.
  return machine_.ScreenColumns() == 40 ? 16 : 8;
}

void Mouse::Reset() {
  *state_ = State{};
  // With the mouse switched off, State stays uninstalled and neither vector is set here.
  if (!machine_.settings().mouse) return;
  state_->installed = true;
  ResetDriver(*state_, machine_);
  machine_.SetVector(ivt::kMouse, machine_.InstallRoutine([this](Regs& r) { Int33(r); }, true));
  // IRQ 12 is input 4 of the second 8259, so its vector is that chip's base plus 4.
  machine_.SetVector(uint8_t(machine_.pic().slaveBase() + (kIrq - 8)),
                     machine_.InstallRoutine([this](Regs&) { Irq12(); }, true));
  // A driver unmasks its own line (and the cascade it comes through).
  Pic& pic = machine_.pic();
  // Clears only bit 4 of the mask and keeps the other lines as they were.
  pic.Out(0xA1, uint8_t(pic.In(0xA1) & ~(1 << (kIrq - 8))));
  pic.Out(0x21, uint8_t(pic.In(0x21) & ~0x04));
}

void Mouse::HostMouse(const host::MouseEvent& event) {
  State& s = *state_;
  if (!s.installed) return;
  const int cellWidth = CellWidth();
  // The host reports cells; a position the program set inside the same cell is kept.
  int x = s.x, y = s.y;
  // If the program put the pointer at 325, a report of column 40 (320 to 327) leaves it there, and
  // column 41 moves it to 328. Negative cells count as 0.
  if (std::max(event.column, 0) != s.x / cellWidth) x = std::max(event.column, 0) * cellWidth;
  if (std::max(event.row, 0) != s.y / kRowHeight) y = std::max(event.row, 0) * kRowHeight;
  x = std::clamp(x, s.minX, s.maxX);
  y = std::clamp(y, s.minY, s.maxY);

  uint16_t condition = 0;
  // Computed after the clamp, so pushing against a limit adds no motion. At the default ratios 8
  // units to the right give 8 mickeys, and 8 units down give 16.
  const int16_t mickeysX = Saturate((x - s.x) * s.mickeysPer8X / 8);
  const int16_t mickeysY = Saturate((y - s.y) * s.mickeysPer8Y / 8);
  if (x != s.x || y != s.y) condition |= kMoved;
  s.motionX = Saturate(s.motionX + mickeysX);
  s.motionY = Saturate(s.motionY + mickeysY);
  s.x = x;
  s.y = y;

  const uint8_t buttons = event.buttons & 0x07;
  const uint8_t changed = uint8_t(s.buttons ^ buttons);
  for (int b = 0; b < kButtons; ++b) {
    if (!(changed & (1 << b))) continue;
    State::ButtonCounts& c = s.counts[b];
    if (buttons & (1 << b)) {
      condition |= PressedBit(b);
      if (c.presses < 0xFFFF) ++c.presses;
      c.pressX = uint16_t(x);
      c.pressY = uint16_t(y);
    } else {
      condition |= ReleasedBit(b);
      if (c.releases < 0xFFFF) ++c.releases;
      c.releaseX = uint16_t(x);
      c.releaseY = uint16_t(y);
    }
  }
  s.buttons = buttons;

  // The counters and position are already updated, so a program without a handler still finds
  // everything by polling.
  if (!(condition & s.mask) || s.handler.IsNull()) return;
  const State::Event record{condition, buttons, x, y, mickeysX, mickeysY};
  if (s.events.size() >= kEventQueueLimit) {
    // A full queue merges the new event into its newest record: conditions are combined, motion is
    // added up and the latest position wins, so the condition bits of a press or release are kept.
    State::Event& last = s.events.back();
    last = {uint16_t(last.condition | condition), buttons, x, y, Saturate(last.mickeysX + mickeysX),
            Saturate(last.mickeysY + mickeysY)};
  } else {
    s.events.push_back(record);
  }
  // A fresh edge for the 8259 even if an earlier event still waits.
  machine_.pic().SetLine(kIrq, false);
  machine_.pic().SetLine(kIrq, true);
}

void Mouse::Irq12() {
  State& s = *state_;
  const int cellWidth = CellWidth();
  while (!s.events.empty()) {
    // Copied and removed before the call, because the handler may itself call INT 33h, and
    // function 00h clears the queue.
    const State::Event e = s.events.front();
    s.events.pop_front();
    // Checked again, since the program may have changed its mask or handler after the event was
    // queued.
    const uint16_t condition = e.condition & s.mask;
    if (!condition || s.handler.IsNull()) continue;
    Regs r;
    r.ax = condition;
    r.bx = e.buttons;
    // In text modes the driver reports positions on the character grid.
    r.cx = uint16_t(e.x - e.x % cellWidth);
    r.dx = uint16_t(e.y - e.y % kRowHeight);
    r.si = uint16_t(e.mickeysX);
    r.di = uint16_t(e.mickeysY);
    machine_.CallFar(s.handler, r);
  }
  machine_.pic().SetLine(kIrq, false);
  // IRQ 12 arrives through the second 8259 and the cascade, so both chips need an end of
  // interrupt.
  machine_.Out(0xA0, 0x20);
  machine_.Out(0x20, 0x20);
}

void Mouse::Int33(Regs& r) {
  for (const Int33Function& function : kInt33Functions) {
    // The whole of AX selects the function; for an unknown number the registers return unchanged.
    if (function.number != r.ax) continue;
    Int33Call call{*state_, r, machine_, CellWidth()};
    function.handler(call);
    return;
  }
  // Anything else (graphics cursor, exclusion area, light pen) has nothing to do in text modes.
}

bool Mouse::PointerVisible() const {
  return state_->installed && state_->shown == 0;
}

int Mouse::PointerColumn() const {
  // The program's limits may reach beyond the screen, so the column is clamped to one that exists.
  return std::clamp(state_->x / CellWidth(), 0, machine_.ScreenColumns() - 1);
}

int Mouse::PointerRow() const {
  return std::clamp(state_->y / kRowHeight, 0, 24);
}

}  // namespace pc
