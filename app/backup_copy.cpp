// The backup copy of a file being read, written while the editor takes the text.
#include "app/backup_copy.h"

#include <cstring>
#include <string_view>

#include "app/line_editor.h"

namespace tamsel {
namespace {

// Whether saving the editor's text in encoding writes exactly the bytes read: the text is
// held in one piece with CR LF line ends and was read without conversion.
bool SavesAsRead(const LineEditor* editor, TextEncoding encoding, const std::string& bytes) {
  const std::optional<std::string_view> held = editor->heldWithCrLf();
  if (!held) return false;
  std::string_view mark;
  if (encoding == TextEncoding::Utf8Bom) {
    mark = "\xEF\xBB\xBF";
  } else if (encoding != TextEncoding::Utf8) {
    return false;
  }
  return bytes.size() == mark.size() + held->size() && bytes.compare(0, mark.size(), mark) == 0 &&
         std::memcmp(bytes.data() + mark.size(), held->data(), held->size()) == 0;
}

}  // namespace

BackupCopy::BackupCopy(std::string path, std::shared_ptr<const std::string> bytes)
    : path_(std::move(path)), bytes_(std::move(bytes)) {
  writer_ = std::thread([this] {
    try {
      copy_.emplace(path_);
      copy_->Write(*bytes_);
      copy_->Flush();
    } catch (...) {
      copy_.reset();
      failure_ = std::current_exception();
    }
  });
}

BackupCopy::~BackupCopy() {
  if (writer_.joinable()) writer_.join();
}

void BackupCopy::Finish(const LineEditor* editor, TextEncoding encoding, const FileStepRunner& run_step) {
  bool as_read = false;
  const auto check = [&] { as_read = SavesAsRead(editor, encoding, *bytes_); };
  run_step ? run_step(check) : check();
  if (!as_read) {
    // Read with conversions or other line ends: the copy is not the backup.
    if (writer_.joinable()) writer_.join();
    copy_.reset();
    SaveEditorText(editor, path_, encoding, run_step);
    return;
  }
  const auto commit = [&] {
    if (writer_.joinable()) writer_.join();
    if (failure_) std::rethrow_exception(failure_);
    copy_->Commit();
  };
  run_step ? run_step(commit) : commit();
}

}  // namespace tamsel
