/*
 * Turns Shift-JIS paths into checked relative UTF-8 paths, or refuses them with a reason.
 * InstallRelativePath unifies the separators, checks the shape and converts last; SplitSaveData
 * cuts off the last part as a wildcard and sends the folder before it through InstallRelativePath.
 */
#include "menu/install_entry_path.h"

#include <vector>

#include "platform/sjis.h"

namespace {

// The false result lets CheckParts return the refusal directly; the functions returning an
// optional discard it with a comma and give nullopt.
bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

bool CheckParts(const std::string& path, std::string* why) {
  size_t start = 0;
  // An empty part shows as two slashes in a row: in "a//b" the second search starts at 2 and ends
  // at 2.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part.empty()) return Refuse(why, "an empty path part");
    if (part == "." || part == "..") return Refuse(why, "a \".\" or \"..\" part");
    start = end + 1;
  }
  return true;
}

}  // namespace

std::optional<std::string> InstallRelativePath(std::string_view entrySjis, std::string* why) {
  for (unsigned char c : entrySjis)
    if (c < 0x20 || c == 0x7F) return Refuse(why, "a control character"), std::nullopt;
  std::string path = sjis::ToForwardSlashes(entrySjis);
  if (path.empty()) return Refuse(why, "an empty path"), std::nullopt;
  if (path.front() == '/') return Refuse(why, "an absolute path"), std::nullopt;
  // Setting bit 0x20 folds ASCII capitals to small letters, so 'C' (0x43) is tested as 'c' (0x63).
  if (path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z'))
    return Refuse(why, "a drive letter"), std::nullopt;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!CheckParts(path, why)) return std::nullopt;
  std::string utf8;
  if (!sjis::TryToUtf8(path, utf8)) return Refuse(why, "text that is not Shift-JIS"), std::nullopt;
  if (utf8 == kManifestName) return Refuse(why, "the menu's own record file"), std::nullopt;
  return utf8;
}

std::optional<SaveDataPattern> SplitSaveData(std::string_view entrySjis, std::string* why) {
  std::string path = sjis::ToForwardSlashes(entrySjis);
  const size_t slash = path.rfind('/');
  std::string folderSjis = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string patternSjis = slash == std::string::npos ? path : path.substr(slash + 1);
  SaveDataPattern out;
  if (!folderSjis.empty()) {
    auto folder = InstallRelativePath(folderSjis, why);
    if (!folder) return std::nullopt;
    out.folder = *folder;
  }
  // The pattern does not go through InstallRelativePath, so it gets its own tests. It holds no
  // slash, being cut after the last one, so comparing it whole is enough.
  if (patternSjis.empty() || patternSjis == "." || patternSjis == "..")
    return Refuse(why, "no file pattern"), std::nullopt;
  for (unsigned char c : patternSjis)
    if (c < 0x20 || c == 0x7F) return Refuse(why, "a control character"), std::nullopt;
  if (!sjis::TryToUtf8(patternSjis, out.pattern)) return Refuse(why, "text that is not Shift-JIS"), std::nullopt;
  if (out.pattern == "*.*") out.pattern = "*";
  return out;
}
