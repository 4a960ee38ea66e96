// NOVALUNE.EXE: the help-file editor.
#include "helptool/novalune.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, helptool::NovaluneMain);
}
