/*
 * Decodes a movie file into pictures and 16-bit stereo sound. Bytes go from MovieBytes through a
 * custom AVIOContext to the demuxer, and its packets go to the video or the sound decoder.
 * NextFrame and FillAudio read the same demuxer, so each keeps what the other needs: decoded sound
 * in pcm, unread video packets in videoPackets. State holds all that belongs to one open movie,
 * and CopyFrame gives out the picture that NextFrame decoded last.
 */
#include "platform/video/movie_decoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/video/av_library.h"

namespace {

constexpr int kMaxSide = 4096;               // larger frames are refused, not allocated
// Eight seconds at 44100 Hz. pcm stores two values per frame, so it is cut back to 705600 values.
constexpr size_t kMaxHeldAudio = 44100 * 8;  // stereo frames held before the oldest are dropped
constexpr int kIoBufferSize = 32768;
// Without this limit a movie whose sound stops early would have its remaining video packets pulled
// into memory.
constexpr size_t kMaxHeldPackets = 600;  // video packets read ahead while looking for sound

// The libav functions; Open has loaded them before anything here is called.
const AvLibrary& Av() { return *LoadAvLibrary(); }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The movie's bytes as the demuxer sees them (see the header for disguised files).
struct MovieBytes {
  std::unique_ptr<std::FILE, FileCloser> file;
  // The length on disk; size is this less key.
  int64_t physicalSize = 0;
  int64_t key = 0;   // K
  int64_t size = 0;  // the movie's length
  int64_t pos = 0;

  bool Open(const std::string& path, int64_t disguise, std::string& error) {
    file.reset(std::fopen(path.c_str(), "rb"));
    if (!file) {
      error = "cannot open " + path;
      return false;
    }
    if (fseeko(file.get(), 0, SEEK_END) != 0 || (physicalSize = ftello(file.get())) < 0) {
      error = "cannot find the length of " + path;
      return false;
    }
    key = disguise;
    // Up to half the length, the moved piece at the end cannot overlap the part it stands in for.
    // With 1000 bytes and a key of 100, size is 900: movie bytes 0-99 come from 900-999, bytes
    // 100-899 from their own place, and the file's first 100 bytes are not used. A key of 0 reads
    // a plain file.
    if (key < 0 || key > physicalSize / 2) {
      error = "the disguised file is shorter than twice its key";
      return false;
    }
    size = physicalSize - key;
    pos = 0;
    return true;
  }

  // Reads up to n bytes at pos, mapping the first K bytes to the file's last K.
  int Read(uint8_t* out, int n) {
    int done = 0;
    while (done < n && pos < size) {
      const int64_t physical = pos < key ? physicalSize - key + pos : pos;
      // A read across the key takes two turns, as the two pieces lie apart on disk. With 1000
      // bytes and a key of 100, 50 bytes at pos 90 are 10 from offset 990, then 40 from offset
      // 100.
      const int64_t limit = pos < key ? key - pos : size - pos;
      const size_t want = static_cast<size_t>(std::min<int64_t>(limit, n - done));
      if (fseeko(file.get(), physical, SEEK_SET) != 0) break;
      const size_t got = std::fread(out + done, 1, want, file.get());
      if (got == 0) break;
      done += static_cast<int>(got);
      pos += static_cast<int64_t>(got);
    }
    return done;
  }

  static int ReadPacket(void* opaque, uint8_t* buf, int n) {
    const int got = static_cast<MovieBytes*>(opaque)->Read(buf, n);
    // libav expects AVERROR_EOF, not 0, when no bytes are left. A failed disk read ends the movie
    // in the same way.
    return got > 0 ? got : AVERROR_EOF;
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* b = static_cast<MovieBytes*>(opaque);
    // A question about the length, not a move; the answer is the movie's length, not the file's.
    if (whence & AVSEEK_SIZE) return b->size;
    int64_t to = offset;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET:
        break;
      case SEEK_CUR:
        to = b->pos + offset;
        break;
      case SEEK_END:
        to = b->size + offset;
        break;
      default:
        return AVERROR(EINVAL);
    }
    // The very end is a valid position, where the next read reports the end. Only pos changes
    // here; Read seeks in the file itself.
    if (to < 0 || to > b->size) return AVERROR(EINVAL);
    b->pos = to;
    return to;
  }
};

