// QUILPRT.EXE: QUILMAR whose keyboard module takes only the print-screen interrupt, so that the
// end-to-end tests print the page through the host contract (Shift-PrtSc, PC_LPTn) whatever the
// rest of the keyboard module does. Keys are otherwise read as the port's default reads them
// (Alt-X ends the run).
#include <memory>

#include "core/modules.h"
#include "core/quilmar.h"
#include "keyboard/keyboard_port.h"
#include "keyboard/print_screen.h"
#include "platform/program.h"

namespace {

class PrintingKeyboard : public keyboard::KeyboardPort {
 public:
  explicit PrintingKeyboard(const core::ModuleParts& p)
      : KeyboardPort(p.machine, p.state, p.toolkit, p.link, p.terminal),
        printScreen_(p.machine, p.state, p.toolkit) {}

  void InstallInterruptHooks() override {
    if (state_.hookPrintScreen) printScreen_.Install();
  }
  void RemoveInterruptHooks() override {
    printScreen_.Remove();
    KeyboardPort::RemoveInterruptHooks();
  }

 private:
  keyboard::PrintScreenHook printScreen_;
};

int PrintingQuilmar(pc::Machine& machine) {
  const core::ModuleSetup setup = [](const core::ModuleParts& parts, core::Modules& modules) {
    modules.keyboard = std::make_unique<PrintingKeyboard>(parts);
  };
  auto quilmar = std::make_shared<core::Quilmar>(machine, setup);
  return quilmar->Run();
}

}  // namespace

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, PrintingQuilmar);
}
