// kagero_arc: builds, lists and unpacks the game's archives.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/archive/arc_format.h"
#include "engine/archive/arc_reader.h"
#include "engine/archive/archive_keys.h"
#include "engine/archive/definition_file.h"
#include "engine/archive/source_text.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"
#include "tools/archive/entry_path.h"
#include "tools/fixtures/arc_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOk = 0, kFailure = 1, kUsage = 2;

const char kUsageText[] =
    "usage: kagero_arc COMMAND [OPTIONS] ARGS...\n"
    "  create OUT.arc [--key K | --system] [--lzss] [--lib-key K3] [--text-crlf] FILE|DIR...\n"
    "      a FILE is stored under its path as given, a DIR adds the files below it under their\n"
    "      paths relative to DIR; \"/\" becomes \"\\\" and names are stored in Shift-JIS\n"
    "  list ARC [--key K | --system]                  name, unpacked, stored, offset\n"
    "  extract ARC [--key K | --system] [-C DIR] [--unscramble] [NAME...]\n"
    "  cat ARC NAME [--key K | --system] [--unscramble]\n"
    "options:\n"
    "  --key K        directory key text (default: the key of archives 0-3)\n"
    "  --system       the system archive's key\n"
    "  --lzss         compress every entry\n"
    "  --lib-key K3   key text of .lib entries (its first byte is added to every byte)\n"
    "  --text-crlf    .txt/.csv/.lib sources are UTF-8 with LF: store Shift-JIS with CR LF\n"
    "  --unscramble   undo the .lib scrambling of .lib entries\n"
    "  -C DIR         extract into DIR (default: the current folder)\n";

struct Options {
  std::string command;
  std::vector<std::string> operands;
  std::string key;
  // Kept apart from the text so that an empty --key still replaces the default key. An empty
  // libKey, by contrast, means the default.
  bool keyGiven = false;
  bool system = false;
  bool lzss = false;
  bool textCrlf = false;
  bool unscramble = false;
  std::string libKey;
  std::string outDir = ".";
};

int Usage(const std::string& message) {
  std::cerr << "kagero_arc: " << message << "\n" << kUsageText;
  return kUsage;
}

int Error(const std::string& message) {
  std::cerr << "kagero_arc: " << message << "\n";
  return kFailure;
}

// --key wins over --system, which wins over the data key.
std::string KeyFrom(const Options& o) {
  CArchiveKeySettings keys;
  if (o.keyGiven) return o.key;
  return o.system ? keys.systemKey : keys.dataKey;
}

// An empty file counts as a success with empty contents; only a failed open or a broken stream
// returns false.
bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

// A file to pack: utf8Name becomes the entry name, file is where its bytes are read from.
struct Source {
  std::string utf8Name;
  fs::path file;
};

// Gathers all sources, then checks and converts them one by one, builds the whole archive in
// memory and writes it last. An error at any earlier step returns before the output file is
// touched.
int Create(const Options& o) {
  if (o.operands.size() < 2) return Usage("create needs OUT.arc and at least one FILE or DIR");
  const std::string out = o.operands[0];
  std::vector<Source> sources;
  for (size_t i = 1; i < o.operands.size(); ++i) {
    fs::path p = o.operands[i];
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<Source> found;
      // An iteration error ends the loop and stays in ec, so the check after the loop tells a
      // complete walk from a broken one.
      for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // For the DIR "data", the file data/a/b.txt is named a/b.txt.
        found.push_back({fs::relative(it->path(), p).generic_string(), it->path()});
      }
      if (ec) return Error("cannot read the folder " + p.string() + ": " + ec.message());
      // The file system lists files in no fixed order; sorting makes the entry order repeatable.
      // Only the files of one DIR are sorted, while the operands keep their order on the command
      // line.
      std::sort(found.begin(), found.end(), [](const Source& a, const Source& b) { return a.utf8Name < b.utf8Name; });
      sources.insert(sources.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(p, ec)) {
      sources.push_back({p.generic_string(), p});
    } else {
      return Error("no such file or folder: " + p.string());
    }
  }

  CArchiveKeySettings keys;
  const std::string libKey = o.libKey.empty() ? keys.libKeyText : o.libKey;
  std::vector<CArcWriteEntry> entries;
  std::set<std::string> folded;
  for (const auto& s : sources) {
    CArcWriteEntry e;
    std::string why;
    if (!PathToEntryName(s.utf8Name, e.name, why)) return Error(s.utf8Name + ": " + why);
    why = CheckEntryName(e.name);
    if (!why.empty()) return Error(s.utf8Name + ": " + why);
    // The set spans all operands, so A.txt from one folder collides with a.txt from another.
    if (!folded.insert(sjis::FoldCase(e.name)).second)
      return Error(s.utf8Name + ": another file has the same name (letter case does not count)");
    if (!ReadFile(s.file, e.data)) return Error("cannot read " + s.file.string());
    // Must come before the scrambling below, which leaves bytes that can no longer be converted as
    // text.
    if (o.textCrlf && arc::IsTextSourceName(e.name)) {
      std::string converted;
      if (!arc::SourceTextToSjisCrlf(e.data, converted))
        return Error(s.utf8Name + ": the text is not UTF-8 that converts to Shift-JIS");
      e.data = std::move(converted);
    }
    if (e.data.empty())
      std::cerr << "kagero_arc: warning: " << s.utf8Name << " is empty; the game reads it as absent\n";
    if (deffile::HasExtension(e.name, "lib"))
      deffile::Scramble(reinterpret_cast<uint8_t*>(e.data.data()), e.data.size(), libKey);
    entries.push_back(std::move(e));
  }
  std::string bytes;
  try {
    // Failures in building arrive as exceptions and are turned into the usual message and exit
    // status.
    bytes = BuildArchive(entries, o.lzss, KeyFrom(o));
  } catch (const std::exception& ex) {
    return Error(ex.what());
  }
  std::string why;
  if (!WriteFileAtomically(out, bytes, &why)) return Error(why);
  return kOk;
}

