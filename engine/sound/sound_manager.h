#pragma once
// CSoundManager: the sound device as the engine's buffers use it. It creates static and
// stream buffers, keeps the registry of stream buffers (restored on re-activation), owns the
// refill ticks and, each frame, lets the null device mix up to the run's clock.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/task/window_listener.h"
#include "platform/lock.h"

class CRefillTimer;
class CClockRefillTimer;
class CSoundBuffer;
class CTraceLog;
class IAudioDevice;
class IClock;

class CSoundManager final : public CWindowListener {
 public:
  enum : int { kStatic = 1, kStream = 2 };  // CreateBuffer's flags
  static constexpr uint32_t kRefillPeriodMs = 500;

  CSoundManager();
  ~CSoundManager() override;

  // 0 when initialised now; 1 when already initialised or without a device (the game then
  // runs silently). The device and the clock must outlive the manager's buffers; a sound card
  // gets a refill thread, the null device ticks on the clock in Pump.
  int Initialize(IAudioDevice* device, IClock& clock);
  // Stops the refill ticks (buffers still alive stay silent); the device is not owned.
  void Shutdown();

  // flags bit 0: a static buffer, else bit 1: a stream buffer. 0 on success (also when neither
  // bit is set: nothing is made); 1 without a device or when the stream cannot be made; a
  // static buffer's own code otherwise.
  int CreateBuffer(CSoundBuffer& buffer, const uint8_t* data, uint32_t size, int flags);
  void RegisterStream(CSoundBuffer* buffer);
  int UnregisterStream(CSoundBuffer* buffer);
  void RestoreAll();
  // WM_ACTIVATEAPP (becoming active) restores the stream buffers; always 0.
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Once a frame: the ticks due by now and the null device's mix between them.
  void Pump();

  int initialised() const { return m_initialised; }
  IAudioDevice* device() const { return m_device; }
  CRefillTimer* timer() const { return m_timer.get(); }
  size_t streamCount() const;

  // Where the sound channels trace what they play (may be null).
  void SetTrace(CTraceLog* trace) { m_trace = trace; }
  CTraceLog* trace() const { return m_trace; }

 private:
  IAudioDevice* m_device = nullptr;
  IClock* m_clock = nullptr;
  int m_initialised = 0;
  std::unique_ptr<CRefillTimer> m_timer;
  CClockRefillTimer* m_clockTimer = nullptr;  // m_timer when the ticks follow the clock
  std::vector<CSoundBuffer*> m_streams;
  mutable CLock m_registryLock;
  CTraceLog* m_trace = nullptr;
};
