#include "platform/host/demo/vtx_writer.h"

#include <algorithm>
#include <array>

namespace demo {

namespace {

// A character outside ASCII and how each kind of terminal is sent it: the SS2 composition of the
// Videotex G2 set (accent then letter, or a symbol), and the French national set of the Mixte and
// TeleInfo modes (after SO; empty: the base letter alone).
struct Special {
  char32_t code;
  std::string_view videotex;  // after SS2
  char national;              // after SO, 0 when the set has none
  char base;                  // what a terminal without it shows
};
constexpr std::array<Special, 33> kSpecials = {{
    {U'à', "Aa", '@', 'a'}, {U'â', "Ca", 0, 'a'},   {U'ä', "Ha", 0, 'a'}, {U'ç', "Kc", '\\', 'c'},
    {U'è', "Ae", '}', 'e'}, {U'é', "Be", '{', 'e'}, {U'ê', "Ce", 0, 'e'}, {U'ë', "He", 0, 'e'},
    {U'î', "Ci", 0, 'i'},   {U'ï', "Hi", 0, 'i'},   {U'ô', "Co", 0, 'o'}, {U'ö', "Ho", 0, 'o'},
    {U'ù', "Au", '|', 'u'}, {U'û', "Cu", 0, 'u'},   {U'ü', "Hu", 0, 'u'}, {U'ÿ', "Hy", 0, 'y'},
    {U'É', "BE", 0, 'E'},   {U'È', "", 0, 'E'},     {U'Ê', "", 0, 'E'},   {U'À', "", 0, 'A'},
    {U'Ç', "", 0, 'C'},     {U'Î', "", 0, 'I'},     {U'Ô', "", 0, 'O'},   {U'°', "0", '[', 'o'},
    {U'£', "#", '#', 'L'},  {U'±', "1", 0, '+'},    {U'÷', "8", 0, '/'},  {U'½', "<", 0, '?'},
    {U'¼', "=", 0, '?'},    {U'ß', "{", 0, 's'},    {U'←', ",", 0, '<'},  {U'→', ".", 0, '>'},
    {U'§', "", ']', '?'},
}};
static_assert(kSpecials.size() == 33);

// Decodes one UTF-8 character at *i (advancing it); 0xFFFD for a malformed one.
char32_t NextCode(std::string_view s, size_t* i) {
  const unsigned char b = s[*i];
  int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
  if (length == 0 || *i + length > s.size()) {
    ++*i;
    return 0xFFFD;
  }
  char32_t code = length == 1 ? b : length == 2 ? (b & 0x1F) : (b & 0x0F);
  for (int k = 1; k < length; ++k) code = (code << 6) | (s[*i + k] & 0x3F);
  *i += length;
  return code;
}

const Special* FindSpecial(char32_t code) {
  for (const Special& s : kSpecials) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

}  // namespace

bool AppendText(std::string_view utf8, TerminalMode mode, std::string* out, char32_t* bad) {
  for (size_t i = 0; i < utf8.size();) {
    const char32_t code = NextCode(utf8, &i);
    if (code >= 0x20 && code < 0x7F) {
      // The national set has its own characters at these codes: a Mixte or TeleInfo terminal
      // is in the US set (SI) whenever this text is written, so they show as themselves.
      *out += char(code);
      continue;
    }
    const Special* s = FindSpecial(code);
    if (!s) {
      if (bad) *bad = code;
      return false;
    }
    if (mode == TerminalMode::kVideotex) {
      if (s->videotex.empty()) {
        *out += s->base;
      } else {
        *out += kSs2;
        *out += s->videotex;
      }
    } else if (s->national != 0) {
      *out += kSo;
      *out += s->national;
      *out += kSi;
    } else {
      *out += s->base;
    }
  }
  return true;
}

int TextWidth(std::string_view utf8) {
  int width = 0;
  for (size_t i = 0; i < utf8.size();) {
    NextCode(utf8, &i);
    ++width;
  }
  return width;
}

VtxWriter& VtxWriter::Clear() {
  if (mode_ == TerminalMode::kVideotex) return Byte(kFf);
  return Csi("2J").Csi("H");
}

VtxWriter& VtxWriter::At(int row, int column) {
  if (ColumnsOf(mode_) == 40) {
    Byte(kUs).Byte(char(0x40 + row)).Byte(char(0x40 + column));
    return *this;
  }
  // Columns past 63 have no US byte on a 7-bit line: the CSI cursor position takes them all.
  return Csi(std::to_string(row) + ";" + std::to_string(column) + "H");
}

VtxWriter& VtxWriter::Text(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    NextCode(utf8, &i);
    if (!AppendText(utf8.substr(start, i - start), mode_, &bytes_, nullptr)) bytes_ += '?';
  }
  return *this;
}

VtxWriter& VtxWriter::Run(char c, int n) {
  if (n <= 0) return *this;
  Byte(c);
  return Repeat(n - 1);
}

VtxWriter& VtxWriter::Repeat(int count) {
  while (count > 0) {
    const int now = std::min(count, 63);
    Byte(kRep).Byte(char(0x40 + now));
    count -= now;
  }
  return *this;
}

VtxWriter& VtxWriter::Csi(std::string_view parameters) {
  Byte(kEsc).Byte('[');
  bytes_ += parameters;
  return *this;
}

VtxWriter& VtxWriter::Esc(char c) {
  return Byte(kEsc).Byte(c);
}

VtxWriter& VtxWriter::EscString(std::string_view bytes) {
  Byte(kEsc);
  bytes_ += bytes;
  return *this;
}

VtxWriter& VtxWriter::SwitchTo(TerminalMode mode) {
  if (mode == mode_) return *this;
  switch (mode) {
    case TerminalMode::kMixte:
      EscString(":2}");
      break;
    case TerminalMode::kTeleInfo80:
      EscString(":1}");
      break;
    case TerminalMode::kVideotex:
      if (mode_ == TerminalMode::kMixte) {
        EscString(":2~");
      } else {
        EscString("9\x7F");
      }
      break;
    case TerminalMode::kTeleInfo40:
      // No sequence of the stream selects it: the terminal's user does.
      return *this;
  }
  mode_ = mode;
  return *this;
}

}  // namespace demo
