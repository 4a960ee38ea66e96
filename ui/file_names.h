// File names of the suite's file families: the directory variables and the normalising of a
// typed name to a family's extension.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ui {

struct Toolkit;

inline constexpr size_t kMaxNameLength = 80;

// One file family's directory variable and the line the program prints at start when it is set.
struct DirectoryVariable {
  std::string_view name;
  std::string_view startupLine;
};

// CP437 texts (\202 é).
inline constexpr DirectoryVariable kCnfPath{"CNFPATH", "[R\202p. normal fichiers configs..: "};
inline constexpr DirectoryVariable kMacPath{"MACPATH", "[R\202p. normal fichiers de macros: "};
inline constexpr DirectoryVariable kAnrPath{"ANRPATH", "[R\202p. normal fichiers annuaires: "};
inline constexpr DirectoryVariable kPrxPath{"PRXPATH", "[R\202p. normal fichiers des prix.: "};
inline constexpr DirectoryVariable kMdmPath{"MDMPATH", "[R\202p. normal pilotes des modems: "};
inline constexpr DirectoryVariable kHelPath{"HELPATH", "[R\202p. normal fichiers d'aide...: "};
inline constexpr DirectoryVariable kCptPath{"CPTPATH", "[R\202p. normal fichiers captures.: "};
inline constexpr std::array<DirectoryVariable, 7> kDirectoryVariables = {
    kCnfPath, kMacPath, kAnrPath, kPrxPath, kMdmPath, kHelPath, kCptPath};
static_assert(kDirectoryVariables.size() == 7);

// A variable's value as a directory: upper-cased, cut before its first "*" or "?", ending in "\"
// (empty stays empty: the current directory).
std::string NormaliseDirectory(std::string_view value);
// Reads the variable from the DOS environment and normalises it; when it is set and the command
// line holds neither /? nor /AIDE, prints the start-up line, the directory and "]" on the console.
std::string ReadDirectoryVariable(Toolkit& tk, const DirectoryVariable& variable);

// Normalises a name (80 characters at most) to the extension `ext` (3 at most): a plain name gets
// it, an extension typed is replaced, a directory or drive gets "*." + ext, a pattern keeps its
// wildcards; unsafe names (device names, forbidden characters) become "*." + ext.
std::string ForceExtension(std::string_view ext, std::string_view name);

// The directory part of a name: up to and including its last "\" or ":" (empty when none).
std::string_view DirectoryPart(std::string_view name);
// The name after the directory part.
std::string_view NamePart(std::string_view name);
bool HasWildcard(std::string_view name);

}  // namespace ui
