#pragma once
// CViewer: one debug viewer, a task owned by the application. Its lists are kept filled by the
// game's reports whether it is shown or not; Lines() is what its panel shows and what
// --dump-viewers writes (Shift-JIS).
#include <string>
#include <vector>

#include "engine/task/task.h"

class CViewer : public CTask {
 public:
  // name: the class name; descriptionSjis: the Japanese description between 【】.
  CViewer(const std::string& className, const std::string& descriptionSjis, std::string titleSjis);
  const std::string& title() const { return m_title; }
  bool shown = false;
  // The panel's lines, newest state.
  virtual std::vector<std::string> Lines() = 0;

 private:
  std::string m_title;
};
