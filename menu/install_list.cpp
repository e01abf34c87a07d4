/*
 * Parses an install list whose fields are found by line position, not by name. ParseInstallList
 * splits the text and walks the lines once: fixed lines, two sections of entries, then fixed lines
 * again. Lines past the end read as empty, so a short text still parses; only an overfull section
 * fails.
 */
#include "menu/install_list.h"

#include <cstdlib>

#include "platform/sjis.h"

std::vector<std::string> InstallList::FilesToCopy() const {
  std::vector<std::string> out;
  for (const std::string& f : files)
    if (!IsDiscChange(f)) out.push_back(f);
  return out;
}

namespace {

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Blank lines are kept because positions count, but a final newline adds none: "a\n" gives one
  // line.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, sjis::CutLength(line, InstallList::kMaxLine));
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool ParseInstallList(std::string_view bytes, InstallList& list, std::string& error) {
  list = InstallList{};
  const std::vector<std::string> lines = SplitLines(bytes);
  size_t at = 0;
  auto next = [&]() -> std::string { return at < lines.size() ? lines[at++] : std::string(); };
  const std::string sectionMark = SJ("【");
  // Entries up to a line starting with "【" (which is used up) or the end of the file.
  auto section = [&](std::vector<std::string>& out, size_t bound, const char* what) {
    while (at < lines.size()) {
      std::string line = lines[at++];
      if (line.starts_with(sectionMark)) return true;
      // Tested after the mark, so exactly bound entries pass and one more is refused.
      if (out.size() == bound) {
        error = std::string("more than ") + std::to_string(bound) + " " + what;
        return false;
      }
      out.push_back(std::move(line));
    }
    return true;
  };
  next();
  list.caption = next();
  next();
  list.program = next();
  next();
  list.requiredMb = std::atoi(next().c_str());
  if (list.requiredMb < 0) list.requiredMb = 0;
  next(), next(), next();
  if (!section(list.folders, InstallList::kMaxFolders, "folder entries")) return false;
  if (!section(list.files, InstallList::kMaxFiles, "file entries")) return false;
  for (std::string& a : list.archives) a = next();
  list.mediaType = next();
  next();
  list.saveData = next();
  next();
  list.readRecord = next();
  next();
  list.systemData1 = next();
  next();
  list.systemData2 = next();
  return true;
}
