// How the process hands freed memory back to the system.
//
// glibc's allocator keeps freed heap memory for reuse, in the main heap and in one arena per
// thread that ever allocated (the window's and the content's workers, the GL driver's).
// After a scene load or the start-up content most of that is scratch that will not be wanted
// again soon, so the engine gives it back then rather than carrying it for the whole run.
#pragma once

namespace sk::memory {

/// Returns the free pages of every heap and arena to the system. Takes a few milliseconds,
/// so it is for moments such as a scene load, not every frame. Harmless where the C library
/// has no such call.
void ReleaseFreeMemory();

}  // namespace sk::memory
