/*
 * Converts a blink file between its bytes and CEyeBlinkFile, then plays it as a small state
 * machine. Start copies the file, so playback does not depend on the caller's object. Advance
 * counts ticks and calls NextFrame when a frame's time is over; the tick, frame and pass counters
 * carry the state between calls.
 */
#include "engine/graphics/eye_blink.h"

#include <cstring>

#include "engine/graphics/name_field.h"
#include "platform/little_endian.h"

namespace {

// The frames end at 40 × 28 = 1120. Bytes 1120 to 1123, 1128, 1390 and 1391 are not read, and
// Encode leaves them zero.
constexpr size_t kPassesAt = 1124;
constexpr size_t kNameAt = 1129;
constexpr size_t kBlendAt = 1389;
constexpr size_t kFrameSize = 28;

}  // namespace

bool CEyeBlinkFile::Parse(const uint8_t* bytes, size_t size) {
  *this = CEyeBlinkFile{};
  if (bytes == nullptr || size != kFileSize) return false;
  for (int i = 0; i < kFrames; ++i) {
    const uint8_t* p = bytes + static_cast<size_t>(i) * kFrameSize;
    EyeBlinkFrame& f = frames[static_cast<size_t>(i)];
    f.sx = le::GetInt32(p);
    f.sy = le::GetInt32(p + 4);
    f.width = le::GetInt32(p + 8);
    f.height = le::GetInt32(p + 12);
    f.unused1 = le::GetInt32(p + 16);
    f.unused2 = le::GetInt32(p + 20);
    f.time = le::GetInt32(p + 24);
  }
  passes = le::GetInt32(bytes + kPassesAt);
  overlay = NameFromField(reinterpret_cast<const char*>(bytes + kNameAt), kNameField);
  // Only the byte 1 selects the screen blend; another value comes back from Encode as 0.
  screenBlend = bytes[kBlendAt] == 1 ? 1 : 0;
  return true;
}

std::string CEyeBlinkFile::Encode() const {
  std::string out(kFileSize, '\0');
  for (int i = 0; i < kFrames; ++i) {
    const EyeBlinkFrame& f = frames[static_cast<size_t>(i)];
    const size_t at = static_cast<size_t>(i) * kFrameSize;
    le::PutInt32(&out[at], f.sx);
    le::PutInt32(&out[at + 4], f.sy);
    le::PutInt32(&out[at + 8], f.width);
    le::PutInt32(&out[at + 12], f.height);
    le::PutInt32(&out[at + 16], f.unused1);
    le::PutInt32(&out[at + 20], f.unused2);
    le::PutInt32(&out[at + 24], f.time);
  }
  le::PutInt32(&out[kPassesAt], passes);
  const std::string name = BoundedName(overlay, kNameField);
  std::memcpy(out.data() + kNameAt, name.data(), name.size());
  out[kBlendAt] = static_cast<char>(screenBlend ? 1 : 0);
  return out;
}

bool CEyeBlinkFile::AnyDrawable() const {
  for (const EyeBlinkFrame& f : frames)
    if (f.width > 0) return true;
  return false;
}

void CEyeBlink::Start(const CEyeBlinkFile& file) {
  m_file = file;
  m_tick = 0;
  m_frame = 0;
  m_passes = 0;
  m_active = m_file.AnyDrawable();
}

void CEyeBlink::NextFrame() {
  // One round at most: a file whose frames are all empty stops instead of looping for ever.
  for (int tries = 0; tries < CEyeBlinkFile::kFrames; ++tries) {
    if (++m_frame >= CEyeBlinkFile::kFrames) {
      m_frame = 0;
      ++m_passes;
      // The limit is tested only on the wrap to frame 0: with passes = 2, playback ends at the
      // second step past frame 39.
      if (m_file.passes != 0 && m_passes >= m_file.passes) {
        m_active = false;
        return;
      }
    }
    if (current().width > 0) return;
  }
  m_active = false;
}

void CEyeBlink::Advance(const std::function<int()>& random) {
  if (!m_active) return;
  // With a time of 3, three calls raise the tick to 3 and the fourth changes the frame.
  if (m_tick < current().time) {
    ++m_tick;
  } else {
    m_tick = 0;
    NextFrame();
  }
  if (m_active && random && random() % 100 == 0) {
    // The restart leaves m_passes alone, so a pass cut short is not counted.
    m_tick = 0;
    m_frame = 0;
  }
}
