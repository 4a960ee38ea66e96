// DORFALIN.EXE: connection time and cost reports from the connection logs.
#include "platform/program.h"
#include "report/dorfalin.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, report::DorfalinMain);
}
