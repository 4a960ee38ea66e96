// GASTRIM.EXE: the modem-definition file editor.
#include "modemtool/gastrim.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, modemtool::GastrimMain);
}
