/*
 * Holds GASTRIM's decisions as functions that touch neither the screen nor the disk. An item
 * number runs from 1 to 25 and becomes a key of the modem definition by subtracting one; the
 * length, the text shown and the place stored all follow from that. FileKeepsItem tries an edit on
 * a copy through StoreItem, writes and reads the definition in memory, and compares the texts
 * ItemValue gives. ParseGastrimOptions and EndLines serve the start and the end of a run.
 */
#include "modemtool/gastrim_rules.h"

#include "ui/keys.h"

namespace modemtool {

// CP437: \202 é, \205 à, \207 ç.
const std::array<Item, kItemCount> kItems = {{
    {"Introduction.:", "S\202quence sp\202ciale de d\202but de commande"},
    {"Fin de cmde..:", " Code de fin de commande (en DECIMAL) "},
    {"S\202q. ESCAPE..:", "Code sp\202ciale de mise en mode commande"},
    {"Reset modem..:", "Commande de r\202-initialisation du modem"},
    {"Msgs actifs..:", " Demande au modem ses messages d'\202tat "},
    {"Msgs inactifs:", "Interdit tout message venant du modem "},
    {"Echo inactif.:", " Extinction de l'\202cho au niveau modem "},
    {"Echo actif...:", " Activation de l'\202cho au niveau modem "},
    {"Cmde par DTR.:", "Ordres au modem d\202finis par signal DTR"},
    {"Cmde/prefixe.:", " Ordres au modem d\202finis par pr\202fixe  "},
    {"Mode \"Data\"..:", "Ordre de retour au mode de transmition"},
    {"Cmde RTS/CTS.:", "Activation du contr\223le de flux RTS/CTS"},
    {"H.P. inactif.:", " Haut-Parleur du modem JAMAIS actif.  "},
    {"H.P. au d\202but:", " Haut-Parleur du modem actif au DEBUT "},
    {"H.P. toujours:", " Haut-Parleur du modem TOUJOURS actif "},
    {"H.P. appel...:", "   Haut-Parleur du modem \205 l'APPEL.   "},
    {"Volume sonore:", "Niveau sonore du Haut-parleur du modem"},
    {"Cmd impulsion:", "  Composition d'appel par impulsions  "},
    {"Cmd fr\202quence:", "Composition des appels par fr\202quences "},
    {"Prise - ligne:", "  Commande de composition d'un appel  "},
    {"R\202ponse/appel:", "Ordre \"prise de ligne en mode r\202ponse\""},
    {"Raccroche....:", " Commande de d\202connexion/raccrochage  "},
    {"Temporisation:", "   Caract\212re temporisateur d'appel    "},
    {"Attend tonal.:", "Commande:attente de tonalit\202 \205 l'appel"},
    {"Init sp\202ciale:", "S\202quence sp\202ciale d'init. \205 effectuer "},
}};
// kItemCount is set by hand, so a key added to the format or dropped from it stops the build here
// until the items follow.
static_assert(kItems.size() == formats::kMdmKeyCount);

// Gathers the characters after each "/" into an upper-cased word and compares it whole: "/VI" sets
// nothing. Text before the first "/" is passed over and unknown words are ignored.
GastrimOptions ParseGastrimOptions(const std::vector<std::string>& arguments) {
  GastrimOptions options;
  for (const std::string& argument : arguments) {
    for (size_t i = 0; i < argument.size(); ++i) {
      if (argument[i] != '/') continue;
      std::string word;
      size_t end = i + 1;
      for (; end < argument.size(); ++end) {
        const char c = argument[end];
        if (c == '/' || c == ' ' || (c >= '0' && c <= '9')) break;
        word += c >= 'a' && c <= 'z' ? char(c - 32) : c;
      }
      if (word == "?") options.usage = true;
      if (word == "VISU" || word == "V") options.viewOnly = true;
      if (word == "EXPLOSE" || word == "X") options.exploding = true;
      // Back to the last character of the word, so that the loop's ++i lands on the one that ended
      // it. In "/V/X" end is 2, i becomes 1 and then 2, where the second "/" opens the next word.
      i = end - 1;
    }
  }
  return options;
}

// Items 1 to 12 fill the left column on rows 7 to 18, items 13 to 24 the right one on the same
// rows (13 - 6 = 7), and 25 stands alone below on the left.
ItemPlace PlaceOf(int item) {
  if (item <= 12) return ItemPlace{2, 16, 6 + item};
  if (item <= 24) return ItemPlace{23, 37, item - 6};
  return ItemPlace{2, 16, 19};
}

int MaxLength(int item) {
  if (item - 1 == formats::kEndCmd) return 3;
  if (item - 1 == formats::kPrefix) return 1;
  return formats::kMdmKeys[size_t(item - 1)].length;
}

int BlankedWidth(int item) {
  if (item == kItemCount) return 20;
  return item <= 12 ? 6 : 2;
}

// The item must be within 1 to 25, and every move then stays there. Tab, Down and Up follow the
// numbers and wrap at both ends; Left and Right follow the rows.
std::optional<int> MoveItem(int item, uint8_t key) {
  switch (key) {
    case ui::kKeyTab:
    case ui::kKeyDown:
      return item == kItemCount ? 1 : item + 1;
    case ui::kKeyUp:
      return item == 1 ? kItemCount : item - 1;
    case ui::kKeyHome:
      return 1;
    case ui::kKeyEnd:
      return 12;
    case ui::kKeyPgUp:
      return 13;
    case ui::kKeyPgDn:
      return 25;
    // Reading order: 1, 13, 2, 14, ..., 12, 24, 25.
    case ui::kKeyLeft:
      if (item == 1) return 25;
      if (item == 25) return 24;
      // From 13 this gives 1, on the same row; from 2 it gives 13, at the end of the row above.
      return item <= 12 ? item + 11 : item - 12;
    case ui::kKeyRight:
      if (item == 25) return 1;
      if (item == 24) return 25;
      // From 1 this gives 13, on the same row; from 13 it gives 2, at the start of the next. Item
      // 24 must be caught before, or 24 - 11 would lead back to 13.
      return item <= 12 ? item + 12 : item - 11;
    default:
      return std::nullopt;
  }
}

std::string ItemValue(const formats::ModemProfile& profile, int item) {
  const auto key = formats::MdmKey(item - 1);
  if (key == formats::kEndCmd) return std::to_string(profile.endCommand);
  // A zero prefix means there is none and shows as empty text, not as a string holding a NUL.
  if (key == formats::kPrefix) return profile.prefix ? std::string(1, profile.prefix) : "";
  return std::string(profile.Command(key));
}

// The text is cut to the item's length before anything else. A refused end code leaves the old one
// in place and tells the caller nothing.
void StoreItem(formats::ModemProfile& profile, int item, std::string_view text) {
  const auto key = formats::MdmKey(item - 1);
  text = text.substr(0, size_t(MaxLength(item)));
  if (key == formats::kEndCmd) {
    if (text.empty()) return;
    int number = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return;
      number = number * 10 + (c - '0');
    }
    // At most three digits get here, so number cannot pass 999; 256 and above are dropped rather
    // than wrapped into the byte.
    if (number < 256) profile.endCommand = uint8_t(number);
  } else if (key == formats::kPrefix) {
    profile.SetEscape(text);
  } else {
    profile.SetCommand(key, text);
  }
}

