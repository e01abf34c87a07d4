// The linter, run as a program on tiny games packed by kagero_arc at test time: a clean game
// passes, and each kind of gap (a picture named by a script line, a table row or a definition
// file, a missing label, a short row, a damaged archive) is reported where it was named.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/image_files.h"
#include "tools/lint/fixed_names.h"

namespace fs = std::filesystem;

namespace {

// The tools' stderr is not what these tests read.
ToolRun Quiet(const std::string& cmd) { return RunShell(cmd + " 2>/dev/null"); }

// The path is quoted because the command line goes through a shell: a build folder with blanks in
// its name stays one word.
std::string Bin(const char* tool) { return ShellQuote(std::string(KAGERO_BIN_DIR) + "/" + tool); }

// A 24-bit picture of the given size, as the game reads them.
std::string Picture(int width = 16, int height = 16) {
  imagefiles::BmpLayout layout;
  layout.width = width;
  layout.height = height;
  // Alpha is full, and the low byte grows along the diagonal: the pixel at (3, 4) is 0xFF000007.
  layout.pixel = [](int x, int y) { return 0xFF000000u | uint32_t((x + y) & 0xFF); };
  return imagefiles::MakeBmp(layout);
}

// A game that passes: every name the program asks for, minimal tables, one short script.
// Sources are UTF-8 with LF, as authors write them; kagero_arc turns them into Shift-JIS.
class MiniGame {
 public:
  // Placeholders for the names the program asks for go in first, and the assignments after them
  // replace some with real text. A new entry that must win over a placeholder has to come after
  // that loop. Tests then change the map before they call Lint() or Pack().
  MiniGame() {
    // Indexed by the numeric value of LintPlace, so the order here must follow the enum.
    const char* folders[] = {"script", "gra", "snd", "data", "system"};
    std::map<std::string, std::pair<int, int>> sizes;  // pictures: at least 16 x 16, or what the program cuts
    // Sizes are gathered before any picture is made, as a name's own minimum and the regions cut
    // from it both count.
    for (const LintFixedName& n : FixedResourceNames())
      if (n.place == LintPlace::kImage) sizes[n.name] = {std::max(16, n.width), std::max(16, n.height)};
    for (const LintFixedRegion& r : FixedRegions()) {
      auto& s = sizes[r.picture];
      // A picture must reach the right and bottom edge of each region: one at x 16 with width 16
      // asks for a width of 32. Taking the maximum keeps what earlier regions already needed.
      s = {std::max(s.first, r.x + r.w), std::max(s.second, r.y + r.h)};
    }
    for (const LintFixedName& n : FixedResourceNames()) {
      // Movies are not packed into an archive, and folders has no name for them. A test that needs
      // one puts it in the movies map.
      if (n.place == LintPlace::kMovie) continue;
      // The name table is in Shift-JIS while the keys of files are UTF-8 paths, hence the
      // conversion.
      std::string& file = files[std::string(folders[static_cast<int>(n.place)]) + "/" + sjis::ToUtf8(n.name)];
      // Pictures get real image data because the linter decodes them and compares their sizes. One
      // byte stands in for the rest.
      file = n.place == LintPlace::kImage ? Picture(sizes[n.name].first, sizes[n.name].second) : "x";
    }
    // A heading and no rows: the table is there, but it names nothing that could be missing.
    for (const char* table : {"省略.csv", "name.csv", "iconlist.csv", "サウンドリスト.csv"})
      files[std::string("data/") + table] = "見出し\n";
    for (int i = 1; i <= 7; ++i) {
      files["data/cg_sum" + std::to_string(i) + ".csv"] = "ページ," + std::to_string(i) + "\n";
      files["data/scene_sum" + std::to_string(i) + ".csv"] = "ページ," + std::to_string(i) + "\n";
    }
    files["data/イベントＣＧリスト.csv"] = "一\n二\n三\n";
    files["data/highlight.csv"] = "bg.bmp,bg.bmp\n";
    // Both g_ variables are used by scripts and tables in the tests below. The scene_sum2.csv case
    // names g_extra, for example, so that its only gap is the script.
    files["data/variable.csv"] =
        "型,名前,初期値,最小,最大\nINT,g_extra,0,0,1\nINT,g_scene_mode,0,0,1\nSTR,DATE,四月,,\n";
    // The row has the 14 fields its reader needs, and its 10 x 10 images at (0, 0) fit even the
    // smallest picture made above, 16 x 16.
    for (const char* lib : {"system3-1.lib", "system4.lib", "system5-1.lib", "system5-2.lib", "system6-4.lib"})
      files[std::string("system/") + lib] = "ボタン定義,1\n1,ボタン,0,0,10,10,0,0,0,0,0,0,0,0\n";
    files["system/system1.lib"] = SystemButtons("sys.bmp");
    files["system/system2.lib"] = "入力,動作\n左クリック,決定\n";
    files["gra/bg.bmp"] = Picture();
    files["gra/sys.bmp"] = Picture();
    files["script/main.txt"] = "[開始]\n<ImageLoad 0,bg.bmp,0,0>\n文<KW>\n<Jump 開始>\n";
  }

