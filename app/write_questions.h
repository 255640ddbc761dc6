// The texts of the question a command asks before it writes under a name its text does not
// belong to, from the facts of the moment.
#pragma once

#include <optional>
#include <string>

#include "app/message_boxes.h"

namespace tamsel {

enum class Writer { kProcess, kSave, kOutput };

struct WriteFacts {
  Writer writer = Writer::kProcess;
  std::string name;                        // the file box's name
  std::string input_file;                  // the file the input text came from; empty: typed
  std::string output_from;                 // the name the output shown was produced under; empty: none
  std::optional<std::string> output_file;  // the output file for name; none: refused
  bool name_exists = false;                // a file is there to be read
  bool backup_exists = false;              // name's backup copy exists already
  bool unsaved = false;                    // the input editor has changes not saved
};

// The question, the answers offered, and what each does. "Read" is offered only where a
// file is there to be read.
TextQuestion QuestionBeforeWriting(const WriteFacts& facts);

}  // namespace tamsel
