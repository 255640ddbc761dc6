// The user's part of the README, compiled into the program for the Help menu's manual.
#pragma once

namespace tamsel {

// Markdown, UTF-8.
const char* UserManualMarkdown();

}  // namespace tamsel
