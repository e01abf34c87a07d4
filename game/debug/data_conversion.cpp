/*
 * Proposes and checks the name for a converted file, and does the conversion: the whole source is
 * read, scrambled in memory and written to the target. Convert does not compare its two paths, so
 * callers must ask RefuseName first.
 */
#include "game/debug/data_conversion.h"

#include "engine/archive/definition_file.h"
#include "platform/atomic_file.h"
#include "platform/sjis_fold.h"

namespace dataconv {

std::string ProposedName(std::string_view source) {
  // A dot in first place starts no extension: ".cfg" becomes ".cfg.lib", while "a.txt" becomes
  // "a.lib".
  const size_t dot = source.rfind('.');
  return std::string(source.substr(0, dot == std::string_view::npos || dot == 0 ? source.size() : dot)) + ".lib";
}

std::string RefuseName(std::string_view source, std::string_view target) {
  if (target.empty()) return "no file name";
  if (target.find_first_of("/\\") != std::string_view::npos || target == "." || target == "..")
    return "not a plain file name";
  // Case is ignored because on Windows names that differ only in case mean the same file.
  if (sjis::EqualsNoCase(source, target)) return "the result would replace its source";
  return {};
}

bool Convert(const std::filesystem::path& from, const std::filesystem::path& to, std::string_view keyText,
             std::string& error) {
  std::string bytes;
  if (!ReadWholeFile(from, bytes, kMaxBytes)) {
    error = "cannot read " + from.string() + " (missing, unreadable or over 64 MB)";
    return false;
  }
  deffile::Scramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), keyText);
  return WriteFileAtomically(to, bytes, &error);
}

}  // namespace dataconv
