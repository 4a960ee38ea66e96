#include "platform/devices/keyboard.h"

#include "platform/bios/bios_data.h"
#include "platform/bios/vectors.h"
#include "platform/devices/key_translation.h"
#include "platform/devices/video.h"
#include "platform/host/notice.h"
#include "platform/machine.h"

namespace pc {

namespace {

// 0040:0018, keys held.
constexpr uint8_t kLeftCtrlHeld = 0x01;
constexpr uint8_t kLeftAltHeld = 0x02;
constexpr uint8_t kScrollHeld = 0x10;
constexpr uint8_t kNumHeld = 0x20;
constexpr uint8_t kCapsHeld = 0x40;
constexpr uint8_t kInsertHeld = 0x80;
// 0040:0096, enhanced keyboard state.
constexpr uint8_t kE0Seen = 0x02;
constexpr uint8_t kRightCtrlHeld = 0x04;
constexpr uint8_t kRightAltHeld = 0x08;
constexpr uint8_t kEnhancedKeyboard = 0x10;
// 0040:0097, keyboard command answers.
constexpr uint8_t kAckReceived = 0x10;
constexpr uint8_t kResendReceived = 0x20;

// Controller status (port 64h).
constexpr uint8_t kOutputFull = 0x01;
constexpr uint8_t kSystemFlag = 0x04;
constexpr uint8_t kNotInhibited = 0x10;

// The buffer-full beep of the AT BIOS: divisor 678 (about 1760 Hz) for 4/64 s.
constexpr uint16_t kFullBeepHz = 1760;
constexpr uint32_t kFullBeepMs = 62;

struct BufferBounds {
  uint16_t start;
  uint16_t end;
};

// The buffer lies where 0040:0080/0082 say (AT BIOS), unless a program left nonsense there.
BufferBounds Bounds(const Memory& memory) {
  const uint16_t start = memory.PeekW(bda::kSegment, bda::kKbdBufStart);
  const uint16_t end = memory.PeekW(bda::kSegment, bda::kKbdBufEnd);
  if ((start & 1) || (end & 1) || start >= end || end - start < 4) {
    return {bda::kKbdBuffer, bda::kKbdBufferEnd};
  }
  return {start, end};
}

uint16_t Advance(uint16_t pointer, BufferBounds bounds) {
  pointer = uint16_t(pointer + 2);
  return pointer >= bounds.end ? bounds.start : pointer;
}

bool InBuffer(uint16_t pointer, BufferBounds bounds) {
  return !(pointer & 1) && pointer >= bounds.start && pointer < bounds.end;
}

}  // namespace

class Keyboard::Ports : public PortHandler {
 public:
  explicit Ports(Keyboard& keyboard) : keyboard_(keyboard) {}
  uint8_t In(uint16_t port) override {
    return port == 0x60 ? keyboard_.ReadData() : keyboard_.ReadStatus();
  }
  void Out(uint16_t port, uint8_t value) override {
    if (port == 0x60) {
      keyboard_.WriteData(value);
    } else {
      keyboard_.WriteCommand(value);
    }
  }

