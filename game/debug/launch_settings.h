#pragma once
// The launch-settings record: the check boxes of the launch-settings dialog, kept in a 304-byte
// file beside the registry store. The dialog is the command line's --debug-settings here: each
// check box is a NAME=0|1 setting written to the record, and the game reads it at start.
//
// Layout (little-endian 32-bit words):
//   0 debug window (1084)   4 data from folders (1082)   8 errors in dialogs (1083)
//  12 data reset (1089)    16..35 zero (kept as read)    36 no dialog next time (1081)
//  40 use the custom path (1085)   44..303 the custom data path, zero-terminated (259 bytes at most)
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct LaunchSettings {
  static constexpr size_t kRecordSize = 304;
  static constexpr size_t kPathField = 260;
  static constexpr size_t kNoDialogOffset = 36;

  bool debugWindow = false;     // "デバッグウィンドウを表示する": the task viewer is shown at start
  bool dataFromFolder = false;  // "データをフォルダから読み込む": kept; data always come from the archives
  bool errorDialog = false;     // "エラーをダイアログで表示する": the error log also shows a message box
  bool dataReset = false;       // "データリセット": the next start ignores option.dat and kidoku.dat (once)
  bool noDialog = false;        // "次回からは設定画面を表示しない"
  bool useCustomPath = false;   // "ゲームデータのパスを設定する"
  std::string customPath;       // at most kPathField - 1 bytes
  std::array<uint8_t, 20> reserved{};  // bytes 16..35, kept as read

  std::string Encode() const;
  // False for a record of another size (the caller keeps the defaults).
  static bool Decode(std::string_view bytes, LaunchSettings& out);

  // One --debug-settings argument: "NAME=VALUE[,NAME=VALUE]..." with the names debug-window,
  // folder-data, error-dialog, data-reset, no-dialog (0 or 1) and data-path (a folder; empty
  // clears it). False with the reason in error; out is changed only when all of it is good.
  static bool ApplyArgument(std::string_view argument, LaunchSettings& out, std::string& error);
  static const char* ArgumentHelp();
};

// The record's file: "launch.dat" beside the registry store.
std::filesystem::path LaunchSettingsPath();
// The record from its file; defaults when there is none. False with error for a damaged file.
bool ReadLaunchSettings(const std::filesystem::path& path, LaunchSettings& out, std::string& error);
bool WriteLaunchSettings(const std::filesystem::path& path, const LaunchSettings& settings, std::string& error);
