// Whole scripts with their pictures, run by the game program's script start mode
// (kagero_ex_app --headless --script) from archives made here; the frames written as PNG files
// are read back and key pixels compared with what the scene must look like.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/archive/archive_keys.h"
#include "engine/graphics/dib.h"
#include "engine/graphics/eye_blink.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace {

struct Colour {
  int r, g, b;
  bool operator==(const Colour&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Colour& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

constexpr Colour kBg{30, 60, 90}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kBlack{0, 0, 0};
constexpr Colour kWhite{255, 255, 255};

uint32_t Argb(Colour c, int a = 255) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
         static_cast<uint32_t>(c.b);
}

class HeadlessScene : public ::testing::Test {
 protected:
  void Build(const std::string& script) {
    CArchiveKeySettings keys;
    imagefiles::BmpLayout bg;
    bg.width = 800;
    bg.height = 600;
    bg.pixel = [](int, int) { return Argb(kBg); };
    imagefiles::PngLayout chara;
    chara.width = 300;
    chara.height = 500;
    chara.colourType = 6;
    chara.pixel = [](int, int) { return Argb(kRed); };
    imagefiles::PngLayout face;
    face.width = 20;
    face.height = 20;
    face.pixel = [](int, int) { return Argb(kBlue); };
    imagefiles::PngLayout eyes;
    eyes.width = 20;
    eyes.height = 5;
    eyes.colourType = 6;
    eyes.pixel = [](int x, int) { return x < 10 ? Argb(kYellow) : Argb(kWhite); };
    WriteFile(dir.path() / "gra.arc", BuildArchive({{"bg.bmp", imagefiles::MakeBmp(bg)},
                                                    {"chara.png", imagefiles::MakePng(chara)},
                                                    {"face.png", imagefiles::MakePng(face)},
                                                    {"eyes.png", imagefiles::MakePng(eyes)}},
                                                   true, keys.dataKey));
    CEyeBlinkFile eye;
    eye.frames[0] = {0, 0, 10, 5, 0, 0, 100000};
    eye.overlay = "eyes.png";
    WriteFile(dir.path() / "dat.arc",
              BuildArchive({{"variable.csv", "type,name,value,min,max\r\nINT,who,2,0,9\r\n"},
                            {SJ("省略.csv"), "short,memo,picture,part,x,y\r\nyuki,,chara.png,face.png,100,50\r\n"},
                            {SJ("イベントＣＧリスト.csv"), "a\r\nb\r\nc\r\nbg.bmp\r\n"},
                            {"eye.dat", eye.Encode()}},
                           true, keys.dataKey));
    WriteFile(dir.path() / "msg.arc", BuildArchive({{"main.txt", script}}, true, keys.dataKey));
    for (const char* n : {"snd.arc", "system.arc"}) WriteFile(dir.path() / n, BuildArchive({}, true, keys.dataKey));
  }

