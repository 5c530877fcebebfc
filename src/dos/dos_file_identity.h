// What makes a file the same file under any name, and across time: its device
// and inode, and what tells it from a later file that the file system gave the
// same inode (its birth time and the inode's generation number), or, for a
// block device, from another disk behind the same device number (its size, and
// a loop device's backing file).
#pragma once
#include <cstdint>

struct DosFileId {
    uint64_t device = 0;  // st_dev, or st_rdev of a block device
    uint64_t inode = 0;   // st_ino, or 0 for a block device
    bool block_device = false;
    // Each of the following is known only where its flag is set: a file system
    // without birth times, a device that does not say, an entry of an older
    // journal.
    bool has_birth = false;
    int64_t birth_sec = 0;
    uint32_t birth_nsec = 0;
    bool has_generation = false;  // a new number each time the inode is given out
    uint32_t generation = 0;
    bool has_size = false;  // a block device's size in bytes
    uint64_t size = 0;
    bool has_backing = false;  // a loop device's backing file and where it starts
    uint64_t backing_device = 0;
    uint64_t backing_inode = 0;
    uint64_t backing_offset = 0;
};

// The identity of the file open on handle. False when it cannot be had.
bool dos_file_id(int16_t handle, DosFileId* id);

enum class DosIdMatch {
    Different,    // another file
    Same,         // the same file: device, inode and birth time (or generation) agree
    Unconfirmed,  // device and inode agree, and nothing known tells them apart,
                  // but nothing confirms it either: neither birth time nor
                  // generation known on both sides, or a block device, whose
                  // disk may have been swapped
};
// How the file now known as now stands to the one recorded earlier.
DosIdMatch dos_compare_file_ids(const DosFileId& recorded, const DosFileId& now);

// True when both names (links followed) are one file: the same device and
// inode. False when either is no file at all.
bool dos_same_name(const char* a, const char* b);
