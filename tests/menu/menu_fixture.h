/*
 * Supplies the menu tests with their data and their means of comparison. ListDraft renders its
 * fields as the text of an install list, WriteDisc packs two such texts into an archive and opens
 * it as instDisc, and Tree flattens a folder into a sorted list that can be compared before and
 * after. A test that changes a draft has to call WriteDisc again before an installer reads the
 * disc.
 */
#pragma once
// A disc folder made at test time (instdata.arc with two lists, the files they copy), a base
// folder to install under, and every per-user place redirected into one temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "menu/install_disc.h"
#include "menu/install_places.h"
#include "menu/shortcuts.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace menutest {

namespace fs = std::filesystem;

// An install list in the disc's form (Shift-JIS, CR LF) from UTF-8 parts.
struct ListDraft {
  std::string program = "game.sh";
  int requiredMb = 1;
  std::vector<std::string> folders = {"save", "sys", "movie"};
  std::vector<std::string> files = {"msg.arc",    "gra.arc", "snd.arc",      "dat.arc",
                                    "system.arc", "game.sh", "movie\\op.mpg"};
  // Text() writes these without labels, so their order is part of the data. An install records
  // msg.arc as SCRIPT_ARC, gra.arc as PICT_ARC, snd.arc as SOUND_ARC and system.arc as LIB_ARC.
  std::vector<std::string> archives = {"msg.arc", "gra.arc", "snd.arc", "dat.arc", "system.arc"};
  std::string media = "DVD-ROM";
  std::string save = "save\\*.sav";
  std::string readRecord = "sys\\kidoku.dat";
  std::string system1 = "sys\\option.dat";
  std::string system2 = "sys\\kidoku.dat";

  std::string Text() const {
    std::vector<std::string> lines = {"【テスト】",
                                      "見本譚 ～遠景の頁～　体験版",
                                      "【起動するプログラム】",
                                      program,
                                      "【必要な空き容量（MB）】",
                                      std::to_string(requiredMb),
                                      "",
                                      "",
                                      "【作成するフォルダ】"};
    for (const auto& f : folders) lines.push_back(f);
    lines.push_back("【コピーするファイル】");
    for (const auto& f : files) lines.push_back(f);
    lines.push_back("【アーカイブ】");
    for (const auto& a : archives) lines.push_back(a);
    // No heading stands between the last archive and media, so adding or removing an archive moves
    // the media line. The literals are wrapped in std::string because a braced list in a range-for
    // needs a single element type.
    for (const auto& l : {media, std::string("【セーブデータ】"), save, std::string("【既読記録】"), readRecord,
                          std::string("【システムデータ】"), system1, std::string(""), system2})
      lines.push_back(l);
    std::string text;
    for (const auto& l : lines) text += SJ(l) + "\r\n";
    return text;
  }
};

class MenuFixture : public ::testing::Test {
 protected:
  // The variables are set before anything else, and child processes inherit them, so programs
  // started by a test use the same temporary folders.
  MenuFixture() {
    setenv("XDG_DATA_HOME", (root.path() / "data").c_str(), 1);
    setenv("XDG_DESKTOP_DIR", (root.path() / "desktop").c_str(), 1);
    setenv("KAGERO_CONFIG_HOME", (root.path() / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root.path() / "runtime").c_str(), 1);
    fs::create_directories(root.path() / "desktop");
    fs::create_directories(root.path() / "runtime");
    // An XDG runtime folder must be open to its owner only, so the default mode is replaced.
    fs::permissions(root.path() / "runtime", fs::perms::owner_all);
    fs::create_directories(base);
    // The files the lists copy; one is larger than a block, so copying takes several turns.
    files = {{"msg.arc", "script archive"},    {"gra.arc", std::string(3 * 8192 + 17, 'g')},
             {"snd.arc", "sound archive"},     {"dat.arc", "data archive"},
             {"system.arc", "system archive"}, {"game.sh", "#!/bin/sh\n"},
             {"movie/op.mpg", "movie"}};
    for (const auto& [name, bytes] : files) WriteFile(disc / name, bytes);
    // The full install test looks for this execute bit on the installed copy.
    fs::permissions(disc / "game.sh", fs::perms::owner_all);
    ListDraft compact;
    compact.files = {"msg.arc", "gra.arc", "snd.arc", "dat.arc", "system.arc", "game.sh"};
    compact.media = "CD-ROM";
    WriteDisc(ListDraft{}, compact);
  }

  // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this function, and
  // the caller runs on.
  void WriteDisc(const ListDraft& full, const ListDraft& compact) {
    WriteFile(disc / "instdata.arc", BuildArchive({{"instdata_f.txt", full.Text()},
                                                   {"instdata_c.txt", compact.Text()},
                                                   {"inst1.bmp", Picture(300, 250)},
                                                   {"inst2.bmp", Picture(500, 320)}},
                                                  true, "inst"));
    ASSERT_TRUE(instDisc.Open(disc));
  }

  // A picture larger than its place on the page, so drawing it must clip.
  static std::string Picture(int width, int height) {
    imagefiles::BmpLayout layout;
    layout.width = width;
    layout.height = height;
    return imagefiles::MakeBmp(layout);
  }

  // Every path under a folder (relative), with "/" after folders and "@" after links.
  static std::vector<std::string> Tree(const fs::path& folder) {
    std::vector<std::string> out;
    // With an error code, exists() and the iterator's constructor do not throw. A missing folder
    // gives an empty list, so the result does not tell it from an empty one.
    std::error_code ec;
    if (!fs::exists(folder, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
      std::string rel = fs::relative(it->path(), folder).string();
      // Links are tested first because is_directory() follows them and would report a link to a
      // folder as a folder.
      if (it->is_symlink())
        rel += "@";
      else if (it->is_directory())
        rel += "/";
      out.push_back(rel);
    }
    // Directory iteration has no fixed order, and the tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
  }

  // The result ends in "/", so tests append file names to it directly.
  std::string InstallFolder() const { return places::InstallFolder(base); }
  ShortcutFolders Shortcuts() const { return {root.path() / "desktop", root.path() / "data" / "applications"}; }
  CRegistry Registry() const { return CRegistry(CRegistry::DefaultPath()); }

  // Members are initialised in the order of declaration, so root must stand before disc and base,
  // which are built from it; it is also destroyed last.
  TempDir root;
  fs::path disc = root.path() / "disc";
  fs::path base = root.path() / "games";
  std::map<std::string, std::string> files;
  CInstallDisc instDisc;
  // Time moves through Advance(), so a retry period passes without real waiting.
  CVirtualClock clock;
};

}  // namespace menutest
