// Any bytes as a sound resource: static and stream creation on the null device (WAV, MP3 and
// Ogg readers in turn), then play and a second of mixing with its refills. Result codes, never
// a crash, a read past the buffer or a hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sound/sound_buffer.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/wave_reader.h"
#include "platform/audio/null_audio_device.h"
#include "platform/clock.h"

// libvorbisfile 1.3.7 itself leaks 8 bytes when ov_open_callbacks fails with OV_EREAD on some
// broken streams (reproduced with the library alone); that leak is not ours to find here.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  WaveInfo info;
  ReadWave(bytes.data(), bytes.size(), info);
  CVirtualClock clock;
  CNullAudioDevice device;
  CSoundManager manager;
  manager.Initialize(&device, clock);
  for (int flags : {CSoundManager::kStatic, CSoundManager::kStream}) {
    CSoundBuffer buffer;
    if (manager.CreateBuffer(buffer, bytes.data(), static_cast<uint32_t>(bytes.size()), flags) != 0) continue;
    buffer.Play(1);
    for (int frame = 0; frame < 40; ++frame) {
      clock.Advance(33);
      manager.Pump();
    }
    buffer.Seek(250);
    buffer.Stop();
  }
  return 0;
}
