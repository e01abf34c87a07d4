#pragma once
// Small utilities the game's parts share through the application object.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

class IClock;

namespace apputil {

// A decimal number with a leading "-" (full width "－"), a separator every third digit from the
// right when groupDigits ("," / "，") and full-width digits when fullWidth. Writes at most
// size - 1 bytes and a NUL (never cutting a character); returns the text.
std::string FormatNumber(int value, int fullWidth, int groupDigits);
void FormatNumber(char* buffer, size_t size, int value, int fullWidth, int groupDigits);
// "YYYY/MM/DD hh:mm" of the given local time; of the clock's local time now (the application's
// clock: a headless run gives its fixed virtual date).
std::string FormatTime(const std::tm& local);
void FormatNow(const IClock& clock, char* buffer, size_t size);
// 1 when left <= x <= left + width and top <= y <= top + height (edges included); x and y are
// the signed halves of a packed cursor position (x low, y high).
int PointInRect(uint64_t point, int left, int top, int width, int height);
// The file name without folders ("\" or "/") and extension; the extension without its dot;
// whether the extension is ext, ignoring ASCII case.
std::string FileTitle(std::string_view path);
std::string FileExtension(std::string_view path);
int HasExtension(std::string_view path, std::string_view ext);

}  // namespace apputil
