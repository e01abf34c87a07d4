/*
 * Runs one installation as a state machine. Begin checks the request and makes the folders,
 * repeated Step calls copy the files, and Finish writes the registry values and the shortcuts once
 * the state is kCopied. m_position indexes m_entries and moves on when a file has been renamed and
 * recorded, or past a disc-change mark, so a file cut short by a wait starts again from its first
 * byte. m_runFiles and m_runFolders hold what this run made and drive Cancel, while m_manifest
 * also carries what an earlier run recorded.
 */
#include "menu/installer.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/resource/install_names.h"
#include "menu/install_entry_path.h"
#include "menu/install_places.h"
#include "platform/atomic_file.h"
#include "platform/file_system_info.h"
#include "platform/message_box.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;

namespace {

MenuMessage Error(const char* utf8) { return {"ERROR", SJ(utf8), MB_OK | MB_ICONERROR}; }

// The store keeps text values as Shift-JIS; a path that does not convert exactly cannot be kept.
bool ToStoreText(const std::string& utf8, std::string& sjisText) {
  // The way back shows a character that was replaced in the conversion: the text then differs from
  // the original.
  std::string back;
  return sjis::TryFromUtf8(utf8, sjisText) && sjis::TryToUtf8(sjisText, back) && back == utf8;
}

bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// A source that cannot be read now but may be readable later (the disc is out, or changing).
bool SourceMayAppear(int code) {
  return code == ENOENT || code == EIO || code == ENXIO || code == ENODEV || code == ENOMEDIUM || code == EAGAIN;
}

std::string Describe(const std::error_code& ec) {
  switch (ec.value()) {
    case ENOSPC:
    case EDQUOT:
      return "out of space";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ELOOP:
      return "a link is in the way";
    default:
      return ec.message();
  }
}

}  // namespace

CInstaller::CInstaller(const CInstallDisc& disc, CRegistry& registry, IClock& clock, ShortcutFolders shortcuts)
    : m_disc(disc), m_registry(registry), m_clock(clock), m_shortcuts(std::move(shortcuts)) {}

CInstaller::~CInstaller() { CloseCopy(true); }

bool CInstaller::SoundFromDisc(int listIndex, const std::string& mediaType) {
  // The size test guards both index reads. Setting bit 0x20 turns an ASCII capital into its small
  // letter ('C' 0x43 becomes 0x63), so "CD", "Cd" and "cd" all match.
  return listIndex == 1 && mediaType.size() >= 2 && (mediaType[0] | 0x20) == 'c' && (mediaType[1] | 0x20) == 'd';
}

// Turns the list's names into checked relative paths before a folder is touched. m_entries keeps
// the list's order, with disc-change marks as entries without a path, and m_manifest starts
// afresh. Begin and Finish rely on this check: they convert the folders and archives again and use
// the result without testing it.
bool CInstaller::CheckList(const InstallList& list, MenuMessage& failure) {
  auto refuse = [&](const std::string& entry, const std::string& why) {
    failure = {"ERROR", SJ("インストール情報に使えないパスがあります。") + "\n" + entry + "\n(" + why + ")",
               MB_OK | MB_ICONERROR};
    return false;
  };
  std::string why;
  m_entries.clear();
  for (const std::string& f : list.files) {
    if (InstallList::IsDiscChange(f)) {
      m_entries.push_back({true, {}});
      continue;
    }
    auto rel = InstallRelativePath(f, &why);
    if (!rel) return refuse(f, why);
    m_entries.push_back({false, *rel});
  }
  if (list.program.empty() || list.FilesToCopy().empty()) {
    // An unreadable or empty list would install nothing and still report success.
    failure = Error("アーカイブの読み込みに失敗しました");
    return false;
  }
  auto program = InstallRelativePath(list.program, &why);
  if (!program) return refuse(list.program, why);
  m_program = *program;
  for (const std::string& a : list.archives) {
    if (!InstallRelativePath(a, &why)) return refuse(a, why);
  }
  for (const std::string& f : list.folders)
    if (!InstallRelativePath(f, &why)) return refuse(f, why);
  m_manifest = InstallManifest{};
  m_manifest.program = m_program;
  // The player's data files; an empty line names none.
  if (!list.readRecord.empty()) {
    auto rel = InstallRelativePath(list.readRecord, &why);
    if (!rel) return refuse(list.readRecord, why);
    m_manifest.readRecord = *rel;
  }
  for (const std::string* d : {&list.systemData1, &list.systemData2}) {
    if (d->empty()) continue;
    auto rel = InstallRelativePath(*d, &why);
    if (!rel) return refuse(*d, why);
    m_manifest.systemData.push_back(*rel);
  }
  if (!list.saveData.empty()) {
    auto save = SplitSaveData(list.saveData, &why);
    if (!save) return refuse(list.saveData, why);
    m_manifest.saveFolder = save->folder;
    m_manifest.savePattern = save->pattern;
  }
  m_icon.clear();
  m_menuProgram.clear();
  for (const Entry& e : m_entries) {
    if (e.relative == "icon.png") m_icon = e.relative;
    if (e.relative == "kagero_ex_menu") m_menuProgram = e.relative;
  }
  return true;
}

