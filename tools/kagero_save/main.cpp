// kagero_save: what a save file holds, for authors and players asking for support.
//   kagero_save info FILE.sav
// prints the save's date, script and position, scene, counts and the start of its message
// text, or says why the file is not a sound save (saves carry no magic number and no version,
// so the layout is checked by its length and counts, and every field by its range).
#include <cstdio>
#include <string>

#include "game/script/state/save_data.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: kagero_save info FILE.sav\n");
  return 2;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "info") return Usage();
  const std::string path = argv[2];
  std::string bytes;
  if (!ReadWholeFile(path, bytes, 64u << 20)) {
    std::fprintf(stderr, "kagero_save: cannot read %s\n", path.c_str());
    return 1;
  }
  save_data::SaveData d;
  std::string error;
  if (!save_data::Decode(bytes, d, &error)) {
    std::printf("%s: damaged: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::printf("file: %s (%zu bytes)\n", path.c_str(), bytes.size());
  std::printf("date: %04d/%02d/%02d %02d:%02d:%02d\n", d.date[5] + 1900, d.date[4] + 1, d.date[3], d.date[2], d.date[1],
              d.date[0]);
  std::printf("script: %s\n", sjis::ToUtf8(d.scriptFile).c_str());
  std::printf("position: %d\n", d.position);
  std::printf("scene: %s\n", sjis::ToUtf8(d.sceneName).c_str());
  std::printf("objects: %zu, zooms: %zu, numeric variables: %zu, string variables: %zu\n", d.images.size(),
              d.zooms.size(), d.numbers.size(), d.strings.size());
  std::printf("at a choice: %s\n", d.ChoiceActive() || d.MaskChoiceActive() ? "yes" : "no");
  std::printf("message: %s\n", OneLine(sjis::ToUtf8(d.text)).c_str());
  return 0;
}
