/*
 * Makes movie files for tests and names the colours of their pixels, so that a decoded frame can
 * be compared with the bar expected at a column.
 */
#include "support/movie_fixtures.h"

#include "tools/gen/description.h"
#include "tools/gen/run.h"

void GenerateFiles(const std::string& description, const std::string& dir) {
  gen::Generate(gen::ParseDescription(description), dir);
}

MovieColour ClassifyMovieColour(const uint8_t* p) {
  const auto hi = [](int v) { return v >= 170; };
  const auto lo = [](int v) { return v <= 70; };
  const int b = p[0], g = p[1], r = p[2];
  struct Entry {
    bool r, g, b;
    MovieColour c;
  };
  static const Entry kTable[] = {{1, 1, 1, MovieColour::kWhite},   {1, 1, 0, MovieColour::kYellow},
                                 {0, 1, 1, MovieColour::kCyan},    {0, 1, 0, MovieColour::kGreen},
                                 {1, 0, 1, MovieColour::kMagenta}, {1, 0, 0, MovieColour::kRed},
                                 {0, 0, 1, MovieColour::kBlue},    {0, 0, 0, MovieColour::kBlack}};
  for (const Entry& e : kTable) {
    if ((e.r ? hi(r) : lo(r)) && (e.g ? hi(g) : lo(g)) && (e.b ? hi(b) : lo(b))) return e.c;
  }
  // A channel from 71 to 169 is neither high nor low, so such a pixel ends here.
  return MovieColour::kOther;
}

// Relies on the enum's order: x = 12 of 64 gives 96 / 64 = 1, kYellow.
MovieColour MovieBarColour(int x, int width) { return static_cast<MovieColour>(x * 8 / width); }
