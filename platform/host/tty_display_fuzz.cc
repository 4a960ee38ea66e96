// libFuzzer target: whatever video memory holds, on any terminal size, through the renderer the
// display draws frames with, two frames running so the redraw of what changed is covered too.
// Its output holds only sequences it makes itself: CSI sequences of cursor moves, renditions,
// erasing and the cursor's shape, and printable UTF-8 text; no OSC, DCS, APC, PM or SOS, no other
// escape, no C0 or C1 control character, and every cursor move inside the terminal.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/display.h"
#include "platform/host/tty_display.h"

namespace {

void Require(bool holds, const char* what, std::string_view out, size_t at) {
  if (holds) return;
  const size_t from = at > 16 ? at - 16 : 0;
  std::fprintf(stderr, "renderer: %s at byte %zu:", what, at);
  for (size_t i = from; i < std::min(out.size(), at + 16); ++i) {
    std::fprintf(stderr, " %02X", uint8_t(out[i]));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

// One CSI sequence from `at` (on its ESC); the index past it.
size_t CheckCsi(std::string_view out, size_t at, int columns, int rows) {
  Require(at + 1 < out.size() && out[at + 1] == '[', "an escape that is not a CSI", out, at);
  size_t i = at + 2;
  const bool privateMode = i < out.size() && out[i] == '?';
  if (privateMode) ++i;
  std::vector<long> numbers(1, 0);
  bool given = false;
  for (; i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';'); ++i) {
    if (out[i] == ';') {
      numbers.push_back(0);
      continue;
    }
    given = true;
    numbers.back() = std::min(numbers.back() * 10 + (out[i] - '0'), 100000L);
  }
  Require(i < out.size(), "a CSI cut short", out, at);
  const char final = out[i];
  if (privateMode) {
    Require((final == 'h' || final == 'l') && numbers.size() == 1 && numbers[0] == 25,
            "a private mode other than the cursor's", out, at);
  } else if (final == ' ') {
    Require(i + 1 < out.size() && out[i + 1] == 'q', "an intermediate other than DECSCUSR's", out,
            at);
    return i + 2;
  } else if (final == 'H') {
    const long row = given ? std::max(numbers[0], 1L) : 1;
    const long column = numbers.size() > 1 ? std::max(numbers[1], 1L) : 1;
    Require(numbers.size() <= 2 && row <= rows && column <= columns,
            "a cursor move outside the terminal", out, at);
  } else if (final == 'C') {
    Require(numbers.size() == 1 && numbers[0] < columns, "a move right past the terminal", out, at);
  } else {
    Require(final == 'm' || final == 'J', "a CSI the renderer does not make", out, at);
  }
  return i + 1;
}

// One UTF-8 character from `at`; the index past it.
size_t CheckText(std::string_view out, size_t at) {
  const auto lead = uint8_t(out[at]);
  Require(lead >= 0x20 && lead != 0x7F, "a control character", out, at);
  if (lead < 0x80) return at + 1;
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  Require(lead >= 0xC2 && lead < 0xF5 && at + length <= out.size(), "a byte outside UTF-8", out,
          at);
  uint32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < length; ++i) {
    const auto next = uint8_t(out[at + i]);
    Require((next & 0xC0) == 0x80, "a broken UTF-8 sequence", out, at);
    code = code << 6 | (next & 0x3F);
  }
  Require(code >= 0xA0, "a C1 control character", out, at);
  return at + length;
}

void CheckOutput(std::string_view out, int columns, int rows) {
  size_t at = 0;
  while (at < out.size()) {
    at = out[at] == '\x1b' ? CheckCsi(out, at, columns, rows) : CheckText(out, at);
  }
}

// Texts of the host's notices, as the notice row shows them.
constexpr std::array<std::string_view, 4> kNotices = {
    "", "Imprimante : erreur d'écriture", "COM2 : ligne fermée par l'autre bout", "→ «ç»"};
static_assert(kNotices.size() == 4);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 12;
  if (size < kHeader) return 0;
  const int terminalColumns = 20 + data[0] % 120;
  const int terminalRows = 5 + data[1] % 50;
  pc::host::TtyRenderer renderer(terminalColumns, terminalRows);

  std::vector<uint8_t> cells(80 * 25 * 2);
  const uint8_t* memory = data + kHeader;
  const size_t memoryBytes = size - kHeader;
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = memoryBytes == 0 ? 0 : memory[i % memoryBytes];
  }
  pc::host::ScreenFrame frame;
  frame.cells = cells.data();
  frame.columns = (data[2] & 1) ? 40 : 80;
  frame.rows = 25;
  frame.videoMode = std::array<uint8_t, 4>{1, 3, 7, 0}[(data[2] >> 1) & 3];
  frame.cursorColumn = int8_t(data[3]);
  frame.cursorRow = int8_t(data[4]);
  frame.cursorStart = data[5];
  frame.cursorEnd = data[6];
  frame.blinkEnabled = (data[2] & 8) != 0;
  frame.keyboardFlags = data[7];
  frame.pointerVisible = (data[2] & 16) != 0;
  frame.pointerColumn = int8_t(data[8]);
  frame.pointerRow = int8_t(data[9]);
  frame.notice = std::string(kNotices[data[10] % kNotices.size()]);

  std::string out;
  renderer.Render(frame, &out);
  CheckOutput(out, terminalColumns, terminalRows);
  // A second frame: other cells, perhaps another notice and terminal size.
  for (size_t i = 0; i < cells.size(); i += 3) cells[i] ^= uint8_t(i * 131 + data[11]);
  frame.notice = std::string(kNotices[(data[10] >> 2) % kNotices.size()]);
  frame.cursorColumn += data[11] & 7;
  int columns = terminalColumns, rows = terminalRows;
  if (data[11] & 0x80) {
    columns = 20 + data[11] % 100;
    rows = 5 + data[10] % 40;
    renderer.SetTerminalSize(columns, rows);
  }
  out.clear();
  renderer.Render(frame, &out);
  CheckOutput(out, columns, rows);
  return 0;
}
