// The debug viewers in headless runs of the game program: their lists at known points of a
// small script (--dump-viewers), the viewer keys, the panels' controls and what they change,
// and the refused --dump-viewers and --debug-settings values.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "engine/archive/archive_keys.h"
#include "engine/archive/definition_file.h"
#include "platform/sjis.h"
#include "support/png_read.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace {

// main.txt sets a variable, calls into sub.txt and waits there; the key assignment puts the
// four viewers on Shift, Backspace, Insert and End, as the sample game does.
struct ViewerGame {
  static inline const std::string kMain =
      SJ("[開始]\r\n<Mov 好感度,7>\r\n<Mov 主人公,湊>\r\n<JumpR sub.txt,入口>\r\n[戻り]\r\n終わり<KW>\r\n");
  TempDir dir;
  TempDir runtime;
  TempDir config;
  // A test may bring its own main.txt (Shift-JIS), pictures and sounds.
  explicit ViewerGame(const std::string& mainText = kMain, const std::vector<CArcWriteEntry>& pictures = {},
                      const std::vector<CArcWriteEntry>& sounds = {}) {
    CArchiveKeySettings keys;
    auto arc = [&](const char* name, const std::vector<CArcWriteEntry>& entries, const std::string& key) {
      WriteFile(dir.path() / name, BuildArchive(entries, true, key));
    };
    arc("msg.arc",
        {{"main.txt", mainText}, {"sub.txt", SJ("// 寄り道\r\n[入口]\r\n一行目<KW>\r\n二行目<KW>\r\n<Return>\r\n")}},
        keys.dataKey);
    arc("dat.arc",
        {{"variable.csv",
          SJ("型,名前,初期値,最小,最大\r\nINT,好感度,0,0,100\r\nINT,回数,3,0,9\r\nSTR,主人公,誰か\r\n")}},
        keys.dataKey);
    std::string assignment =
        SJ("入力,動作\r\nホイール上,\r\n未使用,\r\n左クリック,決定\r\n右クリック,\r\n"
           "Enter,決定2\r\nSpace,決定2\r\nCtrl,\r\nShift,サーフェイスビュア\r\n"
           "Backspace,サウンドビュア\r\nDelete,\r\nInsert,スクリプトビュア\r\nHome,\r\nEnd,タスクビュア\r\n");
    deffile::Scramble(reinterpret_cast<uint8_t*>(assignment.data()), assignment.size(), keys.libKeyText);
    arc("system.arc", {{"system2.lib", assignment}}, keys.systemKey);
    arc("gra.arc", pictures, keys.dataKey);
    arc("snd.arc", sounds, keys.dataKey);
  }
  std::string file(const std::string& name) const { return (dir.path() / name).string(); }
  std::string err() const { return ReadAll(dir.path() / "stderr.txt"); }
  std::string text(const std::string& name) const { return ReadAll(dir.path() / name); }
  // Runs the script start mode at main.txt with the input lines and further arguments.
  int Run(const std::string& input, const std::string& args) const {
    WriteFile(dir.path() / "input.txt", input);
    const std::string command =
        "KAGERO_CONFIG_HOME=" + ShellQuote(config.str()) + " XDG_RUNTIME_DIR=" + ShellQuote(runtime.str()) +
        " " KAGERO_BIN_DIR "/kagero_ex_app --headless --install-dir " + ShellQuote(dir.str()) +
        " --script main.txt --input " + ShellQuote(file("input.txt")) + " --trace " + ShellQuote(file("trace.txt")) +
        " " + args + " >/dev/null 2>" + ShellQuote(file("stderr.txt"));
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The same, with every frame of the input and of the --dump-viewers and --shot arguments
  // counted from the end of the game's 1000 ms opening cross-fade (the game main is out of the
  // task list while it runs).
  int RunAfterFade(const std::string& input, const std::string& args) const {
    static const std::regex frameAtLineStart(R"((^|\n)(\d+))");
    static const std::regex frameArgument(R"((--dump-viewers |--shot )(\d+):)");
    auto shift = [](const std::string& text, const std::regex& pattern) {
      std::string out;
      auto last = text.cbegin();
      for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        out.append(last, text.cbegin() + it->position(2));
        out += std::to_string(std::stoi((*it)[2].str()) + kFadeFrames);
        last = text.cbegin() + it->position(2) + it->length(2);
      }
      return out.append(last, text.cend());
    };
    return Run(shift(input, frameAtLineStart), shift(args, frameArgument));
  }
  static constexpr int kFadeFrames = 40;
};

