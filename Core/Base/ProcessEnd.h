#pragma once
// The process's own end, run by the exit handler that the singleton registry installs.

namespace base {

// The process registry's singletons (the application with its windows, renderer and sounds),
// then the platform under them, so that the process exits with no driver thread left running.
void EndProcess();

}  // namespace base
