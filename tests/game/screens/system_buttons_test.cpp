#include "game/screens/system_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {

std::string Entry(int n, const char* enabled, const char* name, const char* parent, const char* shown, int x, int y,
                  int w = 40, int h = 20, int image = 0) {
  std::string s = std::to_string(n) + "," + enabled + "," + name + ",×," + parent + "," + shown + "\r\n";
  for (int i = 0; i < 5; ++i)
    s += "状態," + std::to_string(image) + "," + std::to_string(x) + "," + std::to_string(y) + ",0,0," +
         std::to_string(w) + "," + std::to_string(h) + "\r\n";
  return s;
}

// Two header lines, one image, nine lines, then the entries.
std::string File(const std::string& entries) {
  std::string s = "head\r\nnumber,image\r\n0,sys_btn.bmp\r\n□画像定義終了\r\n";
  for (int i = 0; i < 9; ++i) s += "//\r\n";
  return SJ(s + entries + "□定義終了\r\n");
}

struct ButtonsFixture {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  int mx = 0, my = 0;
  bool novel = false;
  std::vector<std::string> performed;
  CSystemButtonManager buttons{
      host, CSystemButtonManager::Parts{
                .loadSurface = [this](CDirectDrawSurface& s,
                                      const std::string&) { return surfaces.CreateSurface(s, 64, 64) == 0 ? 1 : 0; },
                .mouse =
                    [this] {
                      return std::pair{mx, my};
                    },
                .dialogOpen = [] { return false; },
                .perform = [this](const std::string& a) { performed.push_back(a); },
                .shown = [] { return true; },
                .novelMode = [this] { return novel; }}};
  ButtonsFixture() {
    surfaces.SetFormatCode(kFormat8888);
    surfaces.CreateSurface(back, 800, 600);
  }
  void Frame() {
    tasks.RunPhase(CTask::kUpdatePhase);
    tasks.RunPhase(CTask::kDrawPhase);
  }
  LRESULT Send(UINT m, WPARAM w = 0) { return buttons.OnMessage(nullptr, m, w, 0); }
};

TEST(SystemButtons, EntriesHitDrawAndPerformTheirActions) {
  ButtonsFixture f;
  const std::string text = File(Entry(0, "○", "バー", "絶対", "表示", 300, 576, 500, 24) +
                                Entry(1, "○", "オート", "0", "表示", 4, 2) +               // at (304, 578)
                                Entry(2, "×", "スキップ", "0", "表示", 60, 2) +            // disabled
                                Entry(3, "○", "セーブ", "99", "表示", 0, 0, 800, 600) +    // bad parent: never shown
                                Entry(4, "○", "ロード", "0", "表示", 120, 2, 40, 20, 7));  // bad image: draws nothing
  ASSERT_EQ(f.buttons.Load(text), 1);
  ASSERT_EQ(f.buttons.entries().size(), 5u);
  EXPECT_EQ(f.buttons.entries()[1].name, SJ("オート"));
  EXPECT_EQ(f.buttons.groupCount(), 1);
  f.buttons.Attach(&f.back);
  // Topmost entry under a point, inclusive edges; the disabled and the orphan are never hit.
  EXPECT_EQ(f.buttons.EntryAt(304, 578), 1);
  EXPECT_EQ(f.buttons.EntryAt(343, 597), 1);
  EXPECT_EQ(f.buttons.EntryAt(344, 578), 0);
  EXPECT_EQ(f.buttons.EntryAt(370, 580), 0);  // the disabled スキップ lies over the bar
  EXPECT_EQ(f.buttons.EntryAt(10, 10), -1);   // the orphan covers the screen, invisibly
  EXPECT_EQ(f.buttons.EntryAt(430, 580), 4);
  f.Frame();  // entry 4's image 7 does not exist: nothing drawn, nothing broken

  // A click on an entry performs its action; a release elsewhere performs nothing.
  f.mx = 310, f.my = 585;
  EXPECT_EQ(f.Send(WM_LBUTTONDOWN), 1);
  f.Frame();
  EXPECT_EQ(f.Send(WM_LBUTTONUP), 1);
  f.Frame();
  EXPECT_EQ(f.performed, std::vector<std::string>{SJ("オート")});
  f.Send(WM_LBUTTONDOWN);
  f.Frame();
  f.mx = 10, f.my = 10;
  f.Send(WM_LBUTTONUP);
  f.Frame();
  EXPECT_EQ(f.performed.size(), 1u);
  // Enter clicks the entry under the pointer.
  f.mx = 430, f.my = 580;
  f.Send(WM_KEYDOWN, VK_RETURN);
  f.Frame();
  f.Send(WM_KEYUP, VK_RETURN);
  f.Frame();
  EXPECT_EQ(f.performed.back(), SJ("ロード"));

  // Hiding group 0 hides its children whatever their own flags; novel mode moves them to y 8.
  EXPECT_EQ(f.buttons.SetGroupVisible(0, 0), 1);
  EXPECT_EQ(f.buttons.EntryAt(310, 585), -1);
  EXPECT_EQ(f.buttons.SetGroupVisible(0, 1), 1);
  EXPECT_EQ(f.buttons.SetGroupVisible(1, 0), 0);
  f.novel = true;
  EXPECT_EQ(f.buttons.EntryAt(310, 10), 1);
  EXPECT_EQ(f.buttons.EntryAt(310, 585), -1);
}

TEST(SystemButtons, GroupsBeyondTenAreNotAddressableAndAMissingMarkerLoadsNothing) {
  ButtonsFixture f;
  std::string entries;
  for (int i = 0; i < 12; ++i) entries += Entry(i, "○", "オート", "絶対", "表示", 50 * i, 0);
  ASSERT_EQ(f.buttons.Load(File(entries)), 1);
  EXPECT_EQ(f.buttons.groupCount(), 10);
  EXPECT_EQ(f.buttons.SetGroupVisible(9, 0), 1);
  EXPECT_EQ(f.buttons.SetGroupVisible(10, 0), 0);
  EXPECT_EQ(f.buttons.IsGroupVisible(11), 0);
  EXPECT_EQ(f.buttons.EntryAt(50 * 11 + 1, 1), 11);  // still there, with its own flag

  std::string cut = File(entries);
  cut.resize(cut.size() - 20);  // the end marker is gone
  EXPECT_EQ(f.buttons.Load(cut), 0);
  EXPECT_TRUE(f.buttons.entries().empty());
  EXPECT_EQ(f.buttons.Load(SJ("head\r\nx\r\n0,a.bmp\r\n")), 0);
}

}  // namespace