void ExpectHas(const std::string& text, const std::string& what) {
  EXPECT_NE(text.find(what), std::string::npos) << "missing '" << what << "' in\n" << text;
}

TEST(ViewersRun, DumpsListTasksSurfacesChannelsVariablesAndTheScript) {
  ViewerGame g;
  ASSERT_EQ(g.RunAfterFade("20 terminate\n", "--dump-viewers 10:" + ShellQuote(g.file("dump.txt"))), 0) << g.err();
  const std::string dump = g.text("dump.txt");
  // Every viewer, hidden, with its lists filled.
  for (const char* name : {"== CViewerNumList::【変数ビュア】\n", "== CViewerScript::【スクリプトビュア】\n",
                           "== CViewerSound::【サウンドビュア】\n", "== CViewerSurf::【サーフェイスビュア】\n",
                           "== CViewerTask::【タスクビュア】\n"})
    ExpectHas(dump, name);
  EXPECT_EQ(dump.find("(shown)"), std::string::npos);
  // The running tasks, priority and name.
  ExpectHas(dump, "【タスクリスト】\n80000000 CGameMain::【ゲームメイン】\n90000000 CDrawMessage::");
  ExpectHas(dump, "FFFFFFFE CDraw::Flip\n実行形式：アーカイブ\nARCファイル更新日\n  SCRIPT ");
  // The surfaces registered by name.
  ExpectHas(dump, "Secondery 幅:800 高さ:600 8888\n");
  ExpectHas(dump, " Dst 幅:800 高さ:600");
  ExpectHas(dump, " メッセージ領域 幅:800 高さ:600");
  // The channels: the script's fifteen, then the system's.
  ExpectHas(dump, "*テストサウンド 0\n テストサウンド 1\n");
  ExpectHas(dump, " テストサウンド 14\n テストサウンド sys0\n");
  // The variables with the values the script gave them (and the others' initial values).
  ExpectHas(dump, "*[0000] 好感度 = 7 (0...100)\n [0001] 回数 = 3 (0...9)\n [0002] 主人公 = \"湊\"\n");
  // The script: the file being read, the running line, the JumpR stack.
  ExpectHas(dump, "現在読み込み中のファイル[sub.txt]\n[ファイル名] sub.txt : 1～6 行目 [\n");
  ExpectHas(dump, ">*行番号[00003] 一行目<KW>\n");
  ExpectHas(dump, "▽JumpRスタック\n  main.txt:");
  // The history: the start of main.txt, then the jump to [入口] on line 2 of sub.txt.
  ExpectHas(dump, "▽実行履歴\n  main.txt:1\n  sub.txt:2\n");
}

