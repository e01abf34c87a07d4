/*
 * Opens the archive and reads both install lists through ReadEntry, keeping a separate outcome for
 * each, so one bad list does not stop the other.
 */
#include "menu/install_disc.h"

bool CInstallDisc::Open(const std::filesystem::path& folder) { return Open(folder, folder / kArchiveName); }

bool CInstallDisc::Open(const std::filesystem::path& folder, const std::filesystem::path& archive) {
  m_folder = folder;
  m_reader.SetKey(kArchiveKey);
  m_archiveOpen = m_reader.OpenFile(archive.string()) != 0;
  for (int i = 0; i < 2; ++i) {
    m_listRead[i] = false;
    m_lists[i] = InstallList{};
    std::string bytes;
    if (!m_archiveOpen || !ReadEntry(kListNames[i], bytes)) {
      m_listErrors[i] = std::string(kListNames[i]) + " cannot be read";
      continue;
    }
    m_listRead[i] = ParseInstallList(bytes, m_lists[i], m_listErrors[i]);
  }
  return m_archiveOpen;
}

// Read fills a buffer of the caller's size, so GetSize comes first. After a failed Read bytes is
// already resized; use it only on true.
bool CInstallDisc::ReadEntry(const std::string& name, std::string& bytes) const {
  uint32_t size = 0;
  if (!m_archiveOpen || !m_reader.GetSize(name, size) || !m_reader.CanRead(name)) return false;
  bytes.assign(size, '\0');
  return m_reader.Read(name, bytes.data(), bytes.size()) != 0;
}
