#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/script/script_parser.h"
#include "game/script/state/option_file.h"
#include "game/script/state/read_text_record.h"
#include "game/script/state/variable_table.h"
#include "platform/atomic_file.h"
#include "platform/little_endian.h"
#include "support/temp_dir.h"

namespace {

const char* kTable =
    "type,name,value,min,max\r\n"
    "INT,G_clear,0,0,10\r\n"
    "INT,love,5,0,10\r\n"
    "STR,G_name,hero,,\r\n"
    "STR,DATE,,,\r\n";

std::string Int(int32_t v) {
  std::string s;
  le::Append32(s, static_cast<uint32_t>(v));
  return s;
}

TEST(VariableTable, LoadsAndClamps) {
  CVariableTable t;
  t.LoadFromText(kTable);
  ASSERT_EQ(t.numbers().size(), 2u);
  ASSERT_EQ(t.strings().size(), 2u);
  EXPECT_EQ(t.numbers()[1].row, 1);
  EXPECT_EQ(t.strings()[0].row, 2);
  struct {
    int64_t set;
    int stored;
  } cases[] = {{15, 10}, {-3, 0}, {10, 10}, {7, 7}, {int64_t{1} << 40, 10}};
  for (auto c : cases) {
    EXPECT_EQ(t.SetNumber("LOVE", c.set), 1);
    EXPECT_EQ(t.NumberValue("love"), c.stored);
  }
  EXPECT_EQ(t.SetNumber("nobody", 1), 0);
  EXPECT_EQ(t.GetString("g_name"), "hero");
  t.SetString("G_name", std::string(300, 'x'));
  EXPECT_EQ(t.GetString("G_name").size(), 255u);
  // A name that does not fit its 32-byte field is refused, never stored cut.
  std::string logged;
  t.LoadFromText("h\r\nINT," + std::string(40, 'n') + ",1,0,9\r\n", [&](std::string_view l) { logged = l; });
  EXPECT_TRUE(t.numbers().empty());
  EXPECT_FALSE(logged.empty());
}

// A table taken again during a game: new variables at their start values, the others keep theirs
// (a number within its new bounds), a variable no longer declared is gone; the viewer is told once.
TEST(VariableTable, MergeKeepsTheValuesOfTheVariablesItHad) {
  CVariableTable t;
  t.LoadFromText(kTable);
  t.SetNumber("love", 9);
  t.SetNumber("G_clear", 3);
  t.SetString("DATE", "today");
  int told = 0;
  t.SetObserver({.loaded = [&told](const CVariableTable&) { ++told; }, .changed = {}});
  const int added = t.MergeFromText(
      "type,name,value,min,max\r\nINT,fresh,4,0,10\r\nINT,LOVE,0,0,6\r\nINT,G_clear,0,0,10\r\n"
      "STR,DATE,,,\r\nSTR,title,x,,\r\n");
  EXPECT_EQ(added, 2);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(t.NumberValue("fresh"), 4);
  EXPECT_EQ(t.NumberValue("love"), 6);  // 9 within the new maximum
  EXPECT_EQ(t.NumberValue("G_clear"), 3);
  EXPECT_EQ(t.GetString("DATE"), "today");
  EXPECT_EQ(t.GetString("title"), "x");
  EXPECT_EQ(t.FindString("G_name"), nullptr);
  ASSERT_EQ(t.numbers().size(), 3u);
  EXPECT_EQ(t.numbers()[0].name, "fresh");  // the text's order
}

TEST(OptionFile, LayoutIsByteExact) {
  CVariableTable t;
  t.LoadFromText(kTable);
  COptionBlock o;
  CPictureSeenFlags seen;
  seen.Mark(9);
  std::string data = option_file::Encode(t, o, seen);
  ASSERT_EQ(data.size(), 8u + 48 * 2 + 292 * 2 + 192 + 126);
  EXPECT_EQ(data.substr(0, 8), Int(2) + Int(2));
  // First numeric record: row 0, name "G_clear" in 32 bytes, value 0, min 0, max 10.
  std::string rec = Int(0) + std::string("G_clear") + std::string(25, '\0') + Int(0) + Int(0) + Int(10);
  EXPECT_EQ(data.substr(8, 48), rec);
  // First string record: row 2, name, 256-byte value.
  std::string srec =
      Int(2) + std::string("G_name") + std::string(26, '\0') + std::string("hero") + std::string(252, '\0');
  EXPECT_EQ(data.substr(8 + 96, 292), srec);
  size_t block = 8 + 96 + 584;
  EXPECT_EQ(data.substr(block + 13 * 4, 4), Int(8));
  EXPECT_EQ(data.substr(block + 5 * 4, 4), Int(1));
  EXPECT_EQ(static_cast<uint8_t>(data[block + 192 + 1]), 0x02);  // picture 9: bit 1 of byte 1
}

TEST(OptionFile, RoundTripRestoresOnlyGlobals) {
  TempDir dir;
  auto path = dir.path() / "sys" / "option.dat";
  CVariableTable t;
  t.LoadFromText(kTable);
  COptionBlock o;
  CPictureSeenFlags seen;
  t.SetNumber("G_clear", 3);
  t.SetNumber("love", 9);
  t.SetString("G_name", "saved");
  o[COptionBlock::kTextSpeed] = 2;
  seen.Mark(999);
  std::string error;
  ASSERT_TRUE(option_file::Write(path, t, o, seen, &error)) << error;

  CVariableTable fresh;
  fresh.LoadFromText(kTable);
  COptionBlock o2;
  CPictureSeenFlags seen2;
  ASSERT_TRUE(option_file::Read(path, fresh, o2, seen2, &error)) << error;
  EXPECT_EQ(fresh.NumberValue("G_clear"), 3);
  EXPECT_EQ(fresh.NumberValue("love"), 5);  // a play-through's variable is not global
  EXPECT_EQ(fresh.GetString("G_name"), "saved");
  EXPECT_EQ(o2[COptionBlock::kTextSpeed], 2);
  EXPECT_TRUE(seen2.Seen(999));

  // A file of another build's table: only the names found are applied.
  CVariableTable other;
  other.LoadFromText("h\r\nINT,G_other,1,0,9\r\nINT,G_clear,0,0,10\r\n");
  ASSERT_TRUE(option_file::Read(path, other, o2, seen2, &error));
  EXPECT_EQ(other.numbers().size(), 2u);
  EXPECT_EQ(other.NumberValue("G_clear"), 3);
  EXPECT_EQ(other.NumberValue("G_other"), 1);

  // A missing file changes nothing and is no error.
  EXPECT_TRUE(option_file::Read(dir.path() / "none.dat", fresh, o2, seen2, &error));
}

TEST(OptionFile, DamagedFilesChangeNothing) {
  CVariableTable t;
  t.LoadFromText(kTable);
  COptionBlock o;
  CPictureSeenFlags seen;
  t.SetNumber("G_clear", 4);
  const std::string good = option_file::Encode(t, o, seen);
  std::string huge = good;
  huge.replace(0, 4, Int(0x7fffffff));
  std::string negative = good;
  negative.replace(4, 4, Int(-1));
  const std::string damaged[] = {"", good.substr(0, 7), good.substr(0, good.size() - 1), good + "x", huge, negative};
  for (const std::string& d : damaged) {
    CVariableTable fresh;
    fresh.LoadFromText(kTable);
    COptionBlock o2;
    o2[COptionBlock::kTextSpeed] = 5;
    CPictureSeenFlags s2;
    EXPECT_EQ(option_file::Decode(d, fresh, o2, s2), option_file::DecodeResult::kDamaged);
    EXPECT_EQ(fresh.NumberValue("G_clear"), 0);
    EXPECT_EQ(o2[COptionBlock::kTextSpeed], 5);
  }
  // Out-of-range levels are kept as stored but clamped where they are used.
  COptionBlock wild;
  wild[COptionBlock::kAutoSpeed] = 1000;
  wild[15] = -4;
  EXPECT_EQ(wild.Level(COptionBlock::kAutoSpeed), 9);
  EXPECT_EQ(wild.Level(15), 0);
}

std::vector<std::pair<std::string, std::string>> Scripts() {
  return {
      {"main.txt", "a<KW>b<TW 100>c<SltAdd 0,x,y>d<kw>e"},
      {"ver.txt", "<KW>x"},
      {"plain.txt", "no waits<Jump x>y"},
      {"sub.TXT", "<KW>x<KW>y<SltAdd 0,a,b>z"},
      {"data.csv", "<KW>x"},
  };
}

TEST(ReadTextRecord, BuildsCountsAndRecounts) {
  CScriptParser p;
  CReadTextRecord r;
  r.Build(p, Scripts());
  ASSERT_EQ(r.entries().size(), 2u);
  EXPECT_EQ(r.entries()[0].name, "main.txt");
  EXPECT_EQ(r.entries()[0].waitCount(), 3);
  EXPECT_EQ(r.entries()[0].choiceCount(), 1);
  EXPECT_EQ(r.entries()[1].base, 3);
  // The choice command ending exactly at the position is not counted; waits ending there are.
  const std::string text = Scripts()[0].second;
  int afterTw = static_cast<int>(text.find("c<Slt"));
  int afterSlt = static_cast<int>(text.find("d<kw>"));
  r.SelectFile("MAIN.TXT", afterTw);
  EXPECT_EQ(r.waitCounter(), 2);
  EXPECT_EQ(r.choiceCounter(), 0);
  r.SelectFile("main.txt", afterSlt);
  EXPECT_EQ(r.choiceCounter(), 0);
  r.SelectFile("main.txt", afterSlt + 1);
  EXPECT_EQ(r.choiceCounter(), 1);

  // Marking, and the counters' ends: out of range is unread and writes nothing.
  r.SelectFile("main.txt", 0);
  EXPECT_EQ(r.IsCurrentWaitRead(), 0);
  r.MarkCurrentWait();
  EXPECT_EQ(r.IsCurrentWaitRead(), 1);
  for (int i = 0; i < 5; ++i) r.NextWait();
  EXPECT_EQ(r.IsCurrentWaitRead(), 0);
  r.MarkCurrentWait();
  r.MarkChoice(7);
  // A file without an entry leaves no entry current.
  r.SelectFile("plain.txt", 0);
  EXPECT_EQ(r.currentEntry(), -1);
  EXPECT_EQ(r.IsCurrentWaitRead(), 0);
  r.MarkCurrentWait();
  EXPECT_EQ(r.entries()[0].waitFlags, (std::vector<uint8_t>{1, 0, 0}));
  r.SetDataFromArchives(0);
  EXPECT_EQ(r.IsCurrentWaitRead(), 1);
}

TEST(ReadTextRecord, KidokuLayoutRoundTripAndDamage) {
  CScriptParser p;
  CReadTextRecord r;
  r.Build(p, Scripts());
  r.SelectFile("sub.txt", 0);
  r.NextWait();
  r.MarkCurrentWait();
  r.MarkChoice(0);
  const std::string data = r.Encode();
  const std::string expected = Int(0) + Int(2) + Int(3) + std::string(3, '\0') + Int(1) + std::string(1, '\0') +
                               Int(2) + std::string("\0\1", 2) + Int(1) + std::string("\1", 1);
  EXPECT_EQ(data, expected);

  TempDir dir;
  auto path = dir.path() / "sys" / "kidoku.dat";
  std::string error;
  ASSERT_TRUE(r.Write(path, &error)) << error;
  CReadTextRecord back;
  back.Build(p, Scripts());
  ASSERT_TRUE(back.Read(path, &error)) << error;
  EXPECT_EQ(back.entries()[1].waitFlags, (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(back.entries()[1].choiceFlags, (std::vector<uint8_t>{1}));

  // Another entry count: ignored.
  CReadTextRecord other;
  other.Build(p, {Scripts()[0]});
  EXPECT_FALSE(other.Decode(data));
  // Every prefix of the file is read without a crash; the unread rest stays 0.
  for (size_t n = 0; n <= data.size(); ++n) {
    CReadTextRecord cut;
    cut.Build(p, Scripts());
    cut.Decode(data.substr(0, n));
  }
  // Stored counts larger than the table's, or absurd: flags beyond the table are skipped.
  std::string big = Int(0) + Int(2) + Int(5) + std::string("\1\1\1\1\1", 5) + Int(0) + Int(0x7fffffff);
  CReadTextRecord b;
  b.Build(p, Scripts());
  EXPECT_TRUE(b.Decode(big));
  EXPECT_EQ(b.entries()[0].waitFlags, (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(b.entries()[1].waitFlags, (std::vector<uint8_t>{0, 0}));
}

// A writer killed in the middle of replacing a state file: the file holds the last complete
// write, and no temporary file is left in the folder.
TEST(StateFiles, KilledWriterLeavesTheOldFileIntact) {
  TempDir dir;
  auto path = dir.path() / "sys" / "option.dat";
  ASSERT_TRUE(WriteFileAtomically(path, std::string(5000, 'o')));
  const std::string written(8 << 20, 'n');
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    static int s_ready;  // for the signal handler
    s_ready = ready[1];
    // The first write completes: the file is now `written`. Say so.
    if (!WriteFileAtomically(path, written) || ::write(s_ready, "w", 1) != 1) ::_exit(1);
    // The second stops half-way for good: past a 1 MB file size limit the kernel raises
    // SIGXFSZ, whose handler says so and waits there to be killed.
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 1 << 20;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, [](int) {
      if (::write(s_ready, "k", 1) != 1) ::_exit(1);
      for (;;) ::pause();
    });
    WriteFileAtomically(path, std::string(4 << 20, 'x'));
    ::_exit(1);  // the write ended instead of stopping
  }
  ::close(ready[1]);
  char said[2] = {};
  const bool mid = ::read(ready[0], &said[0], 1) == 1 && ::read(ready[0], &said[1], 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(mid && said[0] == 'w' && said[1] == 'k') << "the child did not reach the middle of its second write";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  std::string now;
  ASSERT_TRUE(ReadWholeFile(path, now, 64 << 20));
  EXPECT_TRUE(now == written) << now.size() << " bytes";
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(path.parent_path()))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"option.dat"});
}

}  // namespace