TEST(ViewersRun, KeysShowAndHideThePanelsAndThePanelsChangeTheGame) {
  ViewerGame g;
  // End shows the task viewer, Insert the script viewer; a click on the script panel's fourth
  // line selects it and gives the panel the keys: Tab opens the variable viewer, Down and Up
  // move the selection, Enter asks and Enter again jumps to the line. A click on
  // the variable panel, Right twice: 好感度 7 -> 9. End again hides the task viewer.
  const std::string input =
      "3 key down End\n3 key up End\n"
      "4 key down Insert\n4 key up Insert\n"
      "8 click left 100 100\n"
      "9 key down Tab\n"
      "10 key down Down\n10 key down Up\n11 key down Return\n12 key down Return\n"
      "14 click left 300 170\n15 key down Right\n16 key down Right\n"
      "18 key down End\n18 key up End\n"
      "19 key down Shift\n19 key up Shift\n20 click left 100 330\n21 key down Return\n"
      "22 key down Insert\n22 key up Insert\n"
      "30 terminate\n";
  ASSERT_EQ(g.RunAfterFade(input, "--shot 6:" + ShellQuote(g.file("shown.png")) +
                                      " --dump-viewers 7:" + ShellQuote(g.file("before.txt")) +
                                      " --dump-viewers 25:" + ShellQuote(g.file("after.txt"))),
            0)
      << g.err();
  const std::string trace = g.text("trace.txt");
  ExpectHas(trace, "viewer show 24 CViewerTask::【タスクビュア】\n");
  ExpectHas(trace, "viewer show 23 CViewerScript::【スクリプトビュア】\n");
  ExpectHas(trace, "viewer show 0 CViewerNumList::【変数ビュア】\n");
  ExpectHas(trace, "viewer jump sub.txt:4\n");
  ExpectHas(trace, "viewer set 好感度 8\n");
  ExpectHas(trace, "viewer set 好感度 9\n");
  ExpectHas(trace, "viewer hide 24 CViewerTask::【タスクビュア】\n");
  // Shift shows the surface viewer; a click on its first row and Enter write the back buffer.
  ExpectHas(trace, "viewer show 21 CViewerSurf::【サーフェイスビュア】\n");
  ExpectHas(trace, "viewer bmp " + g.file("Secondery.bmp") + "\n");
  // Hiding the script viewer closes the variable viewer it opened.
  ExpectHas(trace, "viewer hide 23 CViewerScript::【スクリプトビュア】\n");
  ExpectHas(trace, "viewer hide 0 CViewerNumList::【変数ビュア】\n");
  EXPECT_EQ(std::filesystem::file_size(g.file("Secondery.bmp")), 54u + 800 * 600 * 3);
  // A shown viewer is a task in the list.
  const std::string before = g.text("before.txt");
  ExpectHas(before, "== CViewerTask::【タスクビュア】 (shown)\n");
  ExpectHas(
      before,
      "F0000000 CViewerScript::【スクリプトビュア】\nF0000003 CViewerTask::【タスクビュア】\nFFFFFFFE CDraw::Flip\n");
  // The jump ran the script on from line 4 (the first wait was passed over), and the variable
  // was changed as the script's own <Mov> changes it.
  const std::string after = g.text("after.txt");
  ExpectHas(after, ">*行番号[00004] 二行目<KW>\n");
  ExpectHas(after, "[0000] 好感度 = 9 (0...100)\n");
  EXPECT_EQ(after.find("CViewerTask::【タスクビュア】 (shown)"), std::string::npos);

  // The task panel is drawn over the frame (its dark blue ground at the right top).
  PngPicture shot;
  ASSERT_TRUE(ReadPngForTest(g.file("shown.png"), shot));
  const uint8_t* px = shot.at(790, 290);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[2], 40);
}

TEST(ViewersRun, ClicksAndKeysAPanelTakesDoNotReachTheGame) {
  ViewerGame g;
  // The script waits at "一行目". Clicks on the script panel (a right click too, and a press
  // there released elsewhere), the wheel over it (the game's wheel down advances) and Enter (the
  // decide key) on it, press and release, are the panel's: the wait goes on. A click beside the
  // panels ends it.
  const std::string input =
      "3 key down Insert\n4 key up Insert\n6 click left 100 12\n8 click left 120 12\n10 key down Return\n"
      "11 key up Return\n12 click right 100 12\n13 press left 100 12\n14 release left 400 300\n"
      "14 mouse 300 150\n14 wheel down\n"
      "15 key down Escape\n28 click left 400 300\n40 terminate\n";
  ASSERT_EQ(g.RunAfterFade(input, "--dump-viewers 26:" + ShellQuote(g.file("waiting.txt")) +
                                      " --dump-viewers 36:" + ShellQuote(g.file("after.txt"))),
            0)
      << g.err();
  ExpectHas(g.text("waiting.txt"), "> 行番号[00003] 一行目<KW>\n *行番号[00004] 二行目<KW>\n");  // the wheel selected 4
  ExpectHas(g.text("after.txt"), ">*行番号[00004] 二行目<KW>\n");
}

