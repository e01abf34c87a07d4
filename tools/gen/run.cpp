#include "tools/gen/run.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "tools/gen/image.h"
#include "tools/gen/movie.h"
#include "tools/gen/random.h"
#include "tools/gen/sound.h"

namespace gen {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + p.string());
}

// What extensions each family of kinds may write.
void CheckExtension(const CGenItem& it) {
  const std::string ext = it.Extension();
  if (IsImageKind(it.kind)) {
    if (ext != "bmp" && ext != "png") it.Fail("a picture must be named .bmp or .png");
  } else if (IsSoundKind(it.kind)) {
    if (ext != "ogg" && ext != "wav" && ext != "mp3") it.Fail("a sound must be named .ogg, .wav or .mp3");
    if (ext == "mp3" && !Mp3RateSupported(it.Int("rate", 22050, 8000, 48000))) {
      it.Fail("an MP3 sound needs rate=32000, 44100 or 48000");
    }
  } else if (it.kind == "movie") {
    if (ext != "mpg") it.Fail("a movie must be named .mpg");
  } else if (it.kind == "disguise") {
    it.AllowOnly({"of", "key"});
    if (!it.Has("of") || !it.Has("key")) it.Fail("disguise needs of=MOVIE and key=PICTURE");
  } else {
    it.Fail("unknown kind " + it.kind);
  }
}

using Produced = std::map<std::string, std::vector<uint8_t>>;

// An input of a later item: made earlier in this run, or a file already in (or beside) the output.
std::vector<uint8_t> Input(const Produced& made, const fs::path& outDir, const std::string& name) {
  auto it = made.find(name);
  return it != made.end() ? it->second : ReadAll((outDir / fs::u8path(name)).lexically_normal());
}

// A movie with its first K bytes replaced by the key picture (K = the key's size) and
// its own first K bytes appended at its end, as the engine's movie player restores it.
std::vector<uint8_t> Disguise(const CGenItem& it, const Produced& made, const fs::path& outDir) {
  std::vector<uint8_t> movie = Input(made, outDir, it.Text("of", "")), key = Input(made, outDir, it.Text("key", ""));
  if (key.size() > movie.size()) it.Fail("the key is larger than the movie");
  std::vector<uint8_t> out(key);
  out.insert(out.end(), movie.begin() + static_cast<long>(key.size()), movie.end());
  out.insert(out.end(), movie.begin(), movie.begin() + static_cast<long>(key.size()));
  return out;
}

// The muxer writes to a path, so the movie goes through a private temporary file.
std::vector<uint8_t> EncodeMovie(const CGenItem& it) {
  std::string tmpl = (fs::temp_directory_path() / "kagero_gen_XXXXXX").string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0) throw std::runtime_error("cannot make a temporary file");
  close(fd);
  try {
    WriteMovie(it, tmpl);
    std::vector<uint8_t> bytes = ReadAll(tmpl);
    fs::remove(tmpl);
    return bytes;
  } catch (...) {
    fs::remove(tmpl);
    throw;
  }
}

std::vector<uint8_t> Produce(const CGenItem& it, const Produced& made, const fs::path& outDir) {
  const std::string ext = it.Extension();
  if (IsImageKind(it.kind)) {
    CGenImage img = PaintImage(it);
    return ext == "png" ? EncodePng(img) : EncodeBmp(img);
  }
  if (IsSoundKind(it.kind)) {
    CGenSound s = SynthesizeSound(it);
    const int quality = it.Int("quality", 3, 0, 10);
    static constexpr int kMp3Kbps[11] = {64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 320};
    if (ext == "mp3") return EncodeMp3(s, kMp3Kbps[quality]);  // 3 gives 112 kbit/s
    return ext == "wav" ? EncodeWav(s)
                        : EncodeOgg(s, quality / 10.0f, static_cast<int>(NameSeed(it.name) & 0x7FFFFFFF));
  }
  if (it.kind == "movie") return EncodeMovie(it);
  return Disguise(it, made, outDir);
}

}  // namespace

void Generate(const std::vector<CGenItem>& items, const std::string& outDir) {
  // Everything is made in memory first, so a bad line leaves the output folder untouched.
  const fs::path out = fs::u8path(outDir);
  for (const CGenItem& it : items) CheckExtension(it);
  Produced made;
  for (const CGenItem& it : items) {
    try {
      made[it.name] = Produce(it, made, out);
    } catch (const CGenError&) {
      throw;
    } catch (const std::exception& e) {
      throw CGenError(it.line, it.name + ": " + e.what());
    }
  }
  for (const CGenItem& it : items) {
    try {
      WriteAll(out / fs::u8path(it.name), made[it.name]);
    } catch (const std::exception& e) {
      throw CGenError(it.line, it.name + ": " + e.what());
    }
  }
}

int GenerateFromFile(const std::string& description, const std::string& outDir) {
  std::ifstream in(description, std::ios::binary);
  if (!in) {
    std::cerr << description << ": cannot be read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    Generate(ParseDescription(text.str()), outDir);
  } catch (const CGenError& e) {
    std::cerr << description << ":" << e.Line() << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace gen