  static std::string SystemButtons(const std::string& picture) {
    std::string s = "システムボタン定義\n番号,画像\n0," + picture + "\n□画像定義終了\n";
    for (int i = 0; i < 9; ++i) s += "//\n";
    s += "0,○,オート,×,絶対,表示\n";
    for (int i = 0; i < 5; ++i) s += "状態,0,0,0,0,0,10,10\n";
    return s + "□定義終了\n";
  }

  // Packs the sources into DIR/game the way make_sample.sh does.
  fs::path Pack() {
    const fs::path src = dir.path() / "src", game = dir.path() / "game";
    // Both trees are rebuilt from nothing, so a file erased from the map does not linger, and an
    // archive that a test has damaged is replaced by a good one.
    fs::remove_all(src);
    fs::remove_all(game);
    for (const auto& [name, bytes] : files) WriteFile(src / name, bytes);
    // This also creates the game folder itself, which the archive copies below need, and leaves an
    // empty movie folder when the test has no movies.
    fs::create_directories(game / "movie");
    for (const auto& [name, bytes] : movies) WriteFile(game / "movie" / name, bytes);
    struct {
      const char* arc;
      const char* folder;
      const char* options;
    } packs[] = {{"msg.arc", "script", "--text-crlf"},
                 {"gra.arc", "gra", "--lzss"},
                 {"snd.arc", "snd", ""},
                 {"dat.arc", "data", "--text-crlf"},
                 {"system.arc", "system", "--system --text-crlf"}};
    // Packs one archive per source folder, with the options that archive needs, or takes it from
    // the cache.
    for (const auto& p : packs) {
      // A folder whose files were all removed from the map still has to exist for the packer.
      fs::create_directories(src / p.folder);
      // Most cases change one folder: the others come from archives packed before.
      std::string key = p.arc;
      // The key holds the archive name plus the name and bytes of each file in the folder, so any
      // change to a source leads to a new archive. The map is sorted, so equal contents give equal
      // keys. Options are not in the key, but they are fixed for each archive name.
      for (const auto& [name, bytes] : files)
        if (name.rfind(std::string(p.folder) + "/", 0) == 0) key += "\n" + name + "\n" + bytes;
      const fs::path cached = PackCache().path() / (std::to_string(std::hash<std::string>()(key)) + p.arc);
      if (!fs::exists(cached)) {
        ToolRun r = Quiet(Bin("kagero_arc") + " create " + ShellQuote(cached.string()) + " " + p.options + " " +
                          ShellQuote((src / p.folder).string() + "/"));
        EXPECT_EQ(r.status, 0) << p.arc;
      }
      // A copy, so that tests can damage the game's archive without touching the cached one.
      // copy_file refuses an existing target, which is why the old game folder had to go first.
      fs::copy_file(cached, game / p.arc);
    }
    return game;
  }

  // Created on first use and shared by all the MiniGame objects of this process, so an unchanged
  // folder is packed once per run.
  static TempDir& PackCache() {
    static TempDir cache;
    return cache;
  }

  // Repacks first, so the linter sees the current maps and any damage done to the packed game is
  // lost.
  ToolRun Lint() { return Quiet(Bin("kagero_lint") + " --game " + ShellQuote(Pack().string())); }
  // Lints the game folder as it lies on disk, for tests that alter archives after Pack().
  ToolRun LintPacked() { return Quiet(Bin("kagero_lint") + " --game " + ShellQuote((dir.path() / "game").string())); }

