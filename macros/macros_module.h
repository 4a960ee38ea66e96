// The keyboard macros: ten texts typed on the line by Ctrl+Shift+F1..F10, their MAC files, and
// the editor that changes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/mac/macro_file.h"
#include "macros/macros_port.h"

namespace macros {

inline constexpr std::string_view kMacroMask = "*.MAC";
// CP437 (\212 è, \220 É).
inline constexpr std::string_view kMacroAccessError = "Erreur d'acc\212s au(x) .MAC";
inline constexpr std::string_view kOverwriteQuestion = "\220craser ancien .MAC?(O/N)";
inline constexpr std::string_view kSaveQuestion = "Macros modif:sauver?(O/N)";
inline constexpr uint32_t kPauseMs = 1000;

// One step of a macro being replayed: a keystroke as typed, or a pause.
struct MacroStep {
  bool pause = false;
  uint8_t ch = 0;   // the character, 0 for an extended key
  uint8_t ext = 0;  // the extended code
  friend bool operator==(const MacroStep&, const MacroStep&) = default;
};

// What a macro's text types in a mode: "^" pauses, "%" and a character select a key (the
// function keys of the TeleInfo modes only there), any other character is typed as it is.
std::vector<MacroStep> MacroSteps(std::string_view text, uint8_t mode);

class MacrosModule : public MacrosPort {
 public:
  using MacrosPort::MacrosPort;

  void Start(bool helpAsked) override;
  bool MacrosModified() const override { return modified_; }
  void SaveMacros() override;
  void LoadMacros(std::string_view name) override;
  void SetMacroFileName(std::string_view name) override { fileName_ = name; }
  void EditMacros() override;
  void SendMacro(int n) override;

  // Saves to `name`, or asks for it when empty; with `interactive` an existing file is replaced
  // only when the user says so. The DOS error of a failed write, else 0 (a cancel included).
  uint16_t SaveMacrosAs(std::string_view name, bool interactive);

  const formats::mac::MacroTexts& Macros() const { return macros_; }
  std::string MacroFileName() const override { return fileName_; }

 private:
  // LoadMacros with its outcome: 0 when loaded or cancelled.
  uint16_t Load(std::string_view name);
  // The editor's parts (macro_editor.cc).
  void DrawEditor();
  void DrawMacro(int line);
  void DrawModified();
  void MarkLine(int line, bool selected);
  void EditMacro(int line);
  void RestoreFromFile();
  void SaveAsking();

  formats::mac::MacroTexts macros_;
  std::string fileName_{kMacroMask};
  std::string directory_;
  bool modified_ = false;
};

}  // namespace macros
