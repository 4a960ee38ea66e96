/*
 * Holds the help editor's decisions that need no screen: options, page turns, fixed texts and a
 * one-line field editor. MakeFieldEditor builds the working copy, then the caller hands each key
 * to FieldKey until that returns true and reads the text and the changed flag from the struct. The
 * insert mode belongs to the caller, so it can outlast one field. Cursor positions are 1-based,
 * and the place just after the last character is a legal one.
 */
#include "helptool/novalune_rules.h"

#include <algorithm>

#include "ui/character_set.h"
#include "ui/keys.h"
#include "ui/services.h"

namespace helptool {

namespace {

// False for a position outside the text, so WordRight may ask about the place after the last
// character.
bool IsSeparator(std::string_view text, int p) {
  if (p < 1 || p > int(text.size())) return false;
  const char c = text[size_t(p - 1)];
  return c == ' ' || c == '.' || c == '/' || c == ':' || c == '\\' || c == '_';
}

// The '\0' outside the text lets WordLeft look at p + 1 when p is the last character.
char At(std::string_view text, int p) {
  return p >= 1 && p <= int(text.size()) ? text[size_t(p - 1)] : '\0';
}

}  // namespace

NovaluneOptions ParseNovaluneOptions(const std::vector<std::string>& arguments) {
  NovaluneOptions options;
  options.usage = ui::HasOption(arguments, "?");
  options.viewOnly = ui::HasOption(arguments, "VISU") || ui::HasOption(arguments, "V");
  options.exploding = ui::HasOption(arguments, "EXPLOSE") || ui::HasOption(arguments, "X");
  return options;
}

int TurnPage(int page, int count, uint8_t key) {
  switch (key) {
    case ui::kKeyPgUp:
      return page <= 1 ? count : page - 1;
    case ui::kKeyPgDn:
      return page >= count ? 1 : page + 1;
    case kKeyCtrlPgUp:
      return 1;
    case kKeyCtrlPgDn:
      return count;
    default:
      // 0 is free to mean "no page key" because pages count from 1.
      return 0;
  }
}

std::string_view Footer(bool viewOnly, int pageCount) {
  if (!viewOnly) return "F1:Aide \262 F10:Sauve \262 Esc:Abandon";
  if (pageCount <= 1) return "Pour un autre fichier \205 \202diter: ESC";
  return "F1:Aide \262 ESC: pour autre fichier";
}

std::vector<std::string> EndLines(int code, bool interrupted) {
  if (code == kExitUsage) {
    return {
        "Syntaxe : NOVALUNE [/<options>]",
        "          Options (ordre qcq., valeurs par d\202faut rappel\202es entre parenth\212ses):",
        "            /Visu     ou  /V  pour visualiser \205 l'\202cran uniquement.",
        "            /Explose  ou  /X  pour avoir des menus \"explosants\" !...",
        "Exemple : A>NOVALUNE /V",
        "          Editera les fichiers d'aide de QUILMAR sans en autoriser la ",
        "          modification. Les \".HLP\" sont recherch\202s dans le r\202pertoire ",
        "          \202ventuellement d\202sign\202 par la variable DOS \"HELPATH\"...",
    };
  }
  if (code == kExitNoFile) return {"Aucun fichier \".HLP\" trouv\202 !..."};
  // Any other nonzero code wins over the interruption, which shows only with kExitOk.
  if (code != kExitOk) return {"Erreur n\370 " + std::to_string(code) + "."};
  if (interrupted) return {"Interruption du programme."};
  return {"Fin normale de NOVALUNE."};
}

FieldEditor MakeFieldEditor(std::string_view field, size_t maxLength, int p) {
  FieldEditor editor;
  editor.maxLength = maxLength;
  editor.text = std::string(field.substr(0, maxLength));
  // For an empty or all-blank field find_last_not_of gives npos; npos + 1 wraps to 0 and the whole
  // text is erased.
  editor.text.erase(editor.text.find_last_not_of(' ') + 1);
  editor.p = std::clamp(p, 1, int(editor.text.size()) + 1);
  return editor;
}

int WordLeft(std::string_view text, int p) {
  if (p > 1) --p;
  if (p > 1 && IsSeparator(text, p)) --p;
  while (p > 1 && !IsSeparator(text, p)) --p;
  // Moves off a blank onto the word after it: in "AB CD.EF" position 7 walks back to the blank at
  // 3 and ends at 4. A "." is not stepped over, so 9 ends at 6.
  if (At(text, p) == ' ' && At(text, p + 1) != ' ') ++p;
  return p;
}

int WordRight(std::string_view text, int p) {
  const int length = int(text.size());
  if (IsSeparator(text, p) && p < length) ++p;
  while (p <= length && !IsSeparator(text, p)) ++p;
  // Steps past the separator found, unless it is the last character: in "AB CD.EF" position 4
  // stops on the "." at 6 and ends at 7.
  if (p < length) ++p;
  return p;
}

bool FieldKey(FieldEditor& e, uint8_t key, bool extended, bool* insert) {
  const int length = int(e.text.size());
  if (!extended) {
    switch (key) {
      case ui::kKeyEnter:
      case ui::kKeyEsc:
        return true;
      case ui::kKeyBackspace:
        if (e.p > 1) {
          e.text.erase(size_t(e.p - 2), 1);
          --e.p;
          e.changed = true;
        }
        return false;
      default:
        break;
    }
    // A character the table refuses leaves the text, the cursor and the changed flag as they were.
    if (!ui::kHelpEditorCharacters[key]) return false;
    const char c = char(key);
    if (*insert) {
      // A full field refuses an insertion; nothing is pushed off its end.
      if (e.text.size() >= e.maxLength) return false;
      e.text.insert(size_t(e.p - 1), 1, c);
    } else if (e.p <= length) {
      // Replacing keeps the length, so this needs no limit test, unlike the append below.
      e.text[size_t(e.p - 1)] = c;
    } else {
      if (e.text.size() >= e.maxLength) return false;
      e.text += c;
    }
    ++e.p;
    e.changed = true;
    return false;
  }
  switch (key) {
    case ui::kKeyF1:
    case ui::kKeyF10:
    case ui::kKeyUp:
    case ui::kKeyDown:
    case ui::kKeyPgUp:
    case ui::kKeyPgDn:
    case kKeyCtrlHome:
    case kKeyCtrlEnd:
    case kKeyCtrlPgUp:
    case kKeyCtrlPgDn:
      return true;
    case ui::kKeyHome:
      e.p = 1;
      break;
    case ui::kKeyEnd:
      e.p = length + 1;
      break;
    case ui::kKeyLeft:
      if (e.p > 1) --e.p;
      break;
    case ui::kKeyRight:
      if (e.p <= length) ++e.p;
      break;
    case ui::kKeyDel:
      if (e.p <= length) {
        e.text.erase(size_t(e.p - 1), 1);
        e.changed = true;
      }
      break;
    case ui::kKeyIns:
      *insert = !*insert;
      break;
    case ui::kKeyCtrlLeft:
      e.p = WordLeft(e.text, e.p);
      break;
    case ui::kKeyCtrlRight:
      e.p = WordRight(e.text, e.p);
      break;
    default:
      break;
  }
  // The cursor never goes past one column after the field's last character.
  e.p = std::clamp(e.p, 1, std::min(int(e.text.size()), int(e.maxLength)) + 1);
  return false;
}

}  // namespace helptool
