#pragma once
// What the linter knows about the game program itself: the resources its screens and start-up
// ask for by name, and the variables it reads or writes by name.
#include <string>
#include <vector>

// Where a resource is looked for: the five archives by index, or the install folder's movie/.
enum class LintPlace { kScript = 0, kImage = 1, kSound = 2, kData = 3, kSystem = 4, kMovie = 5 };

struct LintFixedName {
  LintPlace place;
  std::string name;    // Shift-JIS
  std::string reason;  // UTF-8: which part of the program asks for it
  // Pictures the program cuts fixed regions out of: the size it needs at least (0: any).
  int width = 0, height = 0;
};

// Every name the program asks for whatever the game's files say, each with its reason.
const std::vector<LintFixedName>& FixedResourceNames();

// Regions the program copies out of a picture at fixed places.
struct LintFixedRegion {
  std::string picture;  // Shift-JIS
  int x, y, w, h;
  std::string reason;  // UTF-8
};
const std::vector<LintFixedRegion>& FixedRegions();

struct LintFixedVariable {
  std::string name;  // Shift-JIS
  bool isString;
  std::string reason;  // UTF-8
};
const std::vector<LintFixedVariable>& FixedVariables();

// "gra.arc" and so on (UTF-8), or "movie/" for the movie folder.
const char* PlaceName(LintPlace place);
// "picture", "sound", … for messages.
const char* PlaceKind(LintPlace place);
