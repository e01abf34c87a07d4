// The debug viewers in headless runs of the game program: their lists at known points of a
// small script (--dump-viewers), the viewer keys, the panels' controls and what they change,
// and the refused --dump-viewers and --debug-settings values.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "engine/archive/archive_keys.h"
#include "engine/archive/definition_file.h"
#include "platform/sjis.h"
#include "support/png_read.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"

namespace {

// main.txt sets a variable, calls into sub.txt and waits there; the key assignment puts the
// four viewers on Shift, Backspace, Insert and End, as the sample game does.
struct ViewerGame {
  TempDir dir;
  TempDir runtime;
  TempDir config;
  ViewerGame() {
    CArchiveKeySettings keys;
    auto arc = [&](const char* name, const std::vector<CArcWriteEntry>& entries, const std::string& key) {
      WriteFile(dir.path() / name, BuildArchive(entries, true, key));
    };
    arc("msg.arc",
        {{"main.txt",
          SJ("[開始]\r\n<Mov 好感度,7>\r\n<Mov 主人公,湊>\r\n<JumpR sub.txt,入口>\r\n[戻り]\r\n終わり<KW>\r\n")},
         {"sub.txt", SJ("// 寄り道\r\n[入口]\r\n一行目<KW>\r\n二行目<KW>\r\n<Return>\r\n")}},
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
    arc("gra.arc", {}, keys.dataKey);
    arc("snd.arc", {}, keys.dataKey);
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

TEST(ViewersRun, ClicksAPanelTakesDoNotReachTheGame) {
  ViewerGame g;
  // The script waits at "一行目". Clicks on the script panel are the panel's: the wait goes
  // on. A click beside the panels ends it.
  const std::string input =
      "3 key down Insert\n4 key up Insert\n6 click left 100 12\n8 click left 120 12\n"
      "12 key down Escape\n20 click left 400 300\n30 terminate\n";
  ASSERT_EQ(g.RunAfterFade(input, "--dump-viewers 18:" + ShellQuote(g.file("waiting.txt")) +
                                      " --dump-viewers 28:" + ShellQuote(g.file("after.txt"))),
            0)
      << g.err();
  ExpectHas(g.text("waiting.txt"), ">*行番号[00003] 一行目<KW>\n");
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
