#pragma once
// Runs a whole description: every item becomes one file under the output folder.
#include <string>
#include <vector>

#include "tools/common/gen_description.h"

namespace gen {

// Checks every item before anything is written, then writes them in order (a "disguise"
// reads files written before it). Throws CGenError with the line of the first fault.
void Generate(const std::vector<CGenItem>& items, const std::string& outDir);

// Reads a description file and generates it; returns 0, or 1 after writing
// "FILE:LINE: message" to stderr.
int GenerateFromFile(const std::string& description, const std::string& outDir);

}  // namespace gen
