// Writing Videotex streams: the few operations the demonstration pages use, each as the bytes a
// Minitel takes for it, in the terminal mode the bytes are meant for. Text is given in UTF-8 and
// sent as the terminal's 7-bit sets: SS2 compositions in Videotex, the French national set after
// SO in the Mixte and TeleInfo modes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace demo {

enum class TerminalMode : uint8_t { kVideotex, kMixte, kTeleInfo40, kTeleInfo80 };

// Minitel colour numbers, as ESC 40h + c sets the foreground and ESC 50h + c the background.
enum Colour : uint8_t { kBlack, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite };

// Videotex controls.
inline constexpr char kBs = 0x08, kLf = 0x0A, kFf = 0x0C, kCr = 0x0D, kSo = 0x0E, kSi = 0x0F,
                      kCon = 0x11, kRep = 0x12, kSep = 0x13, kCoff = 0x14, kCan = 0x18, kSs2 = 0x19,
                      kEsc = 0x1B, kRs = 0x1E, kUs = 0x1F;

// Appends the bytes of a UTF-8 text for a terminal mode. Stops at the first character no
// Minitel set holds, with false and that character in *bad (when bad is not null); what came
// before it stays appended.
bool AppendText(std::string_view utf8, TerminalMode mode, std::string* out, char32_t* bad);

// The characters one UTF-8 text shows on a terminal, without the bytes that compose them: the
// width of a text on the screen.
int TextWidth(std::string_view utf8);

class VtxWriter {
 public:
  explicit VtxWriter(TerminalMode mode = TerminalMode::kVideotex) : mode_(mode) {}

  // A new page: form feed in Videotex, erase and home elsewhere.
  VtxWriter& Clear();
  // Minitel row 1..24 (0 the status row), column 1..40 (80 in the 80-column modes).
  VtxWriter& At(int row, int column);
  VtxWriter& Fg(Colour c) { return Esc(char(0x40 + c)); }
  VtxWriter& Bg(Colour c) { return Esc(char(0x50 + c)); }
  VtxWriter& NormalSize() { return Esc(0x4C); }
  VtxWriter& DoubleHeight() { return Esc(0x4D); }
  VtxWriter& DoubleWidth() { return Esc(0x4E); }
  VtxWriter& DoubleSize() { return Esc(0x4F); }
  VtxWriter& Blink(bool on) { return Esc(on ? 0x48 : 0x49); }
  VtxWriter& Mask(bool on) { return Esc(on ? 0x58 : 0x5F); }
  VtxWriter& Inverse(bool on) { return Esc(on ? 0x5D : 0x5C); }
  VtxWriter& Underline(bool on) { return Esc(on ? 0x5A : 0x59); }
  VtxWriter& Mosaic() { return Byte(kSo); }
  VtxWriter& Letters() { return Byte(kSi); }
  VtxWriter& CursorOn() { return Byte(kCon); }
  VtxWriter& CursorOff() { return Byte(kCoff); }
  // UTF-8 text; a character no Minitel set holds is written as '?'.
  VtxWriter& Text(std::string_view utf8);
  // One byte n times: the byte, then REP for the others.
  VtxWriter& Run(char c, int n);
  // The last character count more times (1..63 each REP; more takes several).
  VtxWriter& Repeat(int count);
  VtxWriter& Csi(std::string_view parameters);
  // ESC and the bytes after it.
  VtxWriter& Esc(char c);
  VtxWriter& EscString(std::string_view bytes);
  VtxWriter& Byte(char c) {
    bytes_ += c;
    return *this;
  }
  // Switches the terminal to another mode with the protocol sequences: PRO2 to Mixte or to
  // TeleInfo 80 columns; back to Videotex by PRO2 from Mixte, by the PRO1 reset from TeleInfo
  // (the only escape a TeleInfo terminal obeys).
  VtxWriter& SwitchTo(TerminalMode mode);

  TerminalMode mode() const { return mode_; }
  const std::string& bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }

 private:
  TerminalMode mode_;
  std::string bytes_;
};

// The columns of a page row in a mode.
constexpr int ColumnsOf(TerminalMode mode) {
  return mode == TerminalMode::kMixte || mode == TerminalMode::kTeleInfo80 ? 80 : 40;
}

}  // namespace demo
