/*
 * Turns the items of a description into picture, sound and movie files. Generate first checks the
 * kind and extension of each item, then writes the files in order, so a disguise can read a movie
 * and a key picture made earlier in the run. Failures leave as CGenError with the item's line,
 * which GenerateFromFile prints.
 */
#include "tools/common/gen_run.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/common/gen_image.h"
#include "tools/common/gen_movie.h"
#include "tools/common/gen_random.h"
#include "tools/common/gen_sound.h"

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
  // The flush comes before the check because a full disk may show only when buffered bytes are
  // written out.
  if (!out.flush()) throw std::runtime_error("cannot write " + p.string());
}

// What extensions each family of kinds may write.
void CheckExtension(const CGenItem& it) {
  const std::string ext = it.Extension();
  if (IsImageKind(it.kind)) {
    if (ext != "bmp" && ext != "png") it.Fail("a picture must be named .bmp or .png");
  } else if (IsSoundKind(it.kind)) {
    if (ext != "ogg" && ext != "wav") it.Fail("a sound must be named .ogg or .wav");
  } else if (it.kind == "movie") {
    if (ext != "mpg") it.Fail("a movie must be named .mpg");
  } else if (it.kind == "disguise") {
    it.AllowOnly({"of", "key"});
    if (!it.Has("of") || !it.Has("key")) it.Fail("disguise needs of=MOVIE and key=PICTURE");
  } else {
    it.Fail("unknown kind " + it.kind);
  }
}

// A movie with its first K bytes replaced by the key picture (K = the key's size) and
// its own first K bytes appended at its end, as the engine's movie player restores it.
std::vector<uint8_t> Disguise(const CGenItem& it, const fs::path& outDir) {
  std::vector<uint8_t> movie = ReadAll(outDir / it.Text("of", "")), key = ReadAll(outDir / it.Text("key", ""));
  // The key replaces as many bytes at the front, so the movie must be at least that long. With a
  // 3-byte key and a 10-byte movie the result is the key, movie bytes 3 to 9, then bytes 0 to 2:
  // 13 bytes.
  if (key.size() > movie.size()) it.Fail("the key is larger than the movie");
  std::vector<uint8_t> out(key);
  out.insert(out.end(), movie.begin() + static_cast<long>(key.size()), movie.end());
  out.insert(out.end(), movie.begin(), movie.begin() + static_cast<long>(key.size()));
  return out;
}

void GenerateOne(const CGenItem& it, const fs::path& outDir) {
  const fs::path target = outDir / fs::u8path(it.name);
  const std::string ext = it.Extension();
  if (IsImageKind(it.kind)) {
    CGenImage img = PaintImage(it);
    WriteAll(target, ext == "png" ? EncodePng(img) : EncodeBmp(img));
  } else if (IsSoundKind(it.kind)) {
    CGenSound s = SynthesizeSound(it);
    // Maps the whole numbers 0 to 10 to 0.0 to 1.0; without the setting it is 0.3.
    const float q = it.Int("quality", 3, 0, 10) / 10.0f;
    // The last argument comes from the name, so it stays the same from run to run; the mask keeps
    // it a non-negative int.
    WriteAll(target, ext == "wav" ? EncodeWav(s) : EncodeOgg(s, q, static_cast<int>(NameSeed(it.name) & 0x7FFFFFFF)));
  } else if (it.kind == "movie") {
    fs::create_directories(target.parent_path());
    WriteMovie(it, target.string());
  } else if (it.kind == "disguise") {
    WriteAll(target, Disguise(it, outDir));
  }
}

}  // namespace

void Generate(const std::vector<CGenItem>& items, const std::string& outDir) {
  for (const CGenItem& it : items) CheckExtension(it);
  for (const CGenItem& it : items) {
    try {
      GenerateOne(it, fs::u8path(outDir));
    } catch (const CGenError&) {
      // These already carry their line, so they pass unchanged; the handler below would wrap them
      // a second time.
      throw;
    } catch (const std::exception& e) {
      // Other errors, such as a file that cannot be written, know no line, so the item's line and
      // name are added here.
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
