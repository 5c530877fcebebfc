// A file that the program is still writing and that must not outlive it: when
// SIGINT, SIGTERM or SIGHUP ends the program, the file is removed first (with
// async-signal-safe calls only), and then the signal goes on to what was
// installed before (the terminal's handler puts the terminal back) or takes its
// default action, so the shell sees the signal in the exit status. A signal the
// program was started with ignored (nohup) stays ignored.
#pragma once

namespace platform {

// Names a file to remove; called before the file is created, so that no
// moment is left in which the file is there and unnamed. The first call
// installs the handlers; a few files can be named at once (an export's output
// and its list of bad fields). False, with nothing named, when path is too
// long to keep or every place for a name is taken.
bool remove_on_signal(const char* path);
// When path is a file named, forgets it (it has been renamed, or was never
// created); with no file named any more, puts the handlers that were there
// before back.
void keep_on_signal(const char* path);

}  // namespace platform
