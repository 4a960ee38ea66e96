// The help text of /AIDE and /?, line by line as the program writes it (CP437; 0xFE is the
// bullet). The first line is followed by an empty one.
#pragma once

#include <array>
#include <string_view>

namespace core {

inline constexpr std::array<std::string_view, 22> kHelpLines{{
    " QUILMAR.EXE reconnait les contr\x93les de fonctionnement suivants:",
    "   \xfe /RTSCTS_OFF ou /R-: Ne pas utiliser le contr\x93le de flux RTS/CTS",
    "     qui permet de profiter des buffers du modem Hayes.",
    "   \xfe /COMM_DIRECTE ou /CD: Appeler directement les fonctions de communication.",
    "   \xfe /G1 .. /G4: Ignorer le port s\x82rie 1 (..4) r\x82serv\x82 \x85 la souris.",
    "   \xfe /SOURIS_OFF ou /S-: Ne pas utiliser la souris.",
    "   \xfe /SOURIS_GAUCHER ou /SG: G\x82rer une souris pour gaucher.",
    "   \xfe /SENSIBILITE=<val> ou /S=<val> avec <val>=1, 2 ou 3...",
    "     Fixer la sensibilit\x82 de la souris [faible(1) \x85 forte(3)].",
    "   \xfe /BUZZER_OFF ou /B-: Ne pas utiliser le buzzer du PC pour souligner",
    "     les erreurs. (N'interdit pas l'activation de l'alarme sonore...)",
    "   \xfe /40 pour un \x82"
    "cran sur 40 colonnes OU /80 pour 80 colonnes.",
    "   \xfe /MONO /COUL: Ecran de type MONOchrome ou COULeur.",
    "   \xfe /EXPLOSE_ON ou /X+: Activer les menus du type \"explosion\".",
    "   \xfe /HORLOGE_OFF ou /H-: D\x82sactiver le contr\x93le de connexion",
    "     avant d'ex\x82"
    "cuter un autre programme.",
    "   \xfe /LAISSE_PRTSC ou /P-: Concerver le \"Shift-PrtSc\" du PC.",
    "   \xfe /ESPION_OFF ou /E-: Pas de mise \x85 jour de VEVODEZA.INF.",
    "   \xfe /CONFIG_BASE ou /C-: Pas de demande initiale de configuration.",
    "   \xfe /DERNIERE_CONFIG ou /DC: Config. de la derni\x8are session.",
    "   \xfe /CONFIG=<fichier> ou /C=<fichier>: Fichier de configuration \x85 utiliser.",
    "   (REM: /DC est prioritaire sur /C-; /C=<fichier> a la priorit\x82 absolue !)",
}};
static_assert(kHelpLines.size() == 22);

}  // namespace core
