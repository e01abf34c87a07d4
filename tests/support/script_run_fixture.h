/*
 * Builds what a CScriptRun needs, so that a test can run a script given as text. The constructor
 * writes the archives to a temporary folder and opens them through the resource manager. Make then
 * builds a run over the fixture's members, and Frames drives the task list and the clock. Trace
 * lines and origin screen requests collect in the fixture for the test to look at.
 */
#pragma once
// A script run built over a task list of its own, from an install folder made at test time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive/archive_keys.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/random_source.h"
#include "game/script_run.h"
#include "game/text/text_renderer.h"
#include "platform/message_box.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"

// Members are destroyed in reverse order, so the folder outlives the resource manager that opened
// archives in it, and the task list outlives the host given its address.
struct RunFixture {
  TempDir dir;
  CHeadlessMessageBox box;
  CGameErrorLog log;
  std::unique_ptr<CResourceManager> resources;
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  CTextRenderer renderer;
  CMathTables tables;
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CVirtualClock clock{1000};
  CRandomSource random{1};
  std::vector<std::string> trace;
  std::vector<int> origins;

  // pictures: the image archive's files (name, bytes), none by default.
  explicit RunFixture(const std::string& script, const std::vector<CArcWriteEntry>& pictures = {}) {
    box.SetEcho(false);
    log.SetMessageBox(&box);
    log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
    CArchiveKeySettings keys;
    // The archives are all built with the default key settings and must be on disk before the
    // folder is read below.
    WriteFile(dir.path() / "msg.arc", BuildArchive({{"main.txt", script}}, true, keys.dataKey));
    WriteFile(dir.path() / "dat.arc",
              BuildArchive({{"variable.csv", "type,name,value,min,max\r\nINT,r,0,0,1000\r\nINT,G_keep,0,0,99\r\n"}},
                           true, keys.dataKey));
    WriteFile(dir.path() / "gra.arc", BuildArchive(pictures, true, keys.dataKey));
    for (const char* name : {"snd.arc", "system.arc"})
      WriteFile(dir.path() / name, BuildArchive({}, true, keys.dataKey));
    resources = std::make_unique<CResourceManager>(&log, &box);
    surfaces.SetFormatCode(kFormat8888);
    resources->SetSurfaceManager(&surfaces);
    // EXPECT rather than ASSERT, as a fatal check cannot return from a constructor; a failure is
    // recorded and the set-up goes on.
    EXPECT_EQ(resources->ReadInstallInfoFromFolder(dir.str()), 1);
    resources->OpenArchives();
    EXPECT_EQ(surfaces.CreateSurface(back, 800, 600), 0);
    renderer.Init();
    tables.Build(800, 600);
  }
  // The callbacks hold this fixture's address, so the run must be destroyed before it.
  std::unique_ptr<CScriptRun> Make() {
    return std::make_unique<CScriptRun>(
        CScriptRunParts{.host = host,
                        .clock = clock,
                        .resources = *resources,
                        .surfaces = surfaces,
                        .backBuffer = back,
                        .renderer = renderer,
                        .tables = tables,
                        .random = random,
                        .errorLog = [this](std::string_view line) { log.Log(line); },
                        .trace = [this](std::string_view line) { trace.emplace_back(line); },
                        .openOriginScreen = [this](int origin) { origins.push_back(origin); }});
  }
  // The clock moves on after both phases, so three frames add 99.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
      clock.Advance(33);
    }
  }
  // Searches the lines of every run made so far, as the trace is not cleared here.
  bool Traced(const std::string& part) const {
    for (const std::string& line : trace)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};
