/*
 * Checks that a message box that finds no display writes its title and text to stderr and still
 * returns an answer.
 */
#include "platform/sdl/sdl_message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sjis.h"

namespace {

// Takes a variable out of the environment for one test.
class CUnsetEnv {
 public:
  explicit CUnsetEnv(const char* name) : m_name(name) {
    if (const char* v = std::getenv(name)) m_old = v;
    unsetenv(name);
  }
  ~CUnsetEnv() {
    if (m_old) setenv(m_name, m_old->c_str(), 1);
  }

 private:
  // Kept as a bare pointer, so the name must outlive the object, as a string literal does.
  const char* m_name;
  std::optional<std::string> m_old;
};

}  // namespace

TEST(SdlMessageBox, WithoutADisplayTheTextStillReachesStderr) {
  CUnsetEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  CSdlMessageBox box;
  testing::internal::CaptureStderr();
  const int answer =
      box.Show(SJ("見本譚 ～遠景の頁～　体験版"), SJ("既にゲームが起動されています。"), MB_YESNO | MB_ICONERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  // Nobody can be asked, so a yes-or-no question comes back as yes.
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(err, "見本譚 ～遠景の頁～　体験版: 既にゲームが起動されています。\n");  // once, in UTF-8
}
