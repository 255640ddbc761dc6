// The files the editors' texts belong to, and the checks before a command writes.
#include "app/text_origins.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "util/paths.h"
#include "util/text.h"

namespace tamsel {

// Decides whether a command may write under the file box's name by comparing it with remembered
// names. InputFrom, ProcessAgreedFor and OutputFrom record those names, and the Before methods
// only read them, testing for a usable name before comparing. A new input file drops the earlier
// agreement, which was given for the previous text.
void TextOrigins::InputFrom(std::string file) {
  input_file_ = std::move(file);
  agreed_name_.clear();
}

void TextOrigins::ProcessAgreedFor(std::string name) { agreed_name_ = std::move(name); }

void TextOrigins::OutputFrom(std::string name) { output_name_ = std::move(name); }

WriteCheck TextOrigins::BeforeProcess(std::string_view box, bool input_empty) const {
  if (input_file_.empty() && input_empty) return WriteCheck::kNothingToProcess;
  if (!NamesAFile(box)) return WriteCheck::kNoName;
  // An agreement counts only here; BeforeSave still asks for the same name.
  const bool belongs =
      (!input_file_.empty() && SameFile(box, input_file_)) || (!agreed_name_.empty() && SameFile(box, agreed_name_));
  return belongs ? WriteCheck::kGo : WriteCheck::kAsk;
}

WriteCheck TextOrigins::BeforeSave(std::string_view box) const {
  if (!NamesAFile(box)) return WriteCheck::kNoName;
  return !input_file_.empty() && SameFile(box, input_file_) ? WriteCheck::kGo : WriteCheck::kAsk;
}

WriteCheck TextOrigins::BeforeOutput(std::string_view box, bool output_empty) const {
  if (output_name_.empty() && output_empty) return WriteCheck::kNothingToOutput;
  if (!NamesAFile(box)) return WriteCheck::kNoName;
  return !output_name_.empty() && SameFile(box, output_name_) ? WriteCheck::kGo : WriteCheck::kAsk;
}

// "/jobs/.rw5" is reduced to an empty name and refused, "/jobs/a.rw5" to "a" and accepted.
bool NamesAFile(std::string_view name) { return !Trim(ExtractFileName(ChangeFileExt(name, ""))).empty(); }

bool SameFile(std::string_view a, std::string_view b) {
  if (a == b) return true;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path first(a);
  const fs::path second(b);
  // Existing files are compared by identity, so a symbolic link and its target match; a failed
  // comparison gives false.
  if (fs::exists(first, error) && fs::exists(second, error)) return fs::equivalent(first, second, error);
  const fs::path first_absolute = fs::absolute(first, error).lexically_normal();
  // Checked before the next call, which would clear the error if it succeeded.
  if (error) return false;
  const fs::path second_absolute = fs::absolute(second, error).lexically_normal();
  return !error && first_absolute == second_absolute;
}

}  // namespace tamsel
