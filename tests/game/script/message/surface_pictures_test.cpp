#include "game/script/message/surface_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "platform/message_box.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace {

TEST(SurfacePictures, LoadsOnceAndReportsAMissingPictureOnce) {
  TempDir dir;
  CHeadlessMessageBox box;
  box.SetEcho(false);
  CGameErrorLog log;
  log.SetMessageBox(&box);
  log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
  CArchiveKeySettings keys;
  imagefiles::BmpLayout layout;
  layout.width = 4;
  layout.height = 3;
  layout.pixel = [](int x, int y) { return 0xFF000000u | (x * 40u) << 16 | (y * 90u) << 8 | 7u; };
  for (const char* name : {"msg.arc", "snd.arc", "system.arc"}) WriteFile(dir.path() / name, BuildArchive({}, true, keys.dataKey));
  WriteFile(dir.path() / "gra.arc", BuildArchive({{"main_sys02.bmp", imagefiles::MakeBmp(layout)}}, true, keys.dataKey));
  WriteFile(dir.path() / "dat.arc", BuildArchive({{"name.csv", "name\r\nA,1\r\n"}}, true, keys.dataKey));

  CDirectDrawManager surfaces;
  ASSERT_EQ(surfaces.Init(nullptr, 0), 0);
  CDirectDrawSurface primary;
  surfaces.CreatePrimary(primary);
  CResourceManager res(&log, &box);
  res.SetSurfaceManager(&surfaces);
  ASSERT_EQ(res.ReadInstallInfoFromFolder(dir.str()), 1);
  res.OpenArchives();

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
  for (size_t p = text.find("main_sys03.bmp"); p != std::string::npos; p = text.find("main_sys03.bmp", p + 1)) ++lines;
  EXPECT_EQ(lines, 1u);

  EXPECT_EQ(ReadOptionalTable(res, "name.csv"), "name\r\nA,1\r\n");
  EXPECT_EQ(ReadOptionalTable(res, "face.csv"), "");
  EXPECT_EQ(ReadAll(dir.path() / "GameErrorLog.txt"), text);  // an absent optional table is no error
}

}  // namespace
