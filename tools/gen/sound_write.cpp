/*
 * Encodes a finished sound in memory, as a PCM WAV or as an Ogg Vorbis stream. The Vorbis path
 * sends samples through analysis to packets and from packets to Ogg pages, which Append copies
 * into the result. CVorbisEncoder holds the library states, so they are released on return and on
 * a throw alike.
 */
#include <vorbis/vorbisenc.h>

#include <stdexcept>

#include "platform/little_endian.h"
#include "tools/gen/sound.h"

namespace gen {
namespace {

void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// The page only points into memory of the Ogg stream, which later calls reuse, so both parts are
// copied at once.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Owns the libvorbis and libogg states of one encode.
struct CVorbisEncoder {
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_dsp_state vd;
  vorbis_block vb;
  ogg_stream_state os;
  // Record which states were set up. If the encoder refuses the format, EncodeOgg throws before
  // either flag is set, and the destructor clears only the info and the comment.
  bool dsp = false, stream = false;
  CVorbisEncoder() {
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
  }
  // Clears in reverse order of setup; the info goes last because the analysis state refers to it.
  ~CVorbisEncoder() {
    if (stream) ogg_stream_clear(&os);
    if (dsp) {
      vorbis_block_clear(&vb);
      vorbis_dsp_clear(&vd);
    }
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
  }
};

}  // namespace

std::vector<uint8_t> EncodeWav(const CGenSound& s) {
  const uint32_t data = static_cast<uint32_t>(s.samples.size() * 2);
  std::vector<uint8_t> b;
  b.reserve(44 + data);
  PutTag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8, plus the samples.
  le::Append32(b, 36 + data);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  le::Append32(b, 16);
  le::Append16(b, 1);  // PCM
  le::Append16(b, s.channels);
  le::Append32(b, s.rate);
  // Bytes per second, then below it bytes per frame: mono at 22050 Hz gives 44100 and 2.
  le::Append32(b, s.rate * s.channels * 2);
  le::Append16(b, s.channels * 2);
  le::Append16(b, 16);
  PutTag(b, "data");
  le::Append32(b, data);
  for (int16_t v : s.samples) le::Append16(b, static_cast<uint16_t>(v));
  return b;
}

std::vector<uint8_t> EncodeOgg(const CGenSound& s, float quality, int serial) {
  CVorbisEncoder e;
  if (vorbis_encode_init_vbr(&e.vi, s.channels, s.rate, quality) != 0)
    throw std::runtime_error("libvorbisenc refuses " + std::to_string(s.channels) + " channels at " +
                             std::to_string(s.rate) + " Hz");
  vorbis_comment_add_tag(&e.vc, "ENCODER", "kagero_gen");
  vorbis_analysis_init(&e.vd, &e.vi);
  vorbis_block_init(&e.vd, &e.vb);
  e.dsp = true;
  ogg_stream_init(&e.os, serial);
  e.stream = true;

  std::vector<uint8_t> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&e.vd, &e.vc, &header, &comments, &codebooks);
  // A decoder needs these three headers, in this order, before any audio. Flushing them afterwards
  // closes their page, so the first audio packet begins a new one, as Vorbis in Ogg requires.
  ogg_stream_packetin(&e.os, &header);
  ogg_stream_packetin(&e.os, &comments);
  ogg_stream_packetin(&e.os, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&e.os, &page)) Append(out, page);

  const size_t frames = s.Frames();
  const size_t chunk = 4096;
  for (size_t at = 0;; at += chunk) {
    // Once the frames are used up, one more pass runs with n = 0 to signal the end. 10000 frames
    // go in as 4096, 4096, 1808 and 0; an empty sound goes straight to the 0.
    const size_t n = at < frames ? std::min(chunk, frames - at) : 0;
    if (n == 0) {
      vorbis_analysis_wrote(&e.vd, 0);  // end of stream
    } else {
      float** buf = vorbis_analysis_buffer(&e.vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < s.channels; ++c) buf[c][i] = s.samples[(at + i) * s.channels + c] / 32768.0f;
      vorbis_analysis_wrote(&e.vd, static_cast<int>(n));
    }
    // One chunk may complete several blocks or none, so everything ready is drained before more
    // samples go in.
    while (vorbis_analysis_blockout(&e.vd, &e.vb) == 1) {
      vorbis_analysis(&e.vb, nullptr);
      vorbis_bitrate_addblock(&e.vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&e.vd, &packet)) {
        ogg_stream_packetin(&e.os, &packet);
        while (ogg_stream_pageout(&e.os, &page)) Append(out, page);
      }
    }
    // Leaves only after the drain above, since the end signal itself releases the last blocks. The
    // flush that follows writes the page that pageout still held as not full.
    if (n == 0) break;
  }
  while (ogg_stream_flush(&e.os, &page)) Append(out, page);
  return out;
}

}  // namespace gen
