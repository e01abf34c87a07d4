// The two speech services of the desktop: speech-dispatcher, which the player's screen reader
// set-up already runs and configures, and espeak-ng as the fallback that needs no service.
#include <espeak-ng/speak_lib.h>
#include <libspeechd.h>

#include <cstdlib>
#include <cstring>

#include "platform/speech/speech_output.h"

namespace {

class CSpeechDispatcher final : public ISpeechBackend {
 public:
  explicit CSpeechDispatcher(SPDConnection* connection) : m_connection(connection) {
    spd_set_language(m_connection, "ja");
  }
  ~CSpeechDispatcher() override { spd_close(m_connection); }
  void Say(const std::string& utf8) override { spd_say(m_connection, SPD_TEXT, utf8.c_str()); }
  void Cancel() override { spd_cancel(m_connection); }

 private:
  SPDConnection* m_connection;
};

class CEspeak final : public ISpeechBackend {
 public:
  ~CEspeak() override { espeak_Terminate(); }
  void Say(const std::string& utf8) override {
    espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  }
  void Cancel() override { espeak_Cancel(); }
};

}  // namespace

std::unique_ptr<ISpeechBackend> OpenSystemSpeech(std::string& why) {
  // A running service only: autospawn off, so a machine without one is not made to start it.
  char* error = nullptr;
  if (SPDConnection* c = spd_open2("kagero_ex", "main", nullptr, SPD_MODE_THREADED, nullptr, 0, &error))
    return std::make_unique<CSpeechDispatcher>(c);
  why = std::string("speech-dispatcher: ") + (error ? error : "not running");
  std::free(error);
  if (espeak_Initialize(AUDIO_OUTPUT_PLAYBACK, 0, nullptr, 0) < 0) {
    why += "; espeak-ng cannot start";
    return nullptr;
  }
  if (espeak_SetVoiceByName("ja") != EE_OK) espeak_SetVoiceByName("default");
  return std::make_unique<CEspeak>();
}
