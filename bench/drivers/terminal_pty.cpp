// One interactive program in a pseudo-terminal (80 x 25 unless --size says),
// measured from outside:
// what the user waits for, what the terminal is sent, what the process costs.
//
//   terminal_pty FIGURE [options] -- COMMAND [ARG...]
//
// FIGURE (each prints "name value" lines):
//   startup   ms from the start to the last byte of the first full screen
//   keys      CPU ms and terminal bytes per key, keys sent one at a time
//   paste     ms until the screen settles after all keys arrive in one burst,
//             and the bytes it took (settle time counts from the first key)
//   idle      system calls (strace -c -f) and CPU ms over 5 s of waiting
//   wait      CPU ms of every thread over 5 s of waiting, untraced
//   esc       ms from the Esc key to the end of the process
// options:
//   --key SEQ    the key to send (C escapes: \e \x1b ...), default "\e[B"
//   --count N    how many keys (keys: 100, paste: 2000)
//   --quit SEQ   how the program is ended afterwards, default "\e"
//   --env N=V    an environment variable for the program (repeatable)
//   --size CxR   the terminal's columns and rows, default 80x25
//   --quiet MS   paste: the screen has settled after MS ms without output (500)
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// CPU time of a process in ms: the on-CPU time (schedstat) of every thread
// it has, its worker threads too (the program's workers never end).
double cpu_ms(pid_t pid) {
    char path[320];
    std::snprintf(path, sizeof path, "/proc/%d/task", int(pid));
    DIR* tasks = opendir(path);
    if (!tasks) return -1;
    unsigned long long total = 0;
    int threads = 0;
    while (const dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        std::snprintf(path, sizeof path, "/proc/%d/task/%s/schedstat", int(pid), e->d_name);
        FILE* f = std::fopen(path, "r");
        if (!f) continue;  // a thread that has just ended
        unsigned long long ns = 0;
        if (std::fscanf(f, "%llu", &ns) == 1) {
            total += ns;
            ++threads;
        }
        std::fclose(f);
    }
    closedir(tasks);
    return threads > 0 ? double(total) / 1e6 : -1;
}

std::string unescape(const char* s) {
    std::string out;
    for (; *s; ++s) {
        if (*s != '\\' || !s[1]) {
            out += *s;
            continue;
        }
        ++s;
        if (*s == 'e') {
            out += '\033';
        } else if (*s == 'r') {
            out += '\r';
        } else if (*s == 'x' && s[1] && s[2]) {
            out += char(std::strtol(std::string(s + 1, 2).c_str(), nullptr, 16));
            s += 2;
        } else {
            out += *s;
        }
    }
    return out;
}

struct Session {
    int fd = -1;
    pid_t pid = -1;
    int pidfd = -1;
    size_t bytes = 0;      // terminal output so far
    double last_byte = 0;  // when the latest output arrived

    bool start(char** argv, const std::vector<std::string>& env, int cols, int rows) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        pid = forkpty(&fd, nullptr, nullptr, &ws);
        if (pid < 0) return false;
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            unsetenv("ESCDELAY");
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            execvp(argv[0], argv);
            _exit(127);
        }
        pidfd = int(syscall(SYS_pidfd_open, pid, 0));
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        return true;
    }
    // Reads what is there; false once the terminal is gone.
    bool read_some() {
        char buf[65536];
        for (;;) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) {
                bytes += size_t(n);
                last_byte = now_ms();
                continue;
            }
            return n < 0 && errno == EAGAIN;
        }
    }
    // Reads until no output has come for quiet_ms.
    void settle(int quiet_ms) {
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, quiet_ms) > 0)
            if (!read_some()) return;
    }
    // Reads whatever comes for ms.
    void read_for(int ms) {
        const double until = now_ms() + ms;
        for (double left = ms; left > 0; left = until - now_ms()) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, int(left) + 1) > 0 && !read_some()) return;
        }
    }
    // Writes all of data while reading what the program sends meanwhile.
    void send(const std::string& data) {
        size_t off = 0;
        while (off < data.size()) {
            const ssize_t n = write(fd, data.data() + off, data.size() - off);
            if (n > 0) {
                off += size_t(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN) return;
            pollfd p[1] = {{fd, POLLIN | POLLOUT, 0}};
            poll(p, 1, 1000);
            if (p[0].revents & POLLIN) read_some();
        }
    }
    // Waits up to timeout_ms for the process to end; the time it ended, or -1.
    double wait_exit(int timeout_ms) {
        const double until = now_ms() + timeout_ms;
        for (;;) {
            const double left = until - now_ms();
            if (left <= 0) return -1;
            pollfd p[2] = {{pidfd, POLLIN, 0}, {fd, POLLIN, 0}};
            const int nfds = p[1].fd >= 0 ? 2 : 1;
            if (poll(p, nfds, int(left) + 1) <= 0) continue;
            if (p[0].revents & POLLIN) return now_ms();
            if (p[1].revents & POLLIN) {
                if (!read_some()) p[1].fd = -1;
            } else if (p[1].revents) {
                p[1].fd = -1;
            }
        }
    }
    void finish(const std::string& quit) {
        send(quit);
        if (wait_exit(3000) < 0) kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fd);
        if (pidfd >= 0) close(pidfd);
    }
};

