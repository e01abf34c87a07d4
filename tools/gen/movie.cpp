extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <memory>
#include <stdexcept>

#include "tools/gen/av_handles.h"
#include "tools/gen/movie.h"

namespace gen {
namespace {

// Turns a negative FFmpeg return code into an exception carrying FFmpeg's own text; zero and
// positive results pass.
void Check(int ret, const char* what) {
  if (ret < 0) {
    char msg[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(ret, msg, sizeof msg);
    throw std::runtime_error(std::string(what) + ": " + msg);
  }
}

// Draws frame n in YUV 4:2:0: eight colour bars, a white block crossing the screen.
void Paint(AVFrame* f, int n, int frames) {
  static const uint8_t kBars[8][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                      {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};
  const int w = f->width, h = f->height;
  // The block starts flush left and ends flush right: with w = 320 and 60 frames, bx is 280 * n /
  // 59, so 0 at first and 280 at the last, where the 40-pixel block touches the edge. The max()
  // keeps a one-frame movie from dividing by zero.
  const int bx = (w - w / 8) * n / std::max(1, frames - 1), by = h / 3, bs = w / 8;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* c = kBars[x * 8 / w];
      bool block = x >= bx && x < bx + bs && y >= by && y < by + bs;
      // The strip along the bottom grows with n and spans the full width on the last frame; at w =
      // 320, frame 29 of 60 fills 320 * 30 / 60 = 160 pixels.
      bool counter = y > h * 7 / 8 && x < w * (n + 1) / frames;
      // Rows are linesize bytes apart, which padding can make larger than w.
      f->data[0][y * f->linesize[0] + x] = block || counter ? 235 : c[0];
      // Each 2x2 group shares one chroma pair, taken from its top left pixel; 128 in both planes
      // is colourless, which makes the block and strip white.
      if (!(x & 1) && !(y & 1)) {
        f->data[1][(y / 2) * f->linesize[1] + x / 2] = block || counter ? 128 : c[1];
        f->data[2][(y / 2) * f->linesize[2] + x / 2] = block || counter ? 128 : c[2];
      }
    }
}

}  // namespace

void WriteMovie(const CGenItem& it, const std::string& path) {
  it.AllowOnly({"size", "frames", "fps", "tone"});
  int w, h;
  it.Size("size", w, h);
  if (w % 2 || h % 2) it.Fail("movie sides must be even");
  const int frames = it.Int("frames", 60, 1, 3000), fps = it.Int("fps", 30, 1, 60);
  const int tone = it.Int("tone", 0, 0, 8000);  // Hz of a sine sound track (MP2, 44100 Hz stereo); 0: none
  if (fps != 24 && fps != 25 && fps != 30 && fps != 50 && fps != 60)
    it.Fail("fps must be 24, 25, 30, 50 or 60 for MPEG-1");

  av_log_set_level(AV_LOG_ERROR);  // the muxer's notes on VBV sizes are not faults of ours
  AVFormatContext* raw = nullptr;
  Check(avformat_alloc_output_context2(&raw, nullptr, "mpeg", path.c_str()), "movie container");
  FormatHandle fmt(raw);
  fmt->flags |= AVFMT_FLAG_BITEXACT;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  if (!codec) throw std::runtime_error("this FFmpeg has no MPEG-1 video encoder");
  AVStream* st = avformat_new_stream(fmt.get(), nullptr);
  if (!st) throw std::runtime_error("movie stream");
  CodecHandle enc(avcodec_alloc_context3(codec));
  enc->width = w;
  enc->height = h;
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  enc->time_base = AVRational{1, fps};
  enc->framerate = AVRational{fps, 1};
  enc->gop_size = 15;
  enc->bit_rate = 1500000;
  enc->thread_count = 1;  // one thread: the same bytes on every machine and run
  enc->flags |= AV_CODEC_FLAG_BITEXACT;
  // Has to be set before avcodec_open2, which decides where the encoder puts its headers.
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(enc.get(), codec, nullptr), "MPEG-1 encoder");
  Check(avcodec_parameters_from_context(st->codecpar, enc.get()), "stream parameters");
  // Only a request: avformat_write_header may choose another time base, so packets are rescaled
  // before they are written.
  st->time_base = enc->time_base;
  // Stays null when tone is 0, and the sound pass below is then skipped.
  std::unique_ptr<AVCodecContext, CodecCloser> aenc;
  AVStream* ast = nullptr;
  if (tone > 0) {
    const AVCodec* mp2 = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!mp2) throw std::runtime_error("this FFmpeg has no MP2 audio encoder");
    ast = avformat_new_stream(fmt.get(), nullptr);
    if (!ast) throw std::runtime_error("movie sound stream");
    aenc.reset(avcodec_alloc_context3(mp2));
    aenc->sample_fmt = AV_SAMPLE_FMT_S16;
    aenc->sample_rate = 44100;
    aenc->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    aenc->bit_rate = 128000;
    aenc->time_base = AVRational{1, 44100};
    aenc->flags |= AV_CODEC_FLAG_BITEXACT;
    Check(avcodec_open2(aenc.get(), mp2, nullptr), "MP2 encoder");
    Check(avcodec_parameters_from_context(ast->codecpar, aenc.get()), "sound stream parameters");
    ast->time_base = aenc->time_base;
  }
  // Both streams must exist by now, because the header is written from the finished stream list.
  Check(avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the movie file");
  Check(avformat_write_header(fmt.get(), nullptr), "movie header");

  FrameHandle frame(av_frame_alloc());
  frame->format = enc->pix_fmt;
  frame->width = w;
  frame->height = h;
  Check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
  PacketHandle pkt(av_packet_alloc());
  // Writes out the packets that are ready. EAGAIN means the encoder wants another frame, EOF that
  // it is fully flushed. The interleaved write takes over the packet's data and leaves pkt blank,
  // so it can be reused without an unref.
  auto drain = [&] {
    for (;;) {
      int ret = avcodec_receive_packet(enc.get(), pkt.get());
      if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return;
      Check(ret, "encoding");
      av_packet_rescale_ts(pkt.get(), enc->time_base, st->time_base);
      pkt->stream_index = st->index;
      Check(av_interleaved_write_frame(fmt.get(), pkt.get()), "writing a movie packet");
    }
  };
  if (aenc) {
    // The whole sound track first: the muxer interleaves by time.
    std::unique_ptr<AVFrame, FrameCloser> af(av_frame_alloc());
    af->format = AV_SAMPLE_FMT_S16;
    af->sample_rate = 44100;
    af->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    // The encoder takes a fixed number of samples per frame, and the buffer below is sized from
    // it.
    af->nb_samples = aenc->frame_size;
    Check(av_frame_get_buffer(af.get(), 0), "sound frame buffer");
    // Sound length matching the picture: 60 frames at 30 fps give 88200 samples. The loop sends
    // whole frames only, so the tone may run slightly past the last picture.
    const int64_t total = int64_t{44100} * frames / fps;
    auto adrain = [&] {
      for (;;) {
        int ret = avcodec_receive_packet(aenc.get(), pkt.get());
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return;
        Check(ret, "sound encoding");
        av_packet_rescale_ts(pkt.get(), aenc->time_base, ast->time_base);
        pkt->stream_index = ast->index;
        Check(av_interleaved_write_frame(fmt.get(), pkt.get()), "writing a sound packet");
      }
    };
    for (int64_t at = 0; at < total; at += af->nb_samples) {
      // The encoder may still hold a reference to the previous buffer; this gives a fresh one in
      // that case, so queued sound is not overwritten.
      Check(av_frame_make_writable(af.get()), "sound frame");
      auto* pcm = reinterpret_cast<int16_t*>(af->data[0]);
      for (int i = 0; i < af->nb_samples; ++i) {
        // The phase comes from the absolute sample index, so the sine runs on without a click
        // between frames.
        const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * tone * static_cast<double>(at + i) / 44100));
        pcm[2 * i] = pcm[2 * i + 1] = v;
      }
      // Counted in samples, matching the 1/44100 time base.
      af->pts = at;
      Check(avcodec_send_frame(aenc.get(), af.get()), "sound encoding");
      adrain();
    }
    // A null frame ends the input and makes the encoder release what it still holds.
    Check(avcodec_send_frame(aenc.get(), nullptr), "sound encoding");
    adrain();
  }
  for (int n = 0; n < frames; ++n) {
    Check(av_frame_make_writable(frame.get()), "frame");
    Paint(frame.get(), n, frames);
    frame->pts = n;
    // Draining after every frame keeps the encoder ready to accept the next one.
    Check(avcodec_send_frame(enc.get(), frame.get()), "encoding");
    drain();
  }
  // Flush the picture encoder as well before the trailer, or its last packets would be lost.
  Check(avcodec_send_frame(enc.get(), nullptr), "encoding");
  drain();
  Check(av_write_trailer(fmt.get()), "movie trailer");
}

}  // namespace gen
