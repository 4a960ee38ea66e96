/*
 * Copies files from a source directory into the current one while showing progress, and supplies
 * the console helpers that the installations share. CopyPattern finds the matching names and
 * passes them one by one to CopyFile, which adds the finished copies to the caller's list. When a
 * source cannot be found or opened, both ask for another disk and try again until Esc. The
 * destination is the current drive and directory, so the caller must set it before copying.
 */
#include "install/file_copy.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "install/install_screen.h"
#include "platform/bios/bios.h"
#include "platform/devices/console.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace install {

namespace {

constexpr uint8_t kYellowOnBlue = 0x1E;
constexpr uint16_t kCopyBlockBytes = 8192;
constexpr std::string_view kChangeDisk = "Changez de disquette et frappez une touche (ou ESC)";

void CopyFailure(ui::Toolkit& tk, std::string_view message) {
  Beep(tk);
  Beep(tk);
  pc::Console& console = ConsoleOf(tk);
  const uint8_t saved = console.textAttr;
  console.textAttr = 0x4F;  // white on red
  console.GotoXY(1, 7);
  console.ClrEol();
  console.Write(message);
  console.textAttr = saved;
  // The message stays for a fixed delay and no key is awaited, so the caller carries on by itself
  // afterwards.
  tk.machine.Delay(1500);
}

}  // namespace

pc::Console& ConsoleOf(ui::Toolkit& tk) {
  return tk.machine.console();
}

void Line(ui::Toolkit& tk, std::string_view text) {
  ConsoleOf(tk).WriteLine(text);
}

// Row 7 of the work area, yellow on blue, then a key.
void Closing(ui::Toolkit& tk, std::string_view text) {
  pc::Console& console = ConsoleOf(tk);
  const uint8_t saved = console.textAttr;
  console.textAttr = kYellowOnBlue;
  console.GotoXY(1, 7);
  console.ClrEol();
  console.Write(text);
  console.textAttr = saved;
  // Keys typed ahead are dropped first, or one pressed during a copy would dismiss the message
  // before it could be read.
  DiscardKeys(tk);
  WaitForKey(tk);
}

// Makes the path ("C:\\QUIL", "A:\\") the current drive and directory, as DOS's CD does not.
uint16_t GoTo(ui::Toolkit& tk, const std::string& path) {
  pc::Dos& dos = tk.machine.dos();
  if (path.size() >= 2 && path[1] == ':') {
    const uint8_t before = dos.GetCurrentDrive();
    // DOS numbers drives from 0, so "a:" and "A:" give 0 and "B:" gives 1. The drive is changed
    // before the directory and put back if the directory is refused, so a failure leaves the
    // caller where it was.
    dos.SetCurrentDrive(uint8_t(std::toupper(static_cast<unsigned char>(path[0])) - 'A'));
    if (const uint16_t error = dos.ChangeDirectory(path)) {
      dos.SetCurrentDrive(before);
      return error;
    }
    return pc::dos::kOk;
  }
  return dos.ChangeDirectory(path);
}

bool Exists(ui::Toolkit& tk, const std::string& path) {
  uint8_t attributes = 0;
  return tk.machine.dos().GetAttributes(path, &attributes) == pc::dos::kOk;
}

std::optional<std::string> ReadWhole(ui::Toolkit& tk, const std::string& path, bool* readable) {
  pc::Dos& dos = tk.machine.dos();
  uint16_t handle = 0;
  const uint16_t error = dos.Open(path, 0, &handle);
  *readable = error == pc::dos::kOk || error == pc::dos::kFileNotFound;
  // A missing file returns no bytes with *readable true, and another open error returns none with
  // *readable false. A caller can thus tell an absent file from one it must not replace.
  if (error != pc::dos::kOk) return std::nullopt;
  std::string bytes;
  std::array<char, 4096> block;
  // `done` starts at 1 just to enter the loop; a read of zero bytes marks the end of the file. If
  // a read fails midway, the bytes gathered so far are still returned, so *readable must be
  // checked as well as the result.
  for (uint16_t done = 1; done > 0;) {
    if (dos.Read(handle, block.data(), uint16_t(block.size()), &done) != pc::dos::kOk) {
      *readable = false;
      break;
    }
    bytes.append(block.data(), done);
  }
  dos.Close(handle);
  return bytes;
}