bool CInstaller::Begin(const InstallRequest& request, MenuMessage& failure, std::vector<MenuMessage>& warnings) {
  m_request = request;
  m_state = State::kIdle;
  // An index other than 1 means list 0. The corrected value goes back into m_request because
  // Finish stores it as the install type.
  const int index = request.listIndex == 1 ? 1 : 0;
  m_request.listIndex = index;
  if (!m_disc.listRead(index)) {
    failure = Error("アーカイブの読み込みに失敗しました");
    return false;
  }
  m_list = &m_disc.list(index);
  if (!CheckList(*m_list, failure)) return false;

  m_installFolder = places::InstallFolder(request.base);
  // Only the success of the conversion matters here. Finish converts the path again, and trying it
  // now refuses an unusable name before files are copied.
  std::string stored;
  if (!request.base.is_absolute() || HasControl(m_installFolder) || !ToStoreText(m_installFolder, stored)) {
    failure = Error("このフォルダにはインストールできません（フォルダ名に使えない文字があります）");
    return false;
  }
  // The game keeps its install folder in 259 bytes.
  if (m_installFolder.size() > 259) {
    failure = Error("このフォルダにはインストールできません（フォルダ名が長すぎます）");
    return false;
  }
  if (!m_registry.CanWrite()) {
    failure = Error("キー情報をレジストリに書き込めませんでした");
    return false;
  }

  // Without a free-space figure there is no warning. The figure is cut to whole units of 1048576
  // bytes, so 349.9 units count as 349 and warn when the list asks for 350.
  if (auto free = FreeBytes(request.base); free && *free / (1u << 20) < static_cast<uint64_t>(m_list->requiredMb)) {
    warnings.push_back(
        {SJ("インストール"),
         SJ("インストール容量が足りません。\nインストールを取り消して\n空き容量のあるドライブを指定してください。"),
         MB_OK | MB_ICONWARNING});
  }

  std::error_code ec;
  fs::create_directories(request.base, ec);  // the player's own folder; not ours to remove
  CFolderTree base = CFolderTree::Open(request.base, ec);
  auto folderFailure = [&](const std::string& what) {
    failure = {
        "ERROR",
        SJ("インストール先のフォルダを作成できませんでした。") + "\n" + SJ(what) + "\n(" + SJ(Describe(ec)) + ")",
        MB_OK | MB_ICONERROR};
    return false;
  };
  if (!base.isOpen()) return folderFailure(request.base.string());
  const std::string maker = install::kMakerFolderUtf8;
  const std::string title = maker + "/" + install::kTitleUtf8;
  m_runFolders.clear();
  m_runFiles.clear();
  // m_madeMaker and m_madeInstall tell Cancel which of the two outer folders this run created; one
  // that was there before is left alone.
  if (!base.MakeFolder(maker, m_madeMaker, ec)) return folderFailure(maker);
  if (!base.MakeFolder(title, m_madeInstall, ec)) {
    if (m_madeMaker) base.RemoveEmptyFolder(maker, ec);
    return folderFailure(title);
  }
  m_tree = base.OpenSub(title, ec);
  if (!m_tree.isOpen()) return folderFailure(title);

  // An earlier run that was killed left its record: keep it, so an uninstall removes both.
  m_prior = InstallManifest{};
  std::string text;
  // This must come before WriteManifest replaces the file of the same name. A record that cannot
  // be read or parsed leaves m_prior empty, and Cancel then removes the manifest instead of
  // restoring it.
  if (m_tree.ReadSmallFile(kManifestName, text, 1 << 20, ec))
    if (auto prior = ParseManifest(text)) m_prior = *prior;
  for (const auto& f : m_prior.folders) m_manifest.AddFolder(f);
  for (const auto& f : m_prior.files) m_manifest.AddFile(f);

  for (const std::string& f : m_list->folders) {
    const std::string rel = *InstallRelativePath(f);
    bool created = false;
    if (!m_tree.MakeFolder(rel, created, ec)) {
      folderFailure(rel);
      Cancel();
      return false;
    }
    // A folder that already existed is not claimed here. If an earlier run made it, the prior
    // record has already put it in m_manifest.
    if (created) {
      m_runFolders.push_back(rel);
      m_manifest.AddFolder(rel);
    }
  }
  // A disc that is out does not stop Begin: OpenNext opens the tree again and goes to kWaiting if
  // that still fails.
  if (!m_discTree.isOpen() || m_discTree.root() != m_disc.folder())
    m_discTree = CFolderTree::Open(fs::absolute(m_disc.folder()), ec);
  // Written before the first copy, so a run killed midway leaves a record of the folders it made.
  // WriteManifest gives no error code, so io_error is set for the message, which reads ec at the
  // time of the call.
  if (!WriteManifest()) {
    ec = std::make_error_code(std::errc::io_error);
    folderFailure(kManifestName);
    Cancel();
    return false;
  }
  m_position = 0;
  m_total = 0;
  m_percent = 0;
  m_state = State::kCopying;
  return true;
}

