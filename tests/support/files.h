// Whole files read and written in one call, bytes unchanged.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace suite_test {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the file with `text`, making the directories above it first.
inline void WriteFile(const std::string& path, const std::string& text) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace suite_test
