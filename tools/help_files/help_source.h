// The shipped help files are written as readable UTF-8 text and turned into the code page 437
// layouts the viewer and the side panel read. The layouts are fixed (the help-file editor retypes
// fields in place), so a source that does not fit them is refused rather than cut or wrapped.
//
// Help file source (HLP): a page starts with a line "= " + its title (at most 30 characters);
// the 11 lines that follow are its body, each of at most 38 characters.
//
//   = Les touches du Minitel
//   Envoi ........................ Entrée
//   ... (11 lines in all)
//
// Side-panel source (HPV, HPT): a first line "couleurs " + background + " " + text colour (0 to
// 15), then pages, each starting with a line "@" alone and holding at most 23 lines of at most 38
// characters.
//
// Characters the layouts keep for themselves ('"', '#', '@' at a line start, '&', control codes)
// and those code page 437 lacks are refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace help_files {

inline constexpr size_t kTitleCharacters = 30;
inline constexpr size_t kLineCharacters = 38;
inline constexpr int kBodyLines = 11;
inline constexpr int kSidePanelPageLines = 23;
inline constexpr int kMaxPages = 255;

// The file's bytes, or why the source was refused (French, with the source line number).
struct Built {
  std::string bytes;
  std::string error;
};

Built BuildHelpFile(std::string_view utf8Source);
Built BuildSidePanelFile(std::string_view utf8Source);

// The file kind by the output name's extension: ".HLP" gives a help file, ".HPV" and ".HPT" a
// side-panel file; anything else is refused.
Built BuildByName(std::string_view outputName, std::string_view utf8Source);

}  // namespace help_files
