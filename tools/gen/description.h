#pragma once
// The resource description a game's author writes: one generated file a line,
//   NAME KIND key=value ...
// with "#" starting a comment line. Names are relative paths (UTF-8); the kind says
// what is drawn or synthesised, the keys its size, colours and timing.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace gen {

// A fault in the description, with the line it stands on (0 when not tied to a line).
class CGenError : public std::runtime_error {
 public:
  CGenError(int line, const std::string& what) : std::runtime_error(what), m_line(line) {}
  int Line() const { return m_line; }

 private:
  int m_line;
};

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

class CGenItem {
 public:
  int line = 0;
  std::string name;
  std::string kind;
  std::map<std::string, std::string> params;
  // Lines "+ KIND at=X,Y ..." after a picture paint more pictures into it (parts sheets).
  std::vector<CGenItem> layers;

  bool Has(const std::string& key) const { return params.count(key) != 0; }
  std::string Text(const std::string& key, const std::string& fallback) const;
  // Integer in [lo, hi]; a missing key gives fallback, a malformed one throws.
  int Int(const std::string& key, int fallback, int lo, int hi) const;
  int RequiredInt(const std::string& key, int lo, int hi) const;
  // "WxH" with each side in [1, 4096].
  void Size(const std::string& key, int& w, int& h) const;
  Rgb Colour(const std::string& key, Rgb fallback) const;
  // The extension of the name, lower case, without the dot.
  std::string Extension() const;
  [[noreturn]] void Fail(const std::string& what) const { throw CGenError(line, name + ": " + what); }
  // Every key must be one the kind knows, so a typo is reported instead of ignored.
  void AllowOnly(std::initializer_list<const char*> keys) const;
};

// "X,Y" of a layer's at= key.
void LayerOrigin(const CGenItem& layer, int& x, int& y);

// Parses a whole description; throws CGenError naming the first bad line.
std::vector<CGenItem> ParseDescription(const std::string& text);

}  // namespace gen
