/*
 * Converts names between the Shift-JIS form stored in archives and relative UTF-8 paths. Both
 * directions split the name into parts, let CheckParts refuse those that would leave the target
 * folder, then convert and join part by part. PrintableName makes a name fit for display, and
 * EntryNameToPath also uses it to detect control characters.
 */
#include "tools/archive/entry_path.h"

#include <cstdio>
#include <vector>

#include "platform/sjis.h"

namespace {

// Splits at "/" and at "\" that is not the second byte of a Shift-JIS character.
std::vector<std::string> SplitSjis(std::string_view name) {
  // Starting with one part means an empty name gives one empty part, which CheckParts refuses.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // The second byte is taken along unseen: 表 is 0x95 0x5C, and its 0x5C would otherwise count as
    // a separator.
    if (sjis::IsLeadByte(c) && i + 1 < name.size()) {
      parts.back() += c;
      parts.back() += name[++i];
    } else if (c == '\\' || c == '/') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool CheckParts(const std::vector<std::string>& parts, std::string& error) {
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // A leading separator leaves the first part empty; a doubled or trailing one leaves a later
    // part empty.
    if (p.empty()) {
      error = i == 0 ? "the name is an absolute path" : "the name has an empty folder part";
      return false;
    }
    if (p == "..") {
      error = "the name climbs out of its folder with \"..\"";
      return false;
    }
    if (i == 0 && p.size() >= 2 && p[1] == ':') {
      error = "the name starts with a drive letter";
      return false;
    }
  }
  return true;
}

}  // namespace

bool EntryNameToPath(std::string_view sjisName, std::string& utf8Path, std::string& error) {
  std::vector<std::string> parts = SplitSjis(sjisName);
  if (!CheckParts(parts, error)) return false;
  // From here on a failure can leave utf8Path partly filled, so callers may use it only when the
  // result is true.
  utf8Path.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    std::string utf8;
    if (!sjis::TryToUtf8(parts[i], utf8)) {
      error = "the name is not valid Shift-JIS";
      return false;
    }
    // PrintableName changes only what it must escape, so a difference means a control character.
    if (PrintableName(parts[i]) != utf8) {
      error = "the name holds control characters";
      return false;
    }
    if (!utf8Path.empty()) utf8Path += '/';
    utf8Path += utf8;
  }
  if (utf8Path.empty()) {
    error = "the name names no file";
    return false;
  }
  return true;
}

bool PathToEntryName(std::string_view utf8Path, std::string& sjisName, std::string& error) {
  std::vector<std::string> parts(1);
  for (char c : utf8Path) {
    if (c == '/')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  if (!CheckParts(parts, error)) return false;
  sjisName.clear();
  for (const auto& p : parts) {
    if (p == ".") continue;
    std::string sj;
    if (!sjis::TryFromUtf8(p, sj)) {
      error = "the name does not convert to Shift-JIS";
      return false;
    }
    if (!sjisName.empty()) sjisName += '\\';
    sjisName += sj;
  }
  // Reached when the parts were all ".", which the loop drops.
  if (sjisName.empty()) {
    error = "the name names no file";
    return false;
  }
  return true;
}

std::string PrintableName(std::string_view sjisName) {
  std::string out;
  auto escape = [&out](char c) {
    // Room for the backslash, the x, two digits and the closing NUL. The cast to unsigned char
    // keeps a byte such as 0x9F from printing as FFFFFF9F.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
    out += hex;
  };
  // U+0080 to U+009F (C2 80 to C2 9F in UTF-8) are control characters too.
  auto isControl = [](const std::string& utf8) {
    return utf8.size() == 2 && static_cast<unsigned char>(utf8[0]) == 0xC2 &&
           static_cast<unsigned char>(utf8[1]) < 0xA0;
  };
  for (size_t i = 0; i < sjisName.size();) {
    const unsigned char c = static_cast<unsigned char>(sjisName[i]);
    if (c < 0x80) {
      if (c >= 0x20 && c != 0x7F)
        out += static_cast<char>(c);
      else
        escape(sjisName[i]);
      ++i;
      continue;
    }
    const size_t n = sjis::IsLeadByte(sjisName[i]) && i + 1 < sjisName.size() ? 2 : 1;
    std::string utf8;
    if (sjis::TryToUtf8(sjisName.substr(i, n), utf8) && !isControl(utf8)) {
      out += utf8;
      i += n;
    } else {
      escape(sjisName[i]);  // the byte after it is looked at on its own
      ++i;
    }
  }
  return out;
}