namespace {

// A profile written in the editor's form and read back as the editor or the emulator reads it.
formats::ModemProfile ThroughTheFile(const formats::ModemProfile& profile, bool editorKeys) {
  // Both profiles compared start from the same built-in values and title, so a difference can come
  // only from what was written.
  formats::ModemProfile read = formats::CompiledInProfile();
  formats::ReadModemDefinition(formats::WriteModemDefinition("", profile),
                               formats::MdmReadOptions{editorKeys, true}, &read);
  return read;
}

}  // namespace

// Compared with the same file without the edit, rather than with the profile itself: a command
// of the built-in profile ending with a space ("O ") never comes back from any file.
bool FileKeepsItem(const formats::ModemProfile& before, int item, std::string_view text) {
  formats::ModemProfile edited = before;
  StoreItem(edited, item, text);
  for (const bool editorKeys : {true, false}) {
    const formats::ModemProfile without = ThroughTheFile(before, editorKeys);
    const formats::ModemProfile with = ThroughTheFile(edited, editorKeys);
    // Compared with the value stored, not the text typed: "999" as an end code was refused by
    // StoreItem, so both sides hold the old code and the edit passes.
    if (ItemValue(with, item) != ItemValue(edited, item)) return false;
    for (int other = 1; other <= kItemCount; ++other) {
      if (other != item && ItemValue(with, other) != ItemValue(without, other)) return false;
    }
  }
  return true;
}

// The exit code is looked at first, so an interruption is told only when the code is kExitOk.
std::vector<std::string> EndLines(int code, bool interrupted) {
  if (code == kExitUsage) {
    return {
        "Syntaxe : GASTRIM [/<options>]",
        "          Options (ordre qcq., valeurs par d\202faut rappel\202es entre parenth\212ses):",
        "            /Visu     ou  /V  pour visualiser \205 l'\202cran uniquement.",
        "            /Explose  ou  /X  pour avoir des menus \"explosants\" !...",
        "Exemple : A>GASTRIM /V",
        "          Editera les fichiers MoDeM de QUILMAR sans en autoriser la",
        "          modification. Les \".MDM\" sont recherch\202s dans le r\202pertoire",
        "          \202ventuellement d\202sign\202 par la variable DOS \"MDMPATH\"...",
    };
  }
  if (code == kExitNoFile) return {"Aucun fichier \".MDM\" trouv\202 !..."};
  if (code != kExitOk) return {"Erreur syst\212me n\370 " + std::to_string(code) + "."};
  if (interrupted) return {"Interruption du programme."};
  return {"Fin normale de GASTRIM."};
}

}  // namespace modemtool