// A directory read with the wrong key is noise: names without their end, sizes and offsets that
// point anywhere. Such an archive is refused before any of its names or sizes is shown.
bool ReadsWithThisKey(const CArcReader& reader, uint64_t fileSize) {
  if (reader.unterminated() > 0) return false;
  // The end of each entry is summed in 64 bits. In 32 bits an offset of 0xFFFFFFF0 plus 32 stored
  // bytes would wrap to 16 and pass the test.
  for (const auto* rec : reader.Entries())
    if (uint64_t(rec->entry.offset) + rec->entry.stored > fileSize) return false;
  return true;
}

// Prints its own message on failure, so callers just return kFailure. The key is set first because
// the directory is read with it.
bool Open(const Options& o, CArcReader& reader) {
  reader.SetKey(KeyFrom(o));
  if (!reader.OpenFile(o.operands[0])) {
    Error(o.operands[0] + ": " + reader.lastError());
    return false;
  }
  std::error_code ec;
  const uint64_t size = fs::file_size(o.operands[0], ec);
  if (ec || !ReadsWithThisKey(reader, size)) {
    Error(o.operands[0] + ": not an archive of this key (try --key or --system)");
    return false;
  }
  return true;
}

// Expects the name in its stored form, not as typed; EntryNameArg makes that conversion. Like
// Open, it reports its own errors.
bool ReadEntry(const Options& o, const CArcReader& reader, const std::string& name, std::string& data) {
  uint32_t size = 0;
  if (!reader.GetSize(name, size)) {
    Error(PrintableName(name) + ": no such entry");
    return false;
  }
  // Asked before the buffer is allocated, so the size named by the directory is not reserved for
  // an entry that cannot be read.
  if (!reader.CanRead(name)) {
    Error(PrintableName(name) + ": " + PrintableName(reader.lastError()));
    return false;
  }
  data.assign(size, '\0');
  if (!reader.Read(name, data.data(), data.size())) {
    Error(PrintableName(name) + ": " + PrintableName(reader.lastError()));
    return false;
  }
  // Create scrambles .lib entries, and they come out still scrambled unless --unscramble is given.
  // The key must be the one used when packing.
  if (o.unscramble && deffile::HasExtension(name, "lib")) {
    CArchiveKeySettings keys;
    deffile::Unscramble(reinterpret_cast<uint8_t*>(data.data()), data.size(),
                        o.libKey.empty() ? keys.libKeyText : o.libKey);
  }
  return true;
}

// A name on the command line: "/" may stand for the stored "\".
std::string EntryNameArg(const std::string& utf8) {
  std::string name, why;
  if (PathToEntryName(utf8, name, why)) return name;
  return sjis::FromUtf8(utf8);
}

