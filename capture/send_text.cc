/*
 * Turns the character or line end at one offset of a code page 437 text into the bytes to send,
 * and says where the text goes on. EncodeSendPiece keeps no state: its caller passes each piece's
 * `next` back as `at`, and asking again at the same offset gives the same piece. Line ends are
 * picked out first, then the mode chooses the Videotex table or the two tables of the other modes.
 * A character in no table is sent as it is, as a space, or not at all, by its code.
 */
#include "capture/send_text.h"

#include <array>

#include "state/terminal_state.h"

namespace capture {

namespace {

constexpr uint8_t kSs2 = 0x19;
constexpr uint8_t kSo = 0x0E;
constexpr uint8_t kSi = 0x0F;
constexpr uint8_t kDc3 = 0x13;
constexpr uint8_t kEsc = 0x1B;

// Videotex: a code page 437 character sent as SS2, its G2 code and, for an accented letter, the
// letter itself (0 for none).
struct G2Entry {
  uint8_t pc;
  char g2;
  char letter;
};
// Codes 24 to 27 are listed although they lie below 32, so the table has to be searched before
// control codes are dropped: a byte 27 in the text goes out as SS2 and a comma.
constexpr std::array<G2Entry, 41> kVideotexG2 = {{
    {24, '-', 0},    {94, '-', 0},    {25, '/', 0},    {26, '.', 0},    {27, ',', 0},
    {35, '&', 0},    {36, '$', 0},    {37, '>', 0},    {156, '#', 0},   {171, '<', 0},
    {172, '=', 0},   {236, 'j', 0},   {241, '1', 0},   {246, '8', 0},   {248, '0', 0},
    {128, 'K', 'C'}, {135, 'K', 'c'}, {129, 'H', 'u'}, {132, 'H', 'a'}, {137, 'H', 'e'},
    {139, 'H', 'i'}, {148, 'H', 'o'}, {152, 'H', 'y'}, {130, 'B', 'e'}, {144, 'B', 'E'},
    {160, 'B', 'a'}, {161, 'B', 'i'}, {162, 'B', 'o'}, {163, 'B', 'u'}, {131, 'C', 'a'},
    {136, 'C', 'e'}, {140, 'C', 'i'}, {142, 'C', 'A'}, {143, 'C', 'A'}, {147, 'C', 'o'},
    {150, 'C', 'u'}, {133, 'A', 'a'}, {138, 'A', 'e'}, {141, 'A', 0},   {149, 'A', 'o'},
    {151, 'A', 'u'},
}};
static_assert(kVideotexG2.size() == 41);

// TeleInfo and Mixte: the national characters (after SO) and the plain ASCII ones they stand
// in for (after SI).
struct NationalEntry {
  uint8_t pc;
  char sent;
  uint8_t shift;
};
// Two characters share each sent byte and only the shift tells them apart: 130 gives SO and an
// opening brace, 123 gives SI and the same brace.
constexpr std::array<NationalEntry, 18> kNational = {{
    {21, ']', kSo},
    {93, ']', kSi},
    {34, '~', kSo},
    {126, '~', kSi},
    {35, '#', kSi},
    {156, '#', kSo},
    {64, '@', kSi},
    {133, '@', kSo},
    {91, '[', kSi},
    {248, '[', kSo},
    {92, '\\', kSi},
    {135, '\\', kSo},
    {123, '{', kSi},
    {130, '{', kSo},
    {124, '|', kSi},
    {151, '|', kSo},
    {125, '}', kSi},
    {138, '}', kSo},
}};
static_assert(kNational.size() == 18);

// The other accented letters in TeleInfo and Mixte: the letter without its accent.
struct PlainEntry {
  uint8_t pc;
  char letter;
};
constexpr std::array<PlainEntry, 20> kPlainLetters = {{
    {128, 'C'}, {129, 'u'}, {150, 'u'}, {163, 'u'}, {131, 'a'}, {132, 'a'}, {160, 'a'},
    {136, 'e'}, {137, 'e'}, {139, 'i'}, {140, 'i'}, {161, 'i'}, {142, 'A'}, {143, 'A'},
    {144, 'E'}, {147, 'o'}, {148, 'o'}, {149, 'o'}, {162, 'o'}, {152, 'y'},
}};
static_assert(kPlainLetters.size() == 20);

bool IsLineEndByte(uint8_t b) {
  return b == '\r' || b == '\n';
}

// A new line is the same in both kinds of mode, so it is settled before the mode is looked at.
std::string LineEnd(uint8_t mode, SendLineEnd lineEnd) {
  if (lineEnd == SendLineEnd::kNewLine) return "\n\r";
  if (mode == state::kVideoTex) {
    return {char(kDc3), lineEnd == SendLineEnd::kSuite ? 'H' : 'A'};
  }
  return {char(kEsc), 'O', lineEnd == SendLineEnd::kSuite ? 'n' : 'M'};
}

std::string Videotex(uint8_t c) {
  for (const G2Entry& entry : kVideotexG2) {
    if (entry.pc != c) continue;
    std::string bytes = {char(kSs2), entry.g2};
    if (entry.letter != 0) bytes += entry.letter;
    return bytes;
  }
  if (c < 32) return {};
  // DEL and unlisted codes above it still take one place, as a space.
  return std::string(1, c > 126 ? ' ' : char(c));
}

std::string OtherModes(uint8_t c) {
  for (const NationalEntry& entry : kNational) {
    if (entry.pc == c) return {char(entry.shift), entry.sent};
  }
  for (const PlainEntry& entry : kPlainLetters) {
    if (entry.pc == c) return std::string(1, entry.letter);
  }
  // Backspace passes here, though Videotex drops it, and must be tested before the other control
  // codes are discarded.
  if (c == 0x08) return std::string(1, char(c));
  if (c < 32) return {};
  return std::string(1, c > 126 ? ' ' : char(c));
}

}  // namespace

// For `at` inside the text, `next` is past `at` even when no bytes are sent, so a loop over the
// text ends. At or past the end the piece is empty and `next` is the size.
SendPiece EncodeSendPiece(std::span<const uint8_t> text, size_t at, uint8_t mode,
                          SendLineEnd lineEnd) {
  SendPiece piece;
  if (at >= text.size()) {
    piece.next = text.size();
    return piece;
  }
  if (IsLineEndByte(text[at])) {
    // Empty lines merge into the run: in "A\r\n\r\nB" the piece at 1 goes on at 5 and sends one
    // line end.
    size_t next = at;
    while (next < text.size() && IsLineEndByte(text[next])) ++next;
    return {LineEnd(mode, lineEnd), next};
  }
  piece.next = at + 1;
  piece.bytes = mode == state::kVideoTex ? Videotex(text[at]) : OtherModes(text[at]);
  return piece;
}

}  // namespace capture
