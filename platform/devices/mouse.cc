#include "platform/devices/mouse.h"

#include <algorithm>
#include <array>
#include <deque>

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
constexpr uint16_t PressedBit(int button) {
  return uint16_t(0x02 << (2 * button));
}
constexpr uint16_t ReleasedBit(int button) {
  return uint16_t(0x04 << (2 * button));
}

int16_t Saturate(int value) {
  return int16_t(std::clamp(value, -32768, 32767));
}

}  // namespace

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

Mouse::Mouse(Machine& machine) : machine_(machine), state_(std::make_unique<State>()) {}

Mouse::~Mouse() = default;

int Mouse::CellWidth() const {
  return machine_.ScreenColumns() == 40 ? 16 : 8;
}

void Mouse::Reset() {
  *state_ = State{};
  if (!machine_.settings().mouse) return;
  state_->installed = true;
  DriverReset();
  machine_.SetVector(ivt::kMouse, machine_.InstallRoutine([this](Regs& r) { Int33(r); }, true));
  machine_.SetVector(uint8_t(machine_.pic().slaveBase() + (kIrq - 8)),
                     machine_.InstallRoutine([this](Regs&) { Irq12(); }, true));
  // A driver unmasks its own line (and the cascade it comes through).
  Pic& pic = machine_.pic();
  pic.Out(0xA1, uint8_t(pic.In(0xA1) & ~(1 << (kIrq - 8))));
  pic.Out(0x21, uint8_t(pic.In(0x21) & ~0x04));
}

void Mouse::DriverReset() {
  State& s = *state_;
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
  machine_.pic().SetLine(kIrq, false);
}

void Mouse::HostMouse(const host::MouseEvent& event) {
  State& s = *state_;
  if (!s.installed) return;
  const int cellWidth = CellWidth();
  // The host reports cells; a position the program set inside the same cell is kept.
  int x = s.x, y = s.y;
  if (std::max(event.column, 0) != s.x / cellWidth) x = std::max(event.column, 0) * cellWidth;
  if (std::max(event.row, 0) != s.y / kRowHeight) y = std::max(event.row, 0) * kRowHeight;
  x = std::clamp(x, s.minX, s.maxX);
  y = std::clamp(y, s.minY, s.maxY);

  uint16_t condition = 0;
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

  if (!(condition & s.mask) || s.handler.IsNull()) return;
  const State::Event record{condition, buttons, x, y, mickeysX, mickeysY};
  if (s.events.size() >= kEventQueueLimit) {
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
    const State::Event e = s.events.front();
    s.events.pop_front();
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
  machine_.Out(0xA0, 0x20);
  machine_.Out(0x20, 0x20);
}

void Mouse::Int33(Regs& r) {
  State& s = *state_;
  const int cellWidth = CellWidth();
  auto gridX = [&](int x) { return uint16_t(x - x % cellWidth); };
  auto gridY = [&](int y) { return uint16_t(y - y % kRowHeight); };
  auto button = [&](uint16_t index) -> State::ButtonCounts* {
    return index < kButtons ? &s.counts[index] : nullptr;
  };
  switch (r.ax) {
    case 0x00:
    case 0x21:
      DriverReset();
      r.ax = 0xFFFF;
      r.bx = 2;
      return;
    case 0x01:
      if (s.shown < 0) ++s.shown;
      return;
    case 0x02:
      if (s.shown > -32768) --s.shown;
      return;
    case 0x03:
      r.bx = s.buttons;
      r.cx = gridX(s.x);
      r.dx = gridY(s.y);
      return;
    case 0x04:
      s.x = std::clamp(int(int16_t(r.cx)), s.minX, s.maxX);
      s.y = std::clamp(int(int16_t(r.dx)), s.minY, s.maxY);
      return;
    case 0x05:
    case 0x06: {
      State::ButtonCounts* c = button(r.bx);
      const bool press = r.ax == 0x05;
      r.ax = s.buttons;
      if (!c) {
        r.bx = r.cx = r.dx = 0;
        return;
      }
      r.bx = press ? c->presses : c->releases;
      r.cx = gridX(press ? c->pressX : c->releaseX);
      r.dx = gridY(press ? c->pressY : c->releaseY);
      (press ? c->presses : c->releases) = 0;
      return;
    }
    case 0x07:
    case 0x08: {
      int low = int16_t(r.cx), high = int16_t(r.dx);
      if (low > high) std::swap(low, high);
      if (r.ax == 0x07) {
        s.minX = low;
        s.maxX = high;
        s.x = std::clamp(s.x, low, high);
      } else {
        s.minY = low;
        s.maxY = high;
        s.y = std::clamp(s.y, low, high);
      }
      return;
    }
    case 0x0B:
      r.cx = uint16_t(s.motionX);
      r.dx = uint16_t(s.motionY);
      s.motionX = s.motionY = 0;
      return;
    case 0x0C:
      s.mask = r.cx;
      s.handler = {r.es, r.dx};
      return;
    case 0x0F:
      if (r.cx) s.mickeysPer8X = r.cx;
      if (r.dx) s.mickeysPer8Y = r.dx;
      return;
    case 0x13:
      s.doubleSpeed = r.dx;
      return;
    case 0x14: {
      const FarPtr old = s.handler;
      const uint16_t oldMask = s.mask;
      s.mask = r.cx;
      s.handler = {r.es, r.dx};
      r.cx = oldMask;
      r.es = old.seg;
      r.dx = old.off;
      return;
    }
    case 0x1A:
      s.sensitivityX = r.bx;
      s.sensitivityY = r.cx;
      s.doubleSpeed = r.dx;
      return;
    case 0x1B:
      r.bx = s.sensitivityX;
      r.cx = s.sensitivityY;
      r.dx = s.doubleSpeed;
      return;
    case 0x1D:
      s.page = r.bx;
      return;
    case 0x1E:
      r.bx = s.page;
      return;
    case 0x24:
      r.bx = 0x0626;  // driver version 6.26
      r.cx = 0x0400;  // a PS/2 mouse
      return;
    default:
      return;  // graphics cursor, exclusion area, light pen: nothing to do in text modes
  }
}

bool Mouse::PointerVisible() const {
  return state_->installed && state_->shown == 0;
}

int Mouse::PointerColumn() const {
  return std::clamp(state_->x / CellWidth(), 0, machine_.ScreenColumns() - 1);
}

int Mouse::PointerRow() const {
  return std::clamp(state_->y / kRowHeight, 0, 24);
}

}  // namespace pc
