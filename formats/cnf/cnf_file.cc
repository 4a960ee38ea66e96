/*
 * Reads a configuration text into a ConfigRecord and writes a record back as lines.
 * ReadConfiguration cuts and upper-cases the lines, tries each as a keyed line, and falls back on
 * the older positional layout when none held a key; Validate then brings the numbers into range
 * and ReadFileSection fills in the file names. ReadWrittenValues walks the same two layouts but
 * reports what the text says without correcting it. ConfigurationLines does the writing. Settings
 * and ports share one key list, where an index from kSettings.size() on means a port.
 */
#include "formats/cnf/cnf_file.h"

#include <algorithm>

#include "formats/text/keyed_lines.h"
#include "ui/file_names.h"
#include "ui/services.h"

namespace formats::cnf {

namespace {

constexpr std::string_view kPortComment = "  ;Param\212tres physiques pour le port s\202rie n\370";
constexpr size_t kValueColumns = 13;  // key, "=" and value: the comment starts in column 15

// The keys in the order they are tried: the settings, then the ports.
constexpr std::array<std::string_view, 45> kAllKeys = [] {
  std::array<std::string_view, 45> keys{};
  for (size_t i = 0; i < kSettings.size(); ++i) keys[i] = kSettings[i].key;
  for (size_t i = 0; i < kPortKeys.size(); ++i) keys[kSettings.size() + i] = kPortKeys[i];
  return keys;
}();
// With fewer keys than 45 the spare slots would stay empty strings and still be searched for in
// each line.
static_assert(kAllKeys.size() == kSettings.size() + kPortKeys.size());

// The interrupt lines a port line may set; with another number the port stays on kDetectIrq.
constexpr std::array<uint8_t, 9> kFixedIrqs = {2, 3, 4, 5, 7, 10, 11, 12, 15};
static_assert(kFixedIrqs.size() == 9);

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Up to 3 digits from `at` as a number, 255 at most.
uint8_t ThreeDigits(std::string_view line, size_t at) {
  // No digit gives 0, "999" gives 255, and "1000" gives 100 because the fourth digit is not read.
  unsigned value = 0;
  for (size_t i = at; i < line.size() && i < at + 3 && IsDigit(line[i]); ++i) {
    value = value * 10 + unsigned(line[i] - '0');
  }
  return uint8_t(std::min(value, 255u));
}

// Kept as text so that leading zeros survive: "00" stays "00", where ThreeDigits would give 0.
std::string DigitsAt(std::string_view line, size_t at) {
  std::string digits;
  for (size_t i = at; i < line.size() && digits.size() < 3 && IsDigit(line[i]); ++i) {
    digits += line[i];
  }
  return digits;
}

bool IgnoredWhileConnected(size_t index) {
  return index == kModem || index == kCom || index == kModTrm;
}

// A number read for setting `index`, kept in its stored form.
void Store(ConfigRecord* r, size_t index, uint8_t value) {
  // The forms treat the same number differently: 2 is off for kOneIsOn, on for kNonZeroIsOn, and 5
  // becomes 4 for kDoubled. Text settings are handled by the callers before they get here.
  switch (kSettings[index].form) {
    case kOneIsOn:
      r->values[index] = value == 1 ? 1 : 0;
      break;
    case kNonZeroIsOn:
      r->values[index] = value != 0 ? 1 : 0;
      break;
    case kDoubled:
      r->values[index] = uint8_t(value / 2 * 2);
      break;
    case kNumber:
    case kText:
      r->values[index] = value;
      break;
  }
}

// The number after the key of a keyed line, as QUILMAR's reader finds it; false without a digit.
bool NumberAfterKey(std::string_view line, size_t index, size_t valueAt, uint8_t* number) {
  // Backs up by the key's length, so the search starts at the key itself and passes over whatever
  // stands before the first digit. For a key without digits, "=12" and " = 12" after it both give
  // 12.
  size_t digit = valueAt - kSettings[index].key.size();
  while (digit < line.size() && !IsDigit(line[digit])) ++digit;
  // The caller then leaves the setting at the value it had, instead of storing 0.
  if (digit >= line.size()) return false;
  *number = ThreeDigits(line, digit);
  return true;
}

// A prefix is the digits that follow the key's equals sign: none there is an empty prefix, as
// written for one, and leading zeros stay (the prefix is dialled as it is).
std::string PrefixAfter(std::string_view line, size_t at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '=')) ++at;
  return DigitsAt(line, at);
}

