#pragma once
// Starting other programs with an argument list and no shell, so no name or path is ever
// parsed as a command.
#include <optional>
#include <string>
#include <vector>

// Starts program (a path; with searchPath, a bare name is looked up in PATH) with args (not
// counting argv[0], which is the program) in folder workdir (empty: ours). Does not wait for
// it. False with the reason in error when it cannot be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args, const std::string& workdir,
                   bool searchPath, std::string* error = nullptr);

// Runs a program found in PATH, waits for it and returns its standard output; nullopt when it
// cannot run or fails. For small queries such as `xdg-user-dir DESKTOP`.
std::optional<std::string> RunAndRead(const std::string& program, const std::vector<std::string>& args);

// Reaps the children SpawnDetached started that have ended since (never blocks).
void ReapEndedChildren();