bool CInstaller::WriteManifest() {
  return WriteFileAtomically(fs::path(m_installFolder) / kManifestName, m_manifest.Serialize());
}

void CInstaller::UpdatePercent() {
  const int required = m_list ? m_list->requiredMb : 0;
  // The percentage stays as it was below one million bytes, or when the list gives no positive
  // size, which also rules out a division by zero. With 87654321 bytes copied and 350 required, 87
  // * 100 / 350 gives 24. A total beyond the required size is held at 100.
  if (m_total >= 1000000 && required >= 1) {
    const uint64_t p = (m_total / 1000000) * 100 / static_cast<uint64_t>(required);
    m_percent = static_cast<int>(p > 100 ? 100 : p);
  }
}

// Puts the copy back to rest: both descriptors at -1 and m_part empty. A non-empty m_part means
// that a .part file may have to be deleted, so it must be cleared once the file has its final
// name.
void CInstaller::CloseCopy(bool removePart) {
  CloseFile(m_src);
  CloseFile(m_dst);
  m_src = m_dst = -1;
  if (removePart && !m_part.empty() && m_tree.isOpen()) {
    std::error_code ec;
    m_tree.RemoveFile(m_part, ec);
  }
  m_part.clear();
}

void CInstaller::Fail(const std::string& why) {
  CloseCopy(true);
  m_problem = why;
  m_state = State::kFailed;
}

void CInstaller::Wait(const std::string& why) {
  CloseCopy(true);
  m_problem = why;
  m_state = State::kWaiting;
  m_retryAt = m_clock.NowMs() + kRetryMs;
}

