#include "game/screens/gallery.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"
#include "support/key_presses.h"
#include "support/screen_bench.h"

namespace {

// The page list and song list texts, written in UTF-8 and read as the archive holds them.
std::string Page(const std::vector<std::string>& entries, const std::vector<std::string>& scrolls = {}) {
  std::string text = "ページ,1\r\n";
  for (const std::string& e : entries) text += e + "\r\n";
  for (size_t i = entries.size(); i < 12; ++i) text += "なし,,,0\r\n";
  if (!scrolls.empty()) text += "// スクロール定義\r\n";
  for (const std::string& s : scrolls) text += s + "\r\n";
  return SJ(text);
}

// Each count a table gives is held to its table's size and to the fields the line has.
TEST(GalleryTables, EveryCountIsHeldToItsTableAndToTheFieldsPresent) {
  std::string forty = "四十,１つでも表示済み,,40";
  for (int i = 0; i < 40; ++i) forty += ",p" + std::to_string(i) + ".bmp";
  struct Case {
    const char* what;
    std::string line;
    size_t pictures;
  } cases[] = {
      {"forty pictures are thirty", forty, 30},
      {"five promised, two there", "二,１つでも表示済み,,5,a.bmp,b.bmp", 2},
      {"the count field missing", "無,１つでも表示済み", 0},
      {"a negative count", "負,１つでも表示済み,,-3,a.bmp", 0},
      {"a count that is no number", "字,１つでも表示済み,,x,a.bmp", 0},
      {"as many as promised", "三,G_a,,3,a.bmp,b.bmp,c.txt", 3},
  };
  for (const Case& c : cases) {
    const GalleryPage page = ParseGalleryPage(Page({c.line}));
    EXPECT_EQ(page.entries[0].pictures.size(), c.pictures) << c.what;
    EXPECT_TRUE(page.entries[1].pictures.empty()) << c.what;
  }
  // The rules, the scene mark and an empty place.
  const GalleryPage rules = ParseGalleryPage(
      Page({"一,１つでも表示済み,,1,a.bmp", "二,閲覧済みのみ表示,,1,a.bmp", "三,G_回想,,1,s.TXT", "なし,,,1,a.bmp"}));
  EXPECT_EQ(rules.entries[0].rule, GalleryEntry::kAnyShown);
  EXPECT_EQ(rules.entries[1].rule, GalleryEntry::kSeenOnly);
  EXPECT_EQ(rules.entries[2].rule, GalleryEntry::kVariable);
  EXPECT_EQ(rules.entries[2].variable, SJ("G_回想"));
  EXPECT_TRUE(rules.entries[2].isScene());
  EXPECT_FALSE(rules.entries[0].isScene());
  EXPECT_TRUE(rules.entries[3].emptyPlace());

  // Scroll records: only after the marker, at most a hundred, short ones read as zeros, a
  // negative duration as 0, blank lines skipped.
  std::vector<std::string> scrolls = {"a.bmp,1,2,3,4,500", "", "b.bmp,7", "c.bmp,0,0,0,0,-20"};
  for (int i = 0; i < 150; ++i) scrolls.push_back("x" + std::to_string(i) + ".bmp,0,0,400,0,1000");
  std::string text = Page({}, scrolls);
  const GalleryPage panned = ParseGalleryPage(text);
  ASSERT_EQ(panned.scrolls.size(), 100u);
  EXPECT_EQ(panned.scrolls[0].endY, 4);
  EXPECT_EQ(panned.scrolls[0].durationMs, 500);
  EXPECT_EQ(panned.scrolls[1].startX, 7);
  EXPECT_EQ(panned.scrolls[1].durationMs, 0);
  EXPECT_EQ(panned.scrolls[2].durationMs, 0);
  EXPECT_EQ(panned.scrolls[99].picture, "x96.bmp");
  ASSERT_NE(panned.ScrollFor("A.BMP"), nullptr);
  EXPECT_EQ(panned.ScrollFor(""), nullptr);
  // Lines between the twelfth entry and the marker are not records.
  const GalleryPage before = ParseGalleryPage(Page({}) + "a.bmp,1,2,3,4,5\r\n");
  EXPECT_TRUE(before.scrolls.empty());
  // A short page: the entries it lacks are empty places of no picture.
  const GalleryPage shortPage = ParseGalleryPage(SJ("ページ,1\r\n一,１つでも表示済み,,1,a.bmp"));
  EXPECT_EQ(shortPage.entries[0].pictures.size(), 1u);
  EXPECT_TRUE(shortPage.entries[11].pictures.empty());
  EXPECT_TRUE(ParseGalleryPage("").entries[0].pictures.empty());

  // Songs: at most seventeen; places after the last line hold no song.
  std::string songs = "曲名,ファイル,解放変数\r\n";
  for (int i = 0; i < 20; ++i) songs += "曲,s" + std::to_string(i) + ".ogg,G_" + std::to_string(i) + "\r\n";
  const GallerySongList many = ParseSongList(SJ(songs));
  EXPECT_EQ(many.songs[16].file, "s16.ogg");
  const GallerySongList few = ParseSongList(SJ("曲名,ファイル,解放変数\r\nタイトル,title.ogg,\r\n昼,a.ogg"));
  EXPECT_EQ(few.songs[0].file, "title.ogg");
  EXPECT_TRUE(few.songs[0].variable.empty());
  EXPECT_EQ(few.songs[1].file, "a.ogg");
  EXPECT_TRUE(few.songs[2].file.empty());
}

// The button table laid out as the sample's: tabs at the top, pages along the bottom, songs in
// two columns.
std::string ButtonTable() {
  std::string text = "buttons,83\r\n";
  auto row = [&](int r, int x, int y, int w, int h, int sx, int sy) {
    text += std::to_string(r) + ",b," + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
            std::to_string(h);
    for (int s = 0; s < 4; ++s) text += "," + std::to_string(sx < 0 ? -1 : sx + w * s) + "," + std::to_string(sy);
    text += "\r\n";
  };
  for (int r = 1; r <= 83; ++r) {
    if (r <= 20) {
      const int k = (r - 1) % 10;
      if (k < 3)
        row(r, 40 + 72 * k, 20, 64, 24, 0, 24 * k);
      else
        row(r, 300 + 70 * (k - 3), 530, 64, 24, 0, 72);
    } else if (r <= 23) {
      row(r, 40 + 136 * (r - 21), 20, 128, 24, 0, 24 * (r - 21));
    } else if (r <= 40) {
      const int n = r - 24;
      row(r, n < 9 ? 60 : 420, 80 + 40 * (n < 9 ? n : n - 9), 128, 24, 0, 72);
    } else if (r == 55) {
      row(r, 380, 500, 400, 60, 0, 240);
    } else {
      row(r, 0, 0, 0, 0, -1, 0);
    }
  }
  return text;
}

struct GalleryFixture : ScreenBench {
  uint32_t now = 1000;
  int mouseX = 0, mouseY = 0;
  std::map<std::string, std::string> data;  // Shift-JIS names
  std::set<std::string> seen;
  std::map<std::string, int> variables;
  std::vector<std::string> trace, sounds, music, scenes, loaded, read;
  std::vector<int> titles;
  bool playing = false;
  int voicesStopped = 0;
  bool fadesOn = false;  // off: every screen shows at once
  std::vector<std::pair<int, std::function<void()>>> fades;
  int fadesCancelled = 0;
  CModeGallery gallery{
      host,
      ScreenParts{
          .loadSurface =
              [this](CDirectDrawSurface& s, const std::string& name) {
                loaded.push_back(name);
                if (surfaces.CreateSurface(s, 1200, 600) != 0) return 0;
                s.Fill(0, 0, name.rfind(SJ("ＣＧサムネイル"), 0) == 0 ? 255 : 40);
                return 1;
              },
          .readDefinition = [](const std::string& name) { return name == "system6-4.lib" ? ButtonTable() : ""; },
          .readData =
              [this](const std::string& name) {
                read.push_back(name);
                auto it = data.find(name);
                return it == data.end() ? std::string() : it->second;
              },
          .target = [this]() -> CDirectDrawSurface& { return back; },
          .mouse =
              [this] {
                return std::pair{mouseX, mouseY};
              },
          .trace = [this](std::string_view l) { trace.emplace_back(l); },
          .playSound = [this](std::string_view s) { sounds.push_back(sjis::ToUtf8(s)); },
          .crossFade =
              [this](const CDirectDrawSurface&, const CDirectDrawSurface&, int ms, std::function<void()> done,
                     std::function<void()>) {
                if (!fadesOn) return false;
                fades.push_back({ms, std::move(done)});
                return true;
              },
          .cancelFade = [this] { ++fadesCancelled; },
          .createSurface = [this](CDirectDrawSurface& s, int w,
                                  int h) { return surfaces.CreateSurface(s, w, h) == 0 ? 1 : 0; }},
      GalleryParts{
          .now = [this] { return now; },
          .seen = [this](const std::string& p) { return seen.count(p) > 0; },
          .variableSet =
              [this](const std::string& v) {
                auto it = variables.find(v);
                return it != variables.end() && it->second != 0;
              },
          .playMusic = [this](const std::string& f,
                              bool loop) { music.push_back("play " + f + (loop ? " loop" : " once")), playing = true; },
          .stopMusic = [this] { music.push_back("stop"), playing = false; },
          .musicPlaying = [this] { return playing; },
          .stopVoices = [this] { ++voicesStopped; },
          .startScene = [this](const std::string& s) { scenes.push_back(s); },
          .openTitle = [this](int kind) { titles.push_back(kind); }}};