// libav's free functions take the address of a pointer and null it, so this and the deleters like
// it pass the address of their own parameter. sws_freeContext takes the plain pointer.
struct CodecFree {
  void operator()(AVCodecContext* c) const { Av().avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { Av().av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { Av().av_packet_free(&p); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { Av().swr_free(&s); }
};
struct SwsFree {
  void operator()(SwsContext* s) const { Av().sws_freeContext(s); }
};

// Null when no decoder exists or it does not open. Open treats that as fatal for video, but plays
// on silently for sound.
std::unique_ptr<AVCodecContext, CodecFree> OpenCodec(const AVStream* st) {
  const AVCodec* codec = Av().avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return nullptr;
  std::unique_ptr<AVCodecContext, CodecFree> c(Av().avcodec_alloc_context3(codec));
  if (!c || Av().avcodec_parameters_to_context(c.get(), st->codecpar) < 0) return nullptr;
  c->thread_count = 1;
  if (Av().avcodec_open2(c.get(), codec, nullptr) < 0) return nullptr;
  return c;
}

}  // namespace

// path, disguise and audioRate are set before Open and kept for Rewind. The object must not move
// once open, because io holds the address of bytes.
struct CMovieDecoder::State {
  std::string path;
  int64_t disguise = 0;
  int audioRate = 0;

  MovieBytes bytes;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  std::unique_ptr<AVCodecContext, CodecFree> video, audio;
  int videoIndex = -1, audioIndex = -1;
  std::unique_ptr<AVFrame, FrameFree> frame{Av().av_frame_alloc()}, audioFrame{Av().av_frame_alloc()};
  std::unique_ptr<AVPacket, PacketFree> packet{Av().av_packet_alloc()};
  std::unique_ptr<SwrContext, SwrFree> resampler;
  std::unique_ptr<SwsContext, SwsFree> scaler;
  int scalerWidth = 0, scalerHeight = 0, scalerFormat = AV_PIX_FMT_NONE;  // what scaler was made for
  std::vector<uint8_t> converted;                                         // swscale's output rows
  int width = 0, height = 0;                                              // the movie's size when opened
  // Interleaved samples, left then right; additions and removals go in whole pairs to keep the
  // sides from swapping.
  std::deque<int16_t> pcm;
  std::deque<std::unique_ptr<AVPacket, PacketFree>> videoPackets;  // read ahead for the sound's sake
  // haveFrame allows CopyFrame; demuxEnded means av_read_frame has failed, at the end or on an
  // error; videoFlushed means the video decoder was told that no more packets come.
  bool haveFrame = false, demuxEnded = false, videoFlushed = false;

  ~State() { Close(); }

  // The demuxer closes first, while io and the file it reads from still exist. It leaves a custom
  // io alone, so io is freed here, with its buffer taken from io->buffer because libav may have
  // replaced the one Open allocated. A State that Open left half-built closes the same way.
  void Close() {
    Av().avformat_close_input(&format);
    if (io) {
      Av().av_freep(&io->buffer);
      Av().avio_context_free(&io);
    }
    video.reset();
    audio.reset();
    resampler.reset();
    scaler.reset();
    pcm.clear();
    videoPackets.clear();
    haveFrame = demuxEnded = videoFlushed = false;
    videoIndex = audioIndex = -1;
    bytes.file.reset();
  }

  // On failure what was opened so far stays in place; the caller drops the State, and its
  // destructor calls Close.
  bool Open(std::string& error) {
    Av().av_log_set_level(AV_LOG_FATAL);  // a damaged movie is reported once, by the caller
    if (!bytes.Open(path, disguise, error)) return false;
    auto* buffer = static_cast<uint8_t*>(Av().av_malloc(kIoBufferSize));
    io = Av().avio_alloc_context(buffer, kIoBufferSize, 0, &bytes, &MovieBytes::ReadPacket, nullptr, &MovieBytes::Seek);
    if (!io) {
      // Until io exists nothing else owns the buffer.
      Av().av_free(buffer);
      error = "out of memory";
      return false;
    }
    format = Av().avformat_alloc_context();
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // No file name is given, as the bytes come through pb.
    if (Av().avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) {
      error = "not a movie this build can read";
      return false;  // avformat_open_input freed the context on failure
    }
    if (Av().avformat_find_stream_info(format, nullptr) < 0) {
      error = "the movie's streams cannot be read";
      return false;
    }
    videoIndex = Av().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0 || !(video = OpenCodec(format->streams[videoIndex]))) {
      error = "no video stream that can be decoded";
      return false;
    }
    if (video->width <= 0 || video->height <= 0 || video->width > kMaxSide || video->height > kMaxSide) {
      error = "the movie's frame size is not usable";
      return false;
    }
    // A rate of 0 or less asks for no sound: audio stays null and sound packets are skipped.
    if (audioRate > 0) {
      // Passing videoIndex prefers sound that belongs with the chosen video stream.
      audioIndex = Av().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
      if (audioIndex >= 0) audio = OpenCodec(format->streams[audioIndex]);
      if (audio) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* s = nullptr;
        if (Av().swr_alloc_set_opts2(&s, &stereo, AV_SAMPLE_FMT_S16, audioRate, &audio->ch_layout, audio->sample_fmt,
                                     audio->sample_rate, 0, nullptr) < 0 ||
            Av().swr_init(s) < 0) {
          // s can be allocated even though swr_init failed. Dropping audio too keeps the rule that
          // audio and resampler are both set or both null.
          Av().swr_free(&s);
          audio.reset();
        } else {
          resampler.reset(s);
        }
      }
      if (!audio) audioIndex = -1;  // a movie whose sound cannot be decoded plays silent
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      if (static_cast<int>(i) != videoIndex && static_cast<int>(i) != audioIndex)
        format->streams[i]->discard = AVDISCARD_ALL;
    }
    return true;
  }

