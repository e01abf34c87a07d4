#pragma once
// Small file and program helpers the tests share.
#include <filesystem>
#include <string>

// The whole file, or empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);
// Writes bytes as the file's whole contents, making missing parent folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// One shell command's exit status and standard output.
struct ToolRun {
  int status;
  std::string out;
};
// Runs a command through the shell (stderr as the command itself redirects it).
ToolRun RunShell(const std::string& command);
// s in single quotes for the shell.
std::string ShellQuote(const std::string& s);