  TempDir dir;
  std::map<std::string, std::string> files;   // path under src/ (UTF-8) -> UTF-8 text
  std::map<std::string, std::string> movies;  // movie/ of the install folder
};

// Each added script line comes with what it refers to: sub.txt holds the label 頭, the snow has its
// three flakes, and ハート leads through iconlist.csv to heart.bmp. The output must be empty as well
// as the status 0, so a stray message fails the test too.
TEST(KageroLint, AGameWithEverythingPasses) {
  MiniGame g;
  g.files["script/main.txt"] +=
      "<SltAdd 0,sub.txt,頭,「行く」>\n<SltRun>\n<ImageMovieLoad op.mpg>\n<EasySnow ON>\n<WinEmo ハート>\n"
      "<If 開始,(g_extra>=1),|,(g_scene_mode=0)>\n<TarotAdd 0,tarot_l01.bmp,1,開始>\n";
  g.files["script/sub.txt"] = "[頭]\n<Return>\n";
  g.movies["op.mpg"] = "movie";
  for (const char* flake : {"雪.bmp", "雪2.bmp", "雪3.bmp"}) g.files[std::string("gra/") + flake] = Picture();
  // Card 1 of TarotAdd leads to picture names with a two-digit number, as card 4 leads to
  // tarot_r04.bmp in the next test.
  for (const char* p : {"tarot_l01.bmp", "tarot_r01.bmp", "tarot_s01.bmp", "heart.bmp"})
    g.files[std::string("gra/") + p] = Picture();
  g.files["data/iconlist.csv"] = "番号,名前,画像\n1,ハート,heart.bmp\n";
  ToolRun r = g.Lint();
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
}

// Each case makes one change to a game that passes. Some sit just past a limit: the long choice is
// 40 letters plus 12 two-byte characters, 64 bytes where 63 are shown, and the hover image starts
// at x 10 with width 10, so it ends at 20 in a picture 16 wide.
TEST(KageroLint, ReportsEachGapWhereItWasNamed) {
  struct Case {
    const char* file;  // source replaced ("" to delete the file named by text)
    std::string text;
    // Compared as a whole line, so a change to the wording of a linter message must be made here
    // too.
    const char* expected;  // a line of the output
  } cases[] = {
      {"script/main.txt", "[開始]\n文<KW>\n<ImageLoad 1,無い絵.bmp,左,->\n",
       "main.txt:3: picture 無い絵.bmp is not in gra.arc (ImageLoad)"},
      {"script/main.txt", "<SoundPlay 0,bgm.ogg,ON>\n", "main.txt:1: sound bgm.ogg is not in snd.arc (SoundPlay)"},
      {"script/main.txt", "<ImageMovieLoad ed.mpg>\n", "main.txt:1: movie ed.mpg is not in movie/ (ImageMovieLoad)"},
      {"script/main.txt", "/* 説明\n二行目 */\n<Update MaskCross,1000,mask.bmp>\n",
       "main.txt:3: picture mask.bmp is not in gra.arc (Update MaskCross)"},
      {"script/main.txt", "[開始]\n<Jump どこか>\n",
       "main.txt:2: jump to a label that does not exist: main.txt:どこか"},
      {"script/main.txt", "<JumpR sub.txt,頭>\n", "main.txt:1: jump to a file that does not exist: sub.txt"},
      {"script/main.txt", "[開始]\n<SltAdd 0,行く,「行く」>\n", "main.txt:2: SltAdd: label [行く] is not in main.txt"},
      {"script/main.txt", "<ImageLod 0,bg.bmp,0,0>\n", "main.txt:1: unknown command: ImageLod"},
      {"script/main.txt", "<Image 1,ひより,中,->\n", "main.txt:1: Image: short name ひより is not in 省略.csv"},
      {"script/main.txt", "<Inc 回数>\n", "main.txt:1: not a variable of variable.csv: 回数"},
      {"script/main.txt", "[開始]\n<If 開始,(好感度>=2)>\n",
       "main.txt:2: If: 好感度 is not in variable.csv and reads as 0"},
      {"script/main.txt", "[開始]\n<TarotAdd 0,bg.bmp,4,開始>\n",
       "main.txt:2: picture tarot_r04.bmp is not in gra.arc (TarotAdd card 4)"},
      {"script/main.txt", "[開始]\n<EasyLeaf ON>\n",
       "main.txt:2: picture chaha00.bmp is not in gra.arc (EasyLeaf standard leaves)"},
      {"script/main.txt", "<WinOn>\n<KW", "main.txt:2: unterminated command, label or comment"},
      {"script/main.txt", "[開始]\n<SltAdd 0,開始," + std::string(40, 'a') + "「とても長い選択肢の文」>\n",
       "main.txt:2: SltAdd: the choice text is 64 bytes; at most 63 are shown"},
      {"data/省略.csv", "短縮名,説明,画像,部品画像,部品X,部品Y\nひより,通常,ch_nai.bmp,,0,0\n",
       "省略.csv:2: picture ch_nai.bmp is not in gra.arc (picture of short name ひより)"},
      {"data/name.csv", "名前\nひより,0,0\n",
       "name.csv:2: the row has 3 fields, its reader needs 8 (speaker, three backlog numbers, x, y, width, height in "
       "name_chip.bmp)"},
      {"data/cg_sum1.csv", "ページ,1\n夕暮れ,１つでも表示済み,,2,bg.bmp\n",
       "cg_sum1.csv:2: the row has 5 fields, its reader needs 6 (the picture count says 2 names follow)"},
      {"data/scene_sum2.csv", "ページ,2\n橋,g_extra,,1,kaisou.txt\n",
       "scene_sum2.csv:2: script kaisou.txt is not in msg.arc (scene replayed by entry 橋)"},
      {"data/サウンドリスト.csv", "曲名\n昼,bgm_hiru.ogg,G_曲\n",
       "サウンドリスト.csv:2: sound bgm_hiru.ogg is not in snd.arc (song 昼)"},
      {"data/サウンドリスト.csv", "曲名\n昼,ok.ogg,G_曲\n",
       "サウンドリスト.csv:2: variable G_曲 is not in variable.csv (unlocks song 昼)"},
      {"system/system1.lib", MiniGame::SystemButtons("sys_nai.bmp"),
       "system1.lib:3: picture sys_nai.bmp is not in gra.arc (system button image 0)"},
      // The game's reader places the lines: its third state line (the file's 17th) names image 3.
      {"system/system1.lib",
       [] {
         std::string s = MiniGame::SystemButtons("sys.bmp");
         const std::string state = "状態,0,0,0,0,0,10,10\n";
         const size_t third = s.find(state + state + state + "□");
         return s.replace(third, state.size(), "状態,3,0,0,0,0,10,10\n");
       }(),
       "system1.lib:17: image 3 is not one of the pictures listed above"},
      {"system/system1.lib",
       [] {
         std::string s = MiniGame::SystemButtons("sys.bmp");
         // Cuts the text before the closing line, leaving the buttons themselves intact.
         return s.substr(0, s.find("□定義終了"));
       }(),
       "system1.lib: no line starts with □定義終了: the game shows no system buttons"},
      {"system/system4.lib", "ボタン定義,8\n1,はじめから,300,330,200,40\n",
       "system4.lib:2: the row has 6 fields, its reader needs 14 (number, name, x, y, width, height, then four source "
       "positions)"},
      {"system/system2.lib", "入力,動作\n左クリック,けってい\n",
       "system2.lib:2: input slot 0: no action is called けってい"},
      {"gra/bg.bmp", "not a picture", "gra.arc: picture bg.bmp cannot be decoded (not a BMP the game reads)"},
      {"gra/message_idle.bmp", Picture(20, 17),
       "engine: picture message_idle.bmp is 20 x 17, the program needs at least 32 x 17 (click-wait icon: two 16 x 17 "
       "frames side by side)"},
      {"system/system4.lib", "ボタン定義,8\n1,はじめから,0,0,10,10,0,0,10,0,0,0,-1,0\n",
       "system4.lib:2: record 1 hover image: 10 x 10 at (10, 0) lies outside top_parts.bmp (16 x 16)"},
      {"", "gra/title01.bmp", "engine: picture title01.bmp is not in gra.arc (title screen: title picture)"},
      {"", "data/highlight.csv",
       "engine: table highlight.csv is not in dat.arc (pictures kept out of save thumbnails, read when a game starts)"},
  };
  // A fresh game for each case keeps one case's gap out of the next.
  for (const Case& c : cases) {
    MiniGame g;
    // An empty name, not a null pointer, marks the cases that delete a file; text then holds the
    // path to erase.
    if (*c.file)
      g.files[c.file] = c.text;
    else
      g.files.erase(c.text);
    ToolRun r = g.Lint();
    EXPECT_EQ(r.status, 1) << c.expected;
    // The line breaks put around both strings make this a match of a full line, the first one
    // included. Other lines may stand beside it, since replacing a whole script or table can open
    // further gaps.
    EXPECT_NE(("\n" + r.out).find(std::string("\n") + c.expected + "\n"), std::string::npos)
        << "expected: " << c.expected << "\ngot:\n"
        << r.out;
  }
}

// Runs each script twice, once packed in a game and once as UTF-8 sources, and expects the same
// line from both.
TEST(KageroLint, ScriptSourcesGetTheSameScriptChecksAsTheGame) {
  // "ア" is 0x83 0x41 and "ヂ" 0x83 0x61: the engine keeps the two names apart, so must the linter.
  struct Case {
    std::string script;
    const char* expected;
  } cases[] = {
      {"[開始]\n文<KW>\n[開始]\n", "main.txt:3: label [開始] also stands at line 1; jumps go there"},
      {"<Update Fade,1000>\n", "main.txt:1: Update: no transition is called Fade; the screen changes at once"},
      {"[開始]\n<SltAdd 0,行く,「行く」>\n", "main.txt:2: SltAdd: label [行く] is not in main.txt"},
      {"[ア]\n<SltAdd 0,ヂ,「行く」>\n", "main.txt:2: SltAdd: label [ヂ] is not in main.txt"},
      {"<Jump ヂ.txt,頭>\n", "main.txt:1: jump to a file that does not exist: ヂ.txt"},
      {"<Inc 回数>\n", "main.txt:1: not a variable of variable.csv: 回数"},
  };
  for (const Case& c : cases) {
    MiniGame g;
    g.files["script/main.txt"] = c.script;
    // Lowering the case byte by byte would turn 0x41 into 0x61 and make ヂ.txt find this file; the
    // jump case below would then report nothing.
    g.files["script/ア.txt"] = "[頭]\n";
    // This run must come first: it packs the game and so writes the src folder that the second run
    // reads.
    const ToolRun game = g.Lint();
    const fs::path src = g.dir.path() / "src";
    // Only the script folder is given here, so the variable table has to be named separately for
    // the check of 回数.
    const ToolRun sources =
        Quiet(Bin("kagero_lint") + " --utf8 --variables " + ShellQuote((src / "data/variable.csv").string()) + " " +
              ShellQuote((src / "script").string()));
    for (const ToolRun* r : {&game, &sources}) {
      EXPECT_EQ(r->status, 1) << c.expected;
      EXPECT_NE(("\n" + r->out).find(std::string("\n") + c.expected + "\n"), std::string::npos)
          << (r == &game ? "--game" : "--utf8") << " expected: " << c.expected << "\ngot:\n"
          << r->out;
    }
  }
}

// Each step starts from a fresh Pack(), so the damage of one does not reach the next, and then
// calls LintPacked(), because Lint() would repack and undo the damage.
TEST(KageroLint, DamagedOrMissingArchivesAreReportedNotFatal) {
  MiniGame g;
  const fs::path game = g.Pack();
  // Garbage in place of an archive.
  WriteFile(game / "gra.arc", "not an archive");
  ToolRun r = g.LintPacked();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("gra.arc: cannot be read: "), std::string::npos) << r.out;

