#pragma once
// The current script of the game main: the whole file as read, and its label table.
#include <string>
#include <unordered_map>
#include <vector>

struct LabelEntry {
  static constexpr size_t kMaxName = 63;  // bytes, the record's 64-byte field less its terminator
  int position = 0;                       // just after the label's closing "]"
  std::string name;                       // without brackets
};

struct ScriptFile {
  static constexpr size_t kMaxFileName = 31;
  std::string fileName;  // as the loader received it; compared without regard to case
  std::string text;      // the whole file, not terminated; scanning also stops at a zero byte
  std::vector<LabelEntry> labels;
  // Each label's case-folded name to the position of the first label of that name, so that a
  // jump costs the same in a long script as in a short one.
  std::unordered_map<std::string, int> labelIndex;

  int length() const { return static_cast<int>(text.size()); }
  int labelCount() const { return static_cast<int>(labels.size()); }
  void Clear() {
    fileName.clear();
    text.clear();
    labels.clear();
    labelIndex.clear();
  }
};
