/*
 * Builds archives in a temporary folder, opens them through the resource manager and reads scripts
 * and variables back. The archives have to be written before ReadInstallInfoFromFolder looks at
 * the folder, and OpenArchives comes after that. The listed scripts then go through the parser
 * into the read-text record.
 */
#include "game/script/script_sources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/archive/archive_keys.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "game/script/script_parser.h"
#include "game/script/state/read_text_record.h"
#include "game/script/state/variable_table.h"
#include "platform/message_box.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"

namespace {

TEST(ScriptSources, ScriptsVariablesAndTheFileListComeFromTheArchives) {
  TempDir dir;
  CArchiveKeySettings keys;
  WriteFile(dir.path() / "msg.arc", BuildArchive({{"main.txt", "a<KW>b"},
                                                  {"ver.txt", "<KW>x"},
                                                  {"plain.txt", "x"},
                                                  {"sub.txt", "<SltAdd 0,a,b>c"},
                                                  {"note.csv", "<KW>x"}},
                                                 true, keys.dataKey));
  WriteFile(dir.path() / "dat.arc",
            BuildArchive({{"variable.csv", "type,name,value,min,max\r\nINT,a,3,0,9\r\n"}}, true, keys.dataKey));
  for (const char* n : {"gra.arc", "snd.arc", "system.arc"})
    WriteFile(dir.path() / n, BuildArchive({}, true, keys.dataKey));
  CHeadlessMessageBox box;
  box.SetEcho(false);
  CGameErrorLog log;
  log.SetMessageBox(&box);
  log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
  CResourceManager res(&log, &box);
  ASSERT_EQ(res.ReadInstallInfoFromFolder(dir.str()), 1);
  res.OpenArchives();

  std::string text;
  // The entry is stored as main.txt and asked for in capitals, so the lookup has to ignore case.
  EXPECT_TRUE(script_sources::ScriptReader(res)("MAIN.TXT", text));
  EXPECT_EQ(text, "a<KW>b");
  EXPECT_FALSE(script_sources::ScriptReader(res)("none.txt", text));

  CVariableTable vars;
  EXPECT_EQ(script_sources::LoadVariables(res, vars, {}), 1);
  EXPECT_EQ(vars.NumberValue("a"), 3);

  auto files = script_sources::ScriptFiles(res);
  // Three of the five entries in msg.arc are listed as scripts.
  ASSERT_EQ(files.size(), 3u);
  CScriptParser parser;
  CReadTextRecord record;
  record.Build(parser, files);
  // Two of those three get a record, main.txt with its <KW> and sub.txt with its <SltAdd>. The
  // assertion also guards the two indexed reads below.
  ASSERT_EQ(record.entries().size(), 2u);
  EXPECT_EQ(record.entries()[0].name, "main.txt");
  EXPECT_EQ(record.entries()[1].name, "sub.txt");
}

}  // namespace
