// The backup copy of a file being read, written piece by piece as the file is read.
#include "app/backup_copy.h"

#include "app/line_editor.h"

namespace tamsel {
namespace {

constexpr std::size_t kMostQueuedPieces = 256;

}  // namespace

void BackupCopy::Add(std::string_view piece) noexcept {
  if (failure_) return;
  try {
    // The reading need not wait for the disk: the pieces may queue up, a file's worth at most,
    // and the copy goes on beside the pass that follows the reading.
    if (!copy_) copy_.emplace(path_, kMostQueuedPieces);
    block_.assign(piece);
    block_ = copy_->Write(std::move(block_));
    copied_ += piece.size();
  } catch (...) {
    copy_.reset();
    failure_ = std::current_exception();
  }
}

void BackupCopy::Finish(const LineEditor* editor, TextEncoding encoding, const FileStepRunner& run_step) {
  if (failure_) std::rethrow_exception(failure_);
  // Text that was read without conversion is the file's bytes after the byte-order mark (a
  // replaced malformed byte would have made it longer), and saving it writes them back when
  // its lines are held in one piece with CR LF between them.
  const std::optional<std::string_view> held = editor->heldWithCrLf();
  const std::size_t mark = encoding == TextEncoding::Utf8Bom ? 3 : 0;
  const bool as_read =
      held && (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom) && copied_ == mark + held->size();
  if (!as_read || !copy_) {
    copy_.reset();
    SaveEditorText(editor, path_, encoding, run_step);
    return;
  }
  const auto commit = [this] { copy_->Commit(); };
  run_step ? run_step(commit) : commit();
}

}  // namespace tamsel
