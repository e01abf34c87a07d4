#pragma once
// The accessibility settings: our own small text file beside the registry store, so that
// "option.dat" keeps its layout. One "name=0|1" line each; blank lines and ";" or "#" comments
// are allowed; names we do not know are ignored (a later version may add some).
#include <filesystem>
#include <string>
#include <string_view>

struct AccessSettings {
  bool selfVoicing = false;  // speak the page, the choices, the dialogs and the system buttons
  bool largeText = false;    // message text drawn larger, the window's lines laid out again
  bool backdrop = false;     // an opaque backdrop behind the message window's text

  bool operator==(const AccessSettings&) const = default;
  std::string Encode() const;
  // Every good line is taken; false with the bad lines in error (those settings keep their defaults).
  static bool Decode(std::string_view text, AccessSettings& out, std::string& error);
};

// "access.ini" in the registry store's folder ($KAGERO_CONFIG_HOME, else $XDG_CONFIG_HOME,
// else ~/.config; then "kagero_ex/").
std::filesystem::path AccessSettingsPath();
// Defaults when there is no file; false with error for a file that cannot be read or holds bad lines.
bool ReadAccessSettings(const std::filesystem::path& path, AccessSettings& out, std::string& error);
// Written atomically (a reader sees the old file or the new one).
bool WriteAccessSettings(const std::filesystem::path& path, const AccessSettings& settings, std::string& error);