 private:
  Keyboard& keyboard_;
};

Keyboard::Keyboard(Machine& machine) : machine_(machine), ports_(std::make_unique<Ports>(*this)) {}

Keyboard::~Keyboard() = default;

void Keyboard::Reset() {
  loadEvent_.Cancel();
  pending_.clear();
  outputFull_ = false;
  enabled_ = true;
  machine_.pic().SetLine(1, false);

  Memory& memory = machine_.memory();
  memory.Poke(bda::kSegment, bda::kKeyboardFlags, 0);
  memory.Poke(bda::kSegment, bda::kKeyboardFlags2, 0);
  memory.Poke(bda::kSegment, bda::kAltKeypad, 0);
  memory.PokeW(bda::kSegment, bda::kKbdBufStart, bda::kKbdBuffer);
  memory.PokeW(bda::kSegment, bda::kKbdBufEnd, bda::kKbdBufferEnd);
  memory.PokeW(bda::kSegment, bda::kKbdHead, bda::kKbdBuffer);
  memory.PokeW(bda::kSegment, bda::kKbdTail, bda::kKbdBuffer);
  memory.Poke(bda::kSegment, bda::kKeyboardFlags3, kEnhancedKeyboard);
  memory.Poke(bda::kSegment, bda::kKeyboardLeds, 0);

  dataPort_ = machine_.ClaimPorts(0x60, 1, ports_.get());
  statusPort_ = machine_.ClaimPorts(0x64, 1, ports_.get());
  machine_.SetVector(ivt::kKeyboardIrq,
                     machine_.InstallRoutine([this](Regs& r) { Int09(r); }, true));
  machine_.SetVector(ivt::kKeyboard, machine_.InstallRoutine([this](Regs& r) { Int16(r); }, true));
}

// --- The controller -----------------------------------------------------------------------------

void Keyboard::Queue(uint16_t value) {
  pending_.push_back(value);
  if (!outputFull_ && !machine_.scheduler().IsPending(loadEvent_.id())) LoadNext();
}

void Keyboard::HostKey(const host::KeyEvent& event) {
  if (event.pressed) host::ClearNotice();  // the user has seen it
  if (event.pressed && pending_.size() >= kHostQueueLimit) return;
  if (event.extended) Queue(0xE0);
  Queue(uint16_t((event.scan & 0x7F) | (event.pressed ? 0x00 : 0x80)));
}

void Keyboard::HostChar(uint8_t cp437) {
  host::ClearNotice();
  if (pending_.size() >= kHostQueueLimit) return;
  Queue(uint16_t(kCharMarker | cp437));
}

void Keyboard::CtrlBreak() {
  HostKey({kScanCtrl, false, true});
  HostKey({kScanScrollLock, true, true});
  HostKey({kScanScrollLock, true, false});
  HostKey({kScanCtrl, false, false});
}

void Keyboard::LoadNext() {
  if (outputFull_ || !enabled_ || pending_.empty()) return;
  output_ = pending_.front();
  pending_.pop_front();
  outputFull_ = true;
  machine_.pic().SetLine(1, true);
}

void Keyboard::ScheduleLoad() {
  if (pending_.empty() || machine_.scheduler().IsPending(loadEvent_.id())) return;
  loadEvent_ = machine_.scheduler().ScheduleAfter(kByteGapNs, [this] { LoadNext(); });
}

uint8_t Keyboard::ReadData() {
  if (outputFull_) {
    // Reading empties the buffer and drops IRQ 1; the keyboard sends its next byte shortly.
    outputFull_ = false;
    machine_.pic().SetLine(1, false);
    ScheduleLoad();
  }
  // A host character reads as 00h, the code a keyboard sends for a key it could not identify.
  return (output_ & kCharMarker) ? 0x00 : uint8_t(output_);
}

uint8_t Keyboard::ReadStatus() const {
  return uint8_t(kSystemFlag | kNotInhibited | (outputFull_ ? kOutputFull : 0));
}

void Keyboard::WriteData(uint8_t) {
  // Every command and its data byte are acknowledged, ahead of any key still to come.
  pending_.push_front(0xFA);
  if (!outputFull_) ScheduleLoad();
}

void Keyboard::WriteCommand(uint8_t value) {
  if (value == 0xAD) {
    enabled_ = false;
  } else if (value == 0xAE) {
    enabled_ = true;
    if (!outputFull_) ScheduleLoad();
  }
}

bool Keyboard::BufferEmpty() const {
  const Memory& memory = machine_.memory();
  return !outputFull_ && pending_.empty() &&
         memory.PeekW(bda::kSegment, bda::kKbdHead) == memory.PeekW(bda::kSegment, bda::kKbdTail);
}

// --- The BIOS buffer ----------------------------------------------------------------------------

bool Keyboard::StoreKey(uint16_t word, bool beepWhenFull) {
  Memory& memory = machine_.memory();
  const BufferBounds bounds = Bounds(memory);
  uint16_t head = memory.PeekW(bda::kSegment, bda::kKbdHead);
  uint16_t tail = memory.PeekW(bda::kSegment, bda::kKbdTail);
  if (!InBuffer(head, bounds) || !InBuffer(tail, bounds)) {
    // Pointers a program spoiled: start again with an empty buffer rather than write elsewhere.
    head = tail = bounds.start;
    memory.PokeW(bda::kSegment, bda::kKbdHead, head);
  }
  const uint16_t next = Advance(tail, bounds);
  if (next == head) {
    if (beepWhenFull) machine_.video().Beep(kFullBeepHz, kFullBeepMs);
    return false;
  }
  memory.PokeW(bda::kSegment, tail, word);
  memory.PokeW(bda::kSegment, bda::kKbdTail, next);
  return true;
}

bool Keyboard::BufferHasKey() const {
  const Memory& memory = machine_.memory();
  const BufferBounds bounds = Bounds(memory);
  const uint16_t head = memory.PeekW(bda::kSegment, bda::kKbdHead);
  const uint16_t tail = memory.PeekW(bda::kSegment, bda::kKbdTail);
  return head != tail && InBuffer(head, bounds) && InBuffer(tail, bounds);
}

uint16_t Keyboard::PeekKey() const {
  const Memory& memory = machine_.memory();
  return memory.PeekW(bda::kSegment, memory.PeekW(bda::kSegment, bda::kKbdHead));
}

void Keyboard::DropKey() {
  Memory& memory = machine_.memory();
  const uint16_t head = memory.PeekW(bda::kSegment, bda::kKbdHead);
  memory.PokeW(bda::kSegment, bda::kKbdHead, Advance(head, Bounds(memory)));
}

// --- INT 09h ------------------------------------------------------------------------------------

void Keyboard::Int09(Regs&) {
  Memory& memory = machine_.memory();
  uint8_t byte = machine_.In(0x60);
  bool eoiSent = false;
  if (output_ & kCharMarker) {
    StoreKey(uint8_t(output_), true);
  } else {
    bool take = true;
    const MachineClass cls = machine_.settings().machine.machineClass;
    if (cls == MachineClass::kAt || cls == MachineClass::kPs2) {
      // The keyboard intercept: a program may change the scan code or swallow it.
      Regs intercept;
      intercept.ax = uint16_t(0x4F00 | byte);
      intercept.carry = true;
      machine_.Int(ivt::kSystem, intercept);
      take = intercept.carry;
      byte = intercept.AL();
    }
    uint8_t flags3 = memory.Peek(bda::kSegment, bda::kKeyboardFlags3);
    if (!take || byte == 0x00 || byte == 0xFF || byte == 0xE1) {
      // Swallowed, an overrun or the Pause prefix: nothing to store.
    } else if (byte == 0xFA || byte == 0xFE) {
      const uint8_t leds = memory.Peek(bda::kSegment, bda::kKeyboardLeds);
      memory.Poke(bda::kSegment, bda::kKeyboardLeds,
                  uint8_t(leds | (byte == 0xFA ? kAckReceived : kResendReceived)));
    } else if (byte == 0xE0) {
      memory.Poke(bda::kSegment, bda::kKeyboardFlags3, uint8_t(flags3 | kE0Seen));
    } else {
      const bool extended = flags3 & kE0Seen;
      memory.Poke(bda::kSegment, bda::kKeyboardFlags3, uint8_t(flags3 & ~kE0Seen));
      eoiSent = HandleScan(byte & 0x7F, extended, !(byte & 0x80));
    }
  }
  if (!eoiSent) machine_.Out(0x20, 0x20);
}

void Keyboard::UpdateModifierFlags() {
  Memory& memory = machine_.memory();
  const uint8_t held = memory.Peek(bda::kSegment, bda::kKeyboardFlags2);
  const uint8_t right = memory.Peek(bda::kSegment, bda::kKeyboardFlags3);
  uint8_t flags = memory.Peek(bda::kSegment, bda::kKeyboardFlags) & ~(bda::kCtrl | bda::kAlt);
  if ((held & kLeftCtrlHeld) || (right & kRightCtrlHeld)) flags |= bda::kCtrl;
  if ((held & kLeftAltHeld) || (right & kRightAltHeld)) flags |= bda::kAlt;
  memory.Poke(bda::kSegment, bda::kKeyboardFlags, flags);
}

bool Keyboard::HandleScan(uint8_t scan, bool extended, bool pressed) {
  Memory& memory = machine_.memory();
  auto peek = [&](uint16_t at) { return memory.Peek(bda::kSegment, at); };
  auto change = [&](uint16_t at, uint8_t bits, bool set) {
    const uint8_t value = peek(at);
    memory.Poke(bda::kSegment, at, uint8_t(set ? (value | bits) : (value & ~bits)));
  };
  // A lock key toggles its state once per press, however long it is held.
  auto lockKey = [&](uint8_t stateBit, uint8_t heldBit) {
    if (pressed && !(peek(bda::kKeyboardFlags2) & heldBit)) {
      memory.Poke(bda::kSegment, bda::kKeyboardFlags,
                  uint8_t(peek(bda::kKeyboardFlags) ^ stateBit));
    }
    change(bda::kKeyboardFlags2, heldBit, pressed);
  };
  const uint8_t flags = peek(bda::kKeyboardFlags);
  const bool ctrl = flags & bda::kCtrl;
  const bool alt = flags & bda::kAlt;
  const bool shift = flags & (bda::kLeftShift | bda::kRightShift);

  switch (scan) {
    case kScanCtrl:
      if (extended) {
        change(bda::kKeyboardFlags3, kRightCtrlHeld, pressed);
      } else {
        change(bda::kKeyboardFlags2, kLeftCtrlHeld, pressed);
      }
      UpdateModifierFlags();
      return false;
    case kScanAlt:
      if (extended) {
        change(bda::kKeyboardFlags3, kRightAltHeld, pressed);
      } else {
        change(bda::kKeyboardFlags2, kLeftAltHeld, pressed);
      }
      UpdateModifierFlags();
      if (!pressed) {
        // The end of an Alt + keypad entry: the code typed becomes a character.
        const uint8_t code = peek(bda::kAltKeypad);
        memory.Poke(bda::kSegment, bda::kAltKeypad, 0);
        if (code != 0) StoreKey(code, true);
      }
      return false;
    case kScanLeftShift:
    case kScanRightShift:
      // E0 2A and E0 36 are the keyboard's fake shifts around grey keys: not real keys.
      if (!extended) {
        change(bda::kKeyboardFlags, scan == kScanLeftShift ? bda::kLeftShift : bda::kRightShift,
               pressed);
      }
      return false;
    case kScanCapsLock:
      lockKey(bda::kCapsLock, kCapsHeld);
      return false;
    case kScanNumLock:
      lockKey(bda::kNumLock, kNumHeld);
      return false;
    case kScanScrollLock:
      // Ctrl with Pause/Break (E0 46) or with Scroll Lock (84-key keyboards) is Break.
      if (ctrl) {
        if (pressed) Break();
        return false;
      }
      if (!extended) lockKey(bda::kScrollLock, kScrollHeld);
      return false;
    default:
      break;
  }

  if (extended && scan == kScanKeypadStar) {  // PrtSc
    if (!pressed || alt) return false;        // Alt-PrtSc is SysRq
    if (ctrl) {
      StoreKey(0x7200, true);
      return false;
    }
    // The BIOS ends the keyboard interrupt before printing, which takes long.
    machine_.Out(0x20, 0x20);
    Regs print;
    machine_.Int(ivt::kPrintScreen, print);
    return true;
  }

  if (scan == kScanInsert) {
    const bool digit = !extended && (shift != bool(flags & bda::kNumLock));
    if (!pressed) {
      change(bda::kKeyboardFlags2, kInsertHeld, false);
    } else if (!alt && !ctrl && !digit && !(peek(bda::kKeyboardFlags2) & kInsertHeld)) {
      memory.Poke(bda::kSegment, bda::kKeyboardFlags, uint8_t(flags ^ bda::kInsert));
      change(bda::kKeyboardFlags2, kInsertHeld, true);
    }
  }

  if (!pressed) return false;
  if (alt && !extended && kbd::KeypadDigit(scan) >= 0) {
    const uint8_t code = peek(bda::kAltKeypad);
    memory.Poke(bda::kSegment, bda::kAltKeypad, uint8_t(code * 10 + kbd::KeypadDigit(scan)));
    return false;
  }
  const uint16_t word = kbd::TranslateKey(scan, extended, flags);
  if (word != 0) StoreKey(word, true);
  return false;
}

void Keyboard::Break() {
  // IBM order: empty the buffer, raise the flag, call INT 1Bh, then store the 0000h key.
  Memory& memory = machine_.memory();
  const BufferBounds bounds = Bounds(memory);
  memory.PokeW(bda::kSegment, bda::kKbdHead, bounds.start);
  memory.PokeW(bda::kSegment, bda::kKbdTail, bounds.start);
  memory.Poke(bda::kSegment, bda::kBreakFlag, 0x80);
  Regs regs;
  machine_.Int(ivt::kCtrlBreak, regs);
  StoreKey(0x0000, true);
}

// --- INT 16h ------------------------------------------------------------------------------------

void Keyboard::Int16(Regs& r) {
  Memory& memory = machine_.memory();
  // The BIOS takes keys with interrupts enabled, or a wait for one could never end.
  machine_.Sti();
  const uint8_t function = r.AH();
  switch (function) {
    case 0x00:
    case 0x10:
      for (;;) {
        if (!BufferHasKey()) {
          machine_.Idle();
          continue;
        }
        const uint16_t word = PeekKey();
        DropKey();
        if (function == 0x10) {
          r.ax = kbd::EnhancedKey(word);
          return;
        }
        if (const auto key = kbd::CompatibleKey(word)) {
          r.ax = *key;
          return;
        }
      }
    case 0x01:
    case 0x11:
      while (BufferHasKey()) {
        const uint16_t word = PeekKey();
        if (function == 0x11) {
          r.ax = kbd::EnhancedKey(word);
          r.zero = false;
          return;
        }
        if (const auto key = kbd::CompatibleKey(word)) {
          r.ax = *key;
          r.zero = false;
          return;
        }
        DropKey();  // a key the 84-key functions do not know: the BIOS discards it
      }
      r.zero = true;
      return;
    case 0x02:
      r.SetAL(memory.Peek(bda::kSegment, bda::kKeyboardFlags));
      return;
    case 0x12: {
      const uint8_t held = memory.Peek(bda::kSegment, bda::kKeyboardFlags2);
      const uint8_t right = memory.Peek(bda::kSegment, bda::kKeyboardFlags3);
      // AH: left Ctrl, left Alt, right Ctrl, right Alt, Scroll, Num, Caps held, SysRq held.
      uint8_t ah = held & (kLeftCtrlHeld | kLeftAltHeld | kScrollHeld | kNumHeld | kCapsHeld);
      if (right & kRightCtrlHeld) ah |= 0x04;
      if (right & kRightAltHeld) ah |= 0x08;
      if (held & 0x04) ah |= 0x80;
      r.SetAL(memory.Peek(bda::kSegment, bda::kKeyboardFlags));
      r.SetAH(ah);
      return;
    }
    case 0x05:
      r.SetAL(StoreKey(r.cx, false) ? 0 : 1);
      return;
    case 0x0A:
      r.bx = 0x41AB;  // an MF II keyboard
      return;
    default:
      return;
  }
}

}  // namespace pc
