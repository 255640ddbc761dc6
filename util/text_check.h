// Telling a text file from a binary one given by mistake (a program, an image, an archive),
// before anything is converted or shown from it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamsel {

// How much of a file's start is looked at for NUL bytes: text has none, other files have
// them early.
inline constexpr std::size_t kTextCheckBlock = std::size_t{64} << 10;

// Whether a file's start can begin a text file: UTF-16 with its byte-order mark, or no NUL
// byte in the first kTextCheckBlock bytes.
bool StartsAsText(std::string_view start);

// Whether bytes read as Windows-1252 hold only characters and the controls a text file has:
// tab, line feed, form feed, carriage return and the end-of-file mark 0x1A.
bool IsWindows1252Text(std::string_view bytes);

// Whether a whole file's bytes are text: they start as text, and are UTF-16 with its mark,
// valid UTF-8 (with or without its mark) or Windows-1252 text.
bool IsTextFile(std::string_view bytes);

// Throw FileError "FILE: not an RW5 text file" unless bytes are a text file, or the start of
// one.
void CheckTextFile(std::string_view bytes, std::string_view file_name);
void CheckStartsAsText(std::string_view start, std::string_view file_name);

// The start of the regular file at path, up to kTextCheckBlock bytes; throws FileError
// "PATH: cause" when it cannot be read.
std::string ReadFileStart(const std::string& path);

}  // namespace tamsel
