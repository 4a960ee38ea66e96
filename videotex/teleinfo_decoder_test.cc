// Byte streams in, screens out: the TeleInfo and Mixte decoder's control set, characters and
// sequences, each stream fed whole and again one byte at a time with line time between the bytes,
// the screen compared with a drawing of what it must show.
#include "videotex/teleinfo_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/cp437.h"
#include "videotex/teleinfo_rendering.h"
#include "videotex/test_terminal.h"

namespace videotex {
namespace {

using testing::Cell;
using testing::TestTerminal;

// Most of the behaviour is checked through a table: each StreamCase holds a stream, the areas of
// the screen it must draw, the final cursor and some attributes, and the one parameterised test
// runs it on a new TestTerminal for each way of feeding. The suites below only supply cases,
// grouped by subject. The attribute arithmetic is then tested apart, on AfterAttributeParameter
// and ForEachAttributeParameter, without a terminal. The last tests cover what outlives a single
// stream: the mode, the saved cursor, the bell, the page-finished flag and the capture flag.
const std::string kEsc = "\x1b";
const std::string kUs = "\x1f";
const std::string kSep = "\x13";
const std::string kSo = "\x0e";
const std::string kSi = "\x0f";

// CSI positions count from the first page row, while the drawings and cursors here count the
// status row as row 1. Csi("1;79H") therefore lands on column 79 of row 2, and Csi("24;1H") on row
// 25, the last.
std::string Csi(const std::string& rest) {
  return kEsc + "[" + rest;
}

// A part of the screen as it shows: one string a row, blank cells (255 and the delimiter 0) as
// spaces, every other code as its CP437 glyph.
std::vector<std::string> Drawing(TestTerminal& tt, int column, int row, int width, int rows) {
  std::vector<std::string> lines;
  for (int r = row; r < row + rows; ++r) {
    // The row is gathered as one CP437 byte a cell and converted at the end, because a glyph can
    // take several bytes in UTF-8.
    std::string cp437;
    for (int c = column; c < column + width; ++c) cp437.push_back(char(tt.At(c, r).ch));
    lines.push_back(pc::Cp437StringToUtf8(cp437));
  }
  return lines;
}

// Counts the characters of a UTF-8 string by skipping continuation bytes, whose top two bits are
// 10. "é{ " has the four bytes C3 A9 7B 20; A9 is skipped, so the result is 3, the number of cells
// to read.
size_t Glyphs(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The drawing expected from (column, row) on, one string a row.
struct Area {
  int column, row;
  // The first line sets the width read for all of them, so the lines of one area must have equal
  // numbers of glyphs. There must be at least one.
  std::vector<std::string> lines;
};

// The attribute is the PC text byte: text colour in bits 0 to 2, intensity in bit 3, background in
// bits 4 to 6 and blinking in bit 7. Plain text is 0x07 and inverse 0x70.
struct AttributeAt {
  int column, row;
  uint8_t attribute;
};

struct StreamCase {
  const char* what;
  uint8_t mode;
  std::string stream;
  std::vector<Area> areas;
  std::pair<int, int> cursor;  // column, row
  // Empty by default, so a case that leaves it out checks no attribute; the areas and the cursor
  // are compared in every case.
  std::vector<AttributeAt> attributes = {};
};

// GoogleTest finds this function by its name and argument type and uses it to show the parameter.
// Without it a failing case would be listed as raw bytes of the structure.
void PrintTo(const StreamCase& k, std::ostream* os) {
  *os << k.what;
}

void Decode(TestTerminal& tt, const std::string& stream, bool byteByByte) {
  if (!byteByByte) {
    tt.Feed(stream);
    return;
  }
  for (char c : stream) {
    // The length is given explicitly, so that a NUL in the stream is fed as a byte and does not
    // end the string.
    tt.Feed(std::string_view(&c, 1));
    tt.machine.Delay(1);  // a character time at 9600 bit/s, with the interrupts it brings
  }
}

class TeleInfoStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(TeleInfoStreams, Draw) {
  const StreamCase& k = GetParam();
  // Both ways must give the same screen. Fed byte by byte, a sequence is spread over several Feed
  // calls, so it only works if what is held in pendingSequence survives from one call to the next.
  for (bool byteByByte : {false, true}) {
    const std::string what = std::string(k.what) + (byteByByte ? " (byte by byte)" : " (whole)");
    TestTerminal tt(k.mode);
    Decode(tt, k.stream, byteByByte);
    for (const Area& area : k.areas) {
      // Spaces at the end of a line widen the area on purpose: "ab " also checks that the third
      // cell stayed blank.
      const int width = int(Glyphs(area.lines.front()));
      EXPECT_EQ(Drawing(tt, area.column, area.row, width, int(area.lines.size())), area.lines)
          << what << " from " << area.column << "," << area.row;
    }
    EXPECT_EQ(tt.Cursor().column, k.cursor.first) << what;
    EXPECT_EQ(tt.Cursor().row, k.cursor.second) << what;
    for (const AttributeAt& a : k.attributes) {
      EXPECT_EQ(int(tt.At(a.column, a.row).attr), int(a.attribute))
          << what << " attribute at " << a.column << "," << a.row;
    }
    EXPECT_EQ(tt.terminal.outsideAccesses, 0u) << what;
  }
}

// Makes a row whose contents tell the column: column c holds the digit (c - 1) % 10. In
// Digits(80), columns 76 to 80 read 56789, so an overwritten or shifted cell shows at once.
std::string Digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char('0' + i % 10);
  return s;
}

constexpr uint8_t kTi40 = state::kTeleInfo40;
constexpr uint8_t kTi80 = state::kTeleInfo80;
constexpr uint8_t kMixte = state::kMixte;

// On the last column a character is written but the cursor stays. After 80 digits it is still on
// column 80, so X replaces the 9 and Y replaces X, giving "5678Y" with row 3 untouched. In Mixte,
// "abc" from column 79 puts a on 79 and b on 80, and c then replaces b. The NUL case passes a
// length of 3 to the string constructor, since the literal would otherwise end at the NUL. Bytes
// below 128 depend on the set chosen by SO and SI; those from 128 up are expected as plain CP437
// glyphs.
INSTANTIATE_TEST_SUITE_P(
    Characters, TeleInfoStreams,
    ::testing::Values(
        StreamCase{"US ASCII shows only the circumflex otherwise",
                   kTi80,
                   "a^#@[\\]{|}~",
                   {{1, 2, {"a↑#@[\\]{|}~ "}}},
                   {12, 2}},
        StreamCase{"the national set after SO, US ASCII again after SI",
                   kTi80,
                   kSo + "#@[\\]^{|}~aZ" + kSi + "{",
                   {{1, 2, {"£à°ç§↑éùè\"aZ{ "}}},
                   {14, 2}},
        StreamCase{"SO '{' SI '{' is e acute then a brace",
                   kTi80,
                   kSo + "{" + kSi + "{",
                   {{1, 2, {"é{ "}}},
                   {3, 2}},
        StreamCase{"80 characters leave the cursor on column 80 over the last",
                   kTi80,
                   Digits(80),
                   {{76, 2, {"56789"}}, {1, 3, {"     "}}},
                   {80, 2}},
        StreamCase{"no wrap at column 80: further characters overwrite it",
                   kTi80,
                   Digits(80) + "XY",
                   {{76, 2, {"5678Y"}}, {1, 3, {"     "}}},
                   {80, 2}},
        StreamCase{"no wrap in Mixte either",
                   kMixte,
                   Csi("1;79H") + "abc",
                   {{78, 2, {" ac", "   "}}},
                   {80, 2}},
        StreamCase{"no wrap at column 40 in TeleInfo40",
                   kTi40,
                   Digits(40) + "Z",
                   {{37, 2, {"678Z"}}, {1, 3, {"    "}}},
                   {40, 2}},
        StreamCase{
            "NUL is not displayed", kTi80, std::string("a\0b", 3), {{1, 2, {"ab "}}}, {3, 2}},
        StreamCase{"bytes from 128 up are CP437 glyphs",
                   kTi80,
                   "\x82\xb0\xdb",
                   {{1, 2, {"é░█ "}}},
                   {4, 2}}));

// Cursor moves wrap although characters do not. HT from column 79 steps to 80, then to columns 1
// and 2 of the next row, so x lands on column 2 of row 3. BS from column 1 of row 3 goes to column
// 80 of row 2, and on the top page row it pushes the page down. CAN follows five letters and three
// BS, so the block replaces the letter in column 3. In the last case CR discards the held "ESC [
// 2" before moving, so J is plain text written over the a and not the end of an erase.
INSTANTIATE_TEST_SUITE_P(
    Controls, TeleInfoStreams,
    ::testing::Values(
        StreamCase{"HT moves three columns", kTi80, "a\tb", {{1, 2, {"a   b "}}}, {6, 2}},
        StreamCase{"HT is three cursor moves and wraps at the end of the row",
                   kTi80,
                   Csi("1;79H") + "\tx",
                   {{79, 2, {"  "}}, {1, 3, {" x "}}},
                   {3, 3}},
        StreamCase{"BS", kTi80, "abc\b\bX", {{1, 2, {"aXc"}}}, {3, 2}},
        StreamCase{"BS at column 1 goes to the end of the row above",
                   kTi80,
                   "\r\n\bz",
                   {{79, 2, {" z", "  "}}},
                   {80, 2}},
        StreamCase{"BS at the top of the page scrolls it down",
                   kTi80,
                   "top\r\b\rx",
                   {{1, 2, {"x  ", "top"}}},
                   {2, 2}},
        StreamCase{"LF keeps the column", kTi80, "ab\ncd", {{1, 2, {"ab  ", "  cd"}}}, {5, 3}},
        StreamCase{"VT and FF go down one row and clear nothing",
                   kTi80,
                   "a\x0b"
                   "b\x0c"
                   "c",
                   {{1, 2, {"a  ", " b ", "  c"}}},
                   {4, 4}},
        StreamCase{"LF on the last row scrolls the page up",
                   kTi80,
                   "top" + Csi("24;1H") + "end\nx",
                   {{1, 2, {"   "}}, {1, 24, {"end ", "   x"}}},
                   {5, 25}},
        StreamCase{"FF on the last row scrolls too",
                   kTi40,
                   "top" + Csi("24;1H") + "end\x0c",
                   {{1, 2, {"   "}}, {1, 24, {"end", "   "}}},
                   {4, 25}},
        StreamCase{"CR", kTi80, "abc\rX", {{1, 2, {"Xbc"}}}, {2, 2}},
        StreamCase{"CAN draws a full block and leaves the rest of the row",
                   kTi80,
                   "abcde\b\b\b\x18",
                   {{1, 2, {"ab█de"}}},
                   {4, 2},
                   {{3, 2, 0x07}}},
        StreamCase{"SUB draws a full block", kTi40, "x\x1a", {{1, 2, {"x█ "}}}, {3, 2}},
        StreamCase{"the other controls do nothing",
                   kTi80,
                   "a\x01\x11\x12\x14\x16\x19\x1e"
                   "b",
                   {{1, 2, {"ab "}}},
                   {3, 2}},
        StreamCase{"a control byte closes an open sequence",
                   kTi80,
                   "ab" + Csi("2") + "\rJ",
                   {{1, 2, {"Jb"}}},
                   {2, 2}}));

// A row byte from 0x40 gives row r - 0x3F and column b - 0x40: 0x45 0x47 is row 6, column 7. Two
// digits name a page row, so "05" is row 6 and "24" row 25. Targets off the page leave the cursor
// alone and take the whole sequence: 0x69 is column 41, 0x40 is column 0, 0x5A is row 27 and "25"
// is row 26. Entering the status row saves position, set and attributes, and LF restores them: c
// continues at column 3 after "ab", and '{' is national again.
INSTANTIATE_TEST_SUITE_P(
    Positioning, TeleInfoStreams,
    ::testing::Values(
        StreamCase{
            "US row and column bytes", kTi80, kUs + "\x45\x47" + "Z", {{6, 6, {" Z "}}}, {8, 6}},
        StreamCase{"US digits go to a page row at column 1",
                   kTi80,
                   "ab" + kUs + "05" + "Z",
                   {{1, 2, {"ab"}}, {1, 6, {"Z "}}},
                   {2, 6}},
        StreamCase{"US reaches column 80 in Mixte",
                   kMixte,
                   kUs + "\x45\x90" + "Z",
                   {{79, 6, {" Z"}}},
                   {80, 6}},
        StreamCase{"US past column 40 is dropped in TeleInfo40",
                   kTi40,
                   "A" + kUs + "\x45\x69" + "B",
                   {{1, 2, {"AB "}}},
                   {3, 2}},
        StreamCase{"the same US is on the page in Mixte",
                   kMixte,
                   "A" + kUs + "\x45\x69" + "B",
                   {{1, 2, {"A "}}, {41, 6, {"B"}}},
                   {42, 6}},
        StreamCase{"US to column 0 or below the page is dropped",
                   kTi80,
                   "A" + kUs + "\x45\x40" + "B" + kUs + "\x5a\x41" + "C" + kUs + "25" + "D",
                   {{1, 2, {"ABCD "}}},
                   {5, 2}},
        StreamCase{
            "US digits reach the last row", kTi80, kUs + "24" + "C", {{1, 25, {"C "}}}, {2, 25}},
        StreamCase{"US to the status row and LF back",
                   kTi80,
                   "ab" + kUs + "\x40\x41" + "St\nc",
                   {{1, 1, {"St "}}, {1, 2, {"abc"}}},
                   {4, 2},
                   {{1, 1, 0x07}}},
        StreamCase{"the status row is written in G0, the national set comes back after it",
                   kTi80,
                   kSo + kUs + "\x40\x41" + "{\n{",
                   {{1, 1, {"▌ "}}, {1, 2, {"é "}}},
                   {2, 2}}));

// ESC 7 keeps position, set and attributes together. In the ESC D case c falls on row 3, column 3;
// ESC E goes to column 1 of row 4 for d; ESC M returns to row 3 at column 2, where e lands before
// the c. TeleInfo closes an escape at once unless its second byte opens a longer one, so "ESC :"
// is swallowed and "2}" is shown. Mixte holds every escape for the Videotex continuations, so even
// ESC 7 saves nothing there, and the following letters stay unseen until CR drops them.
INSTANTIATE_TEST_SUITE_P(
    Escapes, TeleInfoStreams,
    ::testing::Values(StreamCase{"ESC 7 and ESC 8",
                                 kTi80,
                                 "ab" + kEsc + "7" + "\r\ncd" + kEsc + "8" + "X",
                                 {{1, 2, {"abX", "cd "}}},
                                 {4, 2}},
                      StreamCase{
                          "ESC 8 before any ESC 7 goes to the top of the page in plain white",
                          kTi80,
                          Csi("7m") + Csi("5;5H") + kEsc + "8" + "X",
                          {{1, 2, {"X "}}, {5, 6, {" "}}},
                          {2, 2},
                          {{1, 2, 0x07}}},
                      StreamCase{"ESC 8 brings back the set and the attribute ESC 7 saw",
                                 kTi80,
                                 kSo + Csi("7m") + kEsc + "7" + kSi + Csi("27m") + "\r\n" + kEsc +
                                     "8" + "{" + Csi("27m") + "b",
                                 {{1, 2, {"éb "}}},
                                 {3, 2},
                                 {{1, 2, 0x70}, {2, 2, 0x07}}},
                      StreamCase{"ESC D, ESC E and ESC M",
                                 kTi80,
                                 "ab" + kEsc + "Dc" + kEsc + "Ed" + kEsc + "Me",
                                 {{1, 2, {"ab  ", " ec ", "d   "}}},
                                 {3, 3}},
                      StreamCase{"ESC M on the top row scrolls the page down",
                                 kTi80,
                                 "top" + kEsc + "Mx",
                                 {{1, 2, {"   x", "top "}}},
                                 {5, 2}},
                      StreamCase{"ESC E on the last row scrolls the page up",
                                 kTi40,
                                 Csi("24;3H") + "end" + kEsc + "Ex",
                                 {{1, 24, {"  end", "x    "}}},
                                 {2, 25}},
                      StreamCase{"in TeleInfo an ESC letter acts alone and is taken",
                                 kTi80,
                                 kEsc + "Abc" + kEsc + "\x80" + "d",
                                 {{1, 2, {"bcd "}}},
                                 {4, 2}},
                      StreamCase{"in TeleInfo a NUL after ESC closes it",
                                 kTi80,
                                 kEsc + std::string(1, '\0') + "7",
                                 {{1, 2, {"7 "}}},
                                 {2, 2}},
                      StreamCase{"in TeleInfo ESC : is no sequence: the protocol is Videotex's",
                                 kTi80,
                                 kEsc + ":2}",
                                 {{1, 2, {"2} "}}},
                                 {3, 2}},
                      StreamCase{"ESC O and its key stay open until a control byte",
                                 kTi80,
                                 kEsc + "OMx\ry",
                                 {{1, 2, {"y "}}},
                                 {2, 2}},
                      StreamCase{"in Mixte every escape stays open until a control byte",
                                 kMixte,
                                 kEsc + "Abc" + kEsc + "7d\re",
                                 {{1, 2, {"e   "}}},
                                 {2, 2}},
                      StreamCase{"CSI sequences move the cursor",
                                 kMixte,
                                 Csi("3;5H") + "x" + Csi("2D") + "y",
                                 {{3, 4, {" yx "}}},
                                 {5, 4}}));

// "1;4;5" is applied from left to right: 0x07 becomes 0x0F with bold, 0x0B with underline and 0x8B
// with blinking. "22;24;25" takes the three away again and ends at 0x07. The normal rendition
// resets the character set as well, hence the plain brace after "0m". TeleInfo40 still consumes
// the sequences, but writes every character with the plain attribute, so all its cells read 0x07.
INSTANTIATE_TEST_SUITE_P(
    Attributes, TeleInfoStreams,
    ::testing::Values(StreamCase{"inverse and back in TeleInfo80",
                                 kTi80,
                                 Csi("7m") + "AB" + Csi("27m") + "C",
                                 {{1, 2, {"ABC"}}},
                                 {4, 2},
                                 {{1, 2, 0x70}, {2, 2, 0x70}, {3, 2, 0x07}}},
                      StreamCase{"inverse and back in Mixte",
                                 kMixte,
                                 Csi("7m") + "AB" + Csi("27m") + "C",
                                 {{1, 2, {"ABC"}}},
                                 {4, 2},
                                 {{1, 2, 0x70}, {2, 2, 0x70}, {3, 2, 0x07}}},
                      StreamCase{"bold, underline and blinking, parameters in a row",
                                 kTi80,
                                 Csi("1;4;5m") + "x" + Csi("22;24;25m") + "y",
                                 {{1, 2, {"xy"}}},
                                 {3, 2},
                                 {{1, 2, 0x8B}, {2, 2, 0x07}}},
                      StreamCase{"ESC [ m without a parameter is the normal rendition",
                                 kMixte,
                                 Csi("1m") + "a" + Csi("m") + "b" + Csi("5m") + Csi("0m") + "c",
                                 {{1, 2, {"abc"}}},
                                 {4, 2},
                                 {{1, 2, 0x0F}, {2, 2, 0x07}, {3, 2, 0x07}}},
                      StreamCase{"the normal rendition also ends the national set",
                                 kTi80,
                                 kSo + "{" + Csi("0m") + "{",
                                 {{1, 2, {"é{"}}},
                                 {3, 2}},
                      StreamCase{
                          "TeleInfo40 shows neither colours nor attribute sequences",
                          kTi40,
                          kEsc + "Ab" + Csi("7m") + "c" + Csi("1;5m") + "d" + kEsc + "[4m" + "e",
                          {{1, 2, {"bcde "}}},
                          {5, 2},
                          {{1, 2, 0x07}, {2, 2, 0x07}, {3, 2, 0x07}, {4, 2, 0x07}}}));

// --- The attribute table -------------------------------------------------------------------------

struct AttributeCase {
  const char* what;
  TeleInfoRendition before;
  int p;
  TeleInfoRendition after;
  // Index into kPalettes. Only the cases that depend on the colours of palette 1 set it.
  int palette = 0;
};

// The fields are attribute, inverse, blink and foreground. The foreground is the colour entry and
// not the colour shown: in palette 0 cyan is entry 3, while palette 1 shows cyan for entry 1, so
// underlining gives attribute 0x03 in both but a different foreground. Inverse moves the colour to
// the background bits and leaves the foreground entry as it was.
constexpr TeleInfoRendition kPlain{0x07, 0, 0, 7};
constexpr TeleInfoRendition kInverse{0x70, 1, 0, 7};
constexpr TeleInfoRendition kBoldBlinking{0x8F, 0, 0x80, 7};
// The inverse of 0x8F: blinking (0x80) and intensity (0x08) stay in place, and only the colour 7
// moves up to 0x70, which together make 0xF8.
constexpr TeleInfoRendition kInverseBoldBlinking{0xF8, 1, 0x80, 7};
constexpr TeleInfoRendition kUnderlined{0x03, 0, 0, 3};
constexpr TeleInfoRendition kInverseUnderlined{0x30, 1, 0, 3};

TEST(TeleInfoAttributes, EachParameterActsOnTheAttributeByte) {
  // Both 7 and 27 must act once only. If they simply exchanged text and background, a repeated 7
  // would turn the text back to normal and a 27 on plain text would make it inverse.
  const AttributeCase cases[] = {
      {"bold sets the intensity bit", kPlain, 1, {0x0F, 0, 0, 7}},
      {"underline clears the blue of the text", kPlain, 4, kUnderlined},
      {"underline in inverse clears the blue of the background", kInverse, 4, kInverseUnderlined},
      {"underline takes cyan from the palette", kPlain, 4, {0x03, 0, 0, 1}, 1},
      {"blink sets bit 7 and blink to 0x80", kPlain, 5, {0x87, 0, 0x80, 7}},
      {"inverse", kPlain, 7, kInverse},
      {"inverse keeps the intensity and blink bits", kBoldBlinking, 7, kInverseBoldBlinking},
      {"inverse of an underlined text", kUnderlined, 7, kInverseUnderlined},
      {"inverse twice changes nothing", kInverse, 7, kInverse},
      {"not bold", kBoldBlinking, 22, {0x87, 0, 0x80, 7}},
      {"end of underline", kUnderlined, 24, kPlain},
      {"end of underline in inverse", kInverseUnderlined, 24, kInverse},
      {"end of underline takes white from the palette", kUnderlined, 24, {0x07, 0, 0, 0}, 1},
      {"steady", kBoldBlinking, 25, {0x0F, 0, 0, 7}},
      {"positive image keeps the intensity and blink bits", kInverseBoldBlinking, 27,
       kBoldBlinking},
      {"positive image when not inverse changes nothing", kPlain, 27, kPlain},
      {"normal", kInverseBoldBlinking, 0, kPlain},
      {"3 is not one of them", kBoldBlinking, 3, kBoldBlinking},
      {"8 is not one of them", kInverse, 8, kInverse},
      {"an overlong number is not one of them", kPlain, 999, kPlain},
  };
  for (const AttributeCase& k : cases) {
    const TeleInfoRendition r =
        AfterAttributeParameter(k.before, k.p, kPalettes[size_t(k.palette)].colours);
    // The attribute is compared on its own first, as a number, so that a failure shows its value;
    // the next check covers the other three fields.
    EXPECT_EQ(int(r.attribute), int(k.after.attribute)) << k.what;
    EXPECT_EQ(r, k.after) << k.what;
  }
}

TEST(TeleInfoAttributes, ParametersAreTakenInTurn) {
  // A missing number counts as 0, the normal rendition, so an empty string gives one 0 and ";"
  // gives two. In "1;;5" the middle 0 thus cancels the bold before the blinking is set. Leading
  // zeros and a '?' make no difference. Long numbers stop at 999, which the table above shows to
  // have no effect.
  const struct {
    std::string_view held;
    std::vector<int> parameters;
  } cases[] = {
      {"", {0}},    {"7", {7}},  {"27", {27}},      {"1;7", {1, 7}},     {";", {0, 0}},
      {"007", {7}}, {"?5", {5}}, {"123456", {999}}, {"1;;5", {1, 0, 5}},
  };
  for (const auto& k : cases) {
    std::vector<int> seen;
    ForEachAttributeParameter(k.held, [&seen](int p) { seen.push_back(p); });
    EXPECT_EQ(seen, k.parameters) << k.held;
  }
}

// --- State around the stream ---------------------------------------------------------------------

TEST(TeleInfoDecoder, SequencesGoOnToTheVideotexContinuations) {
  const struct {
    const char* what;
    uint8_t mode;
    std::string stream;
    uint8_t modeAfter;
    // The mode alone can't tell a sequence that is held from one that was dropped, since it stays
    // the same in both cases; this field tells them apart.
    bool stillOpen;
  } cases[] = {
      {"SEP p switches to Mixte", kTi40, kSep + "p", kMixte, false},
      {"SEP q goes back to VideoTex", kTi80, kSep + "q", state::kVideoTex, false},
      {"ESC c is the reset to TeleInfo80", kTi40, kEsc + "c", kTi80, false},
      {"ESC c in Mixte is held", kMixte, kEsc + "c", kMixte, true},
      {"PRO2 to TeleInfo80 from Mixte", kMixte, kEsc + ":1}", kTi80, false},
      {"the screen sequences are held in TeleInfo", kTi80, kEsc + "# X", kTi80, true},
      {"PRO1 reset from TeleInfo", kTi80, kEsc + "9\x7f", state::kVideoTex, false},
      {"CSI ? { back to VideoTex", kTi40, Csi("?{"), state::kVideoTex, false},
      {"CSI ? z to TeleInfo80", kMixte, Csi("?z"), kTi80, false},
  };
  for (const auto& k : cases) {
    TestTerminal tt(k.mode);
    tt.Feed(k.stream);
    EXPECT_EQ(int(tt.state.mode), int(k.modeAfter)) << k.what;
    EXPECT_EQ(!tt.screen().pendingSequence.empty(), k.stillOpen) << k.what;
  }
  TestTerminal fixed(kTi40);
  // The reset of ESC c goes through SetMode only when this setting allows it. The escape is still
  // consumed, but the terminal stays in TeleInfo40.
  fixed.terminal.settings.modeSwitches = false;
  fixed.Feed(kEsc + "c");
  EXPECT_EQ(int(fixed.state.mode), int(kTi40)) << "a decoder without mode switches";
}

TEST(TeleInfoDecoder, RestoredCursorStaysOnANarrowerPage) {
  TestTerminal tt(kTi80);
  // Saves column 70 of row 10 in inverse. After the switch to 40 columns the restored column is
  // min(70, 40) = 40. The inverse attribute comes back too, but TeleInfo40 writes the x as plain
  // 0x07.
  tt.Feed(Csi("9;70H") + Csi("7m") + kEsc + "7");
  SetMode(tt.terminal, kTi40);
  tt.Feed(kEsc + "8" + "x");
  EXPECT_EQ(tt.At(40, 10), (Cell{'x', 0x07})) << "on the last column, without attributes";
  EXPECT_EQ(tt.Cursor().column, 40);
  EXPECT_EQ(tt.Cursor().row, 10);
}

TEST(TeleInfoDecoder, BellSoundsWithoutHoldingTheCaller) {
  for (const uint8_t mode : {kMixte, kTi40, kTi80}) {
    TestTerminal tt(mode);
    const pc::Nanos before = tt.machine.Now();
    // Each bell asks for a 700 ms tone. Waiting for them would take 35 seconds, so the limit of
    // one millisecond shows that decoding doesn't stop for the sound.
    tt.Feed(std::string(50, '\x07'));
    EXPECT_LT(tt.machine.Now() - before, pc::kNsPerMs) << "fifty bells decode at once";
    EXPECT_TRUE(tt.machine.speaker().Sounding()) << int(mode);
    ASSERT_FALSE(tt.machine.speaker().tones().empty()) << int(mode);
    EXPECT_NEAR(double(tt.machine.speaker().tones().back().hertz), 2000.0, 2.0);
    // 650 ms is still within the last tone, and the 100 ms added below make 750, past its end. If
    // the fifty tones were queued one after the other, the speaker would still sound then.
    tt.machine.Delay(650);
    EXPECT_TRUE(tt.machine.speaker().Sounding()) << "700 ms from the last bell, " << int(mode);
    tt.machine.Delay(100);
    EXPECT_FALSE(tt.machine.speaker().Sounding()) << int(mode);
  }
  for (const char* why : {"buzzer off", "replayed", "a decoder without bell"}) {
    TestTerminal quiet(kTi80);
    const std::string_view reason = why;
    // One of the three conditions for the bell is switched off in each round and the other two
    // stay on. The texts must match those of the list exactly, or no condition is switched off and
    // the bell sounds.
    quiet.state.SoundEnabled = reason != "buzzer off";
    quiet.terminal.captureFeed = reason != "replayed";
    quiet.terminal.settings.bell = reason != "a decoder without bell";
    quiet.Feed("\x07");
    EXPECT_FALSE(quiet.machine.speaker().Sounding()) << why;
  }
}

TEST(TeleInfoDecoder, PageBytesMarkThePageUnfinished) {
  const struct {
    std::string stream;
    bool unfinished;
  } cases[] = {{"a", true}, {std::string(1, '\0'), true}, {kEsc + "[", true}, {"\r\n\x07", false}};
  // Bytes from 0x20 up and NUL mark the page unfinished, even inside a sequence: after ESC it is
  // the '[' that does so. The other control bytes leave the flag alone, as the last case shows.
  for (const auto& k : cases) {
    TestTerminal tt(kTi80);
    tt.terminal.pageFinished = true;
    tt.Feed(k.stream);
    EXPECT_EQ(!tt.terminal.pageFinished, k.unfinished) << k.stream;
  }
  TestTerminal replayed(kTi80);
  replayed.terminal.pageFinished = true;
  // With captureFeed off the bytes count as a replay, so the same letter that cleared the flag
  // above must now leave it set.
  replayed.terminal.captureFeed = false;
  replayed.Feed("a");
  EXPECT_TRUE(replayed.terminal.pageFinished) << "a replay says nothing of the page";
}

// The continuous ASCII capture takes each screenful once: when the text first reaches the bottom
// after a clearing or a mode switch.
TEST(TeleInfoDecoder, CaptureAtBottomTakesTheScreenOnce) {
  TestTerminal tt(kTi80);
  tt.state.ContinuousAscii = true;
  // Drops whatever was recorded while the terminal was set up, so that the list holds only what
  // the stream causes.
  tt.hooks.asciiCaptures.clear();
  // The capture condition is looked at after each byte, so the H that moves the cursor to row 25
  // is enough; no text has to be written there.
  tt.Feed("top" + Csi("24;1H"));
  EXPECT_EQ(tt.hooks.asciiCaptures, (std::vector<bool>{true})) << "reaching row 25";
  // The line feeds scroll with the cursor staying on row 25, where the flag is already spent. The
  // moves then leave it on row 22 (row 2 and 20 down), the starting point for the counts below.
  tt.Feed("more\n\n" + Csi("1;1H") + Csi("20B"));
  EXPECT_EQ(tt.hooks.asciiCaptures.size(), 1u) << "the flag is spent";

  // The erase causes a capture itself, arms the flag again and leaves the cursor on row 22. Two
  // line feeds then reach only row 24, and the third reaches row 25 and takes the next screen.
  tt.Feed(Csi("2J"));
  EXPECT_EQ(tt.hooks.asciiCaptures.size(), 2u) << "the erase closes the screen being captured";
  tt.Feed("\n\n");
  EXPECT_EQ(tt.hooks.asciiCaptures.size(), 2u) << "row 24";
  tt.Feed("\n");
  EXPECT_EQ(tt.hooks.asciiCaptures.size(), 3u) << "rearmed by the erase";

  SetMode(tt.terminal, kMixte);
  tt.hooks.asciiCaptures.clear();
  // Row 10 of the page is screen row 11, and 14 line feeds bring it to exactly row 25.
  tt.Feed(Csi("10;1H") + std::string(14, '\n'));
  EXPECT_EQ(tt.hooks.asciiCaptures, (std::vector<bool>{true})) << "rearmed by the mode switch";

  TestTerminal off(kTi80);
  // The text reaches the bottom while no capture runs. The flag must not be spent by this, so that
  // the first byte decoded after the capture starts still takes the screen.
  off.Feed(Csi("24;1H") + "x");
  EXPECT_TRUE(off.hooks.asciiCaptures.empty()) << "no capture running";
  off.state.ContinuousAscii = true;
  off.Feed("y");
  EXPECT_EQ(off.hooks.asciiCaptures.size(), 1u) << "still armed once the capture starts";
}

}  // namespace
}  // namespace videotex
