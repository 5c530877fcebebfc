// Where a file's holes lie (SEEK_DATA, SEEK_HOLE), so that a reader of two
// files can pass over the ranges that are holes in both without reading them.
#pragma once
#include <cstdint>

// The first offset at or after offset (below size) that may hold data: offset
// itself where the file system cannot tell (a device, a pipe) or the offset is
// in data; size when only a hole follows. Leaves dos_state alone; any thread.
// Both move the handle's file position: callers read at offsets.
int64_t dos_data_from(int16_t handle, int64_t offset, int64_t size);
// The first offset at or after offset where a hole starts, or size when data
// (or what cannot be told apart from it) runs to the end. The same rules.
int64_t dos_hole_from(int16_t handle, int64_t offset, int64_t size);
