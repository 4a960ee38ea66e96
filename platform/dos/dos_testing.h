// A machine whose drives C: and D: are fresh temporary host directories, for the DOS tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "tests/support/temp_dir.h"

namespace pc::testing {

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = temp_.path();
    std::filesystem::create_directory(base_ / "c");
    std::filesystem::create_directory(base_ / "d");
    std::filesystem::create_directory(base_ / "outside");
    settings_ = Settings::ForTest();
    settings_.drives[2] = (base_ / "c").string();
    settings_.drives[3] = (base_ / "d").string();
    Boot();
  }

  void TearDown() override { machine_.reset(); }

  // A new machine on the same drives, as the next run of a program would see them.
  void Boot() {
    machine_.reset();
    machine_ = std::make_unique<Machine>(settings_);
  }

  Machine& machine() { return *machine_; }
  Dos& dos() { return machine_->dos(); }

  // Host paths relative to the temporary base ("c/SUB/A.TXT", "outside/SECRET").
  std::string Host(const std::string& relative) const { return (base_ / relative).string(); }
  void WriteHost(const std::string& relative, const std::string& content) {
    std::ofstream(Host(relative), std::ios::binary) << content;
  }
  std::string ReadHost(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool HostExists(const std::string& relative) const {
    struct stat st;
    return lstat(Host(relative).c_str(), &st) == 0;
  }
  void MakeHostDirectory(const std::string& relative) {
    std::filesystem::create_directories(base_ / relative);
  }
  void Link(const std::string& target, const std::string& relative) {
    ASSERT_EQ(symlink(target.c_str(), Host(relative).c_str()), 0) << relative;
  }

  // Creates a DOS file with that content; returns the DOS error.
  uint16_t WriteDos(std::string_view path, std::string_view content) {
    uint16_t handle = 0;
    if (const uint16_t error = dos().Create(path, 0, &handle)) return error;
    uint16_t done = 0;
    const uint16_t error =
        dos().Write(handle, content.data(), static_cast<uint16_t>(content.size()), &done);
    dos().Close(handle);
    return error;
  }
  // The content of a DOS file, or "<error N>".
  std::string ReadDos(std::string_view path) {
    uint16_t handle = 0;
    if (const uint16_t error = dos().Open(path, dos::kOpenRead, &handle)) {
      return "<error " + std::to_string(error) + ">";
    }
    std::string content;
    char buffer[512];
    uint16_t done = 0;
    while (dos().Read(handle, buffer, sizeof buffer, &done) == dos::kOk && done > 0) {
      content.append(buffer, done);
    }
    dos().Close(handle);
    return content;
  }
  uint8_t AttributesOf(std::string_view path) {
    uint8_t attributes = 0xFF;
    EXPECT_EQ(dos().GetAttributes(path, &attributes), dos::kOk) << path;
    return attributes;
  }

  suite_test::TempDir temp_{"dos_test"};
  std::filesystem::path base_;
  Settings settings_;
  std::unique_ptr<Machine> machine_;
};

}  // namespace pc::testing
