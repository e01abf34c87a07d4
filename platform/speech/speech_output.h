#pragma once
// Speaking text aloud for players who cannot see the screen: the text goes to a speech
// service, and the caller never waits for it. Only the newest text matters: a new one cuts
// off what is still being spoken or waiting.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class ISpeechOutput {
 public:
  virtual ~ISpeechOutput() = default;
  // UTF-8 text; returns at once.
  virtual void Say(std::string_view utf8) = 0;
  // Stops what is being spoken.
  virtual void Silence() = 0;
};

// One speech service as the worker thread drives it; every call is made on that thread.
class ISpeechBackend {
 public:
  virtual ~ISpeechBackend() = default;
  virtual void Say(const std::string& utf8) = 0;
  virtual void Cancel() = 0;
};

// Opens a backend on the worker thread: null when there is none (why says so).
using SpeechBackendOpener = std::function<std::unique_ptr<ISpeechBackend>(std::string& why)>;

// speech-dispatcher when its service is running (never started on our behalf), else espeak-ng
// playing on the sound card directly.
std::unique_ptr<ISpeechBackend> OpenSystemSpeech(std::string& why);

// No sound: a headless run, or speech turned off.
std::unique_ptr<ISpeechOutput> CreateSilentSpeech();
// A worker thread that opens the backend when first needed and speaks the newest text.
std::unique_ptr<ISpeechOutput> CreateQueuedSpeech(SpeechBackendOpener open = OpenSystemSpeech);
