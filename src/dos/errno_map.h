// The one table from errno values to DOS error codes and critical-error values.
#pragma once
#include <cstdint>

enum class DosOp { Create, Open, Close, Read, Write, Seek, Sync, Lock };

// dir_exists tells ENOENT apart: 2 file not found, 3 path not found.
int16_t dos_code_for_errno(int err, DosOp op, bool dir_exists = true);