TEST(ViewersRun, RunFromAFileChosenInTheScriptPanel) {
  ViewerGame g;
  // Insert shows the script viewer, a click on its title gives it the keys, Right lists the
  // script files, Down chooses sub.txt and Enter starts a new game there.
  const std::string input =
      "3 key down Insert\n3 key up Insert\n6 click left 100 12\n8 key down Right\n9 key down Down\n"
      "14 key down Return\n70 terminate\n";
  // The new game fades in too: the second dump comes after its fade.
  ASSERT_EQ(g.RunAfterFade(input, "--dump-viewers 12:" + ShellQuote(g.file("choosing.txt")) +
                                      " --dump-viewers 60:" + ShellQuote(g.file("after.txt"))),
            0)
      << g.err();
  ExpectHas(g.text("choosing.txt"), "実行するスクリプトファイルを選んでください\n main.txt\n*sub.txt\n");
  const std::string trace = g.text("trace.txt");
  ExpectHas(trace, "viewer run sub.txt\n");
  const size_t run = trace.find("viewer run sub.txt");
  ASSERT_NE(run, std::string::npos);
  EXPECT_NE(trace.find("script load sub.txt", run), std::string::npos) << trace;
  const std::string after = g.text("after.txt");
  ExpectHas(after, "現在読み込み中のファイル[sub.txt]\n");
  ExpectHas(after, ">*行番号[00003] 一行目<KW>\n");
  ExpectHas(after, "▽JumpRスタック\n▽実行履歴\n");  // a new game: the stack is empty
}

TEST(ViewersRun, SurfacePreviewsShowTheSelectedImageObjectAndItsAlpha) {
  // Object 1 holds a 16 x 8 picture: the left half opaque red, the right half blue and clear.
  const std::string png = imagefiles::MakePng({.width = 16, .height = 8, .colourType = 6, .pixel = [](int x, int) {
                                                 return x < 8 ? 0xFFFF0000u : 0x000000FFu;
                                               }});
  ASSERT_FALSE(png.empty());
  ViewerGame g(SJ("<ImageLoad 1,pic.png,0,0>\r\n一行目<KW>\r\n"), {{"pic.png", png}});
  // Shift shows the surface viewer, a click on its title gives it the keys, O lists the image
  // objects, Down selects object 1, P shows the previews.
  const std::string input =
      "3 key down Shift\n4 key up Shift\n6 click left 100 312\n8 key down O\n10 key down Down\n12 key down P\n"
      "20 key down Down\n30 terminate\n";
  ASSERT_EQ(g.RunAfterFade(input, "--shot 16:" + ShellQuote(g.file("preview.png")) + " --dump-viewers 16:" +
                                      ShellQuote(g.file("dump.txt")) + " --shot 24:" + ShellQuote(g.file("empty.png"))),
            0)
      << g.err();
  const std::string trace = g.text("trace.txt");
  ExpectHas(trace, "viewer list objects\n");
  ExpectHas(trace, "viewer preview [01] オブジェクト\n");
  const std::string dump = g.text("dump.txt");
  ExpectHas(dump, " [00] オブジェクト サーフェイスがありません\n*[01] オブジェクト pic.png 幅:16 高さ:8 8888\n");
  ExpectHas(dump, " [09] オブジェクト サーフェイスがありません\n");
  ExpectHas(dump, "[DEBUG] [01] オブジェクト\n[DEBUG-α] [01] オブジェクト\n");
  ExpectHas(dump, "CViewerSurf::[DEBUG]\n");  // the previews are a task of their own

  // The picture at the top left of its box, 1:1, and the alpha beside it as grey.
  PngPicture shot;
  ASSERT_TRUE(ReadPngForTest(g.file("preview.png"), shot));
  const struct {
    int x, y;
    uint8_t r, g, b;
  } pixels[] = {
      {9, 25, 255, 0, 0},       {16, 32, 255, 0, 0}, {17, 25, 0, 0, 255},  // the picture
      {409, 25, 255, 255, 255}, {417, 32, 0, 0, 0},                        // its alpha
      {30, 25, 0, 0, 40},                                                  // the preview's ground
  };
  for (const auto& p : pixels) {
    const uint8_t* px = shot.at(p.x, p.y);
    EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), (std::array<int, 3>{p.r, p.g, p.b})) << p.x << "," << p.y;
  }
  // Object 2 holds nothing: the previews say so and show no picture.
  ASSERT_TRUE(ReadPngForTest(g.file("empty.png"), shot));
  const uint8_t* px = shot.at(9, 40);
  EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), (std::array<int, 3>{0, 0, 40}));
}