  // Decodes one packet into pcm. A null packet drains the frames the decoder still holds at the
  // end of the file. Needs audio and resampler to be set.
  void DecodeAudio(const AVPacket* p) {
    if (Av().avcodec_send_packet(audio.get(), p) < 0) return;
    while (Av().avcodec_receive_frame(audio.get(), audioFrame.get()) >= 0) {
      // An upper bound, including samples the resampler held back; swr_convert returns the true
      // count per channel, so got * 2 values are kept.
      const int out = Av().swr_get_out_samples(resampler.get(), audioFrame->nb_samples);
      if (out <= 0) continue;
      std::vector<int16_t> buf(static_cast<size_t>(out) * 2);
      uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(buf.data())};
      const int got = Av().swr_convert(resampler.get(), dst, out,
                                       const_cast<const uint8_t**>(audioFrame->extended_data), audioFrame->nb_samples);
      if (got > 0) pcm.insert(pcm.end(), buf.begin(), buf.begin() + got * 2);
      // Drops the oldest sound when the caller takes pictures but does not read the sound.
      if (pcm.size() > kMaxHeldAudio * 2) pcm.erase(pcm.begin(), pcm.end() - kMaxHeldAudio * 2);
    }
  }

  // Reads on until frames stereo frames of sound wait (or the file ends), keeping the video
  // packets met on the way for NextFrame.
  void FillAudio(size_t frames) {
    while (audio && !demuxEnded && pcm.size() < frames * 2 && videoPackets.size() < kMaxHeldPackets) {
      if (Av().av_read_frame(format, packet.get()) < 0) {
        demuxEnded = true;
        DecodeAudio(nullptr);
        break;
      }
      if (packet->stream_index == audioIndex) {
        DecodeAudio(packet.get());
      } else if (packet->stream_index == videoIndex) {
        // The clone holds its own reference to the data, so it outlives the unref below.
        videoPackets.emplace_back(Av().av_packet_clone(packet.get()));
      }
      Av().av_packet_unref(packet.get());
    }
  }

  // Takes a frame from the decoder, or feeds it until one comes out. Held packets go in first,
  // since they stand earlier in the file than what the demuxer gives next, and a decoder needs
  // them in order. Then come packets from the file, and at its end one null packet to bring out
  // the last frames.
  bool NextFrame(int64_t& timeMs) {
    for (;;) {
      const int r = Av().avcodec_receive_frame(video.get(), frame.get());
      if (r >= 0) {
        haveFrame = true;
        const AVStream* st = format->streams[videoIndex];
        int64_t ts = frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) ts = 0;
        // Times count from the stream's start: with a time base of 1/90000, a start of 9000 and a
        // timestamp of 12000, 3000 ticks remain, which is 33 ms.
        if (st->start_time != AV_NOPTS_VALUE) ts -= st->start_time;
        timeMs = Av().av_rescale_q(ts, st->time_base, AVRational{1, 1000});
        return true;
      }
      if (r == AVERROR_EOF) return false;
      if (r != AVERROR(EAGAIN)) return false;
      if (!videoPackets.empty()) {
        Av().avcodec_send_packet(video.get(), videoPackets.front().get());  // a broken packet is passed over
        videoPackets.pop_front();
        continue;
      }
      if (demuxEnded) {
        // One flush only: a decoder that still asks for input after it would keep this loop
        // running for good.
        if (videoFlushed) return false;
        Av().avcodec_send_packet(video.get(), nullptr);
        videoFlushed = true;
        continue;
      }
      if (Av().av_read_frame(format, packet.get()) < 0) {
        demuxEnded = true;
        // The sound decoder is drained here too, because FillAudio reads nothing more once
        // demuxEnded is set.
        if (audio) DecodeAudio(nullptr);
        continue;
      }
      if (packet->stream_index == videoIndex) {
        Av().avcodec_send_packet(video.get(), packet.get());  // a broken packet is passed over
      } else if (packet->stream_index == audioIndex) {
        DecodeAudio(packet.get());
      }
      Av().av_packet_unref(packet.get());
    }
  }
};

