// Time to a match of the interactive find: runs secview FILE in an 80 x 25
// pseudo-terminal, opens the find dialog with /, types PATTERN (hex) and Enter,
// and measures from the Enter to the "Found at" message on the terminal. Prints
// the seconds, then ends the program with Esc.
//   find_pty_time SECVIEW FILE PATTERN
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int fd = -1;
std::string seen;

void drain(int timeout_ms) {
    char buf[65536];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, timeout_ms) > 0) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return;
        seen.append(buf, static_cast<size_t>(n));
        timeout_ms = 0;
    }
}

bool wait_for(const char* text, int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (seen.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        drain(1);
    }
    return true;
}

void send(const char* keys) {
    if (write(fd, keys, std::strlen(keys)) < 0) std::perror("find_pty_time: write");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: find_pty_time SECVIEW FILE PATTERN\n");
        return 2;
    }
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    const pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
    if (pid < 0) return 2;
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        execl(argv[1], argv[1], argv[2], static_cast<char*>(nullptr));
        _exit(127);
    }
    int rc = 0;
    if (!wait_for("Prnt", 5000)) {
        std::fprintf(stderr, "find_pty_time: no main screen\n");
        rc = 1;
    } else {
        send("/");
        if (!wait_for("Direction", 5000)) {
            std::fprintf(stderr, "find_pty_time: no find dialog\n");
            rc = 1;
        } else {
            send(argv[3]);
            drain(50);
            seen.clear();
            const auto start = std::chrono::steady_clock::now();
            send("\r");
            if (!wait_for("Found at", 600000)) {
                std::fprintf(stderr, "find_pty_time: no match shown\n");
                rc = 1;
            } else {
                const double s =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::printf("%.3f\n", s);
            }
        }
    }
    send("\x1b");
    int status = 0;
    for (int i = 0; i < 400 && waitpid(pid, &status, WNOHANG) != pid; ++i) drain(5);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return rc;
}
