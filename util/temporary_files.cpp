// A fixed table of temporary paths, filled before any signal may need it: the handler only
// reads it, unlinks and exits, which is all a signal handler may safely do.
#include "util/temporary_files.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace tamsel {
namespace {

constexpr std::size_t kSlots = 64;
constexpr std::size_t kLongestPath = 4096;

enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
  std::atomic<int> state{kFree};
  char path[kLongestPath] = {};
};

std::array<Slot, kSlots> g_slots;

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots' states");

extern "C" void RemoveAndExit(int signal_number) {
  for (Slot& slot : g_slots) {
    if (slot.state.load(std::memory_order_acquire) == kHeld) ::unlink(slot.path);
  }
  ::_exit(128 + signal_number);
}

}  // namespace

int NoteTemporaryFile(const char* path) noexcept {
  const std::size_t length = std::strlen(path);
  if (length >= kLongestPath) return -1;
  for (std::size_t i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
    std::memcpy(g_slots[i].path, path, length + 1);
    g_slots[i].state.store(kHeld, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void ForgetTemporaryFile(int slot) noexcept {
  if (slot >= 0 && static_cast<std::size_t>(slot) < kSlots) {
    g_slots[static_cast<std::size_t>(slot)].state.store(kFree, std::memory_order_release);
  }
}

void RemoveTemporaryFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveAndExit;
  sigfillset(&action.sa_mask);  // one signal's removal is not interrupted by another's
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace tamsel
