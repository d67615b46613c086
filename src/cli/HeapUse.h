// The heap as the memory budget sees it: what a step kept, and what it leaves free.
#pragma once

#include <cstddef>

namespace synthor::cli {

// The bytes of the heap in use by this process; 0 where the C library cannot say.
std::size_t heapInUse();

// Gives the heap's free pages back to the system. After a large parse on one thread, its pages
// would stay with that thread's part of the heap, where a parse on another thread cannot use
// them: the process would hold a large parse's memory once for each thread.
void returnFreeMemory();

}  // namespace synthor::cli
