#pragma once
// How many processors the program's threads may run on.

namespace platform {

// The processors of the process's CPU affinity (what `taskset` or a container leaves it), at
// least 1; the machine's count where the affinity cannot be read.
unsigned UsableProcessors();

}  // namespace platform