// Copies `name` from the source directory into the current one.
CopyResult CopyFile(ui::Toolkit& tk, const std::string& source, std::string_view name,
                    std::vector<std::string>* created) {
  pc::Dos& dos = tk.machine.dos();
  pc::Console& console = ConsoleOf(tk);
  // A separator is added unless the source is empty or already ends with one: "C:\\QUIL" gives
  // "C:\\QUIL\\INIT.CNF" and "A:\\" gives "A:\\INIT.CNF".
  const std::string from =
      source + (source.empty() || source.back() == '\\' ? "" : "\\") + std::string(name);
  uint16_t in = 0;
  // The source is opened before the destination is created, so a file skipped with Esc leaves
  // nothing behind in the current directory.
  while (dos.Open(from, 0, &in) != pc::dos::kOk) {
    Line(tk);
    console.Write(kChangeDisk);
    Beep(tk);
    DiscardKeys(tk);
    if (WaitForKey(tk) == ui::kKeyEsc) {
      Line(tk);
      return CopyResult::kSkipped;
    }
  }
  uint32_t size = 0;
  // Seeking to the end gives the size for the progress line. The return to the start is needed
  // because the first read would otherwise find no bytes.
  dos.Seek(in, 0, pc::dos::SeekFrom::kEnd, &size);
  uint32_t start = 0;
  dos.Seek(in, 0, pc::dos::SeekFrom::kStart, &start);
  uint16_t out = 0;
  if (dos.Create(std::string(name), 0, &out) != pc::dos::kOk) {
    dos.Close(in);
    CopyFailure(tk, "Installation interrompue: Erreur en \202criture. . .");
    return CopyResult::kAbandoned;
  }
  // The count goes straight into its cells: the copy must not move the cursor of the line.
  const pc::bios::CursorInfo at = pc::bios::GetCursor(tk.machine);
  // The BIOS counts cursor positions from 0 and the cell functions from 1. The position is taken
  // before the text is written, because the count goes into the blanks that begin it.
  const int column = at.column + 1;
  const int row = at.row + 1;
  console.Write("       octets transf\202r\202s sur " + std::to_string(size) + ".");
  std::vector<char> block(kCopyBlockBytes);
  uint32_t copied = 0;
  std::string_view failure;
  for (;;) {
    uint16_t got = 0;
    if (dos.Read(in, block.data(), kCopyBlockBytes, &got) != pc::dos::kOk) {
      failure = "Installation interrompue: Erreur en lecture . . .";
      break;
    }
    if (got == 0) break;
    uint16_t put = 0;
    // DOS reports a full disk by writing fewer bytes than asked without an error, so the two
    // counts are compared as well.
    if (dos.Write(out, block.data(), got, &put) != pc::dos::kOk || put != got) {
      failure = "Installation interrompue: Erreur en \202criture. . .";
      break;
    }
    copied += got;
    char count[16];
    std::snprintf(count, sizeof count, "%6u", copied);  // a blank stays before "octets"
    int x = column;
    for (const char* c = count; *c; ++c) ui::SetCellAt(tk, x++, row, uint8_t(*c), 0x17);
    bool keyed = false;
    // The keyboard is polled once per block without waiting, so Esc takes effect after the block
    // in progress is written.
    const uint8_t key = ui::PollKey(tk, &keyed);
    if (keyed && key == ui::kKeyEsc) {
      failure = "Installation interrompue par l'utilisateur . . .";
      break;
    }
  }
  dos.Close(in);
  dos.Close(out);
  if (!failure.empty()) {
    // The partial file is deleted after its handle is closed. The name is added to `created`
    // further down, so that list holds complete copies.
    dos.Delete(std::string(name));
    CopyFailure(tk, failure);
    return CopyResult::kAbandoned;
  }
  created->push_back(std::string(name));
  Line(tk);
  return CopyResult::kCopied;
}

// Copies every file matching the pattern; false when a copy was abandoned.
bool CopyPattern(ui::Toolkit& tk, const std::string& source, std::string_view pattern,
                 std::vector<std::string>* created) {
  pc::Dos& dos = tk.machine.dos();
  // The source must not be empty here, since its last character is read.
  const std::string search = source + (source.back() == '\\' ? "" : "\\") + std::string(pattern);
  pc::dos::FindData found;
  while (dos.FindFirst(search, 0, &found) != pc::dos::kOk) {
    Line(tk);
    ConsoleOf(tk).Write(kChangeDisk);
    Beep(tk);
    DiscardKeys(tk);
    if (WaitForKey(tk) == ui::kKeyEsc) {
      Line(tk);
      Line(tk, "Aucun fichier " + std::string(pattern) + " trouv\202 !");
      // Having no match is not a failure: Esc returns true and the installation goes on with its
      // next files.
      return true;
    }
  }
  do {
    std::string shown = found.name;
    shown.resize(12, ' ');
    ConsoleOf(tk).Write("Copie de " + shown + ": ");
    // A skipped file does not stop the pattern; an abandoned one does, and the files already
    // copied stay in place.
    if (CopyFile(tk, source, found.name, created) == CopyResult::kAbandoned) return false;
  } while (dos.FindNext(&found) == pc::dos::kOk);
  return true;
}

char AskKey(ui::Toolkit& tk, std::string_view question, int column, std::string_view accepted) {
  pc::Console& console = ConsoleOf(tk);
  console.Write(question);
  console.GotoXY(column, console.WhereY());
  for (;;) {
    const uint8_t key = WaitForKey(tk);
    if (key == ui::kKeyEsc) return 0;
    // The comparison is exact, so a letter is accepted in lower case just when the caller lists it
    // that way.
    if (accepted.find(char(key)) != std::string_view::npos) return char(key);
  }
}

}  // namespace install
