// Runs a program for the tests, its output captured through files.
#include "run_process.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program as a child process with a merged environment, waits for it to end and returns
// its exit status with everything it wrote. Its output goes to two files in a temporary folder
// rather than through pipes, so a child that writes a lot cannot block on a full pipe while the
// parent waits. The files are read back after the child has ended and go with the folder on
// return.
extern char** environ;

namespace tamsel::testing {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tamsel-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so pattern must be a modifiable string
  // and holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken permissions away from the folder; its contents cannot be listed or
  // removed until the owner has them back. Errors go to ignored because a destructor must not
  // throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::vector<std::string>& unset,
                         const ProcessPlace& place) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto eq = text.find('=');
    if (eq != std::string::npos) variables[text.substr(0, eq)] = text.substr(eq + 1);
  }
  // Removal comes before the additions, so a name in both unset and env ends up set to env's
  // value.
  for (const std::string& name : unset) variables.erase(name);
  for (const std::string& text : env) {
    const auto eq = text.find('=');
    variables[text.substr(0, eq)] = text.substr(eq + 1);
  }
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : variables) env_texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  // The pointers refer into env_texts, which must not grow or change from here until the spawn.
  for (std::string& text : env_texts) envp.push_back(text.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : argv_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  TempDir capture;
  const std::string out_path = capture / "out";
  const std::string err_path = capture / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, place.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added, so a relative input path is resolved in the test's own
  // folder, before the change to place.folder.
  if (!place.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, place.folder.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ProcessResult result;
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  // A child ended by a signal has no exit status and gives -1.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

}  // namespace tamsel::testing
