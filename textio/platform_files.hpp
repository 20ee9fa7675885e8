// What the programs ask of the operating system about files before trusting them: that
// the three standard descriptors are taken, so that no file the program opens can take
// the number of a closed one, and what kind of file a name leads to.
#pragma once

#include <sys/types.h>

namespace ormeda {

// Opens every closed one of descriptors 0, 1 and 2 on /dev/null in the other
// direction (standard input write-only, standard output and error read-only): each
// number is taken, while reads and writes on it still fail as on a closed descriptor.
// Call at start-up, before any file is opened.
void takeStandardDescriptors() noexcept;

// "a directory", "a FIFO", "a character device", ... for a file's mode.
const char* fileKindName(mode_t mode) noexcept;

} // namespace ormeda