TEST(ViewersRun, StringAndNumberVariablesAreTypedInTheVariableBox) {
  ViewerGame g;
  // Insert, a click on the script panel's title, Tab: the variable viewer. A click on row 2
  // (主人公), Enter opens the box with "湊"; Backspace takes the whole character; "Kai" is
  // typed (Shift held for the capital, which leaves the surface viewer closed) and Enter sets
  // it. Row 1 (回数, 0..9): "50" typed is clamped by the script's own <Mov>.
  const std::string input =
      "3 key down Insert\n4 key up Insert\n6 click left 100 12\n8 key down Tab\n"
      "10 click left 300 205\n12 key down Return\n14 key down Backspace\n"
      "16 key down Shift\n17 key down K\n18 key up K\n19 key up Shift\n20 key down A\n21 key down I\n"
      "25 key down Return\n"
      "27 key down Up\n29 key down Return\n31 key down Backspace\n32 key down 5\n33 key down 0\n35 key down Return\n"
      "45 terminate\n";
  ASSERT_EQ(g.RunAfterFade(input, "--dump-viewers 23:" + ShellQuote(g.file("typing.txt")) +
                                      " --dump-viewers 40:" + ShellQuote(g.file("after.txt"))),
            0)
      << g.err();
  ExpectHas(g.text("typing.txt"),
            "*[0002] 主人公 = \"湊\"\n▽変数の変更　（動作上の問題が発生する可能性もあります）\n変数名 主人公\n値 Kai| "
            "[OK: Enter]\n");
  const std::string trace = g.text("trace.txt");
  ExpectHas(trace, "viewer set 主人公 Kai\n");
  ExpectHas(trace, "viewer set 回数 9\n");
  EXPECT_EQ(trace.find("viewer show 21"), std::string::npos) << trace;
  const std::string after = g.text("after.txt");
  ExpectHas(after, " [0002] 主人公 = \"Kai\"\n");
  ExpectHas(after, "*[0001] 回数 = 9 (0...9)\n");
  EXPECT_EQ(after.find("▽変数の変更"), std::string::npos);
}