int List(const Options& o) {
  if (o.operands.size() != 1) return Usage("list needs ARC");
  CArcReader reader;
  if (!Open(o, reader)) return kFailure;
  for (const auto* rec : reader.Entries()) {
    const auto& e = rec->entry;
    std::cout << PrintableName(e.name) << '\t' << e.unpacked << '\t' << e.stored << '\t' << e.offset << '\n';
  }
  return kOk;
}

// A failed entry does not stop the others; status remembers the failure for the exit code.
int Extract(const Options& o) {
  if (o.operands.empty()) return Usage("extract needs ARC");
  CArcReader reader;
  if (!Open(o, reader)) return kFailure;
  std::vector<std::string> names;
  for (size_t i = 1; i < o.operands.size(); ++i) names.push_back(EntryNameArg(o.operands[i]));
  // With no names given, all entries are taken. Their names are already in stored form and skip
  // EntryNameArg.
  if (names.empty())
    for (const auto* rec : reader.Entries()) names.push_back(rec->entry.name);
  int status = kOk;
  for (const auto& name : names) {
    std::string rel, why;
    // The name comes from the archive or the command line, so it must become an acceptable
    // relative path before anything is read or any folder is made.
    if (!EntryNameToPath(name, rel, why)) {
      status = Error(PrintableName(name) + ": refused: " + why);
      continue;
    }
    std::string data;
    if (!ReadEntry(o, reader, name, data)) {
      status = kFailure;
      continue;
    }
    fs::path target = fs::path(o.outDir) / rel;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // Only ec tells success here, because create_directories also returns false when the folder
    // already exists.
    if (ec) {
      status = Error("cannot create " + target.parent_path().string() + ": " + ec.message());
      continue;
    }
    if (!WriteFileAtomically(target.string(), data, &why)) status = Error(why);
  }
  return status;
}

int Cat(const Options& o) {
  if (o.operands.size() != 2) return Usage("cat needs ARC and NAME");
  CArcReader reader;
  if (!Open(o, reader)) return kFailure;
  std::string data;
  if (!ReadEntry(o, reader, EntryNameArg(o.operands[1]), data)) return kFailure;
  std::fwrite(data.data(), 1, data.size(), stdout);
  // Output is buffered, so a full disk or a closed pipe may show up only when it is flushed.
  return std::fflush(stdout) == 0 ? kOk : kFailure;
}

}  // namespace

// Options may stand before, between or after the operands. The first argument that is not an
// option is the command, the rest are its operands, and nothing runs until the whole line is
// parsed.
int main(int argc, char** argv) {
  Options o;
  bool onlyOperands = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves the loop's index past it, so a value is not parsed again
    // and may itself begin with "-".
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    // After "--" each argument is taken as a command or operand, which allows file names that
    // begin with "-". A lone "-" counts as an operand even without it.
    if (!onlyOperands && a == "--") {
      onlyOperands = true;
    } else if (!onlyOperands && (a == "--help" || a == "-h")) {
      std::cout << kUsageText;
      return kOk;
    } else if (!onlyOperands && a == "--key") {
      std::string k;
      if (!value(k)) return Usage("--key needs a value");
      // Typed keys are converted to Shift-JIS, so the length limit checked after the loop counts
      // converted bytes: 128 full-width kana make 256 and are refused.
      o.key = sjis::FromUtf8(k);
      o.keyGiven = true;
    } else if (!onlyOperands && a == "--lib-key") {
      std::string k;
      if (!value(k)) return Usage("--lib-key needs a value");
      o.libKey = sjis::FromUtf8(k);
    } else if (!onlyOperands && a == "-C") {
      if (!value(o.outDir)) return Usage("-C needs a folder");
    } else if (!onlyOperands && a == "--system") {
      o.system = true;
    } else if (!onlyOperands && a == "--lzss") {
      o.lzss = true;
    } else if (!onlyOperands && a == "--text-crlf") {
      o.textCrlf = true;
    } else if (!onlyOperands && a == "--unscramble") {
      o.unscramble = true;
    } else if (!onlyOperands && a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.operands.push_back(a);
    }
  }
  if (o.key.size() > arc::kMaxKeyText) return Usage("--key is longer than 255 bytes");
  if (o.command.empty()) return Usage("no command");
  if (o.command == "create") return Create(o);
  if (o.command == "list") return List(o);
  if (o.command == "extract") return Extract(o);
  if (o.command == "cat") return Cat(o);
  return Usage("unknown command " + o.command);
}