// A port line: the address after "COMn=", then the interrupt line after ":" or ".".
PortLine ReadPortLine(std::string_view line, size_t valueAt, size_t port) {
  // valueAt is where the equals sign stands, so the address starts one further on; the clamp
  // covers a line that ends there.
  size_t at = std::min(valueAt + 1, line.size());
  std::string address;
  while (at < line.size() && address.size() < 5 &&
         std::string_view("-0123456789?ABCDEFabcdef").find(line[at]) != std::string_view::npos) {
    address += line[at++];
  }
  uint16_t base = 0;
  // An address that does not parse counts as 0, and 0 selects the standard base of that port.
  if (ui::ParseHex(address, &base)) base = 0;
  PortLine p{base == 0 ? kStandardPortBase[port] : base, kDetectIrq};
  // Searched from the end of the address, so characters beyond its fifth are passed over up to the
  // mark.
  const size_t mark = line.find_first_of(":.", at);
  // A digit must follow the mark directly. The "A" that ConfigurationLines can write for detection
  // is none, so it reads back as kDetectIrq.
  if (mark != std::string_view::npos && mark + 1 < line.size() && IsDigit(line[mark + 1])) {
    unsigned irq = unsigned(line[mark + 1] - '0');
    if (mark + 2 < line.size() && IsDigit(line[mark + 2])) {
      irq = irq * 10 + unsigned(line[mark + 2] - '0');
    }
    if (std::find(kFixedIrqs.begin(), kFixedIrqs.end(), irq) != kFixedIrqs.end()) {
      p.irq = uint8_t(irq);
    }
  }
  return p;
}

// One keyed line; false when it holds no key.
bool ReadKeyedLine(std::string_view line, const ReadContext& c, ConfigRecord* r,
                   ReadResult* result) {
  const auto found = FindFirstKey(line, kAllKeys);
  if (!found) return false;
  const size_t index = found->key;
  if (index >= kSettings.size()) {
    const size_t port = index - kSettings.size();
    // A port line also selects its port: one for the second port sets kCom to 2. The setting's own
    // line writes the same value, so whichever comes later in the file wins. This happens even for
    // the port reserved for the mouse.
    if (!c.connected) r->values[kCom] = uint8_t(port + 1);
    // The reserved port keeps the address and interrupt line it had, and is not reported as
    // defined.
    if (int(port) != c.mouseReservedPort) {
      r->ports[port] = ReadPortLine(line, found->valueAt, port);
      result->portsDefined[port] = true;
    }
    return true;
  }
  // The value is dropped but the line still counts as keyed; returning false could send a keyed
  // file through the positional reader.
  if (c.connected && IgnoredWhileConnected(index)) return true;
  if (kSettings[index].form == kText) {
    r->prefix = PrefixAfter(line, found->valueAt);
    return true;
  }
  uint8_t number = 0;
  if (NumberAfterKey(line, index, found->valueAt, &number)) Store(r, index, number);
  return true;
}

// The older layout: a title line, then one value at the start of each line in table order.
// Returns the number of lines it took.
size_t ReadPositional(const std::vector<std::string>& lines, const ReadContext& c,
                      ConfigRecord* r) {
  // Starts after the title line.
  size_t n = 1;
  for (size_t index = 0; index < kSettings.size() && n < lines.size(); ++index, ++n) {
    // The loop still moves to the next line here, so the settings that follow keep matching their
    // own lines.
    if (c.connected && IgnoredWhileConnected(index)) continue;
    if (kSettings[index].form == kText) {
      r->prefix = DigitsAt(lines[n], 0);
    } else {
      // Unlike a keyed line without a digit, a line that does not start with one stores 0 here.
      Store(r, index, ThreeDigits(lines[n], 0));
    }
  }
  // With no lines at all n is still 1, one past the end, hence the clamp.
  return std::min(n, lines.size());
}

