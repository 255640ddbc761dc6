// The temporary files a program has open, removed when a signal ends it (Ctrl+C, a closed
// terminal, kill, a closed pipe), so that no hidden half-written file is left in a folder.
#pragma once

namespace tamsel {

// Notes a temporary file's path; gives the slot to forget it by, or -1 when all are taken
// (or the path is too long), and then the file is simply not removed on a signal. Safe from
// any thread.
int NoteTemporaryFile(const char* path) noexcept;
// The file is renamed or removed: a signal leaves it alone from now on.
void ForgetTemporaryFile(int slot) noexcept;

// From now on SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every noted temporary file and end
// the program with status 128 + the signal's number.
void RemoveTemporaryFilesOnSignals();

}  // namespace tamsel
