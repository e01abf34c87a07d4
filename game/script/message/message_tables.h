#pragma once
// The small tables of the message display, read from their CSV text (the caller reads the file
// from the data archive). Every table skips one header line and keeps at most 100 rows; names
// are cut to 31 bytes on a character boundary.
#include <string>
#include <string_view>
#include <vector>

namespace message_tables {

constexpr size_t kMaxRows = 100;
constexpr size_t kMaxNameBytes = 31;

// The rows after the header, split at ","; CR LF, LF or CR end a line; empty lines are skipped.
std::vector<std::vector<std::string_view>> Rows(std::string_view csv);
// A field's integer (blanks around it allowed); 0 when it is not a number.
int Number(std::string_view field);
// A field cut to maxBytes on a character boundary (a lead byte without its second byte dropped).
std::string Bounded(std::string_view field, size_t maxBytes = kMaxNameBytes);

// "name.csv": the speaker's name and seven integers; the fourth to seventh place the speaker's
// plate picture in "name_chip.bmp" (the first three are the backlog's).
struct Speaker {
  std::string name;
  int values[7] = {};
  int plateX() const { return values[3]; }
  int plateY() const { return values[4]; }
  int plateWidth() const { return values[5]; }
  int plateHeight() const { return values[6]; }
};
std::vector<Speaker> ParseSpeakers(std::string_view csv);
const Speaker* FindSpeaker(const std::vector<Speaker>& table, std::string_view name);

// "face.csv": name, picture file, x, y, width, height.
struct Face {
  std::string name;
  std::string file;
  int x = 0, y = 0, width = 0, height = 0;
};
std::vector<Face> ParseFaces(std::string_view csv);
const Face* FindFace(const std::vector<Face>& table, std::string_view name);

}  // namespace message_tables
