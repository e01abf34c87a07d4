// The linter's checks of the script archive: every file a command names, every jump target,
// the variables commands change, and command names the interpreter would silently ignore.
#include <cstdio>
#include <cstring>

#include "game/script/choices/choice_state.h"
#include "game/script/effects/effect_commands.h"
#include "game/script/script_interpreter.h"
#include "game/script/script_lint.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"
#include "tools/lint/game.h"

namespace {

// Script texts and names stay in Shift-JIS for comparing; they are converted only where they enter
// a message.
std::string Utf8(std::string_view s) { return sjis::ToUtf8(s); }

// A name as the engine compares it: its first max bytes, folded.
std::string Fold(std::string_view s, size_t max) { return sjis::FoldCase(s.substr(0, max)); }

// A choice text longer than this is cut when shown.
constexpr size_t kMaxChoiceText = ChoiceSlot::kTextBytes - 1;

// Commands whose argument names a file, and where the file is looked for.
struct FileArgument {
  const char* command;
  // Counted from 0 and without the command name, so 1 means the second argument.
  size_t arg;
  LintPlace place;
};
// A command that takes a file as a plain argument needs only a row here. Those whose file depends
// on other arguments, such as Update or TarotAdd, have their own branches in CheckCommand.
const FileArgument kFileArguments[] = {
    {"ImageLoad", 1, LintPlace::kImage},      {"ImageLoadInit", 1, LintPlace::kImage},
    {"ImageLoadEye", 1, LintPlace::kImage},   {"ImageParts", 1, LintPlace::kImage},
    {"WinImage", 0, LintPlace::kImage},       {"SltMaskHitSet", 0, LintPlace::kImage},
    {"SltMaskOverSet", 1, LintPlace::kImage}, {"EasyLeafSet", 1, LintPlace::kImage},
    {"SoundLoad", 1, LintPlace::kSound},      {"SoundPlay", 1, LintPlace::kSound},
    {"ImageMovieLoad", 0, LintPlace::kMovie},
};

// Commands that show the variable of their first argument (the arithmetic ones are checked
// with the script language's own checks).
const char* const kVariableCommands[] = {"WinNumber", "WinString"};

// Transitions of Update, and whether they take a picture as their third argument.
const CEffectCommands::TransitionName* FindTransition(std::string_view name) {
  // The result points into the static table, so it stays valid; null means that the name is
  // unknown.
  for (const auto& t : CEffectCommands::kTransitionNames)
    if (sjis::EqualsNoCase(name, t.name)) return &t;
  return nullptr;
}

// Taking the array by reference lets the length be deduced, so a list can grow without a count to
// keep in step.
template <size_t N>
bool OneOf(std::string_view name, const char* const (&list)[N]) {
  for (const char* n : list)
    if (sjis::EqualsNoCase(name, n)) return true;
  return false;
}

// A numeric argument that atoi reads as a number rather than a variable name.
bool LooksNumeric(std::string_view s) {
  // Only the start of the text decides: " -12" and "5abc" are numbers, while "+x", "-" and an
  // empty text are not.
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

}  // namespace

void CGameLint::ScanScripts() {
  m_scripts.clear();
  // An archive that could not be opened was reported by OpenArchives, and the script checks are
  // then left out as a whole.
  if (!Usable(LintPlace::kScript)) return;
  std::map<std::string, std::string> texts;
  for (const CArcReader::Record* r : m_archives[0].Entries()) {
    const std::string& name = r->entry.name;
    // ver.txt is not treated as a script. NeedLabel relies on this: a jump into it finds the file
    // but no scanned labels.
    if (!deffile::HasExtension(name, "txt") || sjis::EqualsNoCase(name, "ver.txt")) continue;
    std::string text;
    if (!ReadEntry(LintPlace::kScript, name, text)) continue;
    texts[name] = std::move(text);
  }
  CheckScripts(texts);
}

void CGameLint::CheckScripts(const std::map<std::string, std::string>& texts) {
  m_scripts.clear();
  // All scripts are scanned before the first is checked, since a command may name a label in a
  // script that comes later. Names that differ only in case share one key, and the last one in the
  // map's order stays.
  for (const auto& [name, text] : texts) m_scripts[Fold(name, 255)] = {name, ScanScript(text)};
  // The script language's own checks: unknown commands, argument counts, Jump, JumpR and If
  // targets, the variables of the arithmetic commands, unterminated and over-long items.
  for (const CLintMessage& m : LintScripts(texts, m_variableCsv)) Report({m.file, m.line}, sjis::ToUtf8(m.text));
  // Then what the scripts ask of the game: labels, transitions, choices, files, variables.
  for (const auto& [key, script] : m_scripts) {
    (void)key;
    // Uses the stored name, not the folded key, so that findings show the file name as the archive
    // spells it.
    CheckScript(script.first, script.second);
  }
}

const LintScript* CGameLint::Script(std::string_view name) const {
  auto it = m_scripts.find(Fold(name, 255));
  // The pointer leads into m_scripts and is good only until the map is cleared or filled again.
  return it == m_scripts.end() ? nullptr : &it->second.second;
}

void CGameLint::CheckScript(const std::string& file, const LintScript& script) {
  for (size_t i = 0; i < script.labels.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (Fold(script.labels[i].name, 64) == Fold(script.labels[j].name, 64)) {
        Report({file, script.labels[i].line}, "label [" + Utf8(script.labels[i].name) + "] also stands at line " +
                                                  std::to_string(script.labels[j].line) + "; jumps go there");
        // Stops at the first match, which is the earliest label of that name and so the one named
        // as the goal of the jumps.
        break;
      }
  for (const LintCommand& cmd : script.commands) CheckCommand(file, script, cmd);
}

void CGameLint::NeedLabel(const std::string& file, const LintScript& script, std::string_view targetFile,
                          std::string_view label, const Where& where, std::string_view command) {
  const LintScript* target = &script;
  std::string targetName = file;
  // An empty file name means a label in the command's own script, which is what target and
  // targetName start with.
  if (!targetFile.empty()) {
    if (!Usable(LintPlace::kScript)) return;
    // When the file itself is absent, that is the one finding; its labels cannot be judged.
    if (!Has(LintPlace::kScript, targetFile)) {
      Need(LintPlace::kScript, targetFile, where, std::string(command) + " target");
      return;
    }
    target = Script(targetFile);
    targetName = std::string(targetFile);
    if (!target) return;  // not a script the game scans (reported as damaged, or ver.txt)
  }
  // Tested after the file, so a command with a wrong file and no label is reported for the file
  // alone.
  if (label.empty()) {
    Report(where, std::string(command) + ": no label is named");
    return;
  }
  for (const LintLabel& l : target->labels)
    if (Fold(l.name, 64) == Fold(label, 64)) return;
  Report(where, std::string(command) + ": label [" + Utf8(label) + "] is not in " + Utf8(targetName));
}

void CGameLint::CheckCondition(std::string_view condition, const Where& where, std::string_view command) {
  // Cuts the condition at its first run of operator characters. In "a>=10" the run begins at 1 and
  // ends at 3, which gives "a", ">=" and "10".
  size_t op = condition.find_first_of("!<>=");
  if (op == std::string_view::npos) {
    Report(where, std::string(command) + ": condition " + Utf8(condition) + " compares nothing and is never true");
    return;
  }
  size_t opEnd = condition.find_first_not_of("!<>=", op);
  // Nothing follows the operator, as in "a="; the right operand is then empty and is passed over
  // below.
  if (opEnd == std::string_view::npos) opEnd = condition.size();
  const std::string_view oper = condition.substr(op, opEnd - op);
  // The run is compared as a whole, so "=<" or "<>" is reported although it consists of valid
  // characters. The operands are still checked after that.
  if (oper != "=" && oper != "==" && oper != "!=" && oper != "<" && oper != "<=" && oper != ">" && oper != ">=")
    Report(where, std::string(command) + ": operator " + std::string(oper) + " is never true");
  // Drops the characters wherever they stand, not only at the ends, so blanks within an operand
  // vanish too.
  auto clean = [](std::string_view s, const char* drop) {
    std::string out;
    for (char c : s)
      if (!std::strchr(drop, c)) out += c;
    return out;
  };
  // The left side loses opening brackets and the right side closing ones: "(flag == 1)" is checked
  // as "flag" and "1".
  for (const std::string& operand : {clean(condition.substr(0, op), "( \t"), clean(condition.substr(opEnd), ") \t")}) {
    // Numbers need no declaration, and without a variable table a name cannot be judged.
    if (operand.empty() || LooksNumeric(operand) || !m_haveVariables || IsVariable(operand)) continue;
    Report(where, std::string(command) + ": " + Utf8(operand) + " is not in variable.csv and reads as 0");
  }
}

void CGameLint::CheckCommand(const std::string& file, const LintScript& script, const LintCommand& cmd) {
  const Where at{file, cmd.line};
  const std::string& name = cmd.name;
  const std::string label = Utf8(name);
  // The remaining checks assume a command the interpreter knows.
  if (CScriptInterpreter::FindCommand(name) < 0) return;  // reported by the script checks
  auto is = [&](const char* n) { return sjis::EqualsNoCase(name, n); };

  for (const FileArgument& f : kFileArguments) {
    if (!is(f.command)) continue;
    const std::string& arg = cmd.Arg(f.arg);
    // OFF is a switch for this command and not a file name, so it must not be looked for in the
    // archive.
    if (is("ImageLoadEye") && sjis::EqualsNoCase(arg, "OFF")) continue;
    // An argument left out arrives as an empty text, which Need accepts without a finding.
    Need(f.place, arg, at, label);
    // A movie whose name ends in .bmp needs a second file, and that one lies in the image archive,
    // not in the movie folder.
    if (f.place == LintPlace::kMovie && deffile::HasExtension(arg, "bmp"))
      Need(LintPlace::kImage, SJ("鍵.bmp"), at, "a disguised movie is restored with it");
  }
  if (OneOf(name, kVariableCommands)) {
    // The three cases exclude each other, so one command gets at most one finding here. A declared
    // string variable must be caught first, because NeedVariable would accept it for WinNumber.
    if (is("WinNumber") && m_haveVariables && IsVariable(cmd.Arg(0)) && !IsNumericVariable(cmd.Arg(0)))
      Report(at, label + ": " + Utf8(cmd.Arg(0)) + " is a string variable; WinNumber shows only numbers");
    else if (cmd.Arg(0).empty())
      Report(at, label + ": no variable is named");
    else
      NeedVariable(cmd.Arg(0), at, label);
  }

  if (is("Image")) {
    // The lookup is exact, so a short name that differs only in case is reported.
    if (m_haveAbbreviations && !m_abbreviations.count(cmd.Arg(1)))
      Report(at, "Image: short name " + Utf8(cmd.Arg(1)) + " is not in 省略.csv");
  } else if (is("WinEmo")) {
    if (m_haveIcons && !m_icons.count(cmd.Arg(0)))
      Report(at, "WinEmo: icon " + Utf8(cmd.Arg(0)) + " is not in iconlist.csv");
  } else if (is("Update")) {
    const std::string& t = cmd.Arg(0);
    const CEffectCommands::TransitionName* known = FindTransition(t);
    if (!known) {
      // An unknown transition ends the check: whether its third argument is a picture cannot be
      // told.
      Report(at, "Update: no transition is called " + Utf8(t) + "; the screen changes at once");
    } else if (known->picture) {
      if (cmd.Arg(2).empty())
        Report(at, "Update " + t + ": needs a picture as its third argument");
      else
        Need(LintPlace::kImage, cmd.Arg(2), at, "Update " + t);
    }
  } else if (is("EasySnow") && sjis::EqualsNoCase(cmd.Arg(0), "ON")) {
    // The pictures are asked for only with ON, so a game that never turns the snow on does not
    // need them. The leaves below follow the same rule.
    for (const char* flake : CEffectCommands::kFlakeFiles) Need(LintPlace::kImage, SJ(flake), at, "EasySnow flakes");
  } else if (is("EasyLeaf") && sjis::EqualsNoCase(cmd.Arg(0), "ON")) {
    for (const auto& leaf : CEffectCommands::kStandardLeaves)
      Need(LintPlace::kImage, leaf.file, at, "EasyLeaf standard leaves");
  } else if (is("If")) {
    // The target is checked with the script checks; the conditions here.
    const bool withFile = deffile::HasExtension(cmd.Arg(0), "txt");
    // Conditions begin after the target, which is a file and a label (two arguments) or a label
    // alone (one). Arguments that start with '|' are not conditions and are passed over.
    for (size_t i = withFile ? 2 : 1; i < cmd.args.size(); ++i)
      if (!cmd.args[i].empty() && cmd.args[i][0] != '|') CheckCondition(cmd.args[i], at, label);
  } else if (is("SltAdd")) {
    // With four or more arguments the order from the second on is file, label, text; with fewer it
    // is label, text. The label check below follows the same count.
    const std::string& shown = cmd.Arg(cmd.args.size() >= 4 ? 3 : 2);
    // The limit is in bytes, so a double-byte character counts as two.
    if (shown.size() > kMaxChoiceText)
      Report(at, "SltAdd: the choice text is " + std::to_string(shown.size()) + " bytes; at most " +
                     std::to_string(kMaxChoiceText) + " are shown");
    if (cmd.args.size() >= 4)
      NeedLabel(file, script, cmd.Arg(1), cmd.Arg(2), at, label);
    else
      NeedLabel(file, script, "", cmd.Arg(1), at, label);
  } else if (is("SltMaskAdd")) {
    // Here the extension of the second argument decides whether it is a file, not the number of
    // arguments as in SltAdd.
    if (deffile::HasExtension(cmd.Arg(1), "txt"))
      NeedLabel(file, script, cmd.Arg(1), cmd.Arg(2), at, label);
    else
      NeedLabel(file, script, "", cmd.Arg(1), at, label);
  } else if (is("TarotAdd")) {
    // With five or more arguments the fourth is the file and the fifth the label; otherwise the
    // fourth is the label in the same script.
    if (cmd.args.size() >= 5)
      NeedLabel(file, script, cmd.Arg(3), cmd.Arg(4), at, label);
    else
      NeedLabel(file, script, "", cmd.Arg(3), at, label);
    // An obtained card (number above 0) shows tarot_rNN.bmp, tarot_sNN.bmp and its own picture.
    const std::string& value = cmd.Arg(2);
    const bool literal = LooksNumeric(value);
    // The value of a variable is not known here. Taking 1 treats the card as obtained, so its
    // large picture is still checked.
    const int number = literal ? deffile::FieldInt(value) : 1;
    if (!literal) NeedVariable(value, at, label);
    if (number > 0) {
      // The numbered pictures can be named only from a literal: 3 gives tarot_r03.bmp and
      // tarot_s03.bmp, 12 gives tarot_r12.bmp. A literal of 0 or less asks for no picture at all.
      if (literal) {
        // Large enough for any int: ten digits with the fixed parts and the closing zero take 22
        // bytes.
        char card[32];
        std::snprintf(card, sizeof card, "tarot_r%02d.bmp", number);
        Need(LintPlace::kImage, card, at, "TarotAdd card " + std::to_string(number));
        std::snprintf(card, sizeof card, "tarot_s%02d.bmp", number);
        Need(LintPlace::kImage, card, at, "TarotAdd card " + std::to_string(number));
      }
      Need(LintPlace::kImage, cmd.Arg(1), at, "TarotAdd: the card's large picture");
    }
  }
}
