#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/speech/speech_output.h"

namespace {

// A backend that records its calls and can hold the worker inside Say, as a slow service would.
struct Recorder {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> calls;
  int opens = 0;
  bool holdFirstSay = false;
  bool released = false;

  void WaitFor(size_t n) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return calls.size() >= n; });
  }
  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

class CRecordingBackend final : public ISpeechBackend {
 public:
  explicit CRecordingBackend(Recorder& r) : m_r(r) {}
  void Say(const std::string& text) override {
    std::unique_lock lock(m_r.mutex);
    m_r.calls.push_back("say " + text);
    m_r.changed.notify_all();
    if (m_r.holdFirstSay && m_r.calls.size() <= 2) m_r.changed.wait(lock, [&] { return m_r.released; });
  }
  void Cancel() override {
    std::lock_guard lock(m_r.mutex);
    m_r.calls.push_back("cancel");
    m_r.changed.notify_all();
  }

 private:
  Recorder& m_r;
};

SpeechBackendOpener OpenerFor(Recorder& r) {
  return [&r](std::string&) -> std::unique_ptr<ISpeechBackend> {
    std::lock_guard lock(r.mutex);
    ++r.opens;
    return std::make_unique<CRecordingBackend>(r);
  };
}

TEST(SpeechWorker, SaysWhileTheBackendIsBusyReturnAndOnlyTheNewestWaitingTextIsSpoken) {
  Recorder r;
  r.holdFirstSay = true;
  {
    auto speech = CreateQueuedSpeech(OpenerFor(r));
    speech->Say("一");
    r.WaitFor(2);  // "cancel", "say 一": the worker is now held inside the backend
    // The game goes on while the service is busy; of the texts said meanwhile only the last counts.
    speech->Say("二");
    speech->Say("三");
    r.Release();
    r.WaitFor(4);
  }
  ASSERT_GE(r.calls.size(), 4u);
  EXPECT_EQ(r.calls[0], "cancel");
  EXPECT_EQ(r.calls[1], "say 一");
  EXPECT_EQ(r.calls[2], "cancel");
  EXPECT_EQ(r.calls[3], "say 三");
  EXPECT_EQ(r.opens, 1);  // opened once, on the first job
}

TEST(SpeechWorker, SilenceCancelsAndAWorkerNeverUsedOpensNothing) {
  Recorder r;
  {
    auto speech = CreateQueuedSpeech(OpenerFor(r));
    speech->Silence();
    r.WaitFor(1);
  }
  EXPECT_EQ(r.calls.front(), "cancel");
  Recorder unused;
  { auto speech = CreateQueuedSpeech(OpenerFor(unused)); }
  EXPECT_EQ(unused.opens, 0);
}

TEST(SpeechWorker, NoBackendMeansSilenceNotAFailure) {
  auto speech = CreateQueuedSpeech([](std::string& why) -> std::unique_ptr<ISpeechBackend> {
    why = "none here";
    return nullptr;
  });
  speech->Say("こんにちは");
  speech->Silence();
  auto silent = CreateSilentSpeech();
  silent->Say("x");
}

}  // namespace
