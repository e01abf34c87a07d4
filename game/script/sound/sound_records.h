#pragma once
// What the script asked of its sound channels and of the movie, kept for the save data, and
// their stored forms: a channel record is 64 bytes (the file name in 32, then playing, paused,
// loop, mute, fading out, loop position in ms, volume, pan as little-endian ints), the movie
// record 72 (loop, pause, the movie's name in 32, the picture's name in 32). Reading checks
// every field, so a damaged save cannot give a name without its end or a volume out of range.
#include <cstddef>
#include <string>
#include <string_view>

struct ChannelRecord {
  std::string file;  // at most 31 bytes
  int playing = 0, paused = 0, loop = 0, mute = 0, fadingOut = 0, loopPosition = 0, volume = 0, pan = 0;
  bool operator==(const ChannelRecord&) const = default;
};

struct MovieRecord {
  int loop = 0, paused = 0;
  std::string movie;    // at most 31 bytes
  std::string picture;  // at most 31 bytes
  bool operator==(const MovieRecord&) const = default;
};

namespace sound_records {

constexpr size_t kNameBytes = 32;
constexpr size_t kChannelBytes = kNameBytes + 8 * 4;
constexpr size_t kMovieBytes = 2 * 4 + 2 * kNameBytes;
static_assert(kChannelBytes == 64, "a channel record is 64 bytes in the save data");
static_assert(kMovieBytes == 72, "the movie record is 72 bytes in the save data");

// A name as the record keeps it: cut to 31 bytes, never in the middle of a two-byte character.
std::string FitName(std::string_view name);

std::string Encode(const ChannelRecord& record);
// False (and the record emptied) when bytes is not 64 long. Flags become 0 or 1, the volume
// −10000..0, the pan −10000..10000, the loop position 0 or more.
bool Decode(std::string_view bytes, ChannelRecord& record);

std::string Encode(const MovieRecord& record);
bool Decode(std::string_view bytes, MovieRecord& record);

}  // namespace sound_records
