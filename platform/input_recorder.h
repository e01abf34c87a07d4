#pragma once
// The input of a run written down as it comes (--record): every action the event source takes,
// one input-script line each (docs/headless.md), numbered with the frames presented when it came,
// so the file replays the run headless, frame for frame. Each line is flushed at once: a run that
// ends badly leaves its input up to its end.
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "platform/input_action.h"

class CInputRecorder final : public IInputRecorder {
 public:
  // header: comment lines (each written with "# " before it). frames: the frames presented now.
  bool Open(const std::string& path, std::string_view header, std::function<uint64_t()> frames, std::string& error);
  void Record(const InputAction& action) override;
  void Comment(std::string_view text);
  bool open() const { return m_out.is_open(); }

 private:
  std::ofstream m_out;
  std::function<uint64_t()> m_frames;
};
