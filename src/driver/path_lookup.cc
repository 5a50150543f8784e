/*
 * Finds the entry on disk that a name means when its letter case may differ. ResolvePath walks the
 * name from left to right, and FindEntry looks each ordinary component up in the directory
 * resolved so far: SRC/FOO.BAS becomes src/foo.bas if those are the entries.
 */
#include "driver/path_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "base/text_utils.h"

namespace morv {

namespace {

bool EqualIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0' || UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return b[i] == '\0';
}

/// The entry of `directory` that `component` names, without regard to case.
std::optional<std::string> FindEntry(const std::string& directory, const std::string& component) {
  std::string exact = directory;
  if (!exact.empty() && exact.back() != '/') exact += '/';
  exact += component;
  struct stat info;
  // lstat does not follow links, so a link whose target is missing still counts as an entry.
  if (lstat(exact.c_str(), &info) == 0) return component;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir)) {
    if (!EqualIgnoringCase(component, entry->d_name)) continue;
    // readdir promises no order; keeping the smallest name makes the choice independent of it.
    if (!best || *best > entry->d_name) best = entry->d_name;
  }
  closedir(dir);
  return best;
}

}  // namespace

std::string ResolvePath(const std::string& name) {
  std::string resolved;
  size_t start = 0;
  if (!name.empty() && name[0] == '/') {
    resolved.push_back('/');
    start = 1;
  }
  // `directory` is what the next component is looked up in; the root is "/".
  while (true) {
    size_t slash = name.find('/', start);
    std::string component = name.substr(start, slash == std::string::npos ? slash : slash - start);
    std::string directory = resolved;
    if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    if (!component.empty() && component != "." && component != "..") {
      // A component without an entry stays as typed, so a result file still to be created gets its
      // derived name.
      if (std::optional<std::string> found = FindEntry(directory, component)) component = *found;
    }
    resolved += component;
    if (slash == std::string::npos) break;
    resolved += '/';
    start = slash + 1;
  }
  return resolved;
}

bool IsExistingDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace morv
