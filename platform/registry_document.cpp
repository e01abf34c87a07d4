/*
 * Holds the registry as a list of keys with their values, and converts it from and to a line-based
 * UTF-8 text. In memory all names and texts are Shift-JIS; AppendQuoted and CLineReader::Quoted
 * are the two ends of the conversion and must agree on the escapes. Lookups compare case-folded
 * copies while the stored spelling is kept. The lookup and change methods expect key paths already
 * passed through NormalizeKey, which Parse does for the paths it reads.
 */
#include "platform/registry_document.h"

#include <algorithm>
#include <cstdio>

#include "platform/sjis.h"
#include "platform/sjis_fold.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The second byte of a Shift-JIS character can equal an ASCII one, as in 83 5C, whose 5C is also
// the backslash, so texts are walked by character. A lead byte at the very end counts as one byte,
// which keeps callers within the text.
size_t CharLength(std::string_view text, size_t i) {
  return (sjis::IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
}

// ASCII is the same in Shift-JIS and UTF-8; these bytes are written as escapes.
void AppendAscii(std::string& out, unsigned char c) {
  switch (c) {
    case '\\':
      out += "\\\\";
      return;
    case '"':
      out += "\\\"";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  // Other control characters become two hex digits: 0x1F splits into 1 and 15 and is written as
  // \x1f.
  if (c < 0x20 || c == 0x7F) {
    out += "\\x";
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  } else {
    out += static_cast<char>(c);
  }
}

void AppendByteEscape(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 15];
}

// A Shift-JIS text converts to UTF-8 exactly when it comes back byte for byte.
bool ConvertsExactly(std::string_view text, std::string& utf8) {
  std::string back;
  // The trip back is needed because several Shift-JIS codes can stand for one Unicode character; a
  // successful conversion alone could still change the bytes.
  return sjis::TryToUtf8(text, utf8) && sjis::TryFromUtf8(utf8, back) && back == text;
}

void AppendQuoted(std::string& out, std::string_view sjisText) {
  out += '"';
  std::string utf8;
  // The whole text is tried first; the slower path below runs only when some part of it would not
  // survive.
  if (ConvertsExactly(sjisText, utf8)) {
    for (char c : utf8) {
      auto b = static_cast<unsigned char>(c);
      // Every byte of a multi-byte UTF-8 character is 0x80 or above, so none of them can be
      // mistaken for a quote or backslash.
      if (b < 0x80)
        AppendAscii(out, b);
      else
        out += c;
    }
  } else {
    // Character by character: what does not convert exactly is kept as byte escapes.
    for (size_t i = 0; i < sjisText.size();) {
      size_t len = CharLength(sjisText, i);
      std::string_view ch = sjisText.substr(i, len);
      auto first = static_cast<unsigned char>(ch[0]);
      if (first < 0x80) {
        AppendAscii(out, first);
      } else if (ConvertsExactly(ch, utf8)) {
        out += utf8;
      } else {
        // Both bytes of a two-byte character are escaped, so 81 AD, if it did not convert, would
        // be written as \x81\xad and read back as the same two bytes.
        for (char c : ch) AppendByteEscape(out, static_cast<unsigned char>(c));
      }
      i += len;
    }
  }
  out += '"';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A cursor over one line. Each Take method skips blanks first and moves past its target only on a
// match, so a caller can try one alternative after another. It views the line without copying it,
// so the text must outlive the reader.
class CLineReader {
 public:
  explicit CLineReader(std::string_view line) : m_line(line) {}

  void SkipBlanks() {
    while (m_pos < m_line.size() && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t')) ++m_pos;
  }
  bool AtEnd() {
    SkipBlanks();
    return m_pos == m_line.size();
  }
  bool Take(char c) {
    SkipBlanks();
    if (m_pos < m_line.size() && m_line[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  bool TakeWord(std::string_view word) {
    SkipBlanks();
    if (m_line.substr(m_pos).starts_with(word)) {
      m_pos += word.size();
      return true;
    }
    return false;
  }

  // A quoted text, decoded back to Shift-JIS.
  std::optional<std::string> Quoted() {
    if (!Take('"')) return std::nullopt;
    // Plain characters gather in run as UTF-8, while out is already Shift-JIS. The run is
    // converted as a whole, since a single byte of a multi-byte character could not be.
    std::string out, run;
    auto flush = [&]() {
      if (run.empty()) return true;
      std::string converted;
      if (!sjis::TryFromUtf8(run, converted)) return false;
      out += converted;
      run.clear();
      return true;
    };
    while (m_pos < m_line.size()) {
      char c = m_line[m_pos++];
      if (c == '"') {
        if (!flush()) return std::nullopt;
        return out;
      }
      if (c != '\\') {
        run += c;
        continue;
      }
      if (m_pos >= m_line.size()) return std::nullopt;
      char e = m_line[m_pos++];
      switch (e) {
        case '\\':
          run += '\\';
          break;
        case '"':
          run += '"';
          break;
        case 'n':
          run += '\n';
          break;
        case 'r':
          run += '\r';
          break;
        case 't':
          run += '\t';
          break;
        case 'x': {
          if (m_pos + 2 > m_line.size()) return std::nullopt;
          int hi = HexValue(m_line[m_pos]), lo = HexValue(m_line[m_pos + 1]);
          if (hi < 0 || lo < 0) return std::nullopt;
          m_pos += 2;
          // An escaped byte is raw Shift-JIS and skips the conversion, so the text before it must
          // be converted first to keep the order. For a\x83b, run holds "a", which is flushed,
          // then 83 goes straight to out, and "b" starts a new run.
          if (!flush()) return std::nullopt;
          out += static_cast<char>(hi * 16 + lo);
          break;
        }
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;  // no closing quote
  }

  std::optional<uint32_t> Hex32() {
    SkipBlanks();
    uint32_t v = 0;
    size_t digits = 0;
    while (m_pos < m_line.size() && HexValue(m_line[m_pos]) >= 0) {
      // Eight digits fill 32 bits, so a ninth is refused rather than overflowing; leading zeros
      // count too. "1f" gives 1 * 16 + 15 = 31.
      if (++digits > 8) return std::nullopt;
      v = v * 16 + static_cast<uint32_t>(HexValue(m_line[m_pos++]));
    }
    if (digits == 0) return std::nullopt;
    return v;
  }

 private:
  std::string_view m_line;
  size_t m_pos = 0;
};

}  // namespace

std::string CRegistryDocument::Fold(std::string_view text) { return sjis::FoldCase(text); }

std::string CRegistryDocument::NormalizeKey(std::string_view key) {
  // A path that ends in a lone lead byte would swallow the separator after it.
  size_t last = 0;
  // Leaves last at the start of the final character. For the bytes 41 83 that is 1, the last
  // index, and 83 is a lead byte, so the path is refused; for 83 41 it is 0 and the path passes.
  for (size_t i = 0; i < key.size(); i += CharLength(key, i)) last = i;
  if (!key.empty() && last == key.size() - 1 && sjis::IsLeadByte(key[last])) return {};
  std::string out, part;
  auto flush = [&]() {
    if (part.empty()) return;
    if (!out.empty()) out += '\\';
    out += part;
    part.clear();
  };
  for (size_t i = 0; i < key.size();) {
    size_t len = CharLength(key, i);
    // Only a backslash that is a character by itself separates parts; one that is a second byte is
    // copied along with its lead byte.
    if (len == 1 && key[i] == '\\')
      flush();
    else
      part.append(key.substr(i, len));
    i += len;
  }
  flush();
  return out;
}

// Finds only a key with an entry of its own. A parent known just through its sub-keys gives
// nullptr here although KeyExists reports it.
const CRegistryDocument::Key* CRegistryDocument::FindKey(std::string_view key) const {
  const std::string folded = Fold(key);
  for (const Key& k : m_keys)
    if (Fold(k.path) == folded) return &k;
  return nullptr;
}

CRegistryDocument::Key* CRegistryDocument::FindKey(std::string_view key) {
  return const_cast<Key*>(static_cast<const CRegistryDocument*>(this)->FindKey(key));
}

bool CRegistryDocument::KeyExists(std::string_view key) const {
  if (key.empty()) return false;
  const std::string folded = Fold(key);
  for (const Key& k : m_keys) {
    const std::string path = Fold(k.path);
    // A stored A\B also makes A exist. The separator test after the prefix keeps AB from counting
    // as a sub-key of A.
    if (path == folded || (path.size() > folded.size() && path.starts_with(folded) && path[folded.size()] == '\\'))
      return true;
  }
  return false;
}

const CRegistryDocument::Value* CRegistryDocument::Find(std::string_view key, std::string_view name) const {
  const Key* k = FindKey(key);
  if (!k) return nullptr;
  const std::string folded = Fold(name);
  for (const Value& v : k->values)
    if (Fold(v.name) == folded) return &v;
  return nullptr;
}

void CRegistryDocument::Set(std::string_view key, std::string_view name, Data data) {
  Key* k = FindKey(key);
  if (!k) {
    m_keys.push_back({std::string(key), {}});
    // The pointer is taken after the insertion because adding a key may move the others.
    k = &m_keys.back();
  }
  const std::string folded = Fold(name);
  for (Value& v : k->values) {
    if (Fold(v.name) == folded) {
      // Replaces the data, even with the other type, but keeps the spelling and position of the
      // first entry.
      v.data = std::move(data);
      return;
    }
  }
  k->values.push_back({std::string(name), std::move(data)});
}

bool CRegistryDocument::DeleteValue(std::string_view key, std::string_view name) {
  Key* k = FindKey(key);
  if (!k) return false;
  const std::string folded = Fold(name);
  auto it = std::find_if(k->values.begin(), k->values.end(), [&](const Value& v) { return Fold(v.name) == folded; });
  if (it == k->values.end()) return false;
  k->values.erase(it);
  return true;
}

bool CRegistryDocument::DeleteKey(std::string_view key) {
  if (!KeyExists(key)) return false;
  const std::string folded = Fold(key);
  // Removes the key with everything below it, and also works for a parent that has no entry of its
  // own.
  std::erase_if(m_keys, [&](const Key& k) {
    const std::string path = Fold(k.path);
    return path == folded || (path.size() > folded.size() && path.starts_with(folded) && path[folded.size()] == '\\');
  });
  return true;
}

bool CRegistryDocument::DeleteKeyIfEmpty(std::string_view key) {
  if (!KeyExists(key)) return false;
  const std::string folded = Fold(key);
  for (const Key& k : m_keys) {
    const std::string path = Fold(k.path);
    // Past this loop the key has an entry, no values and nothing below it, so DeleteKey removes
    // just that.
    if (path == folded && !k.values.empty()) return false;
    if (path.size() > folded.size() && path.starts_with(folded) && path[folded.size()] == '\\') return false;
  }
  return DeleteKey(key);
}

// All or nothing: one malformed line rejects the whole text, so a caller cannot take half a
// registry for a complete one and write it back.
std::optional<CRegistryDocument> CRegistryDocument::Parse(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  CRegistryDocument doc;
  Key* current = nullptr;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    CLineReader r(line);
    // Comments are dropped, so they do not survive the next write.
    if (r.AtEnd() || r.Take(';') || r.Take('#')) continue;
    if (r.Take('[')) {
      auto path = r.Quoted();
      if (!path || !r.Take(']') || !r.AtEnd()) return std::nullopt;
      std::string key = NormalizeKey(*path);
      if (key.empty()) return std::nullopt;
      // A section that appears twice, even in different case, continues the first one instead of
      // adding a duplicate.
      current = doc.FindKey(key);
      if (!current) {
        doc.m_keys.push_back({key, {}});
        current = &doc.m_keys.back();
      }
      continue;
    }
    auto name = r.Quoted();
    // A value line before the first section has no key to go to and is an error.
    if (!name || !current || !r.Take('=')) return std::nullopt;
    Data data;
    // The missing quote is what marks a number: a string whose text is dword:5 is written in
    // quotes and stays a string.
    if (r.TakeWord("dword:")) {
      auto v = r.Hex32();
      if (!v) return std::nullopt;
      data = *v;
    } else {
      auto v = r.Quoted();
      if (!v) return std::nullopt;
      data = std::move(*v);
    }
    if (!r.AtEnd()) return std::nullopt;
    const std::string keyPath = current->path;
    doc.Set(keyPath, *name, std::move(data));
    // Looked up again because Set works on the same list; the path is copied above so that it does
    // not depend on the old pointer.
    current = doc.FindKey(keyPath);
  }
  return doc;
}

std::string CRegistryDocument::Serialize() const {
  std::string out = "; kagero_ex registry (UTF-8). Strings are quoted with \\\\ \\\" \\n \\r \\t \\xHH escapes.\n";
  // Keys without values still get their section line, so they exist after the next Parse.
  for (const Key& k : m_keys) {
    out += "\n[";
    AppendQuoted(out, k.path);
    out += "]\n";
    for (const Value& v : k.values) {
      AppendQuoted(out, v.name);
      out += '=';
      if (const auto* s = std::get_if<std::string>(&v.data)) {
        AppendQuoted(out, *s);
      } else {
        char hex[16];
        // 31 becomes dword:0000001f: 14 characters and the terminator, which fit the 16-byte
        // buffer for every 32-bit value.
        std::snprintf(hex, sizeof hex, "dword:%08x", std::get<uint32_t>(v.data));
        out += hex;
      }
      out += '\n';
    }
  }
  return out;
}
