// The heap as the memory budget sees it: what a step kept, and what it leaves free.
#pragma once

#include <cstddef>

namespace synthor::cli {

// The bytes of the heap in use by this process; 0 where the C library cannot say.
std::size_t heapInUse();

// Gives the heap's free pages back to the system. After a large parse on one thread, its pages
// would stay with that thread's part of the heap, where a parse on another thread cannot use
// them: the process would hold a large parse's memory once for each thread. Nothing under the
// sanitizers, whose allocator keeps its own pages.
void returnFreeMemory();

// Large blocks (a megabyte or more: a growing text, a parse's chunks) are mapped on their own
// and given back to the system when freed. By default the C library raises that threshold each
// time such a block is freed, and then keeps every freed large block in the heap: a text read
// by doubling its buffer would hold all its earlier buffers too.
void giveBackLargeBlocks();

// Under an address-space limit (RLIMIT_AS), keeps the C library's heaps for threads few enough
// that what each reserves (64 MiB of address space on a 64-bit machine, whether used or not) takes
// at most an eighth of the limit: otherwise a run on many threads runs out of address space while
// most of its memory lies free. Without a limit it changes nothing.
void fitThreadHeapsToAddressSpace();

}  // namespace synthor::cli