bool ThreeCapitals(std::string_view text) {
  return !text.empty() && text.size() <= 3 &&
         std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
}

// A file section line's entry and the text after its number up to the at sign (or the line's
// end), blanks left out, at most maxText characters; false when the line names no entry.
bool FileSectionLine(std::string_view line, size_t maxText, size_t* entryAt, std::string* text) {
  if (line.empty() || !IsDigit(line[0])) return false;
  size_t end = 0;
  unsigned code = 0;
  while (end < line.size() && IsDigit(line[end])) {
    // Held at 1000 so that a long run of digits cannot overflow and wrap round to a real code.
    code = std::min(code * 10 + unsigned(line[end++] - '0'), 1000u);
  }
  const auto entry = std::find_if(kFileEntries.begin(), kFileEntries.end(),
                                  [code](const FileEntry& e) { return e.code == code; });
  if (entry == kFileEntries.end()) return false;
  *entryAt = size_t(entry - kFileEntries.begin());
  text->clear();
  // Skips one character after the number, whatever it is. From there "AB C.TXT@REST" gives
  // "ABC.TXT".
  for (size_t k = end + 1; k < line.size() && line[k] != '@'; ++k) {
    if (line[k] != ' ' && text->size() < maxText) *text += line[k];
  }
  *text = UpperCaseLine(*text);
  return true;
}

void ReadFileSection(const std::vector<std::string>& lines, size_t from, const ReadContext& c,
                     ConfigRecord* r) {
  // These names start empty, so one the text does not give is not carried over from the record's
  // earlier contents. Entries not cleared here keep theirs.
  r->files[kModemFile].clear();
  r->files[kProgramName].clear();
  for (size_t at = kAsciiCapture; at <= kContinuousAddresses; ++at) r->files[at].clear();
  for (size_t i = from; i < lines.size(); ++i) {
    // A name ends at its at sign, or with its line when a hand-edited one has none.
    size_t at = 0;
    std::string text;
    if (!FileSectionLine(lines[i], kMaxFileText, &at, &text)) continue;
    if (at == kAddressExtension) {
      if (!ThreeCapitals(text)) text = kDefaultAddressExtension;
      // Padded to three characters, "AB" to "AB "; the blanks come off again below before it is
      // used as an extension.
      text.resize(3, ' ');
    } else if (!text.empty() && text.find_first_of(":\\") == std::string::npos) {
      // Only a bare name gets the directory. It is joined as it stands, so it must bring its own
      // closing separator.
      text = c.directories[at] + text;
    }
    if (kFileEntries[at].inCaptureDirectory && ui::HasWildcard(text)) text.clear();
    r->files[at] = text;
  }
  // Taken after the loop, since the line that sets the extension may come after the names that
  // need it.
  std::string_view extension = r->files[kAddressExtension];
  while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
  for (size_t at = kAsciiCapture; at <= kContinuousAddresses; ++at) {
    std::string& name = r->files[at];
    if (name.empty()) {
      name = DefaultCaptureName(FileIndex(at), c.directories[at], extension);
      continue;
    }
    // An entry's own fixed extension goes before the one the user chose.
    const std::string_view forced =
        kFileEntries[at].extension.empty() ? extension : kFileEntries[at].extension;
    name = ui::ForceExtension(forced, name);
    // A name the rule makes a pattern (a device's, one no DOS file can have, a directory alone)
    // names no file to capture into, as a pattern written there does not.
    if (ui::HasWildcard(name)) {
      name = DefaultCaptureName(FileIndex(at), c.directories[at], extension);
    }
  }
}

// Writes the code as two digits, 7 as "07", so it must be below 100. The at sign ends the name for
// FileSectionLine.
std::string FileLine(uint8_t code, std::string_view text) {
  std::string line(1, char('0' + code / 10));
  line += char('0' + code % 10);
  line += ' ';
  line += text;
  line += '@';
  return line;
}

}  // namespace