bool CMovieDecoder::LoadLibraries(std::string* error) { return LoadAvLibrary(error) != nullptr; }

CMovieDecoder::CMovieDecoder() = default;
// Defined here, where State is a complete type, as destroying m_state requires.
CMovieDecoder::~CMovieDecoder() = default;

bool CMovieDecoder::Open(const std::string& path, int64_t disguiseLength, int audioRate) {
  m_state.reset();
  m_error.clear();
  // Must come before State is made: its member initialisers already call libav through Av(), which
  // dereferences the table unchecked.
  if (!LoadAvLibrary(&m_error)) return false;
  m_state = std::make_unique<State>();
  m_state->path = path;
  m_state->disguise = disguiseLength;
  m_state->audioRate = audioRate;
  m_error.clear();
  if (!m_state->Open(m_error)) {
    // A failed Open leaves no movie open, not even the previous one.
    m_state.reset();
    return false;
  }
  // The size the caller sizes its pictures by; a stream that changes size later is not followed.
  m_state->width = m_state->video->width;
  m_state->height = m_state->video->height;
  return true;
}

void CMovieDecoder::Close() { m_state.reset(); }
bool CMovieDecoder::isOpen() const { return m_state != nullptr; }
int CMovieDecoder::width() const { return m_state ? m_state->width : 0; }
int CMovieDecoder::height() const { return m_state ? m_state->height : 0; }
bool CMovieDecoder::hasAudio() const { return m_state && m_state->audio; }

// libav counts in millionths of a second: 2500000 gives 2500 ms. 0 means no movie or an unknown
// length.
int64_t CMovieDecoder::durationMs() const {
  if (!m_state || m_state->format->duration == AV_NOPTS_VALUE) return 0;
  return std::max<int64_t>(0, m_state->format->duration / (AV_TIME_BASE / 1000));
}

// The rate is a fraction: 30000/1001 gives about 33.37 ms per frame. An unknown rate counts as 30
// frames a second.
double CMovieDecoder::frameMs() const {
  if (!m_state) return 0;
  const AVRational r =
      Av().av_guess_frame_rate(m_state->format, m_state->format->streams[m_state->videoIndex], nullptr);
  return r.num > 0 && r.den > 0 ? 1000.0 * r.den / r.num : 1000.0 / 30;
}

