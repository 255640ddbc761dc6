// The program's text files: their encodings, their lines, reading them whole and writing them
// so that a failure leaves the old file whole. Each concern has a header of its own; this one
// gathers them for the code that deals with whole files.
#pragma once

#include "util/atomic_file.h"
#include "util/file_reading.h"
#include "util/line_splitting.h"
#include "util/text_encoding.h"
