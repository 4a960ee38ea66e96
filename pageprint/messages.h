// IMPRIME's texts, as CP437 byte strings: the usage text line by line, the questions of row 1
// and the lines a run ends with.
#pragma once

#include <array>
#include <string_view>

namespace pageprint {

// The CP437 codes here are \x82 for é, \x85 for à, \x88 for ê, \x8A for è and \xF8 for the degree
// sign. A hex escape takes in every hex digit that follows it, so a literal is closed and reopened
// where the next character is a digit or a letter from a to f: without the break, "d\x82" "faut"
// would read \x82fa as one code. One line too many does not compile and a missing one leaves an
// empty view at the end, so the 23 changes with the list.
inline constexpr std::array<std::string_view, 23> kUsageLines{{
    "Syntaxe : IMPRIME [<unit\x82>:][<chemin>][<nom>] [/<options>]",
    "          Options (ordre qcq., valeurs par d\x82"
    "faut rappel\x82"
    "es entre parenth\x8Ases):",
    "            /Port=<N\xF8>    ou /P=<N\xF8>  ( (1) \x85 3 reconnus )",
    "            /Copies=<nb>  ou /C=<nb>  ( (1), 255 au plus )",
    "            /Espaces=<nb> ou /E=<nb>  ( (3), 90 maxi.; pour l'impression seult)",
    "            /Tempo=<val>  ou /T=<val> ( <0> \x85 9 pour la vitesse de d\x82"
    "codage )",
    "            /Confirm ou /C faire confirmer l'impression de chaque fichier.",
    "            /Discret ou /D \x82teindre le message \"...la page suivante (O/Esc) ?\".",
    "            /Auto    ou /A ne pas faire confirmer l'impression de chaque page.",
    "            /Boucle  ou /B affichage (/V et /A impliqu\x82s) permanent,auto-r\x82p\x82t\x82",
    "            /Mono    ou /M pour obtenir un affichage en monochrome.",
    "            /Visu    ou /V impression \x85 l'\x82"
    "cran uniquement (=Visualiser !).",
    "            /Silence ou /S aucun signal sonore de fin de s\x82quence.",
    "          M\x88me si l'extension est sp\x82"
    "cifi\x82"
    "e, elle sera ramen\x82"
    "e \x85 \".VTX\" !",
    "          Taille et nombre des fichiers \x85 traiter quelconques.",
    "Exemple : A>IMPRIME B: /Copies=3 /Espaces=5 /P=2",
    "          sortira 3 exemplaires des fichiers B:*.VTX sur l'imprimante;",
    "          chaque page sera s\x82par\x82"
    "e de la suivante par 5 lignes blanches.",
    "          La voie LPT2: sera utilis\x82"
    "e pour acc\x82"
    "der \x85 l'imprimante.",
    "Touches : \"Esc\" interrompt l'impression(/affichage) du fichier en cours.",
    "          \"Esc\" en r\x82ponse \x85 1 proposition d'impression(/aff.)= FIN programme.",
    "          \"Ctrl-Break\" = FIN imm\x82"
    "diate pgm; <Space>: Supres./rappel msg d'aide.",
    "          \"+\"|\"-\": Vitesse du d\x82"
    "codage;<autres_tchs>:arr\x88t/reprise du d\x82"
    "codage.",
}};
static_assert(kUsageLines.size() == 23);

// This question is 38 characters long and the next two texts 39 each, so each fits a 40-column row
// with a column or two to spare.
inline constexpr std::string_view kAskNextPage = "Voulez-vous la page suivante (O/Esc) ?";
inline constexpr std::string_view kAskPrintPage = "Voulez-vous imprimer cette page (O/N) ?";
inline constexpr std::string_view kPressSpace = " Frappez \"ESPACE\" ou toute autre touche";
inline constexpr std::string_view kVisualisation = "Visualisation";
inline constexpr std::string_view kImpression = "Impression";
// The spaces at both ends belong to the text: "Impression", this piece and a file name join up
// with nothing added between them.
inline constexpr std::string_view kOfFile = " du fichier ";
inline constexpr std::string_view kQuestion = " ? ";
inline constexpr std::string_view kYes = "Oui";
inline constexpr std::string_view kNo = "Non";
inline constexpr std::string_view kEscEcho = "Esc";
inline constexpr std::string_view kCopyNumber = " n\xF8";
inline constexpr std::string_view kOf = " de ";
// Feminine, to agree with "Visualisation" or "Impression"; the two participles that follow are
// masculine, as "fichier" is.
inline constexpr std::string_view kInterrupted = " interrompue.";
inline constexpr std::string_view kViewed = " visualis\x82 ";
inline constexpr std::string_view kPrinted = " imprim\x82 ";
// "fois" is the same in the singular and the plural, so one text serves for 1 copy or 255.
inline constexpr std::string_view kTimes = " fois.";
inline constexpr std::string_view kPrinterGone =
    "L'imprimante vient d'\x88tre d\x82"
    "connect\x82"
    "e !";
// The trailing space lets the file name follow directly, as in "sur le fichier PAGE.VTX".
inline constexpr std::string_view kFileAccessError = "Erreur d'acc\x8As sur le fichier ";
inline constexpr std::string_view kViewInterrupted = "Visualisation INTERROMPUE par l'utilisateur.";
inline constexpr std::string_view kPrintInterrupted =
    "Travail d'impression INTERROMPU par l'utilisateur.";
inline constexpr std::string_view kViewDone = "Fin de la visualisation.";
inline constexpr std::string_view kPrintDone = "Fin du travail d'impression.";
inline constexpr std::string_view kConnectPrinter = "Connectez votre imprimante...";
// This suffix and the next start with the extension because FilePattern::pattern carries none:
// "PA+GE" followed by this text names PA+GE.VTX.
inline constexpr std::string_view kIllegalSuffix = ".VTX est un nom de fichier(s) ill\x82gal.";
inline constexpr std::string_view kNotFoundSuffix = ".VTX, fichier(s) non trouv\x82(s).";
inline constexpr std::string_view kProgramInterrupted = "Interruption du programme.";

}  // namespace pageprint
