// QUILMAR.EXE: the Minitel terminal emulator.
#include "core/quilmar.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, core::QuilmarMain);
}