std::vector<std::string> CutLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
    // Line ends at the close of the text add no empty line.
    if (at >= text.size()) break;
    const size_t end = text.find_first_of("\r\n", at);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    lines.emplace_back(text.substr(at, std::min(stop - at, kMaxLineLength)));
    // Continues from the real end of the line, so the part beyond kMaxLineLength is dropped and
    // does not become a line of its own.
    at = stop;
  }
  return lines;
}

std::vector<std::string> ConfigurationLines(const ConfigRecord& r, bool lastConfiguration,
                                            const LineVariant& variant) {
  // CutLines drops the empty line again, so it does not count as a value line when the text is
  // read.
  std::vector<std::string> lines = {kHeader, ""};
  for (size_t n = 0; n < r.ports.size(); ++n) {
    const bool letter = variant.detectIrqAsLetter && r.ports[n].irq == kDetectIrq;
    std::string line = std::string(kPortKeys[n]) + "=" + ui::HexWord(r.ports[n].base) + ":" +
                       (letter ? std::string("A") : std::to_string(r.ports[n].irq));
    // Pads a one-character interrupt to two, so the comments line up after "3 " as after "10".
    if (letter || r.ports[n].irq < 10) line += ' ';
    line += kPortComment;
    line += std::to_string(n + 1) + " (Adresse:Irq).";
    lines.push_back(line);
  }
  for (size_t i = 0; i < kSettings.size(); ++i) {
    const Setting& s = kSettings[i];
    std::string value;
    if (s.form == kText) {
      // Commas in the prefix are left out of the file; PrefixAfter would stop reading at the first
      // one.
      std::copy_if(r.prefix.begin(), r.prefix.end(), std::back_inserter(value),
                   [](char ch) { return ch != ','; });
    } else {
      value = std::to_string(r.values[i]);
    }
    // A key of 5 characters leaves 8 for the value: 5 + 1 + 8 fills 14 columns. A longer value is
    // not cut and pushes its comment to the right.
    const size_t field = kValueColumns - s.key.size();
    if (value.size() < field) value.resize(field, ' ');
    std::string_view comment = s.comment;
    for (const CommentOverride& o : variant.comments) {
      if (o.setting == i) comment = o.comment;
    }
    lines.push_back(std::string(s.key) + "=" + value + std::string(comment));
  }
  for (size_t at = 0; at < kFileEntries.size(); ++at) {
    std::string_view text = r.files[at];
    // For the last configuration, an empty name or a bare pattern is replaced by a real file name;
    // any other name is written unchanged.
    if (lastConfiguration && at == kPriceFile && (text.empty() || text == "*" || text == "*.PRX")) {
      text = kLastPriceName;
    }
    if (lastConfiguration && at == kModemFile && (text.empty() || text == "*" || text == "*.MDM")) {
      text = kGenericModemName;
    }
    lines.push_back(FileLine(kFileEntries[at].code, text));
  }
  return lines;
}