  void MoveTo(int x, int y) {
    mouseX = x, mouseY = y;
    gallery.OnMessage(nullptr, WM_MOUSEMOVE, 0, MakePointParam(x, y));
  }
  void ClickAt(int x, int y) {
    MoveTo(x, y);
    Frames(1);
    gallery.OnMessage(nullptr, WM_LBUTTONDOWN, 0, MakePointParam(x, y));
    gallery.OnMessage(nullptr, WM_LBUTTONUP, 0, MakePointParam(x, y));
    Frames(1);
  }
  void RightClick() {
    gallery.OnMessage(nullptr, WM_RBUTTONDOWN, 0, MakePointParam(mouseX, mouseY));
    gallery.OnMessage(nullptr, WM_RBUTTONUP, 0, MakePointParam(mouseX, mouseY));
    Frames(1);
  }
  void ClickEntry(int i) {
    const auto [x, y] = CModeGallery::EntryPlace(i);
    ClickAt(x + 20, y + 20);
  }
  // The centre of a button record of the table above.
  void ClickRecord(int r) {
    if (r <= 20) {
      const int k = (r - 1) % 10;
      ClickAt(k < 3 ? 40 + 72 * k + 10 : 300 + 70 * (k - 3) + 10, k < 3 ? 30 : 540);
    } else if (r <= 23) {
      ClickAt(40 + 136 * (r - 21) + 10, 30);
    } else {
      const int n = r - 24;
      ClickAt((n < 9 ? 60 : 420) + 10, 80 + 40 * (n < 9 ? n : n - 9) + 10);
    }
  }
  void Open(int subMode) {
    ASSERT_EQ(gallery.Open(nullptr, {}, subMode, 1), 1);
    Frames(2);
    ASSERT_EQ(gallery.state(), CModeGallery::kRunning);
  }
  bool Traced(const std::string& line) const {
    for (const std::string& t : trace)
      if (t == line) return true;
    return false;
  }
};

// An entry opens only when its rule allows: a variable that is 0, a name that is no variable
// and an empty rule keep it locked (its frame only); a seen picture unlocks the seen rules.
TEST(Gallery, LockedEntriesShowTheirFrameAndDoNotOpen) {
  GalleryFixture f;
  f.data[SJ("cg_sum1.csv")] = Page({"零,G_zero,,1,a.bmp", "無,G_none,,1,a.bmp", "空,,,1,a.bmp", "一,G_one,,1,a.bmp",
                                    "見,１つでも表示済み,,2,b.bmp,c.bmp", "未,閲覧済みのみ表示,,1,d.bmp"});
  f.variables = {{"G_zero", 0}, {"G_one", 1}};
  f.seen = {"c.bmp"};
  f.Open(CModeGallery::kPictures);
  const bool expected[] = {false, false, false, true, true, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.gallery.EntryUnlocked(i), expected[i]) << "entry " << i;
  for (int i : {0, 1, 2, 5}) {
    f.ClickEntry(i);
    EXPECT_FALSE(f.gallery.viewing()) << "entry " << i;
  }
  // A locked place shows no thumbnail: the sheet is white here, nothing else is.
  auto pixel = [&f](int entry) {
    const auto [x, y] = CModeGallery::EntryPlace(entry);
    return f.back.View().row(y + 50)[4 * (x + 70)];
  };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pixel(i) == 255, expected[i]) << "entry " << i;
  // The unlocked one opens its first picture, even one not seen under "１つでも表示済み".
  f.ClickEntry(4);
  EXPECT_TRUE(f.gallery.viewing());
  EXPECT_TRUE(f.Traced("view b.bmp"));
}

