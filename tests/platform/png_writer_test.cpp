#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "support/png_read.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

TEST(PngWriter, ReplacesAFileWholeAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = (dir.path() / "shot.png").string();
  WriteFile(path, "an older file");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::vector<uint8_t> pixels = {10, 20, 30, 0, 40, 50, 60, 0};  // blue, green, red, x
  std::string why;
  ASSERT_TRUE(WritePngFile(path, PixelView{pixels.data(), 8, 2, 1, kFormat8888}, &why)) << why;
  PngPicture png;
  ASSERT_TRUE(ReadPngForTest(path, png));
  ASSERT_EQ(png.width, 2);
  EXPECT_EQ(png.at(1, 0)[0], 60);
  EXPECT_EQ(png.at(1, 0)[2], 40);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms(0640));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);  // no temporary file left

  // A folder that does not exist is not made: the write fails and names the file.
  const std::string lost = (dir.path() / "no/such/shot.png").string();
  EXPECT_FALSE(WritePngFile(lost, PixelView{pixels.data(), 8, 2, 1, kFormat8888}, &why));
  EXPECT_NE(why.find(lost), std::string::npos) << why;
  EXPECT_FALSE(fs::exists(dir.path() / "no"));
}
