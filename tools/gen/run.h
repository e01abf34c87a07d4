#pragma once
// Runs a whole description: every item becomes one file under the output folder.
#include <string>
#include <vector>

#include "tools/gen/description.h"

namespace gen {

// Makes every item in memory, then writes them all; a "disguise" takes its movie and key
// from items above it or from files already in (or beside) the output folder. Throws CGenError with the line of the
// first fault.
void Generate(const std::vector<CGenItem>& items, const std::string& outDir);

// Reads a description file and generates it; returns 0, or 1 after writing
// "FILE:LINE: message" to stderr.
int GenerateFromFile(const std::string& description, const std::string& outDir);

}  // namespace gen
