// Runs a program with arguments and a chosen environment, capturing its output, for tests.
#pragma once

#include <string>
#include <vector>

namespace tamsel::testing {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Where the program runs and what it reads.
struct ProcessPlace {
  std::string folder;               // the working folder; empty: the test's own
  std::string input = "/dev/null";  // the file its standard input reads
};

// env entries "NAME=value" replace or add to the test's own environment; the variables named
// in unset are removed from it.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, const std::vector<std::string>& unset = {},
                         const ProcessPlace& place = {});

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace tamsel::testing
