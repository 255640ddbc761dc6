// One row of the dispatch table: a record kind's prefix, its reader and its handler.
//
// A reader is a pure function of the line (and, when it needs them, of the RecordReading:
// the ellipsoid, and where to prepare debug texts): it returns the record's value, or an empty
// optional when it does not take the line, so that the next kind whose prefix matches is tried.
// A handler takes the value to the pass: it changes the conversion state and writes lines.
// Kinds marked kReadAhead have their reader run on the thread that reads the lines ahead, when
// there is one; the pass then takes the value read there instead of reading the line itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "engine/pass_context.h"
#include "engine/record_cache.h"
#include "engine/record_reading.h"

namespace tamsel {

struct RecordKind {
  std::string_view prefix;  // the record kind as the line begins with it, matched with case
  bool read_ahead = false;
  // Read only when the summary is written or vectors are derived: what such a line holds goes
  // nowhere else.
  bool summary_only = false;
  // Read only when vectors are derived from the rover positions.
  bool derived_only = false;
  // Reads the line, or takes its value read ahead, and hands the value to the handler; false
  // when the reader does not take the line. kind: the kind's index in the table.
  bool (*take)(PassContext& pass, std::string_view line, std::uint32_t kind) = nullptr;
  // For kinds that read ahead: reads the line into the cache; false when the reader does not
  // take it.
  bool (*read_into)(std::string_view line, const RecordReading& reading, RecordCache& cache, std::uint32_t line_in_run,
                    std::uint32_t kind) = nullptr;
};

// The table, in the order the kinds are tried: the first kind whose prefix begins the line and
// whose reader takes it handles the line.
std::span<const RecordKind> RecordKinds();

inline constexpr unsigned kReadAhead = 1;    // the reader also runs on the read-ahead thread
inline constexpr unsigned kSummaryOnly = 2;  // see RecordKind::summary_only
inline constexpr unsigned kDerivedOnly = 4;  // see RecordKind::derived_only

namespace record_kind {

template <auto Reader>
auto Read(std::string_view line, const RecordReading& reading) {
  if constexpr (std::is_invocable_v<decltype(Reader), std::string_view, const RecordReading&>) {
    return Reader(line, reading);
  } else {
    return Reader(line);
  }
}

// A reader that may not take its line returns an optional.
template <class T>
struct Result {
  using Value = T;
  static bool Taken(const T&) { return true; }
  static const T& ValueOf(const T& result) { return result; }
};
template <class T>
struct Result<std::optional<T>> {
  using Value = T;
  static bool Taken(const std::optional<T>& result) { return result.has_value(); }
  static const T& ValueOf(const std::optional<T>& result) { return *result; }
};

template <auto Reader>
using ResultOf = Result<decltype(Read<Reader>(std::string_view(), RecordReading()))>;

template <auto Reader, auto Handler, bool kAhead>
bool Take(PassContext& pass, std::string_view line, std::uint32_t kind) {
  using Of = ResultOf<Reader>;
  if constexpr (kAhead) {
    if (const auto* value = pass.ReadAhead<typename Of::Value>(kind)) {
      Handler(pass, line, *value);
      return true;
    }
  }
  const auto result = Read<Reader>(line, pass.Reading());
  if (!Of::Taken(result)) return false;
  Handler(pass, line, Of::ValueOf(result));
  return true;
}

template <auto Reader>
bool ReadInto(std::string_view line, const RecordReading& reading, RecordCache& cache, std::uint32_t line_in_run,
              std::uint32_t kind) {
  using Of = ResultOf<Reader>;
  using Value = typename Of::Value;
  if constexpr (std::is_same_v<decltype(Read<Reader>(line, reading)), Value>) {
    // Read straight into the cache.
    cache.Add<Value>(line_in_run, kind, [&] { return Read<Reader>(line, reading); });
  } else {
    const auto result = Read<Reader>(line, reading);
    if (!Of::Taken(result)) return false;
    cache.Add<Value>(line_in_run, kind, [&] { return Of::ValueOf(result); });
  }
  return true;
}

}  // namespace record_kind

// A row of the table: Kind<ReadX, HandleX>("X,"), or with flags Kind<ReadX, HandleX, kReadAhead>.
template <auto Reader, auto Handler, unsigned kFlags = 0>
constexpr RecordKind Kind(std::string_view prefix) {
  constexpr bool ahead = (kFlags & kReadAhead) != 0;
  RecordKind kind;
  kind.prefix = prefix;
  kind.read_ahead = ahead;
  kind.summary_only = (kFlags & kSummaryOnly) != 0;
  kind.derived_only = (kFlags & kDerivedOnly) != 0;
  kind.take = &record_kind::Take<Reader, Handler, ahead>;
  if constexpr (ahead) kind.read_into = &record_kind::ReadInto<Reader>;
  return kind;
}

}  // namespace tamsel
