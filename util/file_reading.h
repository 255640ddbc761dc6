// Reading a whole file: into a string, a piece at a time, or into storage that is not
// zero-filled first, decoded where it was read.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "util/text_encoding.h"

namespace tamsel {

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

// The whole file; throws FileError "PATH: cause" when it cannot be read or is a folder.
std::string ReadFileBytes(const std::string& path);
// The same, handing each piece of up to a megabyte to on_piece as soon as it is read.
std::string ReadFileBytes(const std::string& path, const std::function<void(std::string_view)>& on_piece);
// The same into a FileBytes, for inputs read once and passed over whole.
FileBytes ReadFileBuffer(const std::string& path);

}  // namespace tamsel
