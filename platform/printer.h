// The parallel ports LPT1..LPT3 behind INT 17h, each backed by nothing (not ready), a file
// (bytes appended) or a program reading its standard input (a closed pipe is an I/O error).
#pragma once

#include <cstdint>

namespace pc {

class Machine;

class Printer {
 public:
  explicit Printer(Machine& machine);
  ~Printer();
  void Reset();  // installs INT 17h, fills the LPT table and count from the profile

 private:
  Machine& machine_;
};

}  // namespace pc
