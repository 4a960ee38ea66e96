/*
 * Gives the port's inert defaults, which a derived module overrides as needed.
 */
#include "directory/directory_port.h"

namespace directory {

void DirectoryPort::Start(bool helpAsked) {
  (void)helpAsked;
}

bool DirectoryPort::DirectoryModified() const {
  return false;
}

void DirectoryPort::AskSaveDirectory() {}

}  // namespace directory