// strace -c -f on pid for secs seconds: the total number of system calls.
long strace_calls(pid_t pid, int secs) {
    char out[] = "/tmp/secview-bench-strace.XXXXXX";
    const int ofd = mkstemp(out);
    if (ofd < 0) return -1;
    close(ofd);
    const pid_t tracer = fork();
    if (tracer == 0) {
        const std::string p = std::to_string(pid);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("strace", "strace", "-c", "-f", "-o", out, "-p", p.c_str(), (char*)nullptr);
        _exit(127);
    }
    if (tracer < 0) return -1;
    sleep(unsigned(secs));
    kill(tracer, SIGINT);
    int status = 0;
    waitpid(tracer, &status, 0);
    long total = -1;
    if (FILE* f = std::fopen(out, "r")) {
        total = 0;  // no table at all: not one call
        char line[512];
        while (std::fgets(line, sizeof line, f)) {
            // "100.00    0.000000           0         1           total"
            if (!std::strstr(line, "total")) continue;
            double pct = 0, seconds = 0;
            long usecs = 0, calls = 0;
            if (std::sscanf(line, "%lf %lf %ld %ld", &pct, &seconds, &usecs, &calls) == 4)
                total = calls;
            else if (std::sscanf(line, "%lf %lf %ld", &pct, &seconds, &calls) == 3)
                total = calls;
        }
        std::fclose(f);
    }
    unlink(out);
    return total;
}

int usage() {
    std::fprintf(stderr,
                 "usage: terminal_pty startup|keys|paste|idle|wait|esc [--key SEQ] [--count N]"
                 " [--quit SEQ] [--env N=V] [--quiet MS] [--size CxR] -- COMMAND [ARG...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string figure = argv[1];
    std::string key = unescape("\\e[B"), quit = unescape("\\e");
    int count = figure == "paste" ? 2000 : 100;
    int quiet_ms = 500;
    std::vector<std::string> env;
    int cols = 80, rows = 25;
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--"); ++i) {
        if (i + 1 >= argc) return usage();
        if (!std::strcmp(argv[i], "--key")) {
            key = unescape(argv[++i]);
        } else if (!std::strcmp(argv[i], "--count")) {
            count = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--quit")) {
            quit = unescape(argv[++i]);
        } else if (!std::strcmp(argv[i], "--quiet")) {
            quiet_ms = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--env")) {
            env.emplace_back(argv[++i]);
        } else if (!std::strcmp(argv[i], "--size")) {
            if (std::sscanf(argv[++i], "%dx%d", &cols, &rows) != 2 || cols < 1 || rows < 1)
                return usage();
        } else {
            return usage();
        }
    }
    if (i + 1 >= argc || count <= 0) return usage();
    signal(SIGPIPE, SIG_IGN);

    Session s;
    const double start = now_ms();
    if (!s.start(argv + i + 1, env, cols, rows)) return 1;
    // The first output, however long a loaded machine takes to start the
    // program (under strace, say), then until the screen is quiet.
    pollfd first{s.fd, POLLIN, 0};
    if (poll(&first, 1, 10000) > 0) s.settle(300);
    if (s.bytes == 0) {
        std::fprintf(stderr, "terminal_pty: %s showed nothing\n", argv[i + 1]);
        s.finish(quit);
        return 1;
    }
    if (figure == "startup") {
        std::printf("startup_ms %.3f\n", s.last_byte - start);
    } else if (figure == "keys") {
        const size_t bytes0 = s.bytes;
        const double cpu0 = cpu_ms(s.pid);
        for (int k = 0; k < count; ++k) {
            s.send(key);
            s.settle(15);
        }
        const double cpu1 = cpu_ms(s.pid);
        std::printf("cpu_ms_per_key %.4f\n", (cpu1 - cpu0) / count);
        std::printf("bytes_per_key %.1f\n", double(s.bytes - bytes0) / count);
    } else if (figure == "paste") {
        std::string burst;
        for (int k = 0; k < count; ++k) burst += key;
        const size_t bytes0 = s.bytes;
        const double t0 = now_ms();
        s.send(burst);
        s.settle(quiet_ms);
        std::printf("paste_settle_ms %.2f\n", s.last_byte - t0);
        std::printf("paste_bytes %zu\n", s.bytes - bytes0);
    } else if (figure == "idle") {
        sleep(1);
        const double cpu0 = cpu_ms(s.pid);
        const long calls = strace_calls(s.pid, 5);
        const double cpu1 = cpu_ms(s.pid);
        std::printf("idle_syscalls %ld\n", calls);
        std::printf("idle_cpu_ms %.3f\n", cpu1 - cpu0);
    } else if (figure == "wait") {
        s.read_for(1000);
        const double cpu0 = cpu_ms(s.pid), t0 = now_ms();
        s.read_for(5000);  // what the program shows meanwhile (a clock) is read
        const double cpu1 = cpu_ms(s.pid), t1 = now_ms();
        std::printf("wait_cpu_ms %.3f\n", cpu1 - cpu0);
        std::printf("wait_ms %.1f\n", t1 - t0);
    } else if (figure == "esc") {
        const double t0 = now_ms();
        s.send(unescape("\\e"));
        const double end = s.wait_exit(3000);
        std::printf("esc_exit_ms %.2f\n", end < 0 ? -1.0 : end - t0);
        int status = 0;
        if (end < 0) kill(s.pid, SIGKILL);
        waitpid(s.pid, &status, 0);
        return 0;
    } else {
        s.finish(quit);
        return usage();
    }
    s.finish(quit);
    return 0;
}
