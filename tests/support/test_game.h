#pragma once
// A game's five archives made at test time in an install folder, for runs of the whole
// program: the script "main.txt", the variable table, the pictures and the definition files
// given (scrambled here as the system archive holds them); the sound archive is empty.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/fixtures/arc_writer.h"

struct TestGame {
  std::string script;  // Shift-JIS
  std::string variables = "type,name,value,min,max\r\nINT,a,0,0,100\r\n";
  std::vector<CArcWriteEntry> pictures = {};
  std::vector<CArcWriteEntry> definitions = {};  // plain text ("system3-1.lib" …)
};

void WriteTestGame(const std::filesystem::path& folder, const TestGame& game);
