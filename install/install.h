// INSTALL.EXE: the set-up program of the suite: its main menu, the information page and the
// hardware survey.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "install/menu_keys.h"
#include "install/start_quilmar.h"
#include "install/survey.h"
#include "state/toolkit_flags.h"
#include "ui/toolkit.h"

namespace pc {
class Machine;
}

namespace install {

class Install {
 public:
  explicit Install(pc::Machine& machine);
  int Run();

 private:
  void Start();
  void Finish();
  void DrawMainScreen();
  void DrawAddressLines();
  void DrawItem(int item, bool selected);
  void RunItem(int item);
  // The quit box; true when the user answered O.
  bool ConfirmQuit();
  void ShowInformation();
  void ProbeActiveDrive();

  pc::Machine& machine_;
  state::ToolkitFlags flags_;
  ui::Toolkit tk_;
  PortBases bases_ = kDefaultPortBases;
  Drives drives_;
  StartVectors startVectors_;
  std::array<std::string, 4> irqs_{"A", "A", "A", "A"};  // as the port questions left them
  uint8_t startMode_ = 3;
  std::vector<uint8_t> savedScreen_;
  uint8_t savedCursorColumn_ = 0, savedCursorRow_ = 0;
  int selected_ = 1;
};

int InstallMain(pc::Machine& machine);

}  // namespace install