  // An archive cut short: the directory still reads, the last entry's data does not.
  g.Pack();
  // Entry data follows the directory, so cutting three bytes off the end leaves the directory
  // whole.
  fs::resize_file(game / "dat.arc", fs::file_size(game / "dat.arc") - 3);
  r = g.LintPacked();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("dat.arc: entry "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" is damaged: "), std::string::npos) << r.out;

  // An archive made with another key.
  g.Pack();
  // ASSERT rather than EXPECT: without this archive, the checks that follow would run on one
  // packed with the usual key.
  ASSERT_EQ(Quiet(Bin("kagero_arc") + " create " + ShellQuote((game / "msg.arc").string()) +
                  " --key Abcd --text-crlf " + ShellQuote((g.dir.path() / "src/script").string() + "/"))
                .status,
            0);
  r = g.LintPacked();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("msg.arc: its entry names do not read as text: the archive was made with another key (--key)"),
            std::string::npos)
      << r.out;
  // With the other key given, the roles swap: msg.arc now reads and gra.arc, packed with the usual
  // key, does not.
  r = Quiet(Bin("kagero_lint") + " --key Abcd --game " + ShellQuote(game.string()));
  EXPECT_NE(r.out.find("gra.arc: its entry names do not read as text"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("msg.arc:"), std::string::npos) << r.out;

  // No archive at all.
  g.Pack();
  fs::remove(game / "system.arc");
  r = g.LintPacked();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("system.arc: the archive is missing"), std::string::npos) << r.out;
}

// Status 2 is kept for a call that cannot be carried out, apart from 0 for a clean game and 1 for
// gaps found. The cases are no arguments, --game without a folder, a folder that does not exist
// and an unknown option.
TEST(KageroLint, UsageErrorsExitWithTwo) {
  TempDir dir;
  for (const std::string& args :
       {std::string(""), std::string("--game"), std::string("--game ") + ShellQuote((dir.path() / "none").string()),
        std::string("--bogus")})
    EXPECT_EQ(Quiet(Bin("kagero_lint") + " " + args).status, 2) << args;
}

}  // namespace
