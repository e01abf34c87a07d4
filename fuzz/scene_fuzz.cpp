// Scripts with their pictures: the input is main.txt of a small game made at start-up (a
// background, a character, a part, an eye-blink overlay and the picture tables), run headless
// for a few frames with the image commands live and the scene composed every frame.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/archive/archive_keys.h"
#include "engine/graphics/eye_blink.h"
#include "game/script/headless_scene_runner.h"
#include "platform/sjis.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace {

std::filesystem::path gameDir;
CArchiveKeySettings keys;

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

void RemoveGame() {
  std::error_code ec;
  std::filesystem::remove_all(gameDir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gameDir = std::filesystem::temp_directory_path() / ("kagero_scene_fuzz_" + std::to_string(getpid()));
  std::filesystem::create_directories(gameDir);
  atexit(RemoveGame);
  imagefiles::BmpLayout bg;
  bg.width = 64;
  bg.height = 48;
  bg.pixel = [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 4) << 8 | static_cast<uint32_t>(y); };
  imagefiles::PngLayout chara;
  chara.width = 30;
  chara.height = 50;
  chara.colourType = 6;
  chara.pixel = [](int x, int) { return x < 15 ? 0xFFFF0000u : 0x80FF0000u; };
  imagefiles::PngLayout face;
  face.width = 8;
  face.height = 8;
  face.pixel = [](int, int) { return 0xFF0000FFu; };
  imagefiles::PngLayout eyes;
  eyes.width = 20;
  eyes.height = 5;
  eyes.colourType = 6;
  eyes.pixel = [](int x, int) { return x < 10 ? 0xFFFFFF00u : 0xFFFFFFFFu; };
  WriteFile(gameDir / "gra.arc", BuildArchive({{"bg.bmp", imagefiles::MakeBmp(bg)},
                                               {"chara.png", imagefiles::MakePng(chara)},
                                               {"face.png", imagefiles::MakePng(face)},
                                               {"eyes.png", imagefiles::MakePng(eyes)}},
                                              true, keys.dataKey));
  CEyeBlinkFile eye;
  eye.frames[0] = {0, 0, 10, 5, 0, 0, 3};
  eye.frames[1] = {10, 0, 10, 5, 0, 0, 2};
  eye.overlay = "eyes.png";
  WriteFile(gameDir / "dat.arc",
            BuildArchive({{"variable.csv", "type,name,value,min,max\r\nINT,who,2,0,9\r\nSTR,s,x,,\r\n"},
                          {SJ("省略.csv"), "short,memo,picture,part,x,y\r\nyuki,,chara.png,face.png,10,5\r\n"},
                          {SJ("イベントＣＧリスト.csv"), "a\r\nb\r\nc\r\nbg.bmp\r\n"},
                          {"eye.dat", eye.Encode()}},
                         true, keys.dataKey));
  for (const char* n : {"snd.arc", "system.arc"}) WriteFile(gameDir / n, BuildArchive({}, true, keys.dataKey));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFile(gameDir / "msg.arc",
            BuildArchive({{"main.txt", std::string(reinterpret_cast<const char*>(data), size)}}, false, keys.dataKey));
  CHeadlessSceneOptions options;
  options.installDir = gameDir.string();
  options.maxFrames = 12;
  std::ostringstream out, err;
  RunSceneHeadless(options, out, err);
  return 0;
}
