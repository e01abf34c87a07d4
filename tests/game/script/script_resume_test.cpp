#include "game/script/script_resume.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ScriptFile Parsed(const std::string& text) {
  ScriptFile f;
  f.fileName = "main.txt";
  f.text = text;
  CScriptParser().BuildLabels(f);
  return f;
}

int After(const std::string& text, const std::string& piece) {
  const size_t at = text.find(piece);
  EXPECT_NE(at, std::string::npos) << piece;
  return static_cast<int>(at + piece.size());
}

}  // namespace

// The place of a position counted from its label, and the same place found in an edited text.
TEST(ScriptResume, PlacesAreCountedFromTheNearestLabel) {
  const std::string old = "a<KW>\n[A]\nb<KW>\nc<KW>\n[B]\nd<KW>\n";
  const ScriptFile file = Parsed(old);
  CScriptParser parser;
  const struct {
    int position;
    const char* label;
    int waits;
  } places[] = {
      {0, "", 0},                     // before any label: the file's start
      {After(old, "a<KW>"), "", 1},   // a wait before the first label
      {After(old, "[A]"), "A", 0},    // on the label
      {After(old, "c<KW>"), "A", 2},  // the second wait after it
      {After(old, "d<KW>"), "B", 1},
  };
  for (const auto& p : places) {
    const ResumePoint point = ResumePointOf(file, p.position, parser);
    EXPECT_EQ(point.label, p.label) << p.position;
    EXPECT_EQ(point.waits, p.waits) << p.position;
  }

  const struct {
    const char* what;
    std::string edited;
    ResumePoint point;
    std::string after;  // the text the resumed position follows ("": the file's start)
    bool found;
  } edits[] = {
      {"moved by new text before it", "x<KW>\ny<KW>\n" + old, {"A", 2}, "c<KW>", true},
      {"a wait removed: the label", "a<KW>\n[A]\nb<KW>\n[B]\nd<KW>\n", {"A", 2}, "[A]", false},
      {"the label gone: the start", "a<KW>\nb<KW>\nc<KW>\n", {"A", 1}, "", false},
      {"no label", old, {"", 1}, "a<KW>", true},
      {"the label itself", old, {"B", 0}, "[B]", true},
  };
  for (const auto& e : edits) {
    const ResumePosition at = FindResumePosition(Parsed(e.edited), e.point, parser);
    EXPECT_EQ(at.found, e.found) << e.what;
    EXPECT_EQ(at.position, e.after.empty() ? 0 : After(e.edited, e.after)) << e.what;
  }
}