// Under "閲覧済みのみ表示" the viewer skips the pictures not seen yet; past the last it goes
// back to the grid.
TEST(Gallery, TheSeenOnlyRuleSkipsUnseenPictures) {
  GalleryFixture f;
  f.data[SJ("cg_sum1.csv")] =
      Page({"夜,閲覧済みのみ表示,,4,a.bmp,b.bmp,c.bmp,d.bmp", "全,１つでも表示済み,,2,b.bmp,a.bmp"});
  f.seen = {"b.bmp", "d.bmp"};
  f.Open(CModeGallery::kPictures);
  f.ClickEntry(0);
  ASSERT_TRUE(f.gallery.viewing());
  EXPECT_EQ(f.trace.back(), "view b.bmp");
  f.ClickAt(400, 300);
  EXPECT_EQ(f.trace.back(), "view d.bmp");
  f.ClickAt(400, 300);
  EXPECT_FALSE(f.gallery.viewing());
  EXPECT_EQ(f.trace.back(), "grid");
  // The other rule shows every picture, seen or not.
  f.ClickEntry(1);
  EXPECT_EQ(f.trace.back(), "view b.bmp");
  f.ClickAt(400, 300);
  EXPECT_EQ(f.trace.back(), "view a.bmp");
}

// A pan record starts the view at its start offsets; a click pans it linearly to its end
// offsets; a click during the pan shows the next picture at once, a right click during the pan
// goes back to the grid; a panned picture stays at its end.
TEST(Gallery, ClicksDuringAPanShowTheNextPictureAndARightClickTheGrid) {
  GalleryFixture f;
  f.data[SJ("cg_sum1.csv")] = Page({"橋,１つでも表示済み,,2,wide.bmp,next.bmp", "橋2,１つでも表示済み,,1,wide.bmp"},
                                   {"wide.bmp,0,0,400,100,2000"});
  f.seen = {"wide.bmp"};
  f.Open(CModeGallery::kPictures);
  f.ClickEntry(0);
  ASSERT_TRUE(f.gallery.viewing());
  EXPECT_EQ(f.trace.back(), "view wide.bmp (pans)");
  EXPECT_EQ(f.gallery.viewer().Offset(f.now), (std::pair{0, 0}));
  f.ClickAt(400, 300);
  EXPECT_TRUE(f.gallery.viewer().panning());
  EXPECT_EQ(f.trace.back(), "pan wide.bmp 0,0 -> 400,100 2000 ms");
  f.now += 500;
  f.Frames(1);
  EXPECT_EQ(f.gallery.viewer().Offset(f.now), (std::pair{100, 25}));
  f.ClickAt(400, 300);  // during the pan
  EXPECT_FALSE(f.gallery.viewer().panning());
  EXPECT_EQ(f.trace.back(), "view next.bmp");
  f.ClickAt(400, 300);
  EXPECT_FALSE(f.gallery.viewing());

  // A pan that runs to its end stays there; the next click shows the next picture.
  f.ClickEntry(1);
  f.ClickAt(400, 300);
  f.now += 2500;
  f.Frames(1);
  EXPECT_FALSE(f.gallery.viewer().panning());
  EXPECT_FALSE(f.gallery.viewer().canPan());
  EXPECT_EQ(f.gallery.viewer().Offset(f.now), (std::pair{400, 100}));
  f.ClickAt(400, 300);
  EXPECT_FALSE(f.gallery.viewing());  // past its only picture

  // A right click during a pan: back to the grid, and the gallery stays open.
  f.ClickEntry(0);
  f.ClickAt(400, 300);
  ASSERT_TRUE(f.gallery.viewer().panning());
  f.RightClick();
  EXPECT_FALSE(f.gallery.viewing());
  EXPECT_EQ(f.trace.back(), "grid");
  EXPECT_TRUE(f.gallery.IsRunning());
  EXPECT_TRUE(f.titles.empty());
}

