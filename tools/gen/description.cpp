/*
 * Turns the description text into items, one per generated file, with layer lines attached to the
 * picture before them. ParseDescription checks the form of each line: names, key=value pairs,
 * repeats and a layer's position. Other values stay strings until a painter asks for them through
 * Int, Size or Colour, which check them on the spot. A fault found at either stage is thrown as a
 * CGenError with the item's line.
 */
#include "tools/gen/description.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <sstream>

#include "platform/sjis_fold.h"

namespace gen {
namespace {

// The whole string must be the number: "12px", "+5" and " 5" fail, as does a value too large for
// int. out may already have been written when trailing characters cause the failure.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool SafeName(const std::string& name) {
  // The last slash needs its own test, because getline yields no empty part after it: "a/" gives
  // just "a". An empty part in the middle, as in "a//b", is caught in the loop.
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  std::stringstream parts(name);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return name.find('\\') == std::string::npos;
}

}  // namespace

std::string CGenItem::Text(const std::string& key, const std::string& fallback) const {
  auto it = params.find(key);
  return it == params.end() ? fallback : it->second;
}

int CGenItem::Int(const std::string& key, int fallback, int lo, int hi) const {
  auto it = params.find(key);
  // The fallback is not held to lo..hi. Gradient relies on this: it passes -1 with the range
  // 0..255 to see that alpha= was not given.
  if (it == params.end()) return fallback;
  int v = 0;
  if (!ParseInt(it->second, v)) Fail(key + "=" + it->second + " is not a whole number");
  if (v < lo || v > hi) Fail(key + "=" + it->second + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

int CGenItem::RequiredInt(const std::string& key, int lo, int hi) const {
  if (!Has(key)) Fail("needs " + key + "=");
  return Int(key, 0, lo, hi);
}

void CGenItem::Size(const std::string& key, int& w, int& h) const {
  auto it = params.find(key);
  if (it == params.end()) Fail("needs " + key + "=WIDTHxHEIGHT");
  const std::string& s = it->second;
  // Only a small "x" separates. "640x480" gives 640 and 480; "640x480x2" fails because "480x2" is
  // not a number.
  size_t x = s.find('x');
  if (x == std::string::npos || !ParseInt(s.substr(0, x), w) || !ParseInt(s.substr(x + 1), h))
    Fail(key + "=" + s + " is not WIDTHxHEIGHT");
  if (w < 1 || h < 1 || w > 4096 || h > 4096) Fail(key + "=" + s + " is outside 1x1..4096x4096");
}

Rgb CGenItem::Colour(const std::string& key, Rgb fallback) const {
  auto it = params.find(key);
  if (it == params.end()) return fallback;
  const std::string& s = it->second;
  // Tested before the conversion, since stoul would accept "0x1234" or a sign and throws its own
  // exception on other text. FF8000 becomes 255, 128, 0.
  if (s.size() != 6 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); }))
    Fail(key + "=" + s + " is not a colour RRGGBB");
  unsigned v = static_cast<unsigned>(std::stoul(s, nullptr, 16));
  return Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

std::string CGenItem::Extension() const {
  size_t dot = name.rfind('.');
  // A dot before the last slash belongs to a folder: "v1.2/title" has no extension, "bg/A.PNG" has
  // "png".
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return "";
  return sjis::FoldCase(std::string_view(name).substr(dot + 1));
}

void CGenItem::AllowOnly(std::initializer_list<const char*> keys) const {
  std::set<std::string> known(keys.begin(), keys.end());
  known.insert("at");  // the place of a layer; checked by LayerOrigin
  for (const auto& [k, v] : params) {
    if (!known.count(k)) Fail("kind " + kind + " has no key " + k);
  }
}

void LayerOrigin(const CGenItem& layer, int& x, int& y) {
  const std::string s = layer.Text("at", "");
  size_t comma = s.find(',');
  // A missing key arrives as an empty string, which has no comma and so fails here too. Whether
  // the layer fits its picture is checked later, in PaintImage.
  if (comma == std::string::npos || !ParseInt(s.substr(0, comma), x) || !ParseInt(s.substr(comma + 1), y) || x < 0 ||
      y < 0 || x > 4096 || y > 4096)
    layer.Fail("at=" + s + " is not X,Y within 0..4096");
}

std::vector<CGenItem> ParseDescription(const std::string& text) {
  std::vector<CGenItem> items;
  std::set<std::string> seen;
  std::stringstream lines(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    ++lineNo;
    // Lines are split at "\n", so files with Windows line ends leave a "\r" behind.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::stringstream words(raw);
    std::string word;
    CGenItem item;
    item.line = lineNo;
    if (!(words >> item.name) || item.name[0] == '#') continue;
    if (!(words >> item.kind)) throw CGenError(lineNo, item.name + ": no kind given");
    while (words >> word) {
      // A word that begins with "#" ends the line; a "#" further inside a word is ordinary text.
      if (word[0] == '#') break;
      // The first "=" divides, so "text=a=b" has the value "a=b". Words are split at blanks, so a
      // value cannot contain any.
      size_t eq = word.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == word.size())
        throw CGenError(lineNo, item.name + ": '" + word + "' is not key=value");
      if (!item.params.emplace(word.substr(0, eq), word.substr(eq + 1)).second)
        throw CGenError(lineNo, item.name + ": key " + word.substr(0, eq) + " given twice");
    }
    if (item.name == "+") {
      if (items.empty()) throw CGenError(lineNo, "+: a layer needs a picture line before it");
      if (!item.Has("at")) throw CGenError(lineNo, "+: a layer needs at=X,Y");
      int x, y;
      // Called for its check alone, so that a bad position is reported while parsing; PaintImage
      // reads the numbers again.
      LayerOrigin(item, x, y);
      // The new name serves error messages, for example "menu.bmp +label". Layers leave the loop
      // before the name checks below, so "+" may repeat.
      item.name = items.back().name + " +" + item.kind;
      items.back().layers.push_back(std::move(item));
      continue;
    }
    if (!SafeName(item.name)) throw CGenError(lineNo, item.name + ": not a plain relative file name");
    if (!seen.insert(item.name).second) throw CGenError(lineNo, item.name + ": named twice");
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace gen
