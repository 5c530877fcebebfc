// The program's own state files over POSIX: private folders and files, flock,
// ftruncate and rename.
#include "dos/dos_private_file.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/dos.h"
#include "dos/dos_handle.h"
#include "dos/errno_map.h"
#include "dos/fault_seam.h"

namespace {

// Returns -1 in every case, so a caller can return it as a handle, or write "fail_with(...) == 0"
// to return false. dos_code_for_errno may give 0 for an error (dos_write takes a full disk that
// way); access denied then stands in, so that a failure here never leaves dos_error at 0. The
// errno itself stays readable in last_errno.
int16_t fail_with(int err, DosOp op) {
    const int16_t code = dos_code_for_errno(err, op);
    if (code < 0) dos_state.crit_error = code;
    dos_state.dos_error = code != 0 ? code : DOS_ACCESS_DENIED;
    dos_state.last_errno = err;
    return -1;
}

void enter() {
    dos_state.dos_error = 0;
    dos_state.crit_error = 0;
    dos_state.last_errno = 0;
}

// Bounds the climb in folders_safe. A folder n levels below the root takes n + 1 steps, the last
// one finding that the root is its own parent, so 255 levels pass and a deeper folder is refused.
constexpr int kMaxFolderDepth = 256;

// Creates every missing folder on the way to name's own folder, mode 0700
// whatever the umask.
int make_parent_folders(const char* name) {
    char path[PATH_MAX];
    const size_t len = std::strlen(name);
    if (len >= sizeof path) return ENAMETOOLONG;
    std::memcpy(path, name, len + 1);
    // Cuts the path at each slash in turn: for "/a/b/f" it makes "/a", then "/a/b", and never "f",
    // which has no slash after it. Starting at 1 passes over the leading slash, which would leave
    // an empty name.
    for (size_t i = 1; i < len; ++i) {
        if (path[i] != '/') continue;
        path[i] = '\0';
        if (mkdir(path, 0700) == 0) {
            // Only a folder made just now gets its mode set; one that was already there (EEXIST)
            // keeps its own.
            if (chmod(path, 0700) != 0) return errno;
        } else if (errno != EEXIST) {
            return errno;
        }
        struct stat st;
        // mkdir reports EEXIST for a plain file too, so the kind is checked. stat follows links: a
        // link to a folder serves as one.
        if (stat(path, &st) != 0) return errno;
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
        path[i] = '/';
    }
    return 0;
}

// Moves a descriptor above the terminal's streams and into a 16-bit handle.
int16_t to_handle(int fd, DosOp op) {
    // On failure descriptor_to_handle has already closed fd, so the caller must not close it
    // again.
    int err = 0;
    const int handle = descriptor_to_handle(fd, &err);
    if (handle < 0) return fail_with(err, op);
    return static_cast<int16_t>(handle);
}

bool owner_trusted(const struct stat& st) {
    // Root is accepted beside the user, because mode bits do not hold root back anyway.
    return st.st_uid == geteuid() || st.st_uid == 0;
}

// True when the file's group is its owner's own: the owner's primary group,
// with no member but the owner. Where each user has a group of his own (umask
// 002), such a group's write bit lets nobody else in.
bool group_is_owners_alone(const struct stat& st) {
    char pw_text[4096];
    char gr_text[8192];
    struct passwd pw;
    struct group gr;
    struct passwd* owner = nullptr;
    struct group* group = nullptr;
    // Both calls return 0 with a null result when there is no such entry, hence the two tests for
    // each. A failed lookup, such as a member list too long for the buffer, counts as a shared
    // group.
    if (getpwuid_r(st.st_uid, &pw, pw_text, sizeof pw_text, &owner) != 0 || owner == nullptr ||
        getgrgid_r(st.st_gid, &gr, gr_text, sizeof gr_text, &group) != 0 || group == nullptr)
        return false;
    if (owner->pw_gid != group->gr_gid) return false;
    for (char** member = group->gr_mem; member != nullptr && *member != nullptr; ++member)
        if (std::strcmp(*member, owner->pw_name) != 0) return false;
    return true;
}

// Nobody but the owner can write into it.
bool written_by_owner_alone(const struct stat& st) {
    if ((st.st_mode & S_IWOTH) != 0) return false;
    return (st.st_mode & S_IWGRP) == 0 || group_is_owners_alone(st);
}

// The file's own folder: the user's or root's, written by nobody else (its
// owner's own group aside). The
// folders above it: the user's or root's, written by others only when sticky,
// so that nobody else can move the folder away or put another in its place.
bool folders_safe(int folder) {
    struct stat st;
    // The file's own folder gets no exception for the sticky bit: a folder of mode 1777 is refused
    // here, but accepted below as one further up.
    if (fstat(folder, &st) != 0 || !owner_trusted(st) || !written_by_owner_alone(st)) return false;
    int at = folder;
    bool safe = true;
    for (int depth = 0; safe && depth < kMaxFolderDepth; ++depth) {
        // Climbs by descriptor and not by cutting the name, so the folders checked are the real
        // parents of the one that is open, whatever links the name went through.
        const int up = openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        // The first descriptor belongs to the caller and stays open; those opened by the climb are
        // closed once the next one is had.
        if (at != folder) close(at);
        if (up < 0) return false;
        struct stat up_st;
        if (fstat(up, &up_st) != 0) {
            close(up);
            return false;
        }
        // The parent of the root is the root itself. It was already checked as the parent in the
        // step before, or at the start when it is the folder itself.
        if (up_st.st_dev == st.st_dev && up_st.st_ino == st.st_ino) {  // the root
            close(up);
            return true;
        }
        safe = owner_trusted(up_st) &&
               (written_by_owner_alone(up_st) || (up_st.st_mode & S_ISVTX) != 0);
        st = up_st;
        at = up;
    }
    close(at);
    return false;
}

DosPrivate refuse(DosPrivate why) {
    // No system call failed here, so last_errno is left as it is.
    dos_state.dos_error = DOS_ACCESS_DENIED;
    return why;
}

DosPrivate failed(int err, DosOp op) {
    fail_with(err, op);
    return DosPrivate::Failed;
}

// The checks of the state file itself, on its status.
DosPrivate status_private(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return refuse(DosPrivate::NotRegular);
    // Stricter than for the folders: a file owned by root is refused unless the program runs as
    // root.
    if (st.st_uid != geteuid()) return refuse(DosPrivate::NotOwned);
    // Any right for group or others is too much, reading included: 0640 & 077 leaves 040 and is
    // refused, 0600 leaves 0.
    if ((st.st_mode & 077) != 0) return refuse(DosPrivate::OpenToOthers);
    // With a second link the same file could be reached under a name in some other folder, which
    // folders_safe has not looked at. A count of 0, a file already removed, is refused as well.
    if (st.st_nlink != 1) return refuse(DosPrivate::HardLinked);
    return DosPrivate::Ok;
}

// The same, on the open descriptor.
DosPrivate file_private(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return failed(errno, DosOp::Open);
    return status_private(st);
}

// Splits name into its folder (into folder, "." when it has none) and its last
// part (into base). False when either does not fit or there is no last part.
bool split_name(const char* name, char* folder, size_t folder_size, char* base, size_t base_size) {
    const char* slash = std::strrchr(name, '/');
    const char* last = slash != nullptr ? slash + 1 : name;
    const size_t last_len = std::strlen(last);
    if (last_len == 0 || last_len >= base_size) return false;
    std::memcpy(base, last, last_len + 1);
    if (slash == nullptr) {
        std::snprintf(folder, folder_size, ".");
        return true;
    }
    // "/f" keeps its slash and gives the folder "/"; "a/f" gives "a". An empty folder name could
    // not be opened.
    const size_t dir_len = slash == name ? 1 : static_cast<size_t>(slash - name);
    if (dir_len >= folder_size) return false;
    std::memcpy(folder, name, dir_len);
    folder[dir_len] = '\0';
    return true;
}

// Opens base in the folder open on dir, for mode; creates it when missing and
// mode appends. -1 with *why set when it is no file to open.
int open_file_in(int dir, const char* base, DosPrivateMode mode, DosPrivate* why) {
    const int access = mode == DosPrivateMode::Read ? O_RDONLY : O_RDWR | O_APPEND;
    // O_NONBLOCK: a pipe put there meanwhile never holds the program up.
    const int flags = access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // Another process may remove the file between the look and the open (ENOENT), or create it
    // between the look and the creation (EEXIST). Either way the next round looks again; the bound
    // keeps a constant change from holding the program here.
    for (int tries = 0; tries < 16; ++tries) {
        struct stat st;
        if (fstatat(dir, base, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            // dos_error is not set yet for a link: open_private may still follow it, and refuses
            // it itself when it does not.
            if (S_ISLNK(st.st_mode)) {
                *why = DosPrivate::ForeignLink;
                return -1;
            }
            if (!S_ISREG(st.st_mode)) {
                *why = refuse(DosPrivate::NotRegular);
                return -1;
            }
            const int fd = openat(dir, base, flags);
            if (fd >= 0 || errno != ENOENT) {
                if (fd < 0)
                    *why = errno == ELOOP ? refuse(DosPrivate::ForeignLink)
                                          : failed(errno, DosOp::Open);
                return fd;
            }
        } else if (errno != ENOENT) {
            *why = failed(errno, DosOp::Open);
            return -1;
        }
        if (mode == DosPrivateMode::Read) {
            fail_with(ENOENT, DosOp::Open);
            *why = DosPrivate::Missing;
            return -1;
        }
        // O_EXCL makes sure that the file is a new one and that no link is followed in creating
        // it.
        const int fd = openat(dir, base, flags | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            fchmod(fd, 0600);  // whatever the umask left of it
            return fd;
        }
        if (errno != EEXIST) {
            *why = failed(errno, DosOp::Create);
            return -1;
        }
    }
    *why = failed(EEXIST, DosOp::Create);
    return -1;
}

// Goes from the name to the folder, checks the folder, then opens the file relative to that same
// descriptor, so that the folder checked is the one used. The file's status is checked last, on
// the open descriptor, where a change of name no longer matters.
DosPrivate open_private(const char* name, DosPrivateMode mode, bool link_allowed,
                        DosPrivateFile* file) {
    char folder_name[PATH_MAX];
    if (!split_name(name, folder_name, sizeof folder_name, file->name, sizeof file->name))
        return failed(std::strlen(name) >= PATH_MAX ? ENAMETOOLONG : EISDIR, DosOp::Open);
    const bool append = mode == DosPrivateMode::Append;
    if (append) {
        if (int err = dos_take_injected_errno(DosOp::Create)) return failed(err, DosOp::Create);
        if (int err = make_parent_folders(name)) return failed(err, DosOp::Create);
    } else if (int err = dos_take_injected_errno(DosOp::Open)) {
        return failed(err, DosOp::Open);
    }
    const int dir = open(folder_name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        const int err = errno;
        // A reader without the folder simply has no file yet. For appending the folders were made
        // just above, so the same error is a true failure.
        if (!append && (err == ENOENT || err == ENOTDIR)) {
            failed(err, DosOp::Open);
            return DosPrivate::Missing;
        }
        return failed(err, append ? DosOp::Create : DosOp::Open);
    }
    if (!folders_safe(dir)) {
        close(dir);
        return refuse(DosPrivate::FolderOpen);
    }
    DosPrivate why = DosPrivate::Ok;
    const int fd = open_file_in(dir, file->name, mode, &why);
    if (fd < 0 && why == DosPrivate::ForeignLink && link_allowed) {
        // The user's own link in the user's folder names the file to use.
        struct stat st;
        char target[PATH_MAX];
        char joined[PATH_MAX];
        const ssize_t n = fstatat(dir, file->name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                                  S_ISLNK(st.st_mode) && st.st_uid == geteuid()
                              ? readlinkat(dir, file->name, target, sizeof target - 1)
                              : -1;
        close(dir);
        if (n <= 0) return refuse(DosPrivate::ForeignLink);
        target[n] = '\0';
        const char* next = target;
        // A relative target counts from the link's folder, not from the current one: "../h" in
        // "/a/b" becomes "/a/b/../h".
        if (target[0] != '/') {
            const int m = std::snprintf(joined, sizeof joined, "%s/%s", folder_name, target);
            if (m < 0 || m >= static_cast<int>(sizeof joined))
                return failed(ENAMETOOLONG, DosOp::Open);
            next = joined;
        }
        // The target goes through every check from the start, its own folder included, and may not
        // be a link again. file->name becomes the target's last part, so a later replacement
        // renames over the target and leaves the link in place.
        return open_private(next, mode, false, file);
    }
    if (fd < 0) {
        close(dir);
        return why == DosPrivate::ForeignLink ? refuse(why) : why;
    }
    why = file_private(fd);
    if (why != DosPrivate::Ok) {
        close(fd);
        close(dir);
        return why;
    }
    file->handle = to_handle(fd, DosOp::Open);
    file->folder = to_handle(dir, DosOp::Open);
    file->process = static_cast<int32_t>(getpid());
    // A conversion that failed has closed its own descriptor and left -1; dos_close_private closes
    // the other, if there is one.
    if (file->handle < 0 || file->folder < 0) {
        dos_close_private(file);
        return DosPrivate::Failed;
    }
    return DosPrivate::Ok;
}

// The name of the file beside file: its own name and suffix.
bool beside_name(const DosPrivateFile& file, const char* suffix, char* out, size_t size) {
    // The suffix must not be empty: the result would be the file's own name, which
    // dos_create_beside_private unlinks.
    const int n = std::snprintf(out, size, "%s%s", file.name, suffix);
    return n > 0 && n < static_cast<int>(size) && n <= NAME_MAX;
}

}  // namespace

DosPrivate dos_open_private(const char* name, DosPrivateMode mode, DosPrivateFile* file) {
    enter();
    *file = DosPrivateFile{};
    if (name == nullptr || *name == '\0') {
        fail_with(ENOENT, DosOp::Open);
        return mode == DosPrivateMode::Read ? DosPrivate::Missing : DosPrivate::Failed;
    }
    return open_private(name, mode, true, file);
}

void dos_close_private(DosPrivateFile* file) {
    if (file->handle >= kFirstHandle) close(file->handle);
    if (file->folder >= kFirstHandle) close(file->folder);
    // With -1 in both, a second call closes nothing, and cannot hit a descriptor that has since
    // been given the same number.
    file->handle = -1;
    file->folder = -1;
}

// False once dos_replace_private has run: the name then leads to the new file, while the handle
// still holds the old one. A link put under the name is compared as itself and does not match.
bool dos_private_still_named(const DosPrivateFile& file) {
    struct stat open_st, named_st;
    if (file.handle < kFirstHandle || file.folder < kFirstHandle ||
        fstat(file.handle, &open_st) != 0 ||
        fstatat(file.folder, file.name, &named_st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return open_st.st_dev == named_st.st_dev && open_st.st_ino == named_st.st_ino;
}

// Adds to dos_private_still_named the file's status and the process: a child after fork has
// another process id and gets false. It does not clear dos_state, but a refused status sets
// dos_error.
bool dos_private_unchanged(const DosPrivateFile& file) {
    struct stat open_st, named_st;
    if (file.handle < kFirstHandle || file.folder < kFirstHandle ||
        file.process != static_cast<int32_t>(getpid()) || fstat(file.handle, &open_st) != 0 ||
        fstatat(file.folder, file.name, &named_st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return status_private(open_st) == DosPrivate::Ok && open_st.st_dev == named_st.st_dev &&
           open_st.st_ino == named_st.st_ino;
}

// Works from the open folder, so the new file lands beside the old one even if the folder was
// renamed meanwhile. Returns a write-only handle that the caller closes, or -1.
int16_t dos_create_beside_private(const DosPrivateFile& file, const char* suffix) {
    enter();
    char name[NAME_MAX + 1];
    if (file.folder < kFirstHandle) return fail_with(EBADF, DosOp::Create);
    if (!beside_name(file, suffix, name, sizeof name))
        return fail_with(ENAMETOOLONG, DosOp::Create);
    if (int err = dos_take_injected_errno(DosOp::Create)) return fail_with(err, DosOp::Create);
    unlinkat(file.folder, name, 0);  // a stale one, or a link: the name alone goes
    const int fd = openat(file.folder, name,
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return fail_with(errno, DosOp::Create);
    fchmod(fd, 0600);
    return to_handle(fd, DosOp::Create);
}

bool dos_replace_private(const DosPrivateFile& file, const char* suffix) {
    enter();
    char name[NAME_MAX + 1];
    if (file.folder < kFirstHandle || !beside_name(file, suffix, name, sizeof name))
        return fail_with(EBADF, DosOp::Create) == 0;
    // The rename swaps the name in one step: whoever opens it gets the whole old file or the whole
    // new one. The handle in file is not changed and needs a new open to see the new content.
    return renameat(file.folder, name, file.folder, file.name) == 0 ||
           fail_with(errno, DosOp::Create) == 0;
}

// Leaves dos_state alone, so the codes of a failure that came before the cleanup can still be
// read.
void dos_remove_beside_private(const DosPrivateFile& file, const char* suffix) {
    char name[NAME_MAX + 1];
    if (file.folder >= kFirstHandle && beside_name(file, suffix, name, sizeof name))
        unlinkat(file.folder, name, 0);
}

// Waits until the lock is granted. The lock belongs to the open file and not to its name: after a
// wait the name may already lead to another file, which dos_private_still_named tells.
bool dos_lock(int16_t handle, bool exclusive) {
    enter();
    if (handle < kFirstHandle) return fail_with(EBADF, DosOp::Open) == 0;
    int rc;
    do {
        rc = flock(handle, exclusive ? LOCK_EX : LOCK_SH);
    } while (rc < 0 && errno == EINTR);
    return rc == 0 || fail_with(errno, DosOp::Open) == 0;
}

void dos_unlock(int16_t handle) {
    if (handle >= kFirstHandle) flock(handle, LOCK_UN);
}

// A size beyond the end makes the file longer, with zeros in the new part. The handle must be open
// for writing.
bool dos_truncate(int16_t handle, int64_t size) {
    enter();
    if (handle < kFirstHandle || size < 0) return fail_with(EINVAL, DosOp::Write) == 0;
    int rc;
    do {
        rc = ftruncate(handle, static_cast<off_t>(size));
    } while (rc < 0 && errno == EINTR);
    return rc == 0 || fail_with(errno, DosOp::Write) == 0;
}

void dos_now(int64_t* sec, uint32_t* nsec) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    *sec = static_cast<int64_t>(now.tv_sec);
    *nsec = static_cast<uint32_t>(now.tv_nsec);
}

// The file must exist, since realpath resolves every part of the name. It writes to a buffer of
// PATH_MAX first, because out may be smaller; on false, out is untouched.
bool dos_full_path(const char* name, char* out, size_t size) {
    char full[PATH_MAX];
    if (name == nullptr || realpath(name, full) == nullptr) return false;
    const size_t len = std::strlen(full);
    if (len >= size) return false;
    std::memcpy(out, full, len + 1);
    return true;
}