TEST(ViewersRun, TestPlayLoopsFromTheLoopPositionTyped) {
  // A 300 ms piece of music on channel 0, loaded but not played.
  const std::vector<uint8_t> ogg = GenerateSound("m.ogg tone ms=300");
  ViewerGame g(SJ("<SoundLoad 0,m.ogg>\r\n一行目<KW>\r\n"), {}, {{"m.ogg", std::string(ogg.begin(), ogg.end())}});
  // Backspace shows the sound viewer; a click on its first row gives it the keys. Enter plays
  // once; four seconds later (the stream's one-second ring played out) it has stopped. L turns
  // looping on, Tab and "120" Enter set the loop position, Enter plays: four seconds later it
  // still plays.
  const std::string input =
      "3 key down Backspace\n4 key up Backspace\n6 click left 500 330\n8 key down Return\n"
      "132 key down L\n133 key down Tab\n134 key down 1\n135 key down 2\n136 key down 0\n"
      "138 key down Return\n139 key down Return\n270 terminate\n";
  ASSERT_EQ(g.RunAfterFade(input, "--dump-viewers 130:" + ShellQuote(g.file("once.txt")) +
                                      " --dump-viewers 137:" + ShellQuote(g.file("typing.txt")) +
                                      " --dump-viewers 260:" + ShellQuote(g.file("looping.txt"))),
            0)
      << g.err();
  const std::string trace = g.text("trace.txt");
  ExpectHas(trace, "viewer play m.ogg\n");
  ExpectHas(trace, "viewer loop on\n");
  ExpectHas(trace, "viewer loop-position 120\n");
  ExpectHas(trace, "viewer play m.ogg loop 120\n");
  ExpectHas(g.text("once.txt"), "*テストサウンド 0 ファイル名:m.ogg stopped\n");
  ExpectHas(g.text("typing.txt"), "ループ設定 ON　ループ位置指定 -\nループ位置指定 120| ms\n");
  const std::string looping = g.text("looping.txt");
  ExpectHas(looping, "*テストサウンド 0 ファイル名:m.ogg ループ playing\n");
  ExpectHas(looping, "ループ設定 ON　ループ位置指定 120 ms\n");
}

TEST(ViewersRun, DataConversionScramblesAChosenFileUnderANewName) {
  ViewerGame g;
  // A definition table written in plain text beside the archives ("0" sorts it first).
  const std::string plain = SJ("見出し\r\n入力,動作\r\nEnter,決定\r\n");
  WriteFile(g.dir.path() / "0keys.txt", plain);
  // Insert, a click on the script panel's title, V lists the install folder's files, Enter
  // takes the first, the name offered ("0keys.lib") is taken with Enter. Again (the result now
  // comes first in the list, so Down): the result exists, so the first Enter asks and the
  // second replaces it. Then a name typed over the source's own is refused.
  const std::string input =
      "3 key down Insert\n4 key up Insert\n6 click left 100 12\n8 key down V\n13 key down Return\n"
      "15 key down Return\n17 key down V\n19 key down Down\n21 key down Return\n23 key down Return\n"
      "27 key down Return\n29 key down V\n31 key down Down\n33 key down Return\n35 key down Backspace\n"
      "36 key down Backspace\n37 key down Backspace\n38 key down T\n39 key down X\n40 key down T\n"
      "42 key down Return\n50 terminate\n";
  ASSERT_EQ(g.RunAfterFade(input, "--dump-viewers 11:" + ShellQuote(g.file("choosing.txt")) +
                                      " --dump-viewers 25:" + ShellQuote(g.file("asking.txt"))),
            0)
      << g.err();
  ExpectHas(g.text("choosing.txt"), "コンバートするデータの選択 (データ.*)\n*0keys.txt\n");
  ExpectHas(g.text("asking.txt"),
            "コンバートするデータの選択 0keys.txt\nコンバート後データ名の入力 0keys.lib|\n"
            "同じ名前のファイルがあります。上書きしますか？ Enter\n");
  const std::string trace = g.text("trace.txt");
  const size_t first = trace.find("viewer convert 0keys.txt 0keys.lib\n");
  ASSERT_NE(first, std::string::npos) << trace;
  EXPECT_NE(trace.find("viewer convert 0keys.txt 0keys.lib\n", first + 1), std::string::npos) << trace;
  ExpectHas(trace, "viewer convert refused 0keys.txt 0keys.txt: the result would replace its source\n");
  // Every byte has the definition files' key byte added; the source is as it was.
  std::string expected = plain;
  deffile::Scramble(reinterpret_cast<uint8_t*>(expected.data()), expected.size(), CArchiveKeySettings().libKeyText);
  EXPECT_EQ(g.text("0keys.lib"), expected);
  EXPECT_EQ(g.text("0keys.txt"), plain);
}

