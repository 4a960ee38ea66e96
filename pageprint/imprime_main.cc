// IMPRIME.EXE: the page viewer and printer.
#include "pageprint/imprime.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, pageprint::ImprimeMain);
}
