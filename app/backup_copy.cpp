// The backup copy of a file being read, written piece by piece as the file is read.
#include "app/backup_copy.h"

#include "app/line_editor.h"
#include "util/line_breaks.h"

namespace tamsel {
namespace {

// Appends piece to out with every line break (CR LF, LF or CR) as CR LF, and returns true;
// or returns false, leaving out empty, when every break in it is CR LF already. after_cr
// tells, and is left telling, whether the bytes before ended in a CR, so that a CR LF split
// between two pieces stays one break.
bool AppendWithCrLf(std::string_view piece, bool& after_cr, std::string& out) {
  const char* p = piece.data();
  const char* const end = p + piece.size();
  const bool skipped = after_cr && p != end && *p == '\n';
  if (skipped) ++p;  // its CR was written as CR LF
  after_cr = false;
  const char* run = p;  // bytes from here are copied as they are
  bool changed = skipped;
  while (p != end) {
    const char* const at = detail::FindLineBreakIn(p, end);
    if (at == end) break;
    if (*at == '\r' && at + 1 != end && at[1] == '\n') {
      p = at + 2;
      continue;
    }
    if (!changed) out.reserve(piece.size() + piece.size() / 8);
    changed = true;
    out.append(run, at);
    out += "\r\n";
    after_cr = *at == '\r' && at + 1 == end;
    p = run = at + 1;
  }
  if (changed) out.append(run, end);
  return changed;
}

}  // namespace

void BackupCopy::Add(std::string_view piece) noexcept {
  if (failure_) return;
  try {
    // Written from the bytes read where they need no change: the system copies them into
    // its cache, and the disk is started on them but not waited for until Finish.
    if (!copy_) copy_.emplace(path_);
    block_.clear();
    copy_->Write(AppendWithCrLf(piece, after_cr_, block_) ? std::string_view(block_) : piece);
    copy_->StartWriteback();
  } catch (...) {
    copy_.reset();
    failure_ = std::current_exception();
  }
}

void BackupCopy::Decoded(TextEncoding encoding, bool text_is_bytes) noexcept {
  // Text read without conversion is the file's bytes after the byte-order mark (a replaced
  // malformed byte would have changed them), and saving it writes them back with CR LF line
  // breaks. Windows-1252 decodes every byte to a character that encodes back to that byte.
  switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
      as_saved_ = text_is_bytes;
      break;
    case TextEncoding::Windows1252:
      as_saved_ = true;
      break;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      as_saved_ = false;
      break;
  }
}

bool BackupCopy::Finish(const LineEditor* editor, TextEncoding encoding, const FileStepRunner& run_step) {
  if (failure_) std::rethrow_exception(failure_);
  if (!as_saved_ || !copy_) {
    copy_.reset();
    SaveEditorText(editor, path_, encoding, run_step);
    return false;
  }
  const auto commit = [this] { copy_->Commit(); };
  run_step ? run_step(commit) : commit();
  return true;
}

}  // namespace tamsel
