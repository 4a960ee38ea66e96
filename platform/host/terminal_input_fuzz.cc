// libFuzzer target: any bytes from the host terminal through the key and mouse decoder, fed in
// pieces at times the input chooses (0xFE, never a byte of UTF-8, is followed by the milliseconds
// to wait, then the decoder's time-outs run, none left due), on a layout the first byte chooses.
// The PC sees scan codes of set 1 only, releases only keys it holds, mouse reports within the cells
// the terminal shows, and after ReleaseAll nothing held at all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>

#include "platform/host/display.h"
#include "platform/host/terminal_input.h"

namespace {

using pc::host::KeyEvent;
using pc::host::MouseEvent;
using pc::host::TerminalLayout;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "terminal input: %s\n", what);
  std::abort();
}

class CheckingSink : public pc::host::InputSink {
 public:
  explicit CheckingSink(const TerminalLayout& layout) : layout_(layout) {}
  void Key(const KeyEvent& event) override {
    Require(event.scan != 0 && event.scan < 0x80, "a scan code outside set 1");
    const int id = event.scan | (event.extended ? 0x100 : 0);
    if (event.pressed) {
      held_.insert(id);
    } else {
      Require(held_.erase(id) == 1, "a key released that was not held");
    }
  }
  void Char(uint8_t) override {}
  void Mouse(const MouseEvent& event) override {
    const int lastColumn =
        std::max(std::min(layout_.firstColumn + layout_.visibleColumns, layout_.pcColumns) - 1, 0);
    const int lastRow =
        std::max(std::min(layout_.firstRow + layout_.visibleRows, layout_.pcRows) - 1, 0);
    Require(
        event.column >= 0 && event.column <= lastColumn && event.row >= 0 && event.row <= lastRow,
        "a mouse report outside the cells shown");
    Require(event.buttons <= 7, "a mouse button a PC mouse does not have");
    buttons_ = event.buttons;
  }
  void CtrlBreak() override {}
  bool Idle() const { return held_.empty() && buttons_ == 0; }

 private:
  TerminalLayout layout_;
  std::set<int> held_;
  uint8_t buttons_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t shape = data[0];
  TerminalLayout layout;
  layout.pcColumns = (shape & 1) ? 40 : 80;
  layout.cellWidth = (shape & 2) ? 2 : 1;
  layout.firstColumn = (shape >> 2) & 7;
  layout.firstRow = (shape >> 5) & 3;
  layout.visibleColumns = layout.pcColumns - ((shape & 0x80) ? 30 : 0);
  layout.visibleRows = (shape & 0x80) ? 10 : 25;
  pc::host::TerminalInput input;
  input.SetLayout(layout);
  input.SetPcKeyboardFlags(shape & 0x5A);
  CheckingSink sink(layout);

  int64_t nowMs = 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t at = 0;
  while (at < bytes.size()) {
    if (uint8_t(bytes[at]) == 0xFE) {
      nowMs += at + 1 < bytes.size() ? uint8_t(bytes[at + 1]) * 16 : 0;
      at += 2;
      input.Flush(nowMs, sink);
      const int64_t deadline = input.NextDeadlineMs();
      Require(deadline < 0 || deadline > nowMs, "a time-out due and not run");
      continue;
    }
    size_t end = bytes.find('\xFE', at);
    if (end == std::string_view::npos) end = bytes.size();
    input.Feed(bytes.substr(at, end - at), nowMs, sink);
    at = end;
  }
  input.Flush(nowMs + pc::host::TerminalInput::kAltHoldMs + 1000, sink);
  input.ReleaseAll(sink);
  Require(sink.Idle(), "a key or a button still held after ReleaseAll");
  return 0;
}
