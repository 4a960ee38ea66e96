/*
 * Builds the bytes of a help or side-panel file from UTF-8 text. Both builders split the source
 * into lines and walk them page by page; page text goes through Field, which has ToCp437 convert
 * it, then checks its length and pads it. Pages gather in a local string because the header
 * written before them holds their count, known only at the end. The first error returns before
 * bytes is assigned, so a refused source leaves no partial output.
 */
#include "tools/help_files/help_source.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/host/cp437.h"

namespace help_files {

namespace {

// The source's lines, without their line ends (LF or CR LF); a last line without one counts too.
std::vector<std::string_view> Lines(std::string_view text) {
  // The views point into the caller's text, which must outlive them. A final line end adds no
  // empty line: "a\n" gives one line, while "a\n\nb" gives three.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string Where(size_t lineIndex) {
  return "ligne " + std::to_string(lineIndex + 1) + ": ";
}

// The code page 437 form of one source line, or an error: malformed UTF-8, a character CP437
// lacks, a control code, or one of `reserved`.
bool ToCp437(std::string_view utf8, std::string_view reserved, std::string* out,
             std::string* error) {
  out->clear();
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The number of continuation bytes the lead announces; a stray continuation byte or a lead
    // from 0xF8 up gives -1.
    const int extra = lead < 0x80             ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    // A sequence cut short by the end of the line: a lone C3 gives 0 + 1 >= 1. For ASCII the added
    // 1 keeps the test false.
    if (extra < 0 || i + size_t(extra) >= utf8.size() + (extra == 0 ? 1 : 0)) {
      *error = "UTF-8 invalide";
      return false;
    }
    // The mask keeps the lead's payload bits. For C3 A9, 3 shifted left by 6 and joined with 0x29
    // gives 0xE9, é.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + size_t(k)]);
      if ((next & 0xC0) != 0x80) {
        *error = "UTF-8 invalide";
        return false;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    i += size_t(extra) + 1;
    if (cp < 0x20 || cp == 0x7F || (cp < 0x80 && reserved.find(char(cp)) != std::string::npos)) {
      *error = "caract\xC3\xA8re r\xC3\xA9serv\xC3\xA9 ou de contr\xC3\xB4le";
      return false;
    }
    const int code = cp < 0x80 ? int(cp) : pc::UnicodeToCp437(cp);
    // Code page 437 also has pictures below 0x20, so → would come out as the control byte 0x1A.
    // 0xFF is its no-break space, which looks like a blank.
    if (cp >= 0x80 && (code < 0x80 || code == 0xFF)) {
      *error = "caract\xC3\xA8re absent de la page de code 437";
      return false;
    }
    out->push_back(char(code));
  }
  return true;
}

// A line converted and padded with blanks to `width`; refused when longer.
bool Field(std::string_view utf8, size_t width, std::string_view reserved, size_t lineIndex,
           std::string* out, Built* built) {
  std::string error;
  if (!ToCp437(utf8, reserved, out, &error)) {
    built->error = Where(lineIndex) + error;
    return false;
  }
  // The converted text has one byte per character, so an accented letter counts once.
  if (out->size() > width) {
    built->error = Where(lineIndex) + std::to_string(out->size()) + " caract\xC3\xA8res (au plus " +
                   std::to_string(width) + ")";
    return false;
  }
  out->resize(width, ' ');
  return true;
}

}  // namespace

Built BuildHelpFile(std::string_view utf8Source) {
  const std::vector<std::string_view> lines = Lines(utf8Source);
  Built built;
  std::string pages;
  int count = 0;
  for (size_t i = 0; i < lines.size();) {
    if (!lines[i].starts_with("= ")) {
      built.error = Where(i) + "une page commence par \"= \" et son titre";
      return built;
    }
    if (++count > kMaxPages) {
      built.error = Where(i) + "plus de " + std::to_string(kMaxPages) + " pages";
      return built;
    }
    std::string title;
    if (!Field(lines[i].substr(2), kTitleCharacters, "\"#", i, &title, &built)) return built;
    const size_t first = i + 1;
    size_t end = first;
    while (end < lines.size() && !lines[end].starts_with("= ")) ++end;
    // Blank lines count too: an extra empty line at the end of a page gets it refused.
    if (end - first != size_t(kBodyLines)) {
      built.error = Where(i) + "la page a " + std::to_string(end - first) + " lignes (il en faut " +
                    std::to_string(kBodyLines) + ")";
      return built;
    }
    const std::string n = std::to_string(count);
    pages += ".T" + n + " \"" + title + "\"\r\n.P" + n + " \"";
    for (size_t k = first; k < end; ++k) {
      std::string line;
      if (!Field(lines[k], kLineCharacters, "\"#", k, &line, &built)) return built;
      // 38 characters, '#', CR and LF make a stride of 41 bytes.
      pages += line + "#\r\n";
    }
    pages += "\"\r\n";
    i = end;
  }
  if (count == 0) {
    built.error = "aucune page";
    return built;
  }
  built.bytes = "#" + std::to_string(count) + "\r\n" + pages + "\x1A";
  return built;
}

Built BuildSidePanelFile(std::string_view utf8Source) {
  const std::vector<std::string_view> lines = Lines(utf8Source);
  Built built;
  int background = -1;
  int text = -1;
  // The copy gives sscanf the terminating null that a view lacks.
  if (lines.empty() ||
      std::sscanf(std::string(lines[0]).c_str(), "couleurs %d %d", &background, &text) != 2 ||
      background < 0 || background > 15 || text < 0 || text > 15) {
    built.error = Where(0) + "il faut \"couleurs FOND TEXTE\" (0 \xC3\xA0 15)";
    return built;
  }
  // Every line is 40 bytes, the header and the markers included: the panel looks for a page's
  // marker at the start of each 40-byte line.
  const auto padded = [](std::string line) {
    // Nothing is cut here: the longest text passed, such as "#15#15#255", has 10 characters.
    line.resize(kLineCharacters, ' ');
    return line + "\r\n";
  };
  std::string pages;
  int count = 0;
  for (size_t i = 1; i < lines.size();) {
    if (lines[i] != "@") {
      built.error = Where(i) + "une page commence par une ligne \"@\"";
      return built;
    }
    if (++count > kMaxPages) {
      built.error = Where(i) + "plus de " + std::to_string(kMaxPages) + " pages";
      return built;
    }
    const size_t first = i + 1;
    size_t end = first;
    while (end < lines.size() && lines[end] != "@") ++end;
    // Only the upper limit is checked, so a page without lines is accepted.
    if (end - first > size_t(kSidePanelPageLines)) {
      built.error = Where(i) + "la page a " + std::to_string(end - first) + " lignes (au plus " +
                    std::to_string(kSidePanelPageLines) + ")";
      return built;
    }
    pages += padded("@" + std::to_string(count));
    for (size_t k = first; k < end; ++k) {
      // "@" alone has already ended the page; this catches lines such as "@2 faux", which would
      // stand where a marker is looked for.
      if (lines[k].starts_with('@')) {
        built.error = Where(k) +
                      "\"@\" en d\xC3\xA9"
                      "but de ligne marque une page";
        return built;
      }
      std::string line;
      // The double quote is allowed here, unlike in a help file, where it delimits the fields.
      if (!Field(lines[k], kLineCharacters, "#&", k, &line, &built)) return built;
      pages += line + "\r\n";
    }
    pages += padded("&");
    i = end;
  }
  if (count == 0) {
    built.error = "aucune page";
    return built;
  }
  // Colours 2 and 7 with two pages give "#2#7#2", padded like the other lines.
  built.bytes = padded("#" + std::to_string(background) + "#" + std::to_string(text) + "#" +
                       std::to_string(count)) +
                pages + "\x1A";
  return built;
}

Built BuildByName(std::string_view outputName, std::string_view utf8Source) {
  std::string upper(outputName.size() >= 4 ? outputName.substr(outputName.size() - 4) : "");
  // The cast matters because toupper is undefined for negative char values.
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (upper == ".HLP") return BuildHelpFile(utf8Source);
  if (upper == ".HPV" || upper == ".HPT") return BuildSidePanelFile(utf8Source);
  Built built;
  built.error = "extension inconnue (HLP, HPV ou HPT)";
  return built;
}

}  // namespace help_files
