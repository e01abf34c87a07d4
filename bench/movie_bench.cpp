// Movies, beside their anchor in the same run: our decoder's decode, conversion to the screen's
// 32-bit pixels and the copy to an 800 × 600 back buffer, for every frame of an 800 × 600 MPEG-1
// movie from kagero_gen, against libavcodec decoding the same file (no conversion, no copy).
// Ends with the ratio and the CPU time of playing the movie at its own rate as a share of its
// length.
#include <benchmark/benchmark.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/graphics/direct_draw_surface.h"
#include "platform/video/movie_decoder.h"
#include "tools/gen/description.h"
#include "tools/gen/run.h"

namespace {

// 90 frames at 30 per second make a 3-second movie. kFps also enters the share that Summary
// prints, so the file and that figure stay in step.
constexpr int kFrames = 90, kFps = 30;

// The lambda initialises a function-local static, so the movie is generated on the first call and
// later calls return the same path. The process id in the directory name keeps simultaneous runs
// apart.
const std::string& MoviePath() {
  static const std::string path = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("kagero_movie_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    gen::Generate(gen::ParseDescription("m.mpg movie size=800x600 frames=" + std::to_string(kFrames) +
                                        " fps=" + std::to_string(kFps) + "\n"),
                  dir.string());
    return (dir / "m.mpg").string();
  }();
  return path;
}

void BM_MovieOurs(benchmark::State& state) {
  CDirectDrawSurface video, back;
  // Both surfaces match the 800x600 size in the movie's description, so the whole frame is copied
  // without scaling.
  video.Create(800, 600, kSystemMemory, kFormat8888);
  back.Create(800, 600, kSystemMemory, kFormat8888);
  int64_t frames = 0;
  for (auto _ : state) {
    CMovieDecoder d;
    if (!d.Open(MoviePath())) state.SkipWithError("the movie does not open");
    int64_t t = 0;
    while (d.NextFrame(t)) {
      d.CopyFrame(video.LockPixels(), video.pitch());
      back.Copy(0, 0, 800, 600, video, 0, 0);
      ++frames;
    }
    benchmark::DoNotOptimize(back.LockPixels());
  }
  state.SetItemsProcessed(frames);
}

void BM_MovieLibavcodec(benchmark::State& state) {
  int64_t frames = 0;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, MoviePath().c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      state.SkipWithError("libav does not open the movie");
      break;
    }
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, format->streams[index]->codecpar);
    // Must be set before avcodec_open2. One thread keeps the decoding in the benchmark's own
    // thread, whose CPU time the rate is computed from.
    c->thread_count = 1;
    avcodec_open2(c, codec, nullptr);
    // Stops at any negative result: the decoder wants more input, or it has been fully flushed.
    const auto drain = [&] {
      while (avcodec_receive_frame(c, frame) >= 0) ++frames;
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index) avcodec_send_packet(c, packet);
      // Releases the data av_read_frame attached, so the same packet can be reused for the next
      // read.
      av_packet_unref(packet);
      drain();
    }
    // A null packet starts flushing. The decoder may hold back frames for reordering, and without
    // this the last ones would go uncounted.
    avcodec_send_packet(c, nullptr);
    drain();
    avcodec_free_context(&c);
    avformat_close_input(&format);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  state.SetItemsProcessed(frames);
}

BENCHMARK(BM_MovieOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieLibavcodec)->Unit(benchmark::kMillisecond);

class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps each counter under "name:counter" before the normal console output; a later run of the
  // same name replaces the earlier value.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      for (const auto& [k, v] : r.counters) m_counter[r.benchmark_name() + ":" + k] = double(v);
    ConsoleReporter::ReportRuns(runs);
  }
  void Summary() const {
    // A missing counter reads as 0, for example when a filter left a benchmark out, and then no
    // summary is printed.
    auto c = [&](const std::string& n) { return m_counter.count(n) ? m_counter.at(n) : 0.0; };
    // These keys repeat the registered names; adding an Arg would append a suffix and the lookup
    // would miss.
    const double ours = c("BM_MovieOurs:items_per_second"), anchor = c("BM_MovieLibavcodec:items_per_second");
    if (ours > 0 && anchor > 0) {
      std::printf(
          "Movie 800x600 MPEG-1: ours %.0f frames/s (decode + convert + copy), libavcodec %.0f frames/s "
          "(decode only): %.2fx its speed\n",
          ours, anchor, ours / anchor);
      // At 600 frames/s, for example, 100 * 30 / 600 gives 5.0%.
      std::printf("Playing at its own %d frames/s takes %.1f%% of its length in CPU time\n", kFps, 100.0 * kFps / ours);
    }
  }

 private:
  std::map<std::string, double> m_counter;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  // With an error code, a failed removal doesn't throw.
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(MoviePath()).parent_path(), ec);
  benchmark::Shutdown();
  return 0;
}
