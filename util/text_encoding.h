// Text encodings: how a file's bytes decode to UTF-8, and UTF-8 encoded back the same way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// Whether text is well-formed UTF-8: no overlong forms, surrogates or values above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// UTF-8 text in the given encoding, with the byte-order mark first where the encoding has
// one. Characters Windows-1252 cannot hold become "?".
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

// The encoding of an output file written from an input read in input_encoding:
// Windows-1252 for a Windows-1252 input, UTF-8 without a byte-order mark otherwise.
TextEncoding OutputEncodingFor(TextEncoding input_encoding);

namespace detail {

// DecodeText's two steps, for a reader that checks the bytes for UTF-8 as it reads them.
// How a file's bytes decode: the encoding, the bytes of a byte-order mark in front, and
// whether what follows must be converted to become UTF-8 or already is UTF-8.
struct Decoding {
  TextEncoding encoding = TextEncoding::Utf8;
  std::size_t mark = 0;
  bool convert = false;
};
// Throws FileError as DecodeText does. known_valid: whether all of bytes is valid UTF-8, when
// that is known already.
Decoding Classify(std::string_view bytes, std::string_view file_name, std::optional<bool> known_valid = {});
// The UTF-8 text of the bytes after the mark, for a decoding that converts.
std::string Convert(std::string_view bytes, const Decoding& decoding);

}  // namespace detail
}  // namespace tamsel
