// MP3 through libavcodec's MP3 encoder: the packets are written one after another, a plain
// MPEG-1 Layer III stream with no tag and no info frame, so the first bytes are a frame header.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <memory>
#include <stdexcept>
#include <string>

#include "tools/gen/av_handles.h"
#include "tools/gen/sound.h"

namespace gen {
namespace {

void Check(int ret, const char* what) {
  if (ret < 0) throw std::runtime_error(std::string("MP3 encoder: ") + what + " failed");
}

void Drain(AVCodecContext* enc, AVPacket* pkt, std::vector<uint8_t>& out) {
  for (;;) {
    const int ret = avcodec_receive_packet(enc, pkt);
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return;
    Check(ret, "receiving a packet");
    out.insert(out.end(), pkt->data, pkt->data + pkt->size);
    av_packet_unref(pkt);
  }
}

}  // namespace

bool Mp3RateSupported(int rate) { return rate == 32000 || rate == 44100 || rate == 48000; }

std::vector<uint8_t> EncodeMp3(const CGenSound& s, int kbps) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
  if (!codec) throw std::runtime_error("no MP3 encoder in libavcodec");
  CodecHandle enc(avcodec_alloc_context3(codec));
  enc->sample_rate = s.rate;
  av_channel_layout_default(&enc->ch_layout, s.channels);
  enc->sample_fmt = AV_SAMPLE_FMT_S16P;
  enc->bit_rate = int64_t(kbps) * 1000;
  // No bit reservoir, so every frame stands on its own (a loop can start at any frame).
  av_opt_set_int(enc->priv_data, "reservoir", 0, 0);
  Check(avcodec_open2(enc.get(), codec, nullptr), "opening");
  FrameHandle frame(av_frame_alloc());
  PacketHandle pkt(av_packet_alloc());
  frame->nb_samples = enc->frame_size;
  frame->format = enc->sample_fmt;
  Check(av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout), "channel layout");
  Check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
  std::vector<uint8_t> out;
  const size_t frames = s.Frames();
  for (size_t at = 0; at < frames; at += static_cast<size_t>(enc->frame_size)) {
    Check(av_frame_make_writable(frame.get()), "frame");
    for (int c = 0; c < s.channels; ++c) {
      auto* plane = reinterpret_cast<int16_t*>(frame->data[c]);
      for (int i = 0; i < enc->frame_size; ++i) {
        const size_t f = at + static_cast<size_t>(i);
        plane[i] = f < frames ? s.samples[f * s.channels + c] : 0;
      }
    }
    frame->pts = static_cast<int64_t>(at);
    Check(avcodec_send_frame(enc.get(), frame.get()), "encoding");
    Drain(enc.get(), pkt.get(), out);
  }
  Check(avcodec_send_frame(enc.get(), nullptr), "encoding");
  Drain(enc.get(), pkt.get(), out);
  return out;
}

}  // namespace gen
