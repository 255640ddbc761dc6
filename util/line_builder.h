// One output line put together through a pointer into room made ahead at the end of a
// string: the pieces of a line cost a store each, not a capacity check and a copy call.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "util/numbers.h"
#include "util/real.h"

namespace tamsel {

// Appends to out from construction to destruction; out must not be touched otherwise in
// between. out holds the room's filler beyond the text until the builder ends.
class LineBuilder {
 public:
  explicit LineBuilder(std::string& out) : out_(out), start_(out.size()) { MakeRoom(kStep); }
  ~LineBuilder() {
    if (p_ != nullptr) out_.resize(position());
  }
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;

  [[gnu::always_inline]] LineBuilder& operator<<(std::string_view text) {
    if (text.empty()) return *this;  // an empty view may hold no pointer at all, which memcpy must not get
    Room(text.size());
    std::memcpy(p_, text.data(), text.size());
    p_ += text.size();
    return *this;
  }
  LineBuilder& operator<<(char ch) {
    Room(1);
    *p_++ = ch;
    return *this;
  }
  // FormatFixed's text in the file format.
  void Fixed(real value, int decimals) {
    Room(kWriteFixedRoom);
    if (char* const end = WriteFixed(p_, value, decimals)) {
      p_ = end;
    } else {
      *this << FormatFixed(value, decimals);
    }
  }
  // An integer in plain decimal digits.
  void Integer(std::int64_t value) {
    constexpr std::size_t kDigits = 20;  // a sign and nineteen digits
    Room(kDigits);
    p_ = std::to_chars(p_, p_ + kDigits, value).ptr;
  }
  // Where the next piece goes in out.
  std::size_t position() const { return static_cast<std::size_t>(p_ - out_.data()); }
  // What has been written since the builder began.
  std::size_t size() const { return position() - start_; }
  // A copy of text written before at [at, at + size) of out.
  void CopyWritten(std::size_t at, std::size_t size) {
    Room(size);
    std::memcpy(p_, out_.data() + at, size);
    p_ += size;
  }
  // Every `from_char` written from `from` on becomes `to_char`.
  void ReplaceWritten(std::size_t from, char from_char, char to_char) {
    std::replace(out_.data() + from, p_, from_char, to_char);
  }
  // The text written from `from` on moved right, blanks in front, to fill `width` bytes; left
  // as it is when it is as wide already.
  void AlignRight(std::size_t from, std::size_t width) {
    const std::size_t written = position() - from;
    if (written >= width) return;
    const std::size_t blanks = width - written;
    Room(blanks);
    char* const at = out_.data() + from;
    std::memmove(at + blanks, at, written);
    std::memset(at, ' ', blanks);
    p_ += blanks;
  }

 protected:
  // For a text that keeps room behind its end from line to line, so that a line costs no
  // resizing: writes from `at` on over the bytes out holds there, making more room as needed
  // a kilobyte at a time. Release ends such a builder.
  struct KeptRoom {};
  LineBuilder(std::string& out, std::size_t at, KeptRoom) : out_(out), start_(at), keep_room_(true) {
    p_ = out.data() + at;
    if (out.size() >= at + kStep + kKeptTail) {
      end_ = out.data() + out.size() - kKeptTail;
    } else {
      MakeRoom(kStep);
    }
  }
  // Ends such a builder: returns where the text written ends, out keeping its size and the
  // bytes after the text being room. Nothing may be written after.
  [[gnu::always_inline]] std::size_t Release() noexcept {
    const std::size_t end = position();
    p_ = nullptr;
    end_ = nullptr;
    return end;
  }
  // The same after a CR LF, which always fits: the room keeps two bytes behind its end.
  [[gnu::always_inline]] std::size_t ReleaseWithLineBreak() noexcept {
    p_[0] = '\r';
    p_[1] = '\n';
    p_ += 2;
    return Release();
  }

 private:
  static constexpr std::size_t kStep = 128;
  static constexpr std::size_t kKeptRoomStep = 1024;
  static constexpr std::size_t kKeptTail = 2;

  void Room(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - p_) < bytes) MakeRoom(bytes + kStep);
  }
  void MakeRoom(std::size_t bytes) {
    const std::size_t used = p_ == nullptr ? out_.size() : static_cast<std::size_t>(p_ - out_.data());
    // Kept room is made for many lines at once, in steps small enough to be filled quickly.
    out_.resize(used + (keep_room_ ? std::max(bytes, kKeptRoomStep) + kKeptTail : bytes));
    p_ = out_.data() + used;
    end_ = out_.data() + out_.size() - (keep_room_ ? kKeptTail : 0);
  }

  std::string& out_;
  std::size_t start_;
  bool keep_room_ = false;
  char* p_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace tamsel
