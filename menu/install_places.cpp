/*
 * Works out folders from the environment. A variable counts only when it holds an absolute path,
 * so an unset, empty or relative one falls through to the next choice, down to /tmp when HOME is
 * unusable.
 */
#include "menu/install_places.h"

#include <cstdlib>

#include "engine/resource/install_names.h"
#include "platform/process_spawn.h"

namespace fs = std::filesystem;

namespace places {
namespace {

fs::path AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v || *v != '/') return {};
  return fs::path(v);
}

fs::path Home() {
  fs::path home = AbsoluteEnv("HOME");
  return home.empty() ? fs::path("/tmp") : home;
}

}  // namespace

fs::path DataHome() {
  fs::path data = AbsoluteEnv("XDG_DATA_HOME");
  return data.empty() ? Home() / ".local" / "share" : data;
}

fs::path DefaultBase() { return DataHome(); }

std::string InstallFolder(const fs::path& base) {
  // Slashes at the end go first and one is put back: "/data" and "/data/" both give "/data/",
  // while "/" stays as it is.
  std::string folder = base.lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder != "/") folder += '/';
  return folder + install::kMakerFolderUtf8 + "/" + install::kTitleUtf8 + "/";
}

fs::path DesktopFolder() {
  if (fs::path d = AbsoluteEnv("XDG_DESKTOP_DIR"); !d.empty()) return d;
  if (auto out = RunAndRead("xdg-user-dir", {"DESKTOP"})) {
    std::string path = *out;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (!path.empty() && path.front() == '/') return fs::path(path);
  }
  return Home() / "Desktop";
}

fs::path ApplicationsFolder() { return DataHome() / "applications"; }

}  // namespace places