// A scene entry starts its script as a game (the title music stopped) and the gallery ends;
// opened again with reset 0 it is back on the sub-mode and page it was left on.
TEST(Gallery, ASceneReturnsToTheSameSubModeAndPage) {
  GalleryFixture f;
  f.data[SJ("scene_sum3.csv")] = Page({"なし,,,0", "橋,G_回想_橋,,1,kaisou_hashi.txt"});
  f.variables = {{SJ("G_回想_橋"), 1}};
  f.Open(CModeGallery::kScenes);
  f.ClickRecord(16);  // scene page 3
  EXPECT_EQ(f.gallery.page(), 2);
  f.ClickEntry(1);
  ASSERT_EQ(f.scenes, std::vector<std::string>{"kaisou_hashi.txt"});
  EXPECT_EQ(f.music.back(), "stop");
  f.Frames(1);
  EXPECT_FALSE(f.gallery.IsRunning());
  EXPECT_TRUE(f.titles.empty());
  f.read.clear();
  ASSERT_EQ(f.gallery.Open(nullptr, {}, f.gallery.subMode(), 0), 1);
  EXPECT_EQ(f.gallery.subMode(), CModeGallery::kScenes);
  EXPECT_EQ(f.gallery.page(), 2);
  EXPECT_NE(std::find(f.read.begin(), f.read.end(), "scene_sum3.csv"), f.read.end());
  EXPECT_EQ(f.trace.back(), "open scenes page 3");
  f.Frames(2);
  EXPECT_TRUE(f.gallery.EntryUnlocked(1));
  // Reset 1 starts again from page 1 of the sub-mode asked for.
  f.gallery.CloseNow();
  f.Frames(1);
  ASSERT_EQ(f.gallery.Open(nullptr, {}, CModeGallery::kPictures, 1), 1);
  EXPECT_EQ(f.gallery.page(), 0);
  EXPECT_EQ(f.gallery.subMode(), CModeGallery::kPictures);
}

