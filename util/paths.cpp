// File-name rules ("/" is the only delimiter), the settings folder and a safe exists test.
#include "paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "util/text.h"

namespace tamsel {
namespace {

// Position just after the last "/", or 0.
std::size_t NameStart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// With no dot, or a last dot that lies in a folder name, this gives path.size(), so ExtractFileExt
// cuts an empty piece and ChangeFileExt appends to the whole path. In "/a.b/c" the dot is at 2 but
// the name starts at 5, so the result is 6.
std::size_t ExtStart(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos || dot < NameStart(path) ? path.size() : dot;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
    // ERANGE means only that the buffer was too small, so it is doubled and tried again; other
    // errors give the empty string, which ExpandFileName checks for.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// An unset variable and an empty one look the same to the caller. The view points into the
// environment itself and owns nothing.
std::string_view EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::string ExtractFileExt(std::string_view path) { return std::string(path.substr(ExtStart(path))); }

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  std::string result(path.substr(0, ExtStart(path)));
  result += ext;
  return result;
}

std::string ExtractFilePath(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string WithTrailingSlash(std::string_view path) {
  std::string result(path);
  if (!result.empty() && result.back() != '/') result += '/';
  return result;
}

std::string ExpandFileName(std::string_view path) {
  if (path.empty()) return {};
  std::string full;
  if (path.front() != '/') {
    full = CurrentFolder();
    // Without a current folder the path goes back as it came, still relative.
    if (full.empty()) return std::string(path);
    full += '/';
  }
  full += path;

  // "." and ".." are taken out by the text alone; links are left as they are.
  std::vector<std::string_view> parts;
  // The parts are views into full, so full must stay unchanged until result has been built.
  std::string_view rest = full;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing left to remove, so "/../a" becomes "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (const auto part : parts) {
    result += '/';
    result += part;
  }
  // A path that names a folder by its form keeps a closing slash: "/a/b/.." leaves the part "a"
  // and gives "/a/".
  const std::string_view last = path.substr(NameStart(path));
  if (result.empty() || path.back() == '/' || last == "." || last == "..") result += '/';
  return result;
}

std::string ResolvedWritePath(std::string_view path) {
  std::string at = ExpandFileName(path);
  // A chain of links is followed as the system follows one on opening, to its last name.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    // A name that does not exist ends the loop too, which is how a dangling link yields the file
    // it names.
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    // readlink cuts a long target without an error, so a completely filled buffer may hold only
    // part of it and is not used.
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) break;
    const std::string_view named(target.data(), static_cast<std::size_t>(n));
    // A relative target counts from the folder of the link, not from the current folder.
    at = ExpandFileName(named.front() == '/' ? std::string(named) : ExtractFilePath(at) + std::string(named));
  }
  const std::string folder = ExtractFilePath(at);
  // Only the folder goes through realpath, since the file itself may not exist yet. The returned
  // buffer is allocated by realpath and must be freed here.
  if (char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr)) {
    std::string resolved = WithTrailingSlash(real);
    std::free(real);
    return resolved + ExtractFileName(at);
  }
  return at;
}

std::string BackupPathFor(std::string_view path) { return ChangeFileExt(path, ".bkk"); }

std::string SettingsFolder() {
  // A relative XDG_CONFIG_HOME is not valid and is passed over, as the XDG rules say.
  const std::string_view config_home = EnvironmentValue("XDG_CONFIG_HOME");
  if (!config_home.empty() && config_home.front() == '/') return WithTrailingSlash(config_home);
  const std::string_view home = EnvironmentValue("HOME");
  if (home.empty()) return {};
  return WithTrailingSlash(WithTrailingSlash(home) + ".config");
}

bool FileExistsSafe(std::string_view path) {
  // c_str() would end at an embedded NUL, and stat would then test a shorter name than the one
  // given.
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  struct stat st {};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExecutablePath() {
  std::vector<char> buffer(1024);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink adds no terminator, so the length comes from n; n equal to the buffer size may mean
    // a cut path, hence the larger retry.
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> OutputFileName(std::string_view input_path, std::string_view extension) {
  const std::string out_ext = AsciiLower(Trim(extension));
  // Both sides are lower-cased, so "net.gps" with ".GPS" gives nothing, as does an input without
  // an extension when the wanted one is empty.
  if (AsciiLower(ExtractFileExt(input_path)) == out_ext) return std::nullopt;
  return ChangeFileExt(input_path, out_ext);
}

}  // namespace tamsel
