#include "engine/graphics/eye_blink.h"

#include <cstring>

#include "engine/graphics/name_field.h"

namespace {

int32_t GetInt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void PutInt(std::string& out, size_t at, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(u >> (8 * i));
}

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
    f.sx = GetInt(p);
    f.sy = GetInt(p + 4);
    f.width = GetInt(p + 8);
    f.height = GetInt(p + 12);
    f.unused1 = GetInt(p + 16);
    f.unused2 = GetInt(p + 20);
    f.time = GetInt(p + 24);
  }
  passes = GetInt(bytes + kPassesAt);
  overlay = NameFromField(reinterpret_cast<const char*>(bytes + kNameAt), kNameField);
  screenBlend = bytes[kBlendAt] == 1 ? 1 : 0;
  return true;
}

std::string CEyeBlinkFile::Encode() const {
  std::string out(kFileSize, '\0');
  for (int i = 0; i < kFrames; ++i) {
    const EyeBlinkFrame& f = frames[static_cast<size_t>(i)];
    const size_t at = static_cast<size_t>(i) * kFrameSize;
    PutInt(out, at, f.sx);
    PutInt(out, at + 4, f.sy);
    PutInt(out, at + 8, f.width);
    PutInt(out, at + 12, f.height);
    PutInt(out, at + 16, f.unused1);
    PutInt(out, at + 20, f.unused2);
    PutInt(out, at + 24, f.time);
  }
  PutInt(out, kPassesAt, passes);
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
  if (m_tick < current().time) {
    ++m_tick;
  } else {
    m_tick = 0;
    NextFrame();
  }
  if (m_active && random && random() % 100 == 0) {
    m_tick = 0;
    m_frame = 0;
  }
}
