// Build tool: writes GENERIC.MDM, the modem-definition file shipped with the suite, in the
// editor's keyed form with its one Ctrl-Z, from the reader's own table.
#include <cstdio>
#include <string>

#include "formats/mdm/modem_definition.h"
#include "ui/file_services.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generic_mdm FICHIER\n");
    return 2;
  }
  std::string text =
      formats::WriteModemDefinition(formats::kGenericTitle, formats::GenericProfile());
  text += char(ui::kCtrlZ);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
