// Output lines gathered in one text, CR LF after each, for a caller that takes the output as
// bytes (the converter writes them to its file a block at a time): the pass builds each line in
// place at the text's end, sparing a copy of every line.
#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace tamsel {

class GatheredOutput {
 public:
  // Once the text has reached block_size, between two lines, it is handed on (HandOn).
  explicit GatheredOutput(std::size_t block_size = std::numeric_limits<std::size_t>::max()) : block_size_(block_size) {}
  virtual ~GatheredOutput() = default;
  GatheredOutput(const GatheredOutput&) = delete;
  GatheredOutput& operator=(const GatheredOutput&) = delete;

  // One line and its CR LF.
  void Add(std::string_view line) {
    const std::size_t end = size_ + line.size() + 2;
    if (text_.size() < end) text_.resize(end + kRoomStep);
    if (!line.empty()) std::memcpy(text_.data() + size_, line.data(), line.size());
    std::memcpy(text_.data() + size_ + line.size(), "\r\n", 2);
    size_ = end;
    Added(1);
  }

  // What is gathered and not yet handed on.
  std::string_view text() const { return {text_.data(), size_}; }
  // Lines gathered in all, those handed on included.
  std::size_t lines() const { return lines_; }
  void Reserve(std::size_t bytes) { text_.reserve(bytes); }
  // Hands on what is gathered, whatever its size.
  void HandOnNow() {
    text_.resize(size_);
    HandOn(text_);
    size_ = text_.size();
  }
  // What is gathered, taken out: nothing is left.
  std::string Take() {
    text_.resize(size_);
    size_ = 0;
    return std::move(text_);
  }
  // Starts again with no lines.
  void Clear() {
    size_ = 0;
    lines_ = 0;
  }

 protected:
  // Takes the text once it has reached the block size; what it leaves in the text stays at its
  // front. By default it leaves the text to grow whole.
  virtual void HandOn(std::string& text) { static_cast<void>(text); }

 private:
  friend class PassOutput;

  // `count` lines, each with its CR LF, have been added.
  void Added(std::size_t count) {
    lines_ += count;
    if (size_ >= block_size_) HandOnNow();
  }

  static constexpr std::size_t kRoomStep = 1024;

  // The gathered bytes, then room for the next lines up to the string's size.
  std::string text_;
  std::size_t size_ = 0;
  std::size_t lines_ = 0;
  std::size_t block_size_;
};

}  // namespace tamsel
