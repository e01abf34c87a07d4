// Sound, each beside its anchor in the same run: our Ogg and MP3 decoders against vorbisfile
// and mpg123 called directly on the same file; the mixer with fifteen channels against a plain
// loop summing fifteen int16 streams with clamping; and a system sound's latency from the
// request to the device callback that plays it, in device periods. Ends with the ratios.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/sound/acm.h"
#include "engine/sound/ogg_vorbis.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/sdl_audio_device.h"
#include "tools/gen/description.h"
#include "tools/gen/sound.h"

namespace {

constexpr uint32_t kRefill = 88200;  // half a second of 44.1 kHz stereo: one refill

// Ten seconds of stereo music at 44.1 kHz, as Ogg and as MP3.
const gen::CGenSound& Music() {
  // Built on the first call and kept for the whole run, so the Ogg file and the MP3 file hold the
  // same sound.
  static const gen::CGenSound s = gen::SynthesizeSound(gen::ParseDescription(
      "m.ogg music notes=E5,G5,A5,B5,C6,B5,A5,G5,E5,D5,C5,D5,E5,G5,A5,- tempo=48 bass=A2 channels=2 rate=44100\n")[0]);
  return s;
}
const std::vector<uint8_t>& OggFile() {
  // Encoded once, so our decoder and its anchor read the very same bytes.
  static const std::vector<uint8_t> f = gen::EncodeOgg(Music(), 0.3f, 1);
  return f;
}
const std::vector<uint8_t>& Mp3File() {
  static const std::vector<uint8_t> f = gen::EncodeMp3(Music(), 128);
  return f;
}

void BM_OggOurs(benchmark::State& state) {
  std::vector<uint8_t> out(kRefill);
  size_t bytes = 0;
  for (auto _ : state) {
    COggVorbis d;
    d.OpenMemory(OggFile().data(), OggFile().size());
    // Every request's sound counts, the last (partly silence) one's too, as the anchor counts it.
    int r;
    do {
      r = d.Decode(out.data(), kRefill, 0);
      bytes += d.lastPcmBytes();
    } while (r != COggVorbis::kEnd);
    benchmark::DoNotOptimize(out.data());
  }
  // The count runs on over all iterations, so it goes in as it is, not multiplied by their number.
  // The library turns it into the bytes_per_second counter that Summary divides.
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// A read-only file over a vector it does not own. Reading and seeking both keep pos at or below
// the size, so the unsigned subtraction in MemRead cannot wrap.
struct Memory {
  const std::vector<uint8_t>* data;
  size_t pos;
};
size_t MemRead(void* p, size_t s, size_t n, void* src) {
  auto* m = static_cast<Memory*>(src);
  // A read past the end is cut short: with 100 bytes, pos at 90 and 4096 asked for, k is 10. At
  // the end it is 0, which vorbisfile takes as end of file.
  const size_t k = std::min(s * n, m->data->size() - m->pos);
  std::memcpy(p, m->data->data() + m->pos, k);
  m->pos += k;
  // The result counts items, as fread's does, not bytes; the test keeps an item size of 0 from
  // dividing by zero.
  return s ? k / s : 0;
}
int MemSeek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<Memory*>(src);
  // whence follows fseek: 0 from the start, 1 from the current position, otherwise from the end.
  // vorbisfile seeks to the end and calls MemTell to learn the length.
  const int64_t base = whence == 0 ? 0 : whence == 1 ? int64_t(m->pos) : int64_t(m->data->size());
  // A target before the start is refused and leaves pos where it was; one beyond the end stops at
  // the end.
  if (base + off < 0) return -1;
  m->pos = std::min<size_t>(static_cast<size_t>(base + off), m->data->size());
  return 0;
}
long MemTell(void* src) { return static_cast<long>(static_cast<Memory*>(src)->pos); }

void BM_OggVorbisfile(benchmark::State& state) {
  std::vector<char> out(4096);
  size_t bytes = 0;
  for (auto _ : state) {
    Memory m{&OggFile(), 0};
    OggVorbis_File vf;
    // The null third callback means ov_clear closes nothing, as m is a local that must stay alive
    // until then. The seek and tell callbacks make the stream seekable.
    ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{MemRead, MemSeek, nullptr, MemTell});
    int section = 0;
    // ov_read gives the bytes written, 0 at the end, or a negative code for a gap in the data,
    // which adds nothing to the count. The samples asked for are little-endian, 16-bit and signed.
    long n;
    while ((n = ov_read(&vf, out.data(), 4096, 0, 2, 1, &section)) != 0) bytes += n > 0 ? size_t(n) : 0;
    ov_clear(&vf);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_Mp3Ours(benchmark::State& state) {
  std::vector<uint8_t> out(kRefill);
  size_t bytes = 0;
  for (auto _ : state) {
    CMp3 d;
    d.OpenStream(Mp3File().data(), Mp3File().size());
    int r;
    // The loop tests after counting, so sound that comes with the kEnd result is included.
    do {
      r = d.CopyPcm(out.data(), kRefill, 0);
      bytes += d.lastPcmBytes();
    } while (r != CMp3::kEnd);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_Mp3Mpg123(benchmark::State& state) {
  std::vector<uint8_t> out(kRefill);
  size_t bytes = 0;
  for (auto _ : state) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clearing the accepted formats first leaves only the one added next, so mpg123 delivers 44.1
    // kHz stereo in 16 bits and the byte counts can be compared.
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(h);
    mpg123_feed(h, Mp3File().data(), Mp3File().size());
    size_t done = 0;
    // A read may report MPG123_NEW_FORMAT before any sound, which is no end. With the whole file
    // fed at once, the loop stops when mpg123 asks for more data.
    int r;
    while ((r = mpg123_read(h, out.data(), out.size(), &done)) == MPG123_OK || r == MPG123_NEW_FORMAT) bytes += done;
    // The read that ended the loop may still have delivered sound, so its bytes are added too.
    bytes += done;
    mpg123_delete(h);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Fifteen channels as the game has them: two music streams (44.1 kHz stereo), three effects and
// ten voices (22.05 kHz mono), all playing at once with volumes and pans (argument 0); or all
// fifteen at the device's rate, as the plain sum has them (argument 1).
constexpr uint32_t kMixFrames = 44100;  // one second of output a pass

void BM_Mixer15(benchmark::State& state) {
  CAudioMixer mixer(AudioFormat{44100, 2, 16}, 1024);
  std::vector<std::unique_ptr<IAudioBuffer>> buffers;
  for (int i = 0; i < 15; ++i) {
    // The condition takes in both tests: with argument 0 channels 0 and 1 are stereo and the other
    // thirteen mono; with argument 1 all fifteen are stereo.
    const AudioFormat f = i < 2 || state.range(0) == 1 ? AudioFormat{44100, 2, 16} : AudioFormat{22050, 1, 16};
    auto b = mixer.CreateBuffer(f, f.bytesPerSecond());
    AudioSpan a, c;
    b->Lock(0, 0, a, c);
    // The pattern keeps the low eight bits, so it wraps: in channel 0 byte 37 is 259 - 256 = 3.
    // Adding i makes each channel's bytes differ.
    for (uint32_t k = 0; k < a.size; ++k) a.data[k] = static_cast<uint8_t>(k * 7 + i);
    b->Unlock();
    b->SetVolume(-300 * i);
    // Five channels each get pan 0, -2000 and 2000, while the volumes step down from 0 to -4200.
    b->SetPan(i % 3 == 0 ? 0 : (i % 3 == 1 ? -2000 : 2000));
    b->Play(true);
    // The vector keeps the buffers alive until the timing loop is over.
    buffers.push_back(std::move(b));
  }
  std::vector<int16_t> out(2 * 1024);
  for (auto _ : state) {
    // One pass takes 44 calls: 43 of 1024 frames make 44032, and the last mixes the remaining 68.
    // No call exceeds the 1024 stereo frames that out holds.
    for (uint32_t done = 0; done < kMixFrames; done += 1024)
      mixer.Mix(out.data(), std::min<uint32_t>(1024, kMixFrames - done));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMixFrames);
}

void BM_PlainSum15(benchmark::State& state) {
  std::vector<std::vector<int16_t>> streams(15, std::vector<int16_t>(2 * kMixFrames));
  for (int i = 0; i < 15; ++i)
    for (size_t k = 0; k < streams[i].size(); ++k) streams[i][k] = static_cast<int16_t>(k * 7 + i);
  std::vector<int16_t> out(2 * kMixFrames);
  // Sums are kept in 32 bits and clamped once at the end: fifteen samples reach at most 15 × 32768
  // = 491520 in size, far inside the range.
  std::vector<int32_t> acc(2 * kMixFrames);
  for (auto _ : state) {
    // Without this the sums of the previous pass would carry over.
    std::fill(acc.begin(), acc.end(), 0);
    for (const auto& s : streams)
      for (size_t k = 0; k < acc.size(); ++k) acc[k] += s[k];
    for (size_t k = 0; k < acc.size(); ++k) out[k] = static_cast<int16_t>(std::clamp(acc[k], -32768, 32767));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMixFrames);
}

// From Play to the first callback that plays the sound, on SDL's output (the dummy driver when
// there is no sound card), in callback periods.
void BM_SystemSoundLatency(benchmark::State& state) {
  std::string why;
  auto device = CSdlAudioDevice::Open(&why);
  if (!device) {
    state.SkipWithError(("no SDL audio: " + why).c_str());
    return;
  }
  // 5512 bytes are 2756 mono samples, about an eighth of a second.
  auto b = device->CreateBuffer(AudioFormat{22050, 1, 16}, 22050 * 2 / 8);
  AudioSpan a, c;
  b->Lock(0, 0, a, c);
  // Every 16-bit sample becomes 0x2020, a steady level that is not silence.
  std::memset(a.data, 0x20, a.size);
  b->Unlock();
  const double period = double(device->periodFrames()) / device->format().rate;
  double total = 0;
  for (auto _ : state) {
    // Stopping and rewinding puts the position back to 0, so that a position above 0 can only come
    // from this request.
    b->Stop();
    b->SetPosition(0);
    const auto t0 = std::chrono::steady_clock::now();
    b->Play(false);
    uint32_t play = 0, write = 0;
    for (;;) {
      b->GetPositions(play, write);
      // A sound no longer playing ends the wait too; otherwise one that finished between two polls
      // could leave the loop spinning.
      if (play > 0 || !b->IsPlaying()) break;
      std::this_thread::yield();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Only the wait is reported; the rewind before it and the sleep after it stay out of the time.
    state.SetIterationTime(s);
    total += s;
    std::this_thread::sleep_for(std::chrono::milliseconds(7));  // requests land anywhere in a period
  }
  // Mean seconds per request over the seconds in a period: 0.8 s over 40 requests is 20 ms, or 0.5
  // of a 40 ms period.
  state.counters["periods"] = total / double(state.iterations()) / period;
  state.counters["period_ms"] = period * 1000;
}

BENCHMARK(BM_OggOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggVorbisfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mp3Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mp3Mpg123)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mixer15)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSum15)->Unit(benchmark::kMillisecond);
// The fixed count and manual time become part of the benchmark's reported name, which Summary
// spells out in full; change the two together.
BENCHMARK(BM_SystemSoundLatency)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// Prints the usual table and also remembers each run's time and counters by name, so that ratios
// between benchmarks can be worked out at the end.
class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // The time is in the unit set at registration, milliseconds here, so Summary prints it
      // unconverted. A repeated name keeps its last result.
      m_time[r.benchmark_name()] = r.GetAdjustedRealTime();
      for (const auto& [k, v] : r.counters) m_counter[r.benchmark_name() + ":" + k] = double(v);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Summary() const {
    // A name that did not run, as under a filter, reads as 0, and the tests below then leave out
    // its line.
    auto t = [&](const std::string& n) { return m_time.count(n) ? m_time.at(n) : 0.0; };
    auto c = [&](const std::string& n) { return m_counter.count(n) ? m_counter.at(n) : 0.0; };
    // The decoder ratios divide speeds, so above 1 means ours is faster; the mixer ratios divide
    // times, so there above 1 means slower.
    if (t("BM_OggOurs") > 0)
      std::printf("Ogg decoding: ours %.2fx the speed of vorbisfile (goal >= 0.95)\n",
                  c("BM_OggOurs:bytes_per_second") / c("BM_OggVorbisfile:bytes_per_second"));
    if (t("BM_Mp3Ours") > 0)
      std::printf("MP3 decoding: ours %.2fx the speed of mpg123 (goal >= 0.95)\n",
                  c("BM_Mp3Ours:bytes_per_second") / c("BM_Mp3Mpg123:bytes_per_second"));
    if (t("BM_Mixer15/0") > 0)
      std::printf(
          "Mixing 15 channels: %.2f ms per second of audio, %.2fx the plain clamped sum (%.2f ms) (goal <= 2); "
          "all at the device's rate %.2f ms, %.2fx\n",
          t("BM_Mixer15/0"), t("BM_Mixer15/0") / t("BM_PlainSum15"), t("BM_PlainSum15"), t("BM_Mixer15/1"),
          t("BM_Mixer15/1") / t("BM_PlainSum15"));
    const std::string latency = "BM_SystemSoundLatency/iterations:40/manual_time";
    if (c(latency + ":period_ms") > 0)
      std::printf("System sound latency: %.2f device periods of %.1f ms\n", c(latency + ":periods"),
                  c(latency + ":period_ms"));
  }

 private:
  std::map<std::string, double> m_time, m_counter;
};

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before SDL opens its audio; a driver already chosen in the environment is kept.
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 0);  // measurable without a card
  benchmark::Initialize(&argc, argv);
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}
