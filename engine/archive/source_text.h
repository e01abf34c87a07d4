#pragma once
// Authors write the text files of a game (scripts, tables, definition files) as UTF-8 with LF
// line ends; the engine reads Shift-JIS with CR LF. The archive tool converts them when it packs
// them, a data folder when it reads them: both through here, so the two give the same bytes.
#include <string>
#include <string_view>

namespace arc {

// ".txt", ".csv" and ".lib" names (any letter case) are text sources.
bool IsTextSourceName(std::string_view name);

// UTF-8 with LF (or CR LF) to Shift-JIS with CR LF. False when the text is not UTF-8 that
// converts to Shift-JIS (out is then unspecified).
bool SourceTextToSjisCrlf(std::string_view utf8, std::string& out);

}  // namespace arc
