/*
 * Opens the libav libraries at run time and fills a table of function pointers by name. Load runs
 * once, behind the static in LoadAvLibrary, and its result stands for the rest of the run: after a
 * failure later callers get the same error, with no second try.
 */
#include "platform/video/av_library.h"

#include <dlfcn.h>

#include <iterator>

namespace {

struct Loaded {
  AvLibrary functions;
  bool ok = false;
  std::string error;
};

// The installed libraries of the version the program was built against.
std::string Soname(const char* name, int major) { return std::string("lib") + name + ".so." + std::to_string(major); }

Loaded Load() {
  Loaded out;
  // The major versions come from the headers compiled in, because libav's struct layouts hold only
  // within one major: 60 would give "libavformat.so.60".
  const std::string names[] = {Soname("avformat", LIBAVFORMAT_VERSION_MAJOR),
                               Soname("avcodec", LIBAVCODEC_VERSION_MAJOR), Soname("avutil", LIBAVUTIL_VERSION_MAJOR),
                               Soname("swscale", LIBSWSCALE_VERSION_MAJOR),
                               Soname("swresample", LIBSWRESAMPLE_VERSION_MAJOR)};
  void* handles[std::size(names)] = {};
  for (size_t i = 0; i < std::size(names); ++i) {
    // Never closed: codecs keep static state, and the program may open another movie.
    handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      const char* why = dlerror();
      out.error = "cannot load " + names[i] + (why ? std::string(": ") + why : std::string());
      return out;
    }
  }
  // Searches the libraries in turn, so the function list need not say which one holds a name. The
  // first name not found ends Load with ok still false.
  auto find = [&](const char* symbol) -> void* {
    for (void* h : handles)
      if (void* p = dlsym(h, symbol)) return p;
    out.error = std::string("libav has no ") + symbol;
    return nullptr;
  };
#define KAGERO_AV_FIND(name)                                             \
  out.functions.name = reinterpret_cast<decltype(&::name)>(find(#name)); \
  if (!out.functions.name) return out;
  KAGERO_AV_FUNCTIONS(KAGERO_AV_FIND)
#undef KAGERO_AV_FIND
  out.ok = true;
  return out;
}

}  // namespace

const AvLibrary* LoadAvLibrary(std::string* error) {
  static const Loaded loaded = Load();  // thread-safe: later callers wait for the first
  if (!loaded.ok) {
    if (error) *error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}
