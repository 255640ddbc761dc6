// Which file the editors' texts belong to, and what a command that writes a file must do
// first: go on, refuse, or ask. A file is never written from text that did not come from it
// unless the user said so.
#pragma once

#include <string>
#include <string_view>

namespace tamsel {

enum class WriteCheck {
  kGo,
  kNoName,            // the file box names no file: nothing but an extension would be left
  kNothingToProcess,  // nothing has been read and nothing typed
  kNothingToOutput,   // no pass has run and nothing has been typed into the output
  kAsk,               // the file box names another file than the one the text belongs to
};

class TextOrigins {
 public:
  // The input text was read from file, or saved to it: it belongs to that file now.
  void InputFrom(std::string file);
  // The user agreed to process the input text under name, whatever file it came from.
  void ProcessAgreedFor(std::string name);
  // A pass ran over the input text under name: the output belongs to it.
  void OutputFrom(std::string name);

  // The file the input text came from; empty when it came from none.
  const std::string& input_file() const { return input_file_; }
  // The name the last pass ran under; empty before the first.
  const std::string& output_name() const { return output_name_; }

  // box: the text of the file box. input_empty: the input editor holds no text.
  WriteCheck BeforeProcess(std::string_view box, bool input_empty) const;
  // Saving replaces only the file the text came from without asking.
  WriteCheck BeforeSave(std::string_view box) const;
  // output_empty: the output editor holds no text.
  WriteCheck BeforeOutput(std::string_view box, bool output_empty) const;

 private:
  std::string input_file_;
  std::string agreed_name_;
  std::string output_name_;
};

// False when the name, its folder and extension taken away, is empty or blank: "", "/jobs/",
// ".rw5". Writing under it would give a file named only by an extension.
bool NamesAFile(std::string_view name);

// True when both names lead to the same file: the same text, the same existing file, or the
// same absolute path once "." and ".." are resolved. Never throws.
bool SameFile(std::string_view a, std::string_view b);

}  // namespace tamsel