// The button of the page shown does nothing; another page is read with "ok.ogg"; the tabs
// change the sub-mode from its page 1.
TEST(Gallery, TheCurrentPageButtonDoesNothing) {
  GalleryFixture f;
  f.Open(CModeGallery::kPictures);
  f.sounds.clear();
  f.read.clear();
  f.ClickRecord(4);  // page 1, shown
  EXPECT_TRUE(f.read.empty());
  EXPECT_TRUE(std::find(f.sounds.begin(), f.sounds.end(), "ok.ogg") == f.sounds.end());
  EXPECT_EQ(f.gallery.page(), 0);
  f.ClickRecord(5);
  EXPECT_EQ(f.gallery.page(), 1);
  EXPECT_EQ(f.read, std::vector<std::string>{"cg_sum2.csv"});
  EXPECT_EQ(f.sounds.back(), "ok.ogg");
  EXPECT_EQ(f.trace.back(), "page 2");
  f.ClickRecord(1);  // to scenes
  EXPECT_EQ(f.gallery.subMode(), CModeGallery::kScenes);
  EXPECT_EQ(f.gallery.page(), 0);
  EXPECT_EQ(f.read.back(), "scene_sum1.csv");
}

// Songs: shown and playable only when their variable is not 0 (or they have none); of all
// seventeen only the first ten take clicks. A song plays once on channel 0 and its play time
// counts from its start; leaving the music sub-mode starts the title music again.
TEST(Gallery, SongsPlayWhenAvailableAndOnlyTheFirstTenRespond) {
  GalleryFixture f;
  std::string songs = "曲名,ファイル,解放変数\r\n";
  for (int i = 0; i < 17; ++i) songs += "曲,s" + std::to_string(i) + ".ogg,G_" + std::to_string(i) + "\r\n";
  f.data[SJ("サウンドリスト.csv")] = SJ(songs);
  for (int i = 0; i < 17; ++i) f.variables["G_" + std::to_string(i)] = i == 3 ? 0 : 1;
  f.Open(CModeGallery::kMusic);
  EXPECT_TRUE(f.gallery.SongAvailable(0));
  EXPECT_FALSE(f.gallery.SongAvailable(3));
  f.music.clear();
  f.ClickRecord(24 + 3);  // not available
  EXPECT_TRUE(f.music.empty());
  EXPECT_EQ(f.gallery.hover(), 0);  // not shown: not there to point at
  f.ClickRecord(24 + 5);
  EXPECT_EQ(f.music, std::vector<std::string>{"play s5.ogg once"});
  EXPECT_EQ(f.gallery.song(), 5);
  f.now += 75'000;
  EXPECT_EQ(f.gallery.PlayTimeMs(), 75'000);
  f.playing = false;
  EXPECT_EQ(f.gallery.PlayTimeMs(), 0);
  for (int song = 10; song < 17; ++song) {
    f.music.clear();
    f.ClickRecord(24 + song);
    EXPECT_TRUE(f.music.empty()) << "song " << song;
    EXPECT_EQ(f.gallery.song(), 5);
  }
  f.ClickRecord(24 + 9);
  EXPECT_EQ(f.gallery.song(), 9);
  // A list of three songs: the places after it hold none.
  GalleryFixture g;
  g.data[SJ("サウンドリスト.csv")] =
      SJ("曲名,ファイル,解放変数\r\nタイトル,title.ogg,\r\n昼,a.ogg,G_昼\r\n夜,b.ogg,G_夜\r\n");
  g.variables = {{SJ("G_昼"), 1}};
  g.Open(CModeGallery::kMusic);
  const bool expected[] = {true, true, false, false, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.gallery.SongAvailable(i), expected[i]) << "song " << i;
  g.music.clear();
  g.ClickRecord(21);  // to pictures: the title music again
  EXPECT_EQ(g.music, std::vector<std::string>{"play title.ogg loop"});
  EXPECT_EQ(g.gallery.subMode(), CModeGallery::kPictures);
  g.ClickRecord(2);  // to music: channel 0 stops, song 1 current
  EXPECT_EQ(g.music.back(), "stop");
  EXPECT_EQ(g.gallery.song(), 0);
}

// Back (and a right click outside the viewer) closes: the voice channels stop and the title's
// extras menu opens; CloseNow ends it without either.
TEST(Gallery, ClosingOpensTheTitlesExtrasMenu) {
  GalleryFixture f;
  f.Open(CModeGallery::kPictures);
  f.ClickRecord(3);
  f.Frames(1);
  EXPECT_FALSE(f.gallery.IsRunning());
  EXPECT_EQ(f.titles, std::vector<int>{2});
  EXPECT_EQ(f.voicesStopped, 1);
  EXPECT_EQ(f.sounds.back(), "ok.ogg");

  int ended = 0;
  ASSERT_EQ(f.gallery.Open(
                nullptr, [&] { ++ended; }, CModeGallery::kMusic, 1),
            1);
  EXPECT_EQ(f.gallery.Open(nullptr, {}, CModeGallery::kPictures, 1), 0);  // already running
  f.Frames(2);
  f.RightClick();
  f.Frames(1);
  EXPECT_FALSE(f.gallery.IsRunning());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(f.titles, (std::vector<int>{2, 2}));

  ASSERT_EQ(f.gallery.Open(
                nullptr, [&] { ++ended; }, CModeGallery::kPictures, 1),
            1);
  f.Frames(2);
  f.gallery.CloseNow();
  f.Frames(1);
  EXPECT_FALSE(f.gallery.IsRunning());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(f.titles.size(), 2u);
}

// Each change of screen fades from the screen as it was: 500 ms into the gallery, into and out
// of the viewer and between sub-modes, 200 ms between pages. Clicks during a fade are dropped;
// CloseNow during one cancels it.
TEST(Gallery, FadesTakeTheirLengthsAndClicksDuringThemAreDropped) {
  GalleryFixture f;
  f.fadesOn = true;
  f.data[SJ("cg_sum1.csv")] = Page({"橋,１つでも表示済み,,1,a.bmp"});
  f.seen = {"a.bmp"};
  ASSERT_EQ(f.gallery.Open(nullptr, {}, CModeGallery::kPictures, 1), 1);
  f.Frames(1);
  ASSERT_EQ(f.fades.size(), 1u);
  f.ClickEntry(0);  // during the fade in
  EXPECT_FALSE(f.gallery.viewing());
  f.fades.back().second();
  struct Step {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"into the viewer", [&f] { f.ClickEntry(0); }}, {"back to the grid", [&f] { f.ClickAt(400, 300); }},
      {"another page", [&f] { f.ClickRecord(6); }},   {"the scenes", [&f] { f.ClickRecord(1); }},
      {"the music", [&f] { f.ClickRecord(12); }},
  };
  std::vector<int> lengths{f.fades[0].first};
  for (const Step& step : steps) {
    const size_t before = f.fades.size();
    step.act();
    ASSERT_EQ(f.fades.size(), before + 1) << step.what;
    lengths.push_back(f.fades.back().first);
    f.fades.back().second();
  }
  EXPECT_EQ(lengths, (std::vector<int>{500, 500, 500, 200, 500, 500}));
  EXPECT_EQ(f.gallery.subMode(), CModeGallery::kMusic);
  f.ClickRecord(21);
  ASSERT_EQ(f.fades.size(), 7u);
  f.gallery.CloseNow();
  EXPECT_EQ(f.fadesCancelled, 1);
}

