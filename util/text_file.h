// Reading and writing the program's text files: encodings, line ends, atomic replacement.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// How a file's bytes were decoded, so that saving it writes them back the same way.
enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

// Text decoded to UTF-8; its line ends are as they stood in the file.
struct DecodedText {
  std::string utf8;
  TextEncoding encoding = TextEncoding::Utf8;
};

// A byte-order mark selects UTF-8, UTF-16 LE or BE and is dropped; without one, valid UTF-8
// stays UTF-8 and anything else is Windows-1252. Takes the bytes over to avoid a copy.
// Throws FileError (naming file_name) for bytes that cannot be text, such as UTF-16 with an
// odd number of bytes.
DecodedText DecodeText(std::string bytes, std::string_view file_name = {});

class DecodedBytes;

// A whole file's bytes in storage that is not zero-filled before the file is read into it:
// for a large input that fill costs as much as the reading itself.
class FileBytes {
 public:
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  friend FileBytes ReadFileBuffer(const std::string& path);
  struct Free {
    void operator()(char* data) const noexcept;
  };
  friend DecodedBytes DecodeText(FileBytes bytes, std::string_view file_name);
  std::unique_ptr<char, Free> data_;
  std::size_t size_ = 0;
  bool valid_utf8_ = true;  // checked as the file was read; nothing read is valid
};

// DecodeText's result for bytes read into a FileBytes: UTF-8 input is used where it was
// read, other encodings are converted.
class DecodedBytes {
 public:
  std::string_view utf8() const { return is_converted_ ? std::string_view(converted_) : bytes_.view().substr(mark_); }
  TextEncoding encoding() const { return encoding_; }

 private:
  friend DecodedBytes DecodeText(FileBytes bytes, std::string_view file_name);
  FileBytes bytes_;
  std::size_t mark_ = 0;  // the byte-order mark's bytes in front of UTF-8 kept in bytes_
  std::string converted_;
  bool is_converted_ = false;
  TextEncoding encoding_ = TextEncoding::Utf8;
};

// DecodeText for bytes read by ReadFileBuffer, with the same decoding and errors.
DecodedBytes DecodeText(FileBytes bytes, std::string_view file_name = {});

// Whether text is well-formed UTF-8: no overlong forms, surrogates or values above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The lines of text: CR LF, LF and CR each end a line; no empty last line after a final break.
std::vector<std::string_view> SplitLines(std::string_view text);

// Number of lines as SplitLines counts them.
std::size_t CountLines(std::string_view text);

// The lines of text a few at a time, as SplitLines finds them, without a list of them all.
// Views into text, which must outlive the splitter. No line holds a CR or LF.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : pos_(text.data()), end_(text.data() + text.size()) {}

  // Fills lines with up to max next lines; returns how many, 0 when none are left.
  std::size_t Next(std::string_view* lines, std::size_t max);
  // The next line; false when none is left.
  bool Next(std::string_view& line) { return Next(&line, 1) == 1; }

 private:
  const char* pos_;
  const char* end_;
};

// UTF-8 text in the given encoding, with the byte-order mark first where the encoding has
// one. Characters Windows-1252 cannot hold become "?".
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

// The encoding of an output file written from an input read in input_encoding:
// Windows-1252 for a Windows-1252 input, UTF-8 without a byte-order mark otherwise.
TextEncoding OutputEncodingFor(TextEncoding input_encoding);

// The whole file; throws FileError "PATH: cause" when it cannot be read or is a folder.
std::string ReadFileBytes(const std::string& path);
// The same, handing each piece of up to a megabyte to on_piece as soon as it is read.
std::string ReadFileBytes(const std::string& path, const std::function<void(std::string_view)>& on_piece);
// The same into a FileBytes, for inputs read once and passed over whole.
FileBytes ReadFileBuffer(const std::string& path);

// Writes a file through a temporary file beside it, which Commit() renames over the target.
// Destroyed without Commit(), it removes the temporary file: the target stays as it was.
// Keeps the permissions of an existing file. Every failure throws FileError "PATH: cause".
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::string_view bytes);
  // Starts the disk writing the bytes written so far, without waiting for it, so that the
  // flush in Commit() has little left to wait for.
  void StartWriteback() noexcept;
  // Flushes the data to the disk, then renames.
  void Commit();

 private:
  void Discard() noexcept;
  [[noreturn]] void Fail(int error);

  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: path_ with a link followed
  std::string temp_;
  int fd_ = -1;
  std::uint64_t written_ = 0;
  std::uint64_t writeback_started_ = 0;
};

// Writes bytes to a temporary file beside path and renames it over path, so a failure leaves
// the old file whole. Keeps the permissions of an existing file. Throws FileError.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same for bytes given in pieces, written one after the other.
void WriteFileAtomically(const std::string& path, std::span<const std::string_view> pieces);

}  // namespace tamsel