void Validate(ConfigRecord* record, int parallelPorts, bool keepModemSettings) {
  auto& v = record->values;
  const auto outside = [&v](size_t i, int low, int high) { return v[i] < low || v[i] > high; };
  const auto deflt = [&v](size_t i) { v[i] = kSettings[i].defaultValue; };
  if (outside(kAide, 1, 100)) v[kAide] = 1;
  if (v[kModem] > 2) v[kModem] = 1;
  if (outside(kModHp, 1, 4)) v[kModHp] = 2;
  if (v[kNivSon] > 3) v[kNivSon] = 3;
  if (outside(kCom, 1, 4)) v[kCom] = 1;
  // Relies on kModem being corrected above: a value of 7 has become 1 by now and does not count as
  // having no modem.
  const bool modemless = !keepModemSettings && v[kModem] == 0;
  if (v[kMaxCnx] == 1 || modemless) v[kMaxCnx] = 0;
  if (!keepModemSettings && v[kModem] != 2) v[kRecall] = 0;
  if (v[kEcrOff] > 10) v[kEcrOff] = 4;
  if (v[kModCrt] != 40 && v[kModCrt] != 80) v[kModCrt] = 40;
  // Settings go in pairs here, the first of each within 1 to 8 and the second up to 15. Each falls
  // back on its own default, so a bad one leaves its partner alone.
  for (size_t bg = kPopGr; bg <= kCadGr; bg += 2) {
    if (outside(bg, 1, 8)) deflt(bg);
    if (v[bg + 1] > 15) deflt(bg + 1);
  }
  if (modemless) v[kChrono] = v[kSon] = 0;
  // Tested on half the value: 9 / 2 is 4 and passes, 10 / 2 is 5 and resets it to 2.
  if (v[kTempo] / 2 > 4) v[kTempo] = 2;
  if (outside(kTpsMax, 1, 9)) v[kTpsMax] = 3;
  if (outside(kDuree, 1, 6)) v[kDuree] = 2;
  if (outside(kLpt, 1, 3)) v[kLpt] = 1;
  // Comes after the range check, so kLpt is 1 to 3 here and is brought down to the ports present:
  // with two ports, 3 becomes 2.
  if (parallelPorts <= 1) v[kLpt] = 1;
  if (parallelPorts == 2 && v[kLpt] == 3) v[kLpt] = 2;
  if (outside(kEol, 1, 3)) v[kEol] = 1;
  if (outside(kAdrFmt, 1, 4)) v[kAdrFmt] = 1;
  if (outside(kModTrm, 1, 4)) v[kModTrm] = 1;
  // Needs the corrected kModTrm, and overrides a width of 40 given by the file.
  if (v[kModTrm] == 2 || v[kModTrm] == 4) v[kModCrt] = 80;
}

ReadResult ReadConfiguration(std::string_view text, const ReadContext& context,
                             ConfigRecord* record) {
  ReadResult result;
  std::vector<std::string> lines = CutLines(text);
  for (std::string& line : lines) line = UpperCaseLine(line);
  for (const std::string& line : lines) {
    // Each line is tried, with no stop at the first key, so a later line for the same setting
    // replaces an earlier one.
    if (ReadKeyedLine(line, context, record, &result)) result.keyed = true;
  }
  // Positional value lines can start with digits and would pass for file entries, so the file
  // section starts after them. In a keyed file all lines are scanned, and those that do not start
  // with a known code are skipped.
  const size_t sectionFrom = result.keyed ? 0 : ReadPositional(lines, context, record);
  Validate(record, context.parallelPorts, context.keepModemSettings);
  ReadFileSection(lines, sectionFrom, context, record);
  return result;
}

// The numbers are as written, without the changes of Store or the limits of Validate, and the
// given and named flags tell a value of 0 or an empty name from one that is absent.
WrittenValues ReadWrittenValues(std::string_view text, size_t maxText) {
  WrittenValues w;
  std::vector<std::string> lines = CutLines(text);
  for (std::string& line : lines) line = UpperCaseLine(line);
  for (const std::string& line : lines) {
    const auto found = FindFirstKey(line, kAllKeys);
    if (!found) continue;
    w.keyed = true;
    const size_t index = found->key;
    if (index >= kSettings.size() || kSettings[index].form == kText) continue;
    if (NumberAfterKey(line, index, found->valueAt, &w.numbers[index])) w.given[index] = true;
  }
  size_t sectionFrom = 0;
  if (!w.keyed) {
    size_t n = 1;
    for (size_t index = 0; index < kSettings.size() && n < lines.size(); ++index, ++n) {
      // A text setting is not reported, but its line is still used up.
      if (kSettings[index].form == kText) continue;
      w.numbers[index] = ThreeDigits(lines[n], 0);
      w.given[index] = true;
    }
    sectionFrom = std::min(n, lines.size());
  }
  for (size_t i = sectionFrom; i < lines.size(); ++i) {
    size_t at = 0;
    std::string name;
    if (!FileSectionLine(lines[i], maxText, &at, &name)) continue;
    // Set even when the name turns out empty, as for a line with nothing between its number and
    // the at sign.
    w.named[at] = true;
    w.files[at] = std::move(name);
  }
  return w;
}

}  // namespace formats::cnf
