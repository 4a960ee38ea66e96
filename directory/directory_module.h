// The telephone directory: its 40 entries, the ANR file being edited, and the one a
// configuration names, read when the window opens.
#pragma once

#include <string>
#include <string_view>

#include "directory/directory_editing.h"
#include "directory/directory_port.h"
#include "formats/anr/directory_file.h"
#include "serial/serial_link.h"
#include "ui/screen.h"

namespace directory {

inline constexpr std::string_view kDirectoryMask = "*.ANR";
// CP437 (\205 à, \202 é, \212 è, \220 É).
inline constexpr std::string_view kAlreadyConnected = "Terminal d\202j\205 connect\202 !!!";
inline constexpr std::string_view kDirectoryAccessError = "Erreur d'acc\212s au(x) .ANR";
inline constexpr std::string_view kReadPrompt = "Anr \205 lire: ";
inline constexpr std::string_view kSavePrompt = "Sauver: ";
inline constexpr std::string_view kOverwriteQuestion = "\220craser l'ancien ?  (O/N)";
inline constexpr std::string_view kSaveQuestion = "Anr modifi\202:sauver? (O/N)";

class DirectoryModule : public DirectoryPort {
 public:
  DirectoryModule(pc::Machine& machine, state::TerminalState& state, ui::Toolkit& toolkit,
                  serial::ComLink& link)
      : DirectoryPort(machine, state, toolkit), link_(link) {}

  void Start(bool helpAsked) override;
  bool DirectoryModified() const override { return modified_; }
  // At exit: the changed directory offered for saving, then given up.
  void AskSaveDirectory() override { AskSaveDirectory(true); }
  void OpenDirectory() override;
  void SetDirectoryFileName(std::string_view name) override { configuredName_ = name; }
  std::string DirectoryFileName() const override { return configuredName_; }

  // Reads a file, the configured one or one the user chooses; true when read.
  bool ReadDirectory(bool ask);
  // Asks for the name and saves; with thenClear a saved directory is emptied. The DOS error of a
  // failed write, else 0 (a cancel included).
  uint16_t SaveDirectory(bool thenClear);
  // When modified, asks whether to save and saves until saved or cancelled.
  void AskSaveDirectory(bool thenClear);

  const formats::anr::Directory& Entries() const { return entries_; }
  formats::anr::Directory& Entries() { return entries_; }
  void MarkModified() { modified_ = true; }
  const std::string& FileName() const { return fileName_; }

 private:
  // The window's parts (directory_window.cc).
  void DrawWindow();
  void DrawCommandLine();
  void DrawEntries();
  void EditField(std::string& field, int column, int maxLength, int width, bool digitsOnly);
  void EditEntry();
  void EditPrefix();
  void PrintDirectory();
  void RunWindow();
  // The window over the screen, and the screen back as it was.
  void SetUpWindow();
  void CloseWindow();
  // The word of a command on the page shown, highlighted or not; flashed for HOME, END and Esc.
  void ShowWord(uint8_t key, bool highlighted);
  void FlashWord(uint8_t key);
  // What the last click stands for (0: nothing more than the selection it made).
  uint8_t ClickedKey();
  // "A": true when the call connected and the window is to close (directory_call.cc).
  bool CallEntry();
  enum class CallWait : uint8_t { kConnected, kAbandoned, kGoesOn };
  CallWait AwaitCarrier();

  serial::ComLink& link_;
  formats::anr::Directory entries_;
  View view_;
  int page_ = 0;
  int helpPage_ = 1;
  bool moving_ = false;
  std::string fileName_{kDirectoryMask};
  std::string loadedName_;
  std::string configuredName_{kDirectoryMask};
  std::string directory_;
  bool modified_ = false;
  ui::SavedArea under_;
  ui::ScreenState screenUnder_;
};

}  // namespace directory
