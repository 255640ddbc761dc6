// The backup copy of a file being read, written from the bytes just read while the editor
// takes the text, so that the disk's time for the copy overlaps the loading.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/text_editor_file.h"
#include "util/text_file.h"

namespace tamsel {

class LineEditor;

class BackupCopy {
 public:
  // Starts writing bytes, the file as it was read, to a temporary file beside path.
  BackupCopy(std::string path, std::shared_ptr<const std::string> bytes);
  // Waits for the writing; the temporary file goes unless Finish kept it.
  ~BackupCopy();
  BackupCopy(const BackupCopy&) = delete;
  BackupCopy& operator=(const BackupCopy&) = delete;

  // Makes path the backup of the editor's text as read in encoding: the copy started, when it
  // holds exactly the bytes that saving the text would write; else the text saved anew.
  // Throws FileError as SaveEditorText does; nothing is left at path then.
  void Finish(const LineEditor* editor, TextEncoding encoding, const FileStepRunner& run_step);

 private:
  std::string path_;
  std::shared_ptr<const std::string> bytes_;
  std::optional<AtomicFileWriter> copy_;
  std::exception_ptr failure_;
  std::thread writer_;
};

}  // namespace tamsel
