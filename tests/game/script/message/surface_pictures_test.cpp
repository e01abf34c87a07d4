/*
 * Loads pictures by name through CSurfacePictures from a real archive written into a temporary
 * folder, and checks what the caller gets back. The fixture builds the archives, a surface manager
 * and a resource manager; the tests then compare sizes, the pixel format and pixel addresses,
 * where an equal address means the picture was kept and not loaded again.
 */
#include "game/script/message/surface_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace {

imagefiles::BmpLayout Picture(int width, int height) {
  imagefiles::BmpLayout layout;
  layout.width = width;
  layout.height = height;
  // Bits 16 and up grow with x and bits 8 and up with y, so neighbouring pixels differ; in a 4 by
  // 3 picture the peaks are 3 * 40 = 120 and 2 * 90 = 180.
  layout.pixel = [](int x, int y) { return 0xFF000000u | (x * 40u) << 16 | (y * 90u) << 8 | 7u; };
  return layout;
}

// An install folder whose graphics archive holds the given pictures, with the resource manager
// that reads it.
struct PictureFolder {
  // Declared first and so destroyed last: the folder outlives the log and the resource manager,
  // which use files in it.
  TempDir dir;
  CHeadlessMessageBox box;
  CGameErrorLog log;
  CArchiveKeySettings keys;
  CDirectDrawManager surfaces;
  CDirectDrawSurface primary;
  CResourceManager res{&log, &box};

  explicit PictureFolder(const std::vector<CArcWriteEntry>& pictures) {
    box.SetEcho(false);
    log.SetMessageBox(&box);
    log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
    for (const char* name : {"msg.arc", "snd.arc", "system.arc"})
      WriteFile(dir.path() / name, BuildArchive({}, true, keys.dataKey));
    WriteFile(dir.path() / "gra.arc", BuildArchive(pictures, true, keys.dataKey));
    WriteFile(dir.path() / "dat.arc", BuildArchive({{"name.csv", "name\r\nA,1\r\n"}}, true, keys.dataKey));
    // ASSERT macros cannot be used in a constructor, so a failure here is recorded and the test
    // body still runs.
    EXPECT_EQ(surfaces.Init(nullptr, 0), 0);
    surfaces.CreatePrimary(primary);
    res.SetSurfaceManager(&surfaces);
    EXPECT_EQ(res.ReadInstallInfoFromFolder(dir.str()), 1);
    res.OpenArchives();
  }
};

TEST(SurfacePictures, LoadsOnceAndReportsAMissingPictureOnce) {
  PictureFolder folder({{"main_sys02.bmp", imagefiles::MakeBmp(Picture(4, 3))}});
  TempDir& dir = folder.dir;
  CResourceManager& res = folder.res;
  const CDirectDrawSurface& primary = folder.primary;

  CSurfacePictures pictures(res);
  const PictureView a = pictures.Picture("MAIN_SYS02.BMP");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.pixels.width, 4);
  EXPECT_EQ(a.pixels.height, 3);
  EXPECT_EQ(a.pixels.formatCode, primary.formatCode());
  EXPECT_EQ(pictures.Picture("main_sys02.bmp").pixels.pixels, a.pixels.pixels);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pictures.Picture("main_sys03.bmp").empty());
  const std::string text = ReadAll(dir.path() / "GameErrorLog.txt");
  size_t lines = 0;
  // Counts occurrences of the name, not line ends, so the one report must hold the name once.
  for (size_t p = text.find("main_sys03.bmp"); p != std::string::npos; p = text.find("main_sys03.bmp", p + 1)) ++lines;
  EXPECT_EQ(lines, 1u);

  EXPECT_EQ(ReadOptionalTable(res, "name.csv"), "name\r\nA,1\r\n");
  EXPECT_EQ(ReadOptionalTable(res, "face.csv"), "");
  EXPECT_EQ(ReadAll(dir.path() / "GameErrorLog.txt"), text);  // an absent optional table is no error
}

TEST(SurfacePictures, NamesThatDifferOnlyInASecondByteAreTwoPictures) {
  // "ア" is 0x83 0x41 and "ヂ" 0x83 0x61: folding the second byte would make them one name.
  PictureFolder folder(
      {{SJ("ア.bmp"), imagefiles::MakeBmp(Picture(4, 3))}, {SJ("ヂ.bmp"), imagefiles::MakeBmp(Picture(2, 5))}});
  CSurfacePictures pictures(folder.res);
  // The extension is in the other case, so the lookup has to fold ASCII letters and still leave
  // the 0x41 inside ア alone.
  const PictureView a = pictures.Picture(SJ("ア.BMP"));
  const PictureView di = pictures.Picture(SJ("ヂ.bmp"));
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(di.empty());
  EXPECT_EQ(a.pixels.width, 4);
  EXPECT_EQ(di.pixels.width, 2);
  EXPECT_EQ(di.pixels.height, 5);
  EXPECT_NE(di.pixels.pixels, a.pixels.pixels);
  EXPECT_EQ(pictures.Picture(SJ("ア.bmp")).pixels.pixels, a.pixels.pixels);
}

}  // namespace
