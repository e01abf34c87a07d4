/*
 * Passes text from the caller to a worker thread through one slot and two flags guarded by
 * m_mutex. Run takes them out under the lock but calls the backend with the lock released, so a
 * slow speech service does not block Say or Silence. The backend is created, used and destroyed
 * inside Run, on the worker thread.
 */
#include "platform/speech/speech_worker.h"

#include <cstdio>

CSpeechWorker::CSpeechWorker(SpeechBackendOpener open) : m_open(std::move(open)), m_thread([this] { Run(); }) {}

CSpeechWorker::~CSpeechWorker() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_one();
  m_thread.join();
}

void CSpeechWorker::Say(std::string_view utf8) {
  {
    std::lock_guard lock(m_mutex);
    m_pending = std::string(utf8);
    m_cancel = true;  // what is still being spoken is older than this
  }
  m_wake.notify_one();
}

void CSpeechWorker::Silence() {
  {
    std::lock_guard lock(m_mutex);
    m_pending.reset();
    m_cancel = true;
  }
  m_wake.notify_one();
}

void CSpeechWorker::Run() {
  std::unique_ptr<ISpeechBackend> backend;
  bool opened = false;
  for (;;) {
    std::optional<std::string> text;
    bool cancel = false;
    {
      std::unique_lock lock(m_mutex);
      // The condition also catches a note left before the wait began, and sends false wake-ups
      // back to sleep.
      m_wake.wait(lock, [this] { return m_stop || m_cancel || m_pending; });
      // Stopping wins over a waiting text, which is dropped.
      if (m_stop) break;
      text.swap(m_pending);
      cancel = m_cancel;
      m_cancel = false;
    }
    if (!opened) {
      // Set before the attempt, so a failed opening is reported once and not tried again.
      opened = true;
      std::string why;
      backend = m_open ? m_open(why) : nullptr;
      if (!backend) std::fprintf(stderr, "kagero_ex: no speech (%s)\n", why.c_str());
    }
    if (!backend) continue;
    // Cancel comes before Say; the other way round it would cut off the new text.
    if (cancel) backend->Cancel();
    if (text && !text->empty()) backend->Say(*text);
  }
  if (backend) backend->Cancel();
}

namespace {
class CSilentSpeech final : public ISpeechOutput {
 public:
  void Say(std::string_view) override {}
  void Silence() override {}
};
}  // namespace

std::unique_ptr<ISpeechOutput> CreateSilentSpeech() { return std::make_unique<CSilentSpeech>(); }

std::unique_ptr<ISpeechOutput> CreateQueuedSpeech(SpeechBackendOpener open) {
  return std::make_unique<CSpeechWorker>(std::move(open));
}
