/*
 * Converts the launch settings between a struct, a fixed-size binary record and command-line text,
 * and keeps the record in a file. Reading passes the file's bytes to Decode, and writing stores
 * what Encode returns. ApplyArgument changes only the struct in memory, so the caller must write
 * it for the change to last. Decode and ApplyArgument work on a local struct and assign it at the
 * end, so a failure leaves the caller's settings as they were.
 */
#include "game/debug/launch_settings.h"

#include <algorithm>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/registry.h"

namespace {
// Lowest byte first on any host: 304 (0x130) is stored as 30 01 00 00. The caller must leave four
// bytes at the offset.
void PutWord(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint32_t GetWord(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + static_cast<size_t>(i)])) << (8 * i);
  return v;
}
// 44 + 260 = 304, so the path field runs to the end of the record.
constexpr size_t kPathOffset = 44;
}  // namespace

std::string LaunchSettings::Encode() const {
  std::string out(kRecordSize, '\0');
  PutWord(out, 0, debugWindow);
  PutWord(out, 4, dataFromFolder);
  PutWord(out, 8, errorDialog);
  PutWord(out, 12, dataReset);
  std::memcpy(out.data() + 16, reserved.data(), reserved.size());
  PutWord(out, kNoDialogOffset, noDialog);
  PutWord(out, 40, useCustomPath);
  // Copies at most 259 bytes and cuts a longer path without an error; the zero fill above supplies
  // the terminator.
  const size_t n = std::min(customPath.size(), kPathField - 1);
  std::memcpy(out.data() + kPathOffset, customPath.data(), n);
  return out;
}

bool LaunchSettings::Decode(std::string_view in, LaunchSettings& out) {
  // This must come first, because the fixed offsets below are read without bounds checks. Any
  // nonzero flag word counts as true, and Encode writes it back as 1.
  if (in.size() != kRecordSize) return false;
  LaunchSettings s;
  s.debugWindow = GetWord(in, 0) != 0;
  s.dataFromFolder = GetWord(in, 4) != 0;
  s.errorDialog = GetWord(in, 8) != 0;
  s.dataReset = GetWord(in, 12) != 0;
  std::memcpy(s.reserved.data(), in.data() + 16, s.reserved.size());
  s.noDialog = GetWord(in, kNoDialogOffset) != 0;
  s.useCustomPath = GetWord(in, 40) != 0;
  // The path field need not be terminated in a damaged record: never read past it.
  std::string_view path = in.substr(kPathOffset, kPathField);
  // Without a zero byte, find gives npos and the minimum becomes 259, which drops the field's last
  // byte.
  s.customPath = std::string(path.substr(0, std::min(path.find('\0'), kPathField - 1)));
  out = std::move(s);
  return true;
}

const char* LaunchSettings::ArgumentHelp() {
  return "debug-window, folder-data, error-dialog, data-reset, no-dialog (=0 or =1), data-path=DIR";
}

bool LaunchSettings::ApplyArgument(std::string_view argument, LaunchSettings& out, std::string& error) {
  if (argument.empty())
    return error = "--debug-settings needs NAME=VALUE settings (" + std::string(ArgumentHelp()) + ")", false;
  // Starting from the current values keeps the settings the argument doesn't name.
  LaunchSettings s = out;
  size_t start = 0;
  for (;;) {
    // A comma always ends an item, so a path cannot contain one. A trailing comma leaves an empty
    // item, which is refused below. When a name is repeated, the last value wins.
    const size_t comma = argument.find(',', start);
    const std::string_view item =
        argument.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Splits at the first '=', so "data-path=a=b" gives the value "a=b".
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      return error = "--debug-settings: '" + std::string(item) + "' is not NAME=VALUE (" + ArgumentHelp() + ")", false;
    }
    const std::string_view name = item.substr(0, eq), value = item.substr(eq + 1);
    if (name == "data-path") {
      // Leaves room for the terminator: 259 bytes pass, 260 are refused here rather than cut by
      // Encode.
      if (value.size() >= kPathField) {
        return error = "--debug-settings: data-path is longer than " + std::to_string(kPathField - 1) + " bytes", false;
      }
      if (value.find('\0') != std::string_view::npos)
        return error = "--debug-settings: data-path holds a zero byte", false;
      s.customPath = std::string(value);
      s.useCustomPath = !value.empty();
    } else {
      bool* flag = name == "debug-window"   ? &s.debugWindow
                   : name == "folder-data"  ? &s.dataFromFolder
                   : name == "error-dialog" ? &s.errorDialog
                   : name == "data-reset"   ? &s.dataReset
                   : name == "no-dialog"    ? &s.noDialog
                                            : nullptr;
      if (!flag)
        return error = "--debug-settings: unknown setting '" + std::string(name) + "' (" + ArgumentHelp() + ")", false;
      if (value != "0" && value != "1") {
        return error = "--debug-settings: " + std::string(name) + " takes 0 or 1, not '" + std::string(value) + "'",
               false;
      }
      *flag = value == "1";
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  out = std::move(s);
  return true;
}

std::filesystem::path LaunchSettingsPath() { return CRegistry::DefaultPath().parent_path() / "launch.dat"; }

bool ReadLaunchSettings(const std::filesystem::path& path, LaunchSettings& out, std::string& error) {
  std::error_code ec;
  // A missing file is a success that leaves out untouched, so the caller must pass in a struct
  // that already holds the defaults. The error_code overload reports failures without throwing,
  // and such a failure also counts as missing.
  if (!std::filesystem::exists(path, ec)) return true;
  std::string bytes;
  if (!ReadWholeFile(path, bytes, LaunchSettings::kRecordSize + 1) || !LaunchSettings::Decode(bytes, out)) {
    error = "the launch settings '" + path.string() + "' are not a " + std::to_string(LaunchSettings::kRecordSize) +
            "-byte record; the defaults are used";
    return false;
  }
  return true;
}

bool WriteLaunchSettings(const std::filesystem::path& path, const LaunchSettings& settings, std::string& error) {
  std::string why;
  if (!WriteFileAtomically(path, settings.Encode(), &why)) {
    error = "the launch settings cannot be written to '" + path.string() + "': " + why;
    return false;
  }
  return true;
}
