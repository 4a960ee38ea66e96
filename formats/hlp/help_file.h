// Help files (HLP): pages of a fixed layout that the help viewer shows and the help-file editor
// retypes in place.
//
//   #3                                    the page count: the first "#" and 1 to 3 digits
//   .T1 "Title of page 1 padded to 30 c"   title entry: ".T" + n, then a double quote
//   .P1 "38 characters of line 1 ...   #   body entry: ".P" + n, then a double quote, then 11
//   38 characters of line 2 ...        #   lines of 38 characters and a "#", all ending alike
//   ...                                "   (CR LF, CR, LF or nothing: 41, 40 or 39 bytes apart)
//
// "#", CR and LF are never shown; a double quote cannot appear inside a field. Every position is
// an offset into the loaded image and every access is bounded by it, so a file of any bytes (a
// count above the pages present, an entry without its closing quote, an entry in the last bytes)
// is never read or written outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/toolkit.h"

namespace formats {

inline constexpr size_t kHelpTitleLength = 30;
inline constexpr size_t kHelpLineLength = 38;
inline constexpr int kHelpBodyLines = 11;
inline constexpr int kMaxHelpPages = 255;

// The page count: the first "#" followed by 1 to 3 digits (256 and more count as 255); 0 when
// the file has no "#" or no digit follows it.
int HelpPageCount(std::string_view image);

enum class HelpEntry : char { kTitle = 'T', kBody = 'P' };

// The offset of the first character after the opening double quote of page n's entry: ".T" or
// ".P" followed by the decimal n and then a non-digit (".T1" is not ".T10"), then the first double
// quote after it. Nothing when there is no such entry or no quote follows it.
std::optional<size_t> FindHelpEntry(std::string_view image, HelpEntry entry, int page);

// A fixed field of the image: where it starts, how many characters may be written over (up to
// its delimiter: the closing double quote, a CR or LF, the "#" that ends a body line, or the
// image's end), and how many of them are its text (a title's "#" filler is not).
struct HelpField {
  size_t offset = 0;
  size_t length = 0;
  size_t textLength = 0;
};

// The field at `offset`: at most maxLength characters, up to the first CR, LF or double quote,
// and up to the first "#" too when hashEnds; its text ends at the first "#" in any case. Never
// past the image.
HelpField FieldAt(std::string_view image, size_t offset, size_t maxLength, bool hashEnds);

// The distance between body lines: 39 when the body (up to its closing double quote) holds no
// line break, 40 when it holds CR or LF but not both, 41 when it holds both.
size_t BodyStride(std::string_view image, size_t body);

// Page n's title field (its "#" filler may be written over), and the field of body line k
// (1..11, ending at its "#"); nothing when the entry is missing or the line starts past the
// image.
std::optional<HelpField> TitleField(std::string_view image, int page);
std::optional<HelpField> BodyLineField(std::string_view image, int page, int line);

// What the viewer writes: the title's first 30 characters (up to its closing quote), and the body
// up to its closing quote (at most 11 lines' worth), without "#", CR and LF.
std::string TitleText(std::string_view image, size_t title);
std::string BodyText(std::string_view image, size_t body);

// Writes `text` over the field, padded with spaces to its length and cut to it: nothing outside
// the field changes.
void WriteField(std::string& image, const HelpField& field, std::string_view text);

// A help file as loaded: its image (the end markers left out) and the bytes that followed it.
struct HelpFile {
  std::string image;
  std::string tail;  // the trailing Ctrl-Z bytes, written back as they were
};

// Reads the file whole (65536 bytes or more give 18). The DOS error, or 0.
uint16_t LoadHelpFile(ui::Toolkit& tk, std::string_view name, HelpFile* file);
// Writes the image and its tail back as a safe replacement: a file whose fields were not changed
// comes back byte for byte, and a failed save leaves the old file whole. The DOS error, or 0.
uint16_t SaveHelpFile(ui::Toolkit& tk, std::string_view name, const HelpFile& file);

}  // namespace formats