bool CInstaller::OpenNext() {
  const Entry& e = m_entries[m_position];
  m_source = (m_disc.folder() / e.relative).string();
  m_destination = m_installFolder + e.relative;
  std::error_code ec;
  if (!m_discTree.isOpen()) {
    m_discTree = CFolderTree::Open(fs::absolute(m_disc.folder()), ec);
    if (!m_discTree.isOpen()) {
      Wait("the disc folder cannot be opened: " + ec.message());
      return false;
    }
  }
  m_src = m_discTree.OpenRead(e.relative, ec);
  if (m_src < 0) {
    if (SourceMayAppear(ec.value()))
      Wait("cannot read " + m_source + ": " + ec.message());
    else
      Fail("cannot read " + m_source + ": " + Describe(ec));
    return false;
  }
  m_part = e.relative + ".part";
  // A .part file is ours: left by a run that was stopped.
  if (!m_tree.RemoveFile(m_part, ec)) {
    // Cleared before Fail, whose CloseCopy would otherwise try again to delete the file that could
    // not be removed.
    m_part.clear();
    Fail("cannot write " + m_destination + ": " + Describe(ec));
    return false;
  }
  // The mask 0111 picks the three execute bits: a source with mode 0555 asks for 0755 and one with
  // 0444 for 0644. Programs stay runnable, and files from a read-only disc become writable for
  // their owner.
  const unsigned mode = (FileModeOf(m_src) & 0111) ? 0755 : 0644;
  m_dst = m_tree.CreateNew(m_part, mode, ec);
  if (m_dst < 0) {
    m_part.clear();
    Fail("cannot write " + m_destination + ": " + Describe(ec));
    return false;
  }
  m_problem.clear();
  return true;
}

void CInstaller::FinishFile() {
  const Entry& e = m_entries[m_position];
  std::error_code ec;
  CloseFile(m_src);
  m_src = -1;
  // m_dst is reset before the close, so CloseCopy inside Fail cannot close the same descriptor
  // twice.
  const int dst = m_dst;
  m_dst = -1;
  // The data is synced before the rename, so the final name does not appear ahead of the contents.
  // If either step fails, m_part is still set and Fail removes the partial file.
  if (!SyncAndClose(dst, ec) || !m_tree.Rename(m_part, e.relative, ec)) {
    Fail("cannot write " + m_destination + ": " + Describe(ec));
    return;
  }
  m_part.clear();
  // Noted before the record is written, so Cancel can remove the file even when WriteManifest
  // fails.
  m_runFiles.push_back(e.relative);
  m_manifest.AddFile(e.relative);
  if (m_trace) m_trace->Line("copied", e.relative);
  if (!WriteManifest()) {
    Fail("cannot write the install record " + m_installFolder + kManifestName);
    return;
  }
  ++m_position;
}

CInstaller::State CInstaller::Step(int maxBlocks) {
  if (m_state == State::kWaiting) {
    // The signed difference keeps the wait right when the 32-bit millisecond count wraps: with
    // m_retryAt at 100 and the clock at 4294967290 it is -106, so 106 ms remain.
    if (static_cast<int32_t>(m_clock.NowMs() - m_retryAt) < 0) return m_state;
    m_state = State::kCopying;
  }
  if (m_state != State::kCopying) return m_state;
  // Only copied blocks count against maxBlocks; disc-change marks cost nothing. If the last file
  // ends on the last allowed block, the state is still kCopying and the next call turns it to
  // kCopied.
  for (int block = 0; block < maxBlocks && m_state == State::kCopying;) {
    if (m_position >= m_entries.size()) {
      m_percent = 100;
      m_state = State::kCopied;
      break;
    }
    if (m_entries[m_position].discChange) {
      ++m_position;
      continue;
    }
    if (m_src < 0 && !OpenNext()) break;
    size_t copied = 0;
    bool atEnd = false;
    std::error_code ec;
    if (!CopyBlock(m_src, m_dst, kBlockSize, copied, atEnd, ec)) {
      // A read that fails midway is the disc going; a write that fails is the target.
      if (ec.value() == EIO || ec.value() == ENXIO || ec.value() == ENODEV || ec.value() == ENOMEDIUM)
        Wait("cannot read " + m_source + ": " + ec.message());
      else
        Fail("cannot write " + m_destination + ": " + Describe(ec));
      break;
    }
    ++block;
    m_total += copied;
    UpdatePercent();
    if (atEnd) FinishFile();
  }
  return m_state;
}

