#pragma once
// Keeps a listing of a large folder from leaving the process large. By
// default the allocator gives each thread an arena of its own, keeps what is
// freed there, and raises its bar for handing big blocks straight back to
// the system each time one is freed; after listing 100,000 files that left
// over 100 MB held for nothing.

namespace fernleaf {

// Once at start-up, before any other thread: one arena for every thread (the
// only one whose freed memory can all be handed back), and blocks of 128 KiB
// and more always straight from, and back to, the system.
void tune_allocator();

// After a listing: hands back whatever freed memory the allocator holds.
void return_free_memory();

}  // namespace fernleaf
