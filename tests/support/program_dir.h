// One of the suite's programs run end to end from a scratch directory on the virtual clock: its
// files written there beforehand, a key script, the screen dumps read back as rows of cells.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace suite_test {

class ProgramDir {
 public:
  // `driveSubdirectory`: the program runs in that directory of the scratch one, which is also its
  // drive C: (the key script and the dumps stay outside, out of its file lists); empty, it runs
  // in the scratch directory itself.
  ProgramDir(std::string program, const std::string& prefix, std::string driveSubdirectory = "")
      : program_(std::move(program)), dir_(prefix), drive_(std::move(driveSubdirectory)) {
    if (!drive_.empty()) std::filesystem::create_directories(dir_ / drive_);
  }

  const std::string& path() const { return dir_.path(); }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFile(dir_ / name, bytes);
  }
  std::string Read(const std::string& name) const { return ReadFile(dir_ / name); }

  // Runs the program with its arguments, the key script (none when empty) and more settings;
  // the dumps go to screen.txt.
  ProgramResult Launch(std::vector<std::string> args, const std::string& keys = "",
                       std::map<std::string, std::string> env = {}) const {
    ProgramRun run;
    run.program = DistPath(program_);
    run.args = std::move(args);
    run.env = std::move(env);
    run.workingDirectory = drive_.empty() ? dir_.path() : dir_ / drive_;
    if (!drive_.empty()) run.env["PC_DRIVE_C"] = dir_ / drive_;
    run.env["PC_CLOCK"] = "virtual";
    run.env["PC_TIMEOUT"] = "60";
    run.env["PC_SCREEN_TEXT"] = dir_ / "screen.txt";
    if (!keys.empty()) {
      Write("keys.txt", keys);
      run.env["PC_KEYS"] = dir_ / "keys.txt";
    }
    return Run(run);
  }

  // The dumps of the last run, each as its rows (UTF-8, one code point a cell).
  std::vector<std::vector<std::string>> Dumps() const {
    std::vector<std::vector<std::string>> dumps;
    const std::string text = Read("screen.txt");
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = std::min(text.find('\n', at), text.size());
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      if (line.rfind("--- screen", 0) == 0) {
        dumps.emplace_back();
      } else if (!dumps.empty()) {
        dumps.back().push_back(line);
      }
    }
    return dumps;
  }

  // Cells first..first+count-1 (0-based) of a dumped row.
  static std::string Cells(const std::string& row, int first, int count) {
    std::string out;
    int cell = 0;
    for (size_t i = 0; i < row.size();) {
      size_t next = i + 1;
      while (next < row.size() && (uint8_t(row[next]) & 0xC0) == 0x80) ++next;
      if (cell >= first && cell < first + count) out += row.substr(i, next - i);
      ++cell;
      i = next;
    }
    return out;
  }

 private:
  std::string program_;
  TempDir dir_;
  std::string drive_;
};

}  // namespace suite_test