bool CMovieDecoder::NextFrame(int64_t& timeMs) { return m_state && m_state->NextFrame(timeMs); }

// Writes the last decoded frame as 4 bytes per pixel in the order blue, green, red, unused. pixels
// must hold height() rows that start pitch bytes apart. When it returns false, pixels is
// untouched.
bool CMovieDecoder::CopyFrame(uint8_t* pixels, int pitch) {
  if (!m_state || !m_state->haveFrame) return false;
  State& s = *m_state;
  const AVFrame* f = s.frame.get();
  // The caller's buffer was sized by width() and height(), so a larger frame would run past it.
  if (f->width != s.width || f->height != s.height) return false;  // a size change mid-stream
  // A damaged stream can hand over a frame of no known pixel format; swscale is not asked then.
  const AVPixelFormat format = static_cast<AVPixelFormat>(f->format);
  if (f->width <= 0 || f->height <= 0 || !Av().av_pix_fmt_desc_get(format) || !Av().sws_isSupportedInput(format))
    return false;
  // Our own cache of one converter: sws_getCachedContext frees the context it is given on a
  // change, which a damaged stream showed can be a context it cannot free.
  if (!s.scaler || s.scalerWidth != f->width || s.scalerHeight != f->height || s.scalerFormat != format) {
    s.scaler.reset(Av().sws_getContext(f->width, f->height, format, f->width, f->height, AV_PIX_FMT_BGR0, SWS_POINT,
                                       nullptr, nullptr, nullptr));
    s.scalerWidth = f->width, s.scalerHeight = f->height, s.scalerFormat = format;
  }
  if (!s.scaler) return false;
  // swscale's vector code may store past the end of an output row, so it writes into a buffer
  // of our own with aligned, padded rows; the caller's pixels get exactly width × 4 per row.
  const int rowBytes = f->width * 4;
  // Rounds up to a multiple of 32 and leaves at least 32 spare bytes: 640 pixels are 2560 bytes
  // and give a pitch of 2592.
  const int ownPitch = (rowBytes + 63) & ~31;
  // The extra row and 64 bytes leave room for the shift of base, at most 31 bytes, and for stores
  // past the last row.
  s.converted.resize(static_cast<size_t>(ownPitch) * (f->height + 1) + 64);
  // Moves base up to a 32-byte boundary: an address 20 past one moves by 12. The outer % 32 turns
  // a shift of 32 into 0 when it is aligned already.
  uint8_t* base = s.converted.data() + ((32 - reinterpret_cast<uintptr_t>(s.converted.data()) % 32) % 32);
  uint8_t* dst[4] = {base, nullptr, nullptr, nullptr};
  int dstPitch[4] = {ownPitch, 0, 0, 0};
  Av().sws_scale(s.scaler.get(), f->data, f->linesize, 0, f->height, dst, dstPitch);
  for (int y = 0; y < f->height; ++y)
    std::memcpy(pixels + static_cast<size_t>(y) * pitch, base + static_cast<size_t>(y) * ownPitch, rowBytes);
  return true;
}

// out must hold frames * 2 values. Returns the frames written, which can be fewer than asked at
// the end of the sound or when FillAudio reaches its packet limit, and 0 for a silent movie.
size_t CMovieDecoder::ReadAudio(int16_t* out, size_t frames) {
  if (!m_state) return 0;
  m_state->FillAudio(frames);
  std::deque<int16_t>& q = m_state->pcm;
  const size_t n = std::min(frames, q.size() / 2);
  std::copy(q.begin(), q.begin() + static_cast<long>(n * 2), out);
  q.erase(q.begin(), q.begin() + static_cast<long>(n * 2));
  return n;
}

bool CMovieDecoder::Rewind() {
  // Opened again from the start: exact for every container, and cheap next to playing.
  if (!m_state) return false;
  // Copied out because Open destroys the State first, and a reference into it would dangle.
  const std::string path = m_state->path;
  const int64_t disguise = m_state->disguise;
  const int rate = m_state->audioRate;
  return Open(path, disguise, rate);
}
