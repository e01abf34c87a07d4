#pragma once
// The libav functions the movie decoder calls, taken from libavformat, libavcodec, libavutil,
// libswscale and libswresample when they are first needed. Linked into the program, those five
// and the hundred-odd libraries they pull in (codecs, TLS, network protocols) took some 40 ms
// at every start, before anything else could run, for movies most starts never play.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

// Every function used, by name; each is a pointer of the declared type in AvLibrary.
#define KAGERO_AV_FUNCTIONS(X)     \
  X(av_find_best_stream)           \
  X(av_frame_alloc)                \
  X(av_frame_free)                 \
  X(av_free)                       \
  X(av_freep)                      \
  X(av_guess_frame_rate)           \
  X(av_log_set_level)              \
  X(av_malloc)                     \
  X(av_packet_alloc)               \
  X(av_packet_clone)               \
  X(av_packet_free)                \
  X(av_packet_unref)               \
  X(av_pix_fmt_desc_get)           \
  X(av_read_frame)                 \
  X(av_rescale_q)                  \
  X(avcodec_alloc_context3)        \
  X(avcodec_find_decoder)          \
  X(avcodec_free_context)          \
  X(avcodec_open2)                 \
  X(avcodec_parameters_to_context) \
  X(avcodec_receive_frame)         \
  X(avcodec_send_packet)           \
  X(avformat_alloc_context)        \
  X(avformat_close_input)          \
  X(avformat_find_stream_info)     \
  X(avformat_open_input)           \
  X(avio_alloc_context)            \
  X(avio_context_free)             \
  X(swr_alloc_set_opts2)           \
  X(swr_convert)                   \
  X(swr_free)                      \
  X(swr_get_out_samples)           \
  X(swr_init)                      \
  X(sws_freeContext)               \
  X(sws_getContext)                \
  X(sws_isSupportedInput)          \
  X(sws_scale)

struct AvLibrary {
#define KAGERO_AV_POINTER(name) decltype(&::name) name = nullptr;
  KAGERO_AV_FUNCTIONS(KAGERO_AV_POINTER)
#undef KAGERO_AV_POINTER
};

// The functions, loaded once for the whole program (the libraries stay loaded to its end);
// null, with the reason, when a library or a function is missing. Safe from any thread: a
// second caller waits for the first.
const AvLibrary* LoadAvLibrary(std::string* error = nullptr);
