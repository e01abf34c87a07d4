#pragma once
// The gallery's tables: a page list ("cg_sum%d.csv", "scene_sum%d.csv") of twelve entries with
// their unlock rules, pictures and pan records, and the song list ("サウンドリスト.csv"). Every
// count is held to its table's size and to the fields the line really has, so a table that
// promises more than it gives reads as what it gives.
#include <array>
#include <string>
#include <string_view>
#include <vector>

struct GalleryEntry {
  enum Rule : int { kVariable = 0, kAnyShown = 1, kSeenOnly = 2 };
  std::string name;       // "なし" marks an empty place
  Rule rule = kVariable;  // kVariable: unlocked by the variable named in `variable`
  std::string variable;
  std::vector<std::string> pictures;  // at most kMaxPictures; a ".txt" name is a scene script

  bool emptyPlace() const;
  bool isScene() const;  // its first picture is a scene script
};

// A pan over a picture larger than the view: the view's offsets move from start to end.
struct GalleryScroll {
  std::string picture;
  int startX = 0, startY = 0, endX = 0, endY = 0;
  int durationMs = 0;  // never below 0
};

struct GalleryPage {
  static constexpr int kEntries = 12;
  static constexpr int kMaxPictures = 30;
  static constexpr int kMaxScrolls = 100;
  std::array<GalleryEntry, kEntries> entries{};
  std::vector<GalleryScroll> scrolls;  // at most kMaxScrolls

  // The pan record of a picture (compared without regard to case), or null.
  const GalleryScroll* ScrollFor(std::string_view picture) const;
};

struct GallerySong {
  std::string file;      // empty: no song in this place
  std::string variable;  // empty: always available
};

struct GallerySongList {
  static constexpr int kSongs = 17;
  std::array<GallerySong, kSongs> songs{};
};

// Both read Shift-JIS text as the data archive holds it; missing lines leave empty places.
GalleryPage ParseGalleryPage(std::string_view text);
GallerySongList ParseSongList(std::string_view text);