// Hovering a button of the sub-mode's group plays "onmouse.ogg" once; records of another group
// are never hovered.
TEST(Gallery, OnlyTheSubModesGroupIsHovered) {
  GalleryFixture f;
  f.Open(CModeGallery::kPictures);
  f.sounds.clear();
  f.MoveTo(350, 540);  // page 1
  f.Frames(3);
  EXPECT_EQ(f.gallery.hover(), 4);
  EXPECT_EQ(f.sounds, std::vector<std::string>{"onmouse.ogg"});
  f.MoveTo(300 + 64, 530 + 24);  // the inclusive corner
  f.Frames(1);
  EXPECT_EQ(f.gallery.hover(), 4);
  f.MoveTo(70, 100);  // song 1's place in the music sub-mode
  f.Frames(1);
  EXPECT_EQ(f.gallery.hover(), 0);
}

}  // namespace

namespace {

// The keys on the picture grid (entries 0 to 3 unlocked, each of one picture, on the first of
// two pages) and in the music sub-mode, each followed by a frame: the first arrow shows the
// focus on the first unlocked entry; the arrows go over the entries, up to the tabs and down to
// the page buttons; Page Up and Down turn the page; Enter takes the focused entry or button,
// in the viewer shows the next picture; Esc goes back from the viewer, and closes the grid.
TEST(Gallery, TheKeysReachTheEntriesTabsAndPages) {
  const int entry = CModeGallery::kFirstEntryFocus;
  const struct {
    int subMode;
    const char* keys;
    int focus;  // CKeyFocus::kNone also while the viewer shows
    const char* trace;
    int page;
    bool viewing, running;
  } table[] = {
      {CModeGallery::kPictures, "Down", entry, "open pictures page 1", 0, false, true},
      {CModeGallery::kPictures, "Down Right Right", entry + 2, "open pictures page 1", 0, false, true},
      {CModeGallery::kPictures, "Down Up", 2, "open pictures page 1", 0, false, true},
      {CModeGallery::kPictures, "Down Down", 4, "open pictures page 1", 0, false, true},
      {CModeGallery::kPictures, "Down Down Right Enter", 5, "page 2", 1, false, true},
      {CModeGallery::kPictures, "PageDown", CKeyFocus::kNone, "page 2", 1, false, true},
      {CModeGallery::kPictures, "PageDown PageUp PageUp", CKeyFocus::kNone, "page 1", 0, false, true},
      {CModeGallery::kPictures, "Down Right Enter", entry + 1, "view b.bmp", 0, true, true},
      {CModeGallery::kPictures, "Down Enter Enter", entry, "grid", 0, false, true},
      {CModeGallery::kPictures, "Down Enter Esc", entry, "grid", 0, false, true},
      {CModeGallery::kPictures, "Esc", CKeyFocus::kNone, "closed", 0, false, false},
      {CModeGallery::kPictures, "Down Up Enter", 22, "sub-mode music", 0, false, true},  // the tab kept in place
      {CModeGallery::kMusic, "Down", 21, "open music page 1", 0, false, true},
      {CModeGallery::kMusic, "Down Down Down Enter", 25, "song 2 s1.ogg", 0, false, true},
      {CModeGallery::kMusic, "Down Right Right Enter", 23, "closed", 0, false, false},  // back
  };
  for (const auto& row : table) {
    GalleryFixture f;
    f.data[SJ("cg_sum1.csv")] =
        Page({"一,G_one,,1,a.bmp", "二,G_one,,1,b.bmp", "三,G_one,,1,c.bmp", "四,G_one,,1,d.bmp"});
    f.data[SJ("cg_sum2.csv")] = Page({"五,G_one,,1,e.bmp"});
    f.variables = {{"G_one", 1}};
    f.data[SJ("サウンドリスト.csv")] = SJ("曲名,ファイル,解放変数\r\n一,s0.ogg,\r\n二,s1.ogg,\r\n");
    f.Open(row.subMode);
    PressKeys(f.gallery, row.keys, [&f] { f.Frames(1); });
    f.Frames(1);  // a closing gallery closes at the next update
    EXPECT_EQ(f.trace.back(), row.trace) << row.keys;
    EXPECT_EQ(f.gallery.viewing(), row.viewing) << row.keys;
    EXPECT_EQ(f.gallery.IsRunning(), row.running) << row.keys;
    if (row.running) {
      EXPECT_EQ(f.gallery.focus(), row.focus) << row.keys;
      EXPECT_EQ(f.gallery.page(), row.page) << row.keys;
    }
  }
}

// The focused entry is the lit one; a pointer move gives it back to the pointer.
TEST(Gallery, ThePointerTakesTheChoiceBack) {
  GalleryFixture f;
  f.data[SJ("cg_sum1.csv")] = Page({"一,G_one,,1,a.bmp", "二,G_one,,1,b.bmp"});
  f.variables = {{"G_one", 1}};
  f.Open(CModeGallery::kPictures);
  PressKeys(f.gallery, "Down Right", [&f] { f.Frames(1); });
  EXPECT_EQ(f.gallery.focus(), CModeGallery::kFirstEntryFocus + 1);
  f.MoveTo(10, 590);
  f.Frames(1);
  EXPECT_EQ(f.gallery.focus(), CKeyFocus::kNone);
  PressKeys(f.gallery, "Enter", [&f] { f.Frames(1); });  // a click on nothing
  EXPECT_FALSE(f.gallery.viewing());
}

}  // namespace
