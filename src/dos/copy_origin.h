// Which handles are copies in memory of a file without a size, and the device
// and inode of the file each was read from. Private to dos/.
#pragma once
#include <cstdint>

// True, with *dev and *ino set to the original's, when handle is such a copy;
// else false and both left as they were.
bool dos_copy_origin(int16_t handle, uint64_t* dev, uint64_t* ino);
// The handle is closed: it is no copy any more.
void dos_forget_copy(int16_t handle);
