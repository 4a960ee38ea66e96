// The address capture: the entries of a directory answer page kept as records, once on
// command or at every page of a continuous capture.
#include "capture/address_capture.h"

#include <algorithm>
#include <string_view>

#include "capture/capture_module.h"
#include "ui/message_box.h"
#include "videotex/screen_cells.h"

namespace capture {

namespace {

constexpr int kRows = 25;
constexpr int kHeadingColumn = 4;
// The directory's heading row comes early: its digit is looked for up to this cell.
constexpr int kHeadingSearchLastCell = 250;
constexpr int kEntryNumberColumn = 2;
constexpr int kNameColumn = 4, kNameWidth = 21;
constexpr int kRightColumn = 25, kRightWidth = 15;
constexpr int kSecondWidth = 35;
constexpr int kHeadingWidth = 35;
// An entry whose last line reaches this row is the page's last.
constexpr int kLastEntryRow = 22;
constexpr int kLastEntryNumber = 9;
constexpr uint8_t kRule = 0xC4;  // "─", which ends an entry's third line

constexpr char kEmptyPage[] = "La page est VIDE !";
constexpr char kNotAnAnswerPage[] = "Impropre \x85 capture adrs";
constexpr char kKept[] =
    "Donn\x82"
    "es bien m\x82moris\x82"
    "es.";
constexpr char kLost[] =
    "Des donn\x82"
    "es perdues!";

// Where the address names stand in CaptureSettings::names, once and continuous.
constexpr size_t kAddressName = 2, kContinuousAddressName = 5;

class ScreenReader {
 public:
  ScreenReader(std::span<const uint8_t> screen, int width) : screen_(screen), width_(width) {}
  int width() const { return width_; }
  int Cells() const { return width_ * kRows; }
  uint8_t At(int cell) const {
    return cell >= 0 && size_t(cell) < screen_.size() && cell < Cells() ? screen_[size_t(cell)]
                                                                        : uint8_t(' ');
  }
  uint8_t At(int row, int column) const { return At(row * width_ + column); }
  // `length` cells from a row and column, those past the screen's end read as blanks.
  std::string Text(int row, int column, int length) const {
    std::string text;
    const int first = row * width_ + column;
    for (int cell = first; cell < first + length; ++cell) text += char(At(cell));
    return text;
  }

 private:
  std::span<const uint8_t> screen_;
  int width_;
};

bool BlankField(std::string_view field) {
  return std::all_of(field.begin(), field.end(), [](char c) {
    const uint8_t b = uint8_t(c);
    return b == ' ' || b == 0 || b == 255;
  });
}

// One field and its separator; a blank field leaves only the separator.
void AppendField(std::string& out, std::string_view field, AddressFormat format) {
  const bool blank = BlankField(field);
  switch (format) {
    case AddressFormat::kLines:
      if (!blank) out += field;
      out += "\r\n";
      return;
    case AddressFormat::kCommas:
      if (!blank) out += field;
      out += ',';
      return;
    case AddressFormat::kBlank:
      if (!blank) out += field;
      return;
    case AddressFormat::kQuoted:
      if (!blank) {
        out += '"';
        out += field;
        out += '"';
      }
      out += ',';
      return;
  }
}

// The record's last comma becomes the line end.
void EndWithLineEnd(std::string& record) {
  if (!record.empty() && record.back() == ',') record.pop_back();
  record += "\r\n";
}

}  // namespace

AddressFormat AddressFormatOf(uint8_t setting) {
  return setting >= 1 && setting <= 4 ? AddressFormat(setting) : AddressFormat::kLines;
}

AddressPage ReadAddressPage(std::span<const uint8_t> screen, int width) {
  const ScreenReader s(screen, width);
  AddressPage page;
  const auto isDigit = [](uint8_t b) { return b >= '0' && b <= '9'; };
  int lastUsed = 0;
  for (int row = 1; row * width + kHeadingColumn <= kHeadingSearchLastCell && row < kRows; ++row) {
    if (isDigit(s.At(row, kHeadingColumn))) {
      page.heading = s.Text(row, kHeadingColumn, kHeadingWidth);
      lastUsed = row;
      break;
    }
  }
  for (int n = 1; n <= kLastEntryNumber && lastUsed < kLastEntryRow; ++n) {
    int row = lastUsed + 1;
    while (row < kRows && s.At(row, kEntryNumberColumn) != uint8_t('0' + n)) ++row;
    if (row >= kRows) break;
    AddressEntry entry;
    entry.name = s.Text(row, kNameColumn, kNameWidth);
    entry.right = s.Text(row, kRightColumn, kRightWidth);
    entry.second = row + 1 < kRows ? s.Text(row + 1, kNameColumn, kSecondWidth) : std::string();
    lastUsed = std::min(row + 2, kRows - 1);
    if (row + 2 < kRows) {
      // The third line runs to the rule that closes the entry, or to the screen's last cell.
      int cell = (row + 2) * width + kNameColumn;
      while (cell < s.Cells() && s.At(cell) != kRule) entry.third += char(s.At(cell++));
      lastUsed = std::min(cell / width, kRows - 1);
    }
    page.entries.push_back(std::move(entry));
  }
  return page;
}

std::string AddressRecords(const AddressPage& page, AddressFormat format) {
  std::string out;
  for (const AddressEntry& e : page.entries) {
    if (BlankField(e.name)) continue;
    std::string record;
    AppendField(record, e.name, format);
    AppendField(record, e.second, format);
    if (format == AddressFormat::kQuoted) {
      AppendField(record, e.right, format);
      AppendField(record, page.heading, format);
      AppendField(record, "0000", format);
      EndWithLineEnd(record);
    } else {
      // On lines, a blank third line takes no line of its own.
      if (format != AddressFormat::kLines || !BlankField(e.third)) {
        AppendField(record, e.third, format);
      }
      AppendField(record, page.heading, format);
      AppendField(record, e.right, format);
      if (format == AddressFormat::kCommas) {
        EndWithLineEnd(record);
      } else {
        record += "\r\n";
      }
    }
    out += record;
  }
  return out;
}

void CaptureModule::CaptureAddresses(bool continuous) {
  if (state_.ModePanelShown) {
    if (!continuous) ui::ShowNotice(toolkit_, kEmptyPage);
    return;
  }
  const int width = videotex::ScreenWidth(terminal_);
  std::vector<uint8_t> screen(size_t(width) * kRows);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < width; ++column) {
      screen[size_t(row * width + column)] =
          uint8_t(videotex::ReadCell(terminal_, column + 1, row + 1) & 0xFF);
    }
  }
  const AddressPage page = ReadAddressPage(screen, width);
  if (page.entries.empty()) {
    ui::ShowNotice(toolkit_, kNotAnAnswerPage);
    return;
  }
  const std::string records = AddressRecords(page, AddressFormatOf(settings.addressFormat));
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(records.data()),
                                       records.size());
  uint32_t written = 0;
  const size_t name = continuous ? kContinuousAddressName : kAddressName;
  if (WriteCapture(settings.names[name], bytes, continuous, &written) != 0) return;
  if (!continuous) ui::ShowNotice(toolkit_, written == bytes.size() ? kKept : kLost);
}

}  // namespace capture
