/*
 * Turns the accessibility switches into "name=0|1" text and back, and moves that text between
 * memory and a file. One table ties each name to its bool, and both directions walk it, so they
 * cannot disagree on names. Reading checks for the file, loads it under a size limit and decodes
 * it line by line; writing encodes and replaces the file atomically. Failures come back as false
 * with a message.
 */
#include "game/access_settings.h"

#include <array>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/registry.h"

namespace {
constexpr size_t kMaxFileBytes = 64 * 1024;

// A new setting needs its bool in the header, a row in kFields and a larger array size.
struct Field {
  const char* name;
  bool AccessSettings::*flag;
};
constexpr std::array<Field, 3> kFields = {{{"self_voicing", &AccessSettings::selfVoicing},
                                           {"large_text", &AccessSettings::largeText},
                                           {"backdrop", &AccessSettings::backdrop}}};

// The result points into the caller's text. A trailing '\r' is dropped too, so files with CRLF
// line ends parse.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

std::string AccessSettings::Encode() const {
  std::string out = "; kagero_ex accessibility settings (0 off, 1 on)\n";
  for (const Field& f : kFields) out += std::string(f.name) + "=" + (this->*f.flag ? "1" : "0") + "\n";
  return out;
}

bool AccessSettings::Decode(std::string_view text, AccessSettings& out, std::string& error) {
  // Starts from the defaults, so a setting absent from the text is reset whatever out held.
  AccessSettings s;
  std::string bad;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    const size_t eq = line.find('=');
    const std::string_view name = Trim(line.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(eq + 1));
    const Field* field = nullptr;
    for (const Field& f : kFields)
      if (name == f.name) field = &f;
    // "large_text=2" and a bare "foo" are bad lines, but "foo=2" passes as an unknown name. When a
    // name repeats, the last good line wins.
    if (eq == std::string_view::npos || (field && value != "0" && value != "1")) {
      bad += (bad.empty() ? "" : ", ") + std::string("line ") + std::to_string(lineNumber);
      continue;
    }
    if (field) s.*field->flag = value == "1";
  }
  // Stored before the check for bad lines, so the good ones count even when false is returned.
  out = s;
  if (bad.empty()) return true;
  error = "not name=0 or name=1: " + bad;
  return false;
}

std::filesystem::path AccessSettingsPath() { return CRegistry::DefaultPath().parent_path() / "access.ini"; }

bool ReadAccessSettings(const std::filesystem::path& path, AccessSettings& out, std::string& error) {
  std::error_code ec;
  // With no file, out is left as the caller passed it, so defaults come from passing a fresh
  // AccessSettings.
  if (!std::filesystem::exists(path, ec)) return true;
  std::string text;
  if (!ReadWholeFile(path, text, kMaxFileBytes)) {
    error = "the accessibility settings '" + path.string() + "' cannot be read; the defaults are used";
    return false;
  }
  std::string why;
  // On bad lines out already holds the good ones; only the message gains the path.
  if (!AccessSettings::Decode(text, out, why)) {
    error = "the accessibility settings '" + path.string() + "': " + why;
    return false;
  }
  return true;
}

bool WriteAccessSettings(const std::filesystem::path& path, const AccessSettings& settings, std::string& error) {
  std::string why;
  if (!WriteFileAtomically(path, settings.Encode(), &why)) {
    error = "the accessibility settings cannot be written to '" + path.string() + "': " + why;
    return false;
  }
  return true;
}
