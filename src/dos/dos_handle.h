// Descriptors as DOS handles: handles 0 to 2 are the terminal's streams, which
// the services never hand out and never act on, so that a caller's stray 0
// cannot read or write the terminal; a handle is 16 bits.
#pragma once

constexpr int kFirstHandle = 3;

// Moves a freshly opened descriptor above the terminal's streams and checks that
// it fits a 16-bit handle. Returns the handle, or -1 with *err set and the
// descriptor closed.
int descriptor_to_handle(int fd, int* err);
