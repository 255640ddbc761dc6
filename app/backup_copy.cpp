// The backup copy of a file being read, written piece by piece as the file is read.
#include "app/backup_copy.h"

namespace tamsel {

void BackupCopy::Add(std::string_view piece) noexcept {
  if (failure_) return;
  try {
    // The bytes read go to the system's cache, and the disk is started on them but not
    // waited for until Finish.
    if (!copy_) copy_.emplace(path_);
    copy_->Write(piece);
    copy_->StartWriteback();
  } catch (...) {
    copy_.reset();
    failure_ = std::current_exception();
  }
}

void BackupCopy::Finish(const FileStepRunner& run_step) {
  if (failure_) std::rethrow_exception(failure_);
  const auto commit = [this] {
    if (!copy_) copy_.emplace(path_);  // a file of no bytes gave no piece
    copy_->Commit();
  };
  run_step ? run_step(commit) : commit();
}

}  // namespace tamsel
