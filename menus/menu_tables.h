// The menus of QUILMAR as initialised data, with the items every caller changes before a call
// at their start-up texts. Item texts are code page 437.
#pragma once

#include "menus/menu_record.h"

namespace menus {

// "MAIN"
inline constexpr MenuRecord kMainMenu =
    MakeRecord<16>(19, {{
                           "Vide l'\202cran Alt-F1",  // "Vide l'écran Alt-F1"
                           "Mode40<-->Mode80 F2",
                           "Mode    MIXTE    F3",
                           "Touches MINITEL  F5",
                           " Contr\223le Modem  F6",  // " Contrôle Modem  F6"
                           "AnNuaire d'appel->N",
                           " Infos syst\212me   F7",  // " Infos système   F7"
                           "Config programme F8",
                           "D\202finition prix  F9",  // "Définition prix  F9"
                           "Macro-commandes ->O",
                           " Pages d'AIDE   F10",
                           "Palette couleurs->P",
                           "Editeur de texte->E",
                           "  Applications  ->A",
                           " acc\212s Syst\212me  ->S",  // " accès Système  ->S"
                           "    Quitter     ->Q",
                       }});
// Each escape counts as one byte, and places 17 and 18, left empty and hidden by MakeRecord, are
// skipped. Octal escapes end after three digits at most, where a hexadecimal one would also take
// in the c that follows in the first text.
static_assert(ItemsFit(kMainMenu));

// "TCHTEL"
inline constexpr MenuRecord kFunctionKeyMenu =
    MakeRecord<12>(15, {{
                           "    <G>uide    ",
                           "   <S>ommaire  ",
                           "  <R>\202p\202tition ",  // "  <R>épétition "
                           "    <E>nvoi    ",
                           "  <C>onnexion  ",
                           " <D>\202connexion ",  // " <D>éconnexion "
                           "connexion/<F>in",
                           "  c<O>rrection ",
                           "  <A>nnulation ",
                           "    re<T>our   ",
                           "     <S>uite   ",
                           "To<U>ch. Fnct..",
                       }});
static_assert(ItemsFit(kFunctionKeyMenu));

// without a name
inline constexpr MenuRecord kKeypadMenu = MakeRecord<10>(14, {{
                                                                 " Fonction-<0> ",
                                                                 " Fonction-<1> ",
                                                                 " Fonction-<2> ",
                                                                 " Fonction-<3> ",
                                                                 " Fonction-<4> ",
                                                                 " Fonction-<5> ",
                                                                 " Fonction-<6> ",
                                                                 " Fonction-<7> ",
                                                                 " Fonction-<8> ",
                                                                 " Fonction-<9> ",
                                                             }});
// The digit shown is one less than the item's number: <0> is item 1 and <9> is item 10, whose help
// suffix fills both characters.
static_assert(ItemsFit(kKeypadMenu));

// "MODEMS"
inline constexpr MenuRecord kModemMenu =
    MakeRecord<16>(20, {{
                           "Choix du <P>ilote...",
                           "<E>nonc\202 commande...",  // "<E>noncé commande..."
                           "  Mode deb<U>g: OFF ",
                           "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
                           "\304\304\304",  // "────────────────────"
                           "  <I>nitialisation  ",
                           " <H>aut-parleur...  ",
                           " Ni<V>eau sonore: 0 ",
                           "  Nu<M>\202rotation... ",  // "  Nu<M>érotation... "
                           "<O>rdres au modem...",
                           "<D>\202f. pr\202fixe N\370...",  // "<D>éf. préfixe N°..."
                           "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
                           "\304\304\304",  // "────────────────────"
                           " Appel <S>ervice... ",
                           "  Appel du <N>\370...  ",  // "  Appel du <N>°...  "
                           "<B>is du dernier N\370 ",  // "<B>is du dernier N° "
                           "<C>onnexion-r\202ponse ",  // "<C>onnexion-réponse "
                           "    <R>accrocher    ",
                       }});
// Separators use up a number though they get no help suffix: with lines at 4 and 11,
// <I>nitialisation is item 5 and <R>accrocher is item 16.
static_assert(ItemsFit(kModemMenu));

// "HPETAT"
inline constexpr MenuRecord kSpeakerMenu =
    MakeRecord<4>(14, {{
                          "  <J>amais    ",
                          " au <D>\202but   ",  // " au <D>ébut   "
                          " <T>oujours   ",
                          "au <R>outage  ",
                      }});
// MarkOption overwrites the same column in every option of its range, so a marked column must be
// blank in all of them. Here only the last two columns, 13 and 14, are blank in all four texts.
static_assert(ItemsFit(kSpeakerMenu));

// "NUMROT"
inline constexpr MenuRecord kDiallingMenu =
    MakeRecord<2>(13, {{
                          " Impulsions  ",
                          " Multifr\202q.  ",  // " Multifréq.  "
                      }});
static_assert(ItemsFit(kDiallingMenu));

// "MDMCDE"
inline constexpr MenuRecord kModemControlMenu =
    MakeRecord<2>(12, {{
                          "Signal DTR  ",
                          "  Pr\202fixe   ",  // "  Préfixe   "
                      }});
// Item numbers come from the order alone: inserting a line renumbers those after it, and with them
// the help file F1 opens.
static_assert(ItemsFit(kModemControlMenu));

// without a name
inline constexpr MenuRecord kServiceMenu = MakeRecord<9>(11, {{
                                                                 "  36-1<1>  ",
                                                                 "  36-1<2>  ",
                                                                 "  36-1<3>  ",
                                                                 "  36-1<4>  ",
                                                                 "  36-1<5>  ",
                                                                 "  36-1<6>  ",
                                                                 "  36-1<7>  ",
                                                                 "  36-1<8>  ",
                                                                 "  36-1<9>  ",
                                                             }});
// Here digit and item number agree, <1> being item 1, unlike the keypad menu, which starts at 0.
static_assert(ItemsFit(kServiceMenu));

// "COULEUR"
inline constexpr MenuRecord kColourMenu = MakeRecord<18>(
    16,
    {{
        "Panneaux d'infos",
        " Menu d\202roulant ",  // " Menu déroulant "
        "Menu r\202pertoires",  // "Menu répertoires"
        "    Annuaire    ",
        "Cadre de capture",
        "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304",  // "────────────────"
        "Couleurs de base",
        "Rouge cr\202puscule",  // "Rouge crépuscule"
        "  Vert nature   ",
        "  Bleu de mer   ",
        "  Cyan d'Oc\202an  ",  // "  Cyan d'Océan  "
        "Marron noisette ",
        "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304",  // "────────────────"
        "Emulateur:stand.",
        "Emulateur:jeux_1",
        "Emulateur:jeux_2",
        "Emulateur:jeux_3",
        "Emulateur:jeux_4",
    }});
// All 18 places are taken, and MakeRecord refuses a nineteenth text. Items 1 to 5 follow the panel
// order of a ColourScheme; items 7 to 12 follow kColourSchemes, item 7 going with entry 0 and item
// 12 with entry 5. Reordering either side breaks that match.
static_assert(ItemsFit(kColourMenu));

// "APLICS"
inline constexpr MenuRecord kApplicationsMenu =
    MakeRecord<18>(19, {{
                           "Noms fichiers...  0",
                           "MOde sauvegarde...O",
                           "Fin ligne ASCII...F",
                           "Format m\202mo aDres.D",  // "Format mémo aDres.D"
                           "Ecran de Capture  C",
                           "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
                           "\304\304",  // "───────────────────"
                           "Sauve page ASCII  1",
                           "Sauve page VdTex  2",
                           "Sauve  adresses   3",
                           "Activ. sauve ASC  4",
                           "Arr\210t sauve  ASC  5",  // "Arrêt sauve  ASC  5"
                           "Activ. sauve VTX  6",
                           "Arr\210t sauve  VTX  7",  // "Arrêt sauve  VTX  7"
                           "Activ. m\202mo adres 8",  // "Activ. mémo adres 8"
                           "Arr\210t sauve adres 9",  // "Arrêt sauve adres 9"
                           "Re-\202diter des VTX R",  // "Re-éditer des VTX R"
                           "Emettre Messages..M",
                           "Vider buf. d'ems. V",
                       }});
// The places must agree with ApplicationItem and kVideotexOnlyItems, which hold plain numbers. The
// digits 1 to 9 in the last column belong to items 7 to 15, so capture command n is item n + 6:
// command 8 is item 14.
static_assert(ItemsFit(kApplicationsMenu));

// "SAVMOD"
inline constexpr MenuRecord kSaveModeMenu = MakeRecord<2>(11, {{
                                                                  " Ajoute    ",
                                                                  " Ecrase    ",
                                                              }});
// SaveModeMenu stores item 2 as overwrite and item 1 as append, so the order carries the meaning.
// Its star goes into column 11, the last, which must stay blank.
static_assert(ItemsFit(kSaveModeMenu));

// "ENDLIN"
inline constexpr MenuRecord kLineEndMenu = MakeRecord<3>(11, {{
                                                                 " Rc et Lf  ",
                                                                 " Rc seul   ",
                                                                 " Lf seul   ",
                                                             }});
// The item number itself is stored in CaptureEol: 1 for CR and LF, 2 for CR alone, 3 for LF alone.
// Another order would change what a stored value means.
static_assert(ItemsFit(kLineEndMenu));

// "FORMAT"
inline constexpr MenuRecord kFormatMenu = MakeRecord<5>(19, {{
                                                                "Extension:    ... E",
                                                                "format \"RC_LF\"    1",
                                                                "format \"VIRGULE\"  2",
                                                                "format \"BLANC\"    3",
                                                                "format \"ASCII\"    4",
                                                            }});
// FormatMenu relies on exact columns: 12 to 14 of the first item are blanks that take the
// extension, and column 18 of the others is the blank that takes the star. Formats 1 to 4 are
// items 2 to 5.
static_assert(ItemsFit(kFormatMenu));

// "SENDMSG"
inline constexpr MenuRecord kSendingMenu = MakeRecord<2>(11, {{
                                                                 " <E>nvoit  ",
                                                                 " <A>rr\210t ! ",  // " <A>rrêt ! "
                                                             }});
// The bracketed letters are those SendingItemOfKey tests, E for item 1 and A for item 2, so texts
// and function must change together.
static_assert(ItemsFit(kSendingMenu));

// "MSGCTRL"
inline constexpr MenuRecord kMessageControlMenu = MakeRecord<3>(13, {{
                                                                        "   <S>uite   ",
                                                                        "   <E>nvoi   ",
                                                                        " <N>ext_line ",
                                                                    }});
// The item number is stored as sendLineEnd, which is also passed to Run as the starting item,
// while MessageControlItemOfKey ties S, E and N to items 1, 2 and 3.
static_assert(ItemsFit(kMessageControlMenu));

// The menus that carry a name, by that name: F1 on an item opens the help file the name and the
// item's number give (the keypad and service menus have none, so F1 opens nothing there).
struct NamedMenu {
  // The same string the callers hand to Run, such as "APLICS". It views a literal, so it stays
  // valid for the whole run.
  std::string_view name;
  // Points at the constant table, not at the copy a caller has changed, so it shows the start-up
  // texts with none of them hidden.
  const MenuRecord* record;
};
inline constexpr std::array<NamedMenu, 13> kNamedMenus = {{
    {"MAIN", &kMainMenu},
    {"TCHTEL", &kFunctionKeyMenu},
    {"MODEMS", &kModemMenu},
    {"HPETAT", &kSpeakerMenu},
    {"NUMROT", &kDiallingMenu},
    {"MDMCDE", &kModemControlMenu},
    {"COULEUR", &kColourMenu},
    {"APLICS", &kApplicationsMenu},
    {"SAVMOD", &kSaveModeMenu},
    {"ENDLIN", &kLineEndMenu},
    {"FORMAT", &kFormatMenu},
    {"SENDMSG", &kSendingMenu},
    {"MSGCTRL", &kMessageControlMenu},
}};
// The size is written out, so it must drop with a removed row: otherwise the last entry would have
// an empty name and a null record. A row too many does not compile.
static_assert(kNamedMenus.size() == 13);

// The variable texts of the main menu and of "MODEMS".
inline constexpr std::array<std::string_view, 4> kNextModeTexts = {
    "Mode    MIXTE    F3",        // from VideoTex
    "Mode T\202l\202Info-40 F3",  // from Mixte
    "Mode T\202l\202Info-80 F3",  // from TeleInfo40
    "Mode  Vid\202oTex   F3",     // from TeleInfo80
};
// The texts form a ring and name the mode F3 leads to, not the current one. Each must be 19 wide
// like kMainMenu, whose third item starts out as entry 0; ItemsFit is not applied to them here.
static_assert(kNextModeTexts.size() == 4);
// Same text as item 4 of kMainMenu, so putting it back undoes a change to kTerminalKeysText; both
// are 19 bytes.
inline constexpr std::string_view kMinitelKeysText = "Touches MINITEL  F5";
inline constexpr std::string_view kTerminalKeysText = "Touches TERMINAL F5";
inline constexpr std::string_view kPaletteText = "Palette couleurs->P";
// An item given this text becomes a line, since IsSeparator looks only at the first byte, 196 or
// octal 304. The helpSuffix set by MakeRecord is not cleared by that.
inline constexpr std::string_view kMainSeparator =
    "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304";
// Both debug texts are 20 bytes, so swapping them in item 3 of kModemMenu keeps the frame's width:
// ON has one more blank where OFF has its third letter.
inline constexpr std::string_view kDebugOffText = "  Mode deb<U>g: OFF ";
inline constexpr std::string_view kDebugOnText = "  Mode deb<U>g: ON  ";
inline constexpr std::string_view kRedialLongText = "<B>is du dernier N\370";

}  // namespace menus
