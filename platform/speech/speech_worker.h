#pragma once
// The thread between the game and a speech backend: Say and Silence only leave a note and wake
// the thread, which opens the backend on its first job (connecting may take a while) and
// speaks the newest text; texts said while one was being handed over are replaced, not queued.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/speech/speech_output.h"

class CSpeechWorker final : public ISpeechOutput {
 public:
  explicit CSpeechWorker(SpeechBackendOpener open);
  ~CSpeechWorker() override;
  CSpeechWorker(const CSpeechWorker&) = delete;
  CSpeechWorker& operator=(const CSpeechWorker&) = delete;

  void Say(std::string_view utf8) override;
  void Silence() override;

 private:
  void Run();

  SpeechBackendOpener m_open;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::optional<std::string> m_pending;  // the newest text not yet handed to the backend
  bool m_cancel = false;
  bool m_stop = false;
  std::thread m_thread;  // last: starts once the rest is ready
};