  // Runs kagero_ex_app --headless --script main.txt with the given shots and options (shell
  // words); the script trace (its standard output) lands in trace, what it says on stderr in err.
  int Run(std::vector<int> frames, const std::string& options = "") {
    std::string command = "XDG_RUNTIME_DIR='" + runtime.str() +
                          "' " KAGERO_BIN_DIR "/kagero_ex_app --headless --install-dir '" + dir.str() +
                          "' --script main.txt --frames 1000 " + options;
    for (int f : frames) command += " --shot " + std::to_string(f) + ":'" + Shot(f) + "'";
    command += " >'" + File("out.txt") + "' 2>'" + File("err.txt") + "'";
    const int status = std::system(command.c_str());
    trace.str(Read("out.txt"));
    err = Read("err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Nothing went wrong: stderr holds at most the message boxes about the key assignment
  // ("system2.lib") and the system buttons ("system1.lib"), which these tiny games do not have.
  void ExpectNoErrors() const {
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
      EXPECT_TRUE(line.find("system2.lib") != std::string::npos || line.find("system1.lib") != std::string::npos)
          << err;
  }
  std::string File(const char* name) const { return (dir.path() / name).string(); }
  std::string Read(const char* name) const {
    std::ifstream in(File(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Shot(int frame) const { return (dir.path() / ("shot" + std::to_string(frame) + ".png")).string(); }

  // The pixel of a shot, read back with the engine's PNG decoder.
  Colour At(int frame, int x, int y) {
    auto& image = shots[frame];
    if (!image) {
      image = std::make_unique<CDIB>();
      EXPECT_EQ(image->Read(Shot(frame)), 0) << frame;
    }
    const uint8_t* p = image->pixelAddress(x, y);
    if (!p) return Colour{-1, -1, -1};
    return Colour{p[2], p[1], p[0]};
  }

  TempDir dir;
  TempDir runtime;  // the single-instance lock of these runs only
  std::ostringstream trace;
  std::string err;
  std::map<int, std::unique_ptr<CDIB>> shots;
};

// Each step waits 2 s (60 frames) on a shake of an empty object, so the shots fall well inside.
const char* const kPause = "<ImageShake 9,60,0,0,ON>\r\n";

TEST_F(HeadlessScene, PlaceReorderRecolourMoveAndRemove) {
  Build(std::string("<ImageLoad 0,bg.bmp,0,0>\r\n") +     // frames 1-61
        "<ImageLoad 1,chara.png," + SJ("左") + ">\r\n" +  // x 50, y 100
        "<ImageLoad who,face.png,700,10>\r\n" +           // object 2 by variable
        "<ImageLoadEye 1,eye.dat,100,50>\r\n" +           // at (150, 150)
        "<Image 4,yuki," + SJ("右") + ">\r\n" +           // x 450, part at (550, 150)
        "<Image 5,nobody,0,0>\r\n" + kPause +
        "<ImageLoadEye 1,OFF>\r\n"                                  // frames 62-122
        "<ImageReverse 1,ON>\r\n<ImageParts 1,face.png,10,20>\r\n"  // part at 50 + 270, 120
        "<ImagePos 2,60,300>\r\n<ImagePry 2,1>\r\n" +               // under the character now
        kPause +
        "<ImageRGBA 4,255,255,255,255>\r\n"   // frames 123-183
        "<ImageMove 2,10,770,20,ON,+>\r\n" +  // 10 frames, then the pause
        "<ImageFade 1,20,OFF,ON>\r\n" +
        kPause + "<ImageInit 4>\r\n<ImageVisible 0,OFF>\r\n" + kPause);  // frames after ~215
  ASSERT_EQ(Run({30, 92, 180, 260}, "--trace '" + File("trace.txt") + "'"), 0) << err;
  ExpectNoErrors();
  trace.str(Read("trace.txt"));

  EXPECT_EQ(At(30, 60, 300), kRed);
  EXPECT_EQ(At(30, 49, 300), kBg);
  EXPECT_EQ(At(30, 50, 99), kBg);
  EXPECT_EQ(At(30, 710, 20), kBlue);
  EXPECT_EQ(At(30, 150, 150), kYellow);
  EXPECT_EQ(At(30, 159, 154), kYellow);
  EXPECT_EQ(At(30, 160, 150), kRed);  // only the first frame's 10 columns of the overlay
  EXPECT_EQ(At(30, 555, 155), kBlue);
  EXPECT_EQ(At(30, 545, 155), kRed);
  EXPECT_NE(trace.str().find("nobody"), std::string::npos) << trace.str();

  EXPECT_EQ(At(92, 150, 150), kRed);   // eye-blink removed
  EXPECT_EQ(At(92, 325, 125), kBlue);  // mirrored part
  EXPECT_EQ(At(92, 65, 125), kRed);
  EXPECT_EQ(At(92, 65, 305), kRed);  // the face is under the character
  EXPECT_EQ(At(92, 710, 20), kBg);

  EXPECT_EQ(At(180, 555, 155), kWhite);  // tinted all the way to white
  EXPECT_EQ(At(180, 460, 300), kWhite);
  EXPECT_EQ(At(180, 775, 25), kBlue);  // moved to (770, 20)
  EXPECT_EQ(At(180, 65, 305), kBg);    // faded out
  EXPECT_EQ(At(180, 60, 300), kBg);

  EXPECT_EQ(At(260, 460, 300), kBlack);  // object 4 reset, background hidden
  EXPECT_EQ(At(260, 10, 10), kBlack);
  EXPECT_EQ(At(260, 775, 25), kBlue);
  // The run ended with its script, not at the frame limit.
  EXPECT_NE(trace.str().find(" script-run game ended\n"), std::string::npos) << trace.str();
  EXPECT_EQ(trace.str().find(" frames limit reached\n"), std::string::npos) << trace.str();
}

TEST_F(HeadlessScene, TheProgramWritesShotsOfAScript) {
  Build(std::string("<ImageLoad 0,bg.bmp,0,0>\r\n<ImageLoad 1,chara.png,") + SJ("中") + ">\r\n" + kPause +
        "<ImagePos 1,0,0>\r\n<ImageMono 1,ON>\r\n" + kPause);
  // Frame 40: after the new game's cross-fade (765 ms), inside the first pause.
  ASSERT_EQ(Run({40, 100}), 0) << err;
  ExpectNoErrors();
  EXPECT_EQ(At(40, 250, 300), kRed);  // 400 − 150
  EXPECT_EQ(At(40, 249, 300), kBg);
  EXPECT_EQ(At(40, 250, 99), kBg);                   // 600 − 500
  EXPECT_EQ(At(100, 10, 10), (Colour{85, 85, 85}));  // moved to (0, 0), grey
  EXPECT_EQ(At(100, 299, 499), (Colour{85, 85, 85}));
  EXPECT_EQ(At(100, 300, 10), kBg);
  EXPECT_EQ(At(100, 260, 550), kBg);
}

TEST_F(HeadlessScene, AShotThatCannotBeWrittenFails) {
  Build("<ImageLoad 0,bg.bmp,0,0>\r\n");
  const std::string bad = (dir.path() / "no-such-folder" / "x.png").string();
  EXPECT_EQ(Run({}, "--shot 1:'" + bad + "'"), 3);
  EXPECT_NE(err.find("x.png"), std::string::npos) << err;
  const std::string nowhere = (dir.path() / "nowhere").string();
  EXPECT_EQ(Run({}, "--install-dir '" + nowhere + "'"), 1);
}

}  // namespace
