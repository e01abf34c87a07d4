/*
 * Turns the passing of a caller's millisecond clock into mixed frames. MixUntil works out how many
 * frames the elapsed time asks for in total and mixes the difference in blocks of at most one
 * period, appending each to the WAV file when one is open.
 */
#include "platform/audio/null_audio_device.h"

CNullAudioDevice::CNullAudioDevice() : m_mixer(AudioFormat{44100, 2, 16}, kPeriodFrames) {}

CNullAudioDevice::~CNullAudioDevice() { Finish(nullptr); }

bool CNullAudioDevice::OpenOutput(const std::string& path, std::string* error) {
  return m_output.Open(path, m_mixer.format(), error);
}

std::unique_ptr<IAudioBuffer> CNullAudioDevice::CreateBuffer(const AudioFormat& format, uint32_t size) {
  return m_mixer.CreateBuffer(format, size);
}

void CNullAudioDevice::MixUntil(uint32_t nowMs) {
  if (!m_started) {
    m_started = true;
    m_lastMs = nowMs;
    return;
  }
  // The clock wraps like a tick count; a clock set back mixes nothing until it catches up.
  const int32_t step = static_cast<int32_t>(nowMs - m_lastMs);
  if (step <= 0) return;
  m_elapsedMs += static_cast<uint32_t>(step);
  m_lastMs = nowMs;
  // Taken from the total elapsed time, not from each step, so rounding does not add up: ten steps
  // of 1 ms come to 441 frames, where ten rounded steps would give 440.
  const uint64_t due = m_elapsedMs * m_mixer.format().rate / 1000;
  m_block.resize(size_t(kPeriodFrames) * 2);
  while (m_framesMixed < due) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kPeriodFrames, due - m_framesMixed));
    m_mixer.Mix(m_block.data(), n);
    if (m_output.isOpen()) m_output.Append(m_block.data(), size_t(n) * 2);
    m_framesMixed += n;
  }
}

bool CNullAudioDevice::Finish(std::string* error) { return m_output.Close(error); }
