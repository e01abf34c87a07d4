#pragma once
// The eye-blink overlay of a picture: a file of 40 frames (rectangles of an overlay picture,
// each shown for a number of frames), a pass limit, the overlay's name and how it is blended.
// CEyeBlinkFile reads and writes the 1392-byte file; CEyeBlink steps through it once per drawn
// frame. The file comes from the game's data and is checked before anything of it is used.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct EyeBlinkFrame {
  int32_t sx = 0, sy = 0, width = 0, height = 0;
  int32_t unused1 = 0, unused2 = 0;  // carried by the file, ignored by the player
  int32_t time = 0;                  // display time in frames
};

struct CEyeBlinkFile {
  static constexpr size_t kFileSize = 1392;
  static constexpr int kFrames = 40;
  static constexpr size_t kNameField = 260;

  std::array<EyeBlinkFrame, kFrames> frames{};
  int32_t passes = 0;   // passes through the 40 frames before stopping; 0 = forever
  std::string overlay;  // the overlay picture's file name
  int screenBlend = 0;  // 1: screen blend, otherwise the alpha copy

  // False when the bytes are not exactly one file of kFileSize bytes.
  bool Parse(const uint8_t* bytes, size_t size);
  std::string Encode() const;
  // Any frame with a width above 0.
  bool AnyDrawable() const;
};

class CEyeBlink {
 public:
  // Takes the file and starts at frame 0; stays inactive when no frame can be drawn.
  void Start(const CEyeBlinkFile& file);
  void Stop() { m_active = false; }
  bool active() const { return m_active; }

  const EyeBlinkFrame& current() const { return m_file.frames[static_cast<size_t>(m_frame)]; }
  int frameIndex() const { return m_frame; }
  int tick() const { return m_tick; }
  int passesDone() const { return m_passes; }
  const CEyeBlinkFile& file() const { return m_file; }

  // One drawn frame: the tick advances, then the frame when its time is over (frames of
  // width 0 or less are passed over, at most one round of them). random: the game's random
  // source; one draw in a hundred starts the blink over, so the rhythm varies.
  void Advance(const std::function<int()>& random);

 private:
  void NextFrame();

  CEyeBlinkFile m_file;
  bool m_active = false;
  int m_tick = 0;
  int m_frame = 0;
  int m_passes = 0;
};
