#pragma once
// CViewerNumList, the variable viewer: every variable of "variable.csv" (row, name, value,
// minimum and maximum for numbers; row and value for strings), updated on every assignment,
// and the box that changes one ("変数名", the value typed, "OK").
#include <string>
#include <string_view>
#include <vector>

#include "game/debug/edit_field.h"
#include "game/debug/viewer.h"

class CVariableTable;

class CViewerNumList final : public CViewer {
 public:
  struct Row {
    int row = 0;
    bool text = false;
    std::string name, value;
    int minimum = 0, maximum = 0;
  };
  CViewerNumList();
  // The rows of a freshly loaded table.
  void Load(const CVariableTable& table);
  void Changed(std::string_view name, std::string_view value);
  const std::vector<Row>& rows() const { return m_rows; }
  int selected = 0;
  // The new value of the variable being changed, while the box is open.
  CEditField edit;
  std::string editName;
  std::vector<std::string> Lines() override;

 private:
  std::vector<Row> m_rows;  // numbers first, then strings, each in table order
};
