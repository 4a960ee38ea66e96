// INSTALL.EXE: the suite's set-up program.
#include "install/install.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, install::InstallMain);
}
