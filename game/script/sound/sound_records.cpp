/*
 * Converts channel and movie records to fixed-length byte strings and back. Names pass through the
 * same fitting on the way in and out, and numbers are brought into range on reading. The fields
 * carry no tags, so writer and reader must keep the same order.
 */
#include "game/script/sound/sound_records.h"

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"
#include "platform/sjis.h"

namespace sound_records {
namespace {

void PutName(std::string& out, std::string_view name) {
  const std::string fitted = FitName(name);
  out += fitted;
  // A fitted name has at most 31 bytes, so at least one zero always follows it.
  out.append(kNameBytes - fitted.size(), '\0');
}

// The bounded length keeps the read inside the field even when no zero ends it.
std::string GetName(const char* at) { return FitName(std::string_view(at, strnlen(at, kNameBytes))); }

void PutInt(std::string& out, int v) {
  char b[4];
  le::PutInt32(b, v);
  out.append(b, 4);
}

int Flag(int v) { return v ? 1 : 0; }

}  // namespace

std::string FitName(std::string_view name) {
  name = name.substr(0, std::min(name.size(), strnlen(name.data(), name.size())));
  size_t n = 0;
  while (n < name.size()) {
    // After 30 single bytes, a two-byte character would make 32, so the name ends at 30. A lead
    // byte standing last counts as one byte.
    const size_t step = sjis::IsLeadByte(static_cast<unsigned char>(name[n])) && n + 1 < name.size() ? 2 : 1;
    if (n + step > kNameBytes - 1) break;
    n += step;
  }
  return std::string(name.substr(0, n));
}

std::string Encode(const ChannelRecord& r) {
  std::string out;
  PutName(out, r.file);
  for (int v : {r.playing, r.paused, r.loop, r.mute, r.fadingOut, r.loopPosition, r.volume, r.pan}) PutInt(out, v);
  return out;
}

bool Decode(std::string_view bytes, ChannelRecord& r) {
  r = ChannelRecord{};
  if (bytes.size() != kChannelBytes) return false;
  r.file = GetName(bytes.data());
  const char* p = bytes.data() + kNameBytes;
  // Each call moves on by four bytes, so the order of the statements below is the stored layout.
  const auto next = [&p] {
    const int v = le::GetInt32(p);
    p += 4;
    return v;
  };
  r.playing = Flag(next());
  r.paused = Flag(next());
  r.loop = Flag(next());
  r.mute = Flag(next());
  r.fadingOut = Flag(next());
  r.loopPosition = std::max(0, next());
  r.volume = std::clamp(next(), -10000, 0);
  r.pan = std::clamp(next(), -10000, 10000);
  return true;
}

std::string Encode(const MovieRecord& r) {
  std::string out;
  PutInt(out, r.loop);
  PutInt(out, r.paused);
  PutName(out, r.movie);
  PutName(out, r.picture);
  return out;
}

bool Decode(std::string_view bytes, MovieRecord& r) {
  r = MovieRecord{};
  if (bytes.size() != kMovieBytes) return false;
  r.loop = Flag(le::GetInt32(bytes.data()));
  r.paused = Flag(le::GetInt32(bytes.data() + 4));
  r.movie = GetName(bytes.data() + 8);
  r.picture = GetName(bytes.data() + 8 + kNameBytes);
  return true;
}

}  // namespace sound_records