TEST(ViewersRun, BadDumpAndSettingsValuesAreRefused) {
  ViewerGame g;
  const struct {
    std::string args;
    const char* reason;
  } bad[] = {
      {"--dump-viewers", "--dump-viewers needs a value"},
      {"--dump-viewers dump.txt", "expected FRAME:FILE"},
      {"--dump-viewers :dump.txt", "expected FRAME:FILE"},
      {"--dump-viewers x:dump.txt", "expected FRAME:FILE"},
      {"--dump-viewers -3:dump.txt", "expected FRAME:FILE"},
      {"--dump-viewers 0:dump.txt", "frames count from 1"},
      {"--dump-viewers 5:", "no file name"},
      {"--frames 4 --dump-viewers 5:dump.txt", "the run ends at frame 4"},
      {"--debug-settings", "--debug-settings needs a value"},
      {"--debug-settings ''", "needs NAME=VALUE"},
      {"--debug-settings debug-window", "is not NAME=VALUE"},
      {"--debug-settings debug-window=on", "takes 0 or 1, not 'on'"},
      {"--debug-settings colour=1", "unknown setting 'colour'"},
      {"--debug-settings data-reset=1 --debug-settings error-dialog=3", "takes 0 or 1"},
      {"--debug-settings data-path=" + std::string(300, 'p'), "longer than 259 bytes"},
  };
  for (const auto& row : bad) {
    EXPECT_EQ(g.Run("5 terminate\n", row.args), 2) << row.args;
    ExpectHas(g.err(), row.reason);
    EXPECT_FALSE(std::filesystem::exists(g.config.path() / "kagero_ex" / "launch.dat")) << row.args;
  }
}

TEST(ViewersRun, DebugSettingsAreWrittenToTheRecordAndTaken) {
  ViewerGame g;
  const auto record = g.config.path() / "kagero_ex" / "launch.dat";
  ASSERT_EQ(g.Run("5 terminate\n",
                  "--debug-settings debug-window=1,no-dialog=1 --dump-viewers 3:" + ShellQuote(g.file("dump.txt"))),
            0)
      << g.err();
  ASSERT_EQ(std::filesystem::file_size(record), 304u);
  // The record is read at every start: the task viewer is shown without the option.
  ASSERT_EQ(g.Run("5 terminate\n", "--dump-viewers 3:" + ShellQuote(g.file("dump2.txt"))), 0) << g.err();
  ExpectHas(g.text("dump2.txt"), "== CViewerTask::【タスクビュア】 (shown)\n");
  ExpectHas(g.text("trace.txt"), "viewer show 24 CViewerTask::");

  // A data reset is done once: this start does not read sys/option.dat, and the record forgets it.
  ASSERT_EQ(g.Run("5 terminate\n", "--debug-settings data-reset=1,debug-window=0"), 0) << g.err();
  ExpectHas(g.text("GameErrorLog.txt"), "data reset");
  const std::string bytes = ReadAll(record);
  ASSERT_EQ(bytes.size(), 304u);
  EXPECT_EQ(bytes[12], 0);  // data reset, done
  EXPECT_EQ(bytes[36], 1);  // no dialog, kept

  // Errors in dialogs: error-log lines become message boxes too.
  ASSERT_EQ(g.Run("5 terminate\n", "--debug-settings error-dialog=1"), 0) << g.err();
  ExpectHas(g.text("trace.txt"), " message-box Error: ");
}

}  // namespace
