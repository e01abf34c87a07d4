/*
 * Reads and writes whole files in binary and runs shell commands, collecting their standard
 * output.
 */
#include "support/test_files.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream(path, std::ios::binary) << bytes;
}

ToolRun RunShell(const std::string& command) {
  ToolRun r{-1, ""};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  // A command ended by a signal has no exit status and gives -1, as a failed popen does.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  // A quote ends the string, adds an escaped quote and opens a new string.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