// The registry comes before the shortcuts because its failure makes the caller cancel, and Cancel
// does not remove shortcuts. A shortcut that fails is only a warning.
bool CInstaller::Finish(MenuMessage& failure, std::vector<MenuMessage>& warnings) {
  if (m_state != State::kCopied || !m_list) return false;
  const MenuMessage pathFailure = Error("インストール先情報をレジストリに書き込めませんでした");
  std::string folder;
  if (!ToStoreText(m_installFolder, folder)) {
    failure = pathFailure;
    return false;
  }
  std::vector<CRegistry::NamedValue> values;
  values.push_back({install::kInstallPath, folder});
  values.push_back({install::kInstallType, static_cast<uint32_t>(m_request.listIndex)});
  std::string discFolder = fs::absolute(m_disc.folder()).lexically_normal().string();
  if (discFolder.empty() || discFolder.back() != '/') discFolder += '/';
  for (int i = 0; i < 5; ++i) {
    const std::string rel = *InstallRelativePath(m_list->archives[i]);
    // A compact installation from a CD plays its sounds from the disc.
    const bool fromDisc = i == 2 && SoundFromDisc(m_request.listIndex, m_list->mediaType);
    std::string path;
    if (!ToStoreText((fromDisc ? discFolder : m_installFolder) + rel, path)) {
      failure = pathFailure;
      return false;
    }
    values.push_back({install::kArchiveValueNames[i], path});
  }
  values.push_back({install::kMediaType, m_list->mediaType});
  // One change: the game never sees some of the values without the others.
  if (!m_registry.SetValues(install::RegistryKey(), values)) {
    failure = pathFailure;
    return false;
  }
  if (m_trace) m_trace->Line("registry", "written " + m_installFolder);
  std::vector<fs::path> made;
  std::string error;
  const ShortcutTarget target{m_installFolder, m_program, m_menuProgram, m_icon};
  if (!CreateShortcuts(m_shortcuts, target, m_request.desktopShortcut, m_request.startMenuShortcut, made, error))
    warnings.push_back(
        {"ERROR", SJ("ショートカットを作成できませんでした。") + "\n" + SJ(error), MB_OK | MB_ICONWARNING});
  if (m_trace)
    for (const fs::path& p : made) m_trace->Line("shortcut", p.string());
  m_percent = 100;
  m_state = State::kDone;
  return true;
}

// Undoes the run backwards: the .part file, then the files, then the folders, so that a subfolder
// goes before its parent. With a prior record the manifest returns to that content and the outer
// folders stay.
void CInstaller::Cancel() {
  CloseCopy(true);
  std::error_code ec;
  if (m_tree.isOpen()) {
    for (auto it = m_runFiles.rbegin(); it != m_runFiles.rend(); ++it) m_tree.RemoveFile(*it, ec);
    for (auto it = m_runFolders.rbegin(); it != m_runFolders.rend(); ++it) m_tree.RemoveEmptyFolder(*it, ec);
    if (m_prior.empty()) {
      m_tree.RemoveFile(kManifestName, ec);
    } else {
      m_manifest = m_prior;
      WriteManifest();
    }
  }
  m_tree = CFolderTree();
  m_runFiles.clear();
  m_runFolders.clear();
  if (m_prior.empty() && !m_installFolder.empty()) {
    CFolderTree base = CFolderTree::Open(m_request.base, ec);
    const std::string maker = install::kMakerFolderUtf8;
    if (base.isOpen()) {
      if (m_madeInstall) base.RemoveEmptyFolder(maker + "/" + install::kTitleUtf8, ec);
      if (m_madeMaker) base.RemoveEmptyFolder(maker, ec);
    }
  }
  m_madeInstall = m_madeMaker = false;
  m_position = 0;
  m_total = 0;
  m_percent = 0;
  m_source.clear();
  m_destination.clear();
  m_state = State::kCancelled;
  if (m_trace) m_trace->Line("install", "cancelled");
}
