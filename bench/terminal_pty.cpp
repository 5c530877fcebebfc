// The real program in a pseudo-terminal: time from start to the first full
// screen and exit, and the bytes written to the terminal per sector step.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Drops the executable's name and then its directory: /b/bench/prog gives /b, where secview and
// demo.dat are expected.
std::filesystem::path build_dir() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

// One child process on its own pseudo-terminal. After a successful start, output gathers in seen
// through drain and wait_for, and finish reaps the child and closes fd. Nothing clears seen, so
// wait_for also matches text that arrived earlier.
struct Session {
    int fd = -1;
    pid_t pid = -1;
    std::string seen;

    bool start(const std::string& file) {
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        // Returns in both processes: the child sees 0, with the terminal as its standard streams,
        // and the parent gets the child's pid and the master side in fd.
        pid = forkpty(&fd, nullptr, nullptr, &ws);
        if (pid < 0) return false;
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            std::string exe = (build_dir() / "secview").string();
            execl(exe.c_str(), exe.c_str(), file.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit skips the exit handlers and stream buffers
            // inherited from the parent, which still sees start return true.
            _exit(127);
        }
        return true;
    }
    // Reads whatever arrives within the timeout; returns the byte count.
    size_t drain(int timeout_ms) {
        size_t total = 0;
        char buf[65536];
        pollfd p{fd, POLLIN, 0};
        // The timeout starts anew after each read, so the loop ends after timeout_ms of silence,
        // not after timeout_ms in total.
        while (poll(&p, 1, timeout_ms) > 0) {
            ssize_t n = read(fd, buf, sizeof buf);
            // Once the child's side is closed, read fails or returns 0 while poll keeps reporting
            // the hang-up, so the loop must stop here.
            if (n <= 0) break;
            seen.append(buf, static_cast<size_t>(n));
            total += static_cast<size_t>(n);
        }
        return total;
    }
    // Counts 5 ms per round, whatever drain really took, so 5000 means 1000 rounds. The whole of
    // seen is searched each time because the text may be split between two reads.
    bool wait_for(const char* text, int timeout_ms) {
        for (int waited = 0; waited < timeout_ms; waited += 5) {
            if (seen.find(text) != std::string::npos) return true;
            drain(5);
        }
        return seen.find(text) != std::string::npos;
    }
    void send(const char* keys) { (void)!write(fd, keys, std::strlen(keys)); }
    // Keeps reading while it waits, as a child blocked on a full terminal buffer could not exit.
    // After 400 rounds, about 2 s in silence, it kills the child and returns -1; otherwise it
    // returns the raw wait status, where exit code 1 reads as 256.
    int finish() {
        int status = 0;
        for (int i = 0; i < 400; ++i) {
            drain(5);
            if (waitpid(pid, &status, WNOHANG) == pid) {
                close(fd);
                return status;
            }
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        close(fd);
        return -1;
    }
};

std::string demo_file() {
    return (build_dir() / "demo.dat").string();
}

// Start to the first full screen, then Esc and the end of the process. The Esc
// alone costs the terminal's escape delay (25 ms), so the first figure is also
// given on its own.
void startup(benchmark::State& state, bool with_exit) {
    for (auto _ : state) {
        // Taken before the fork, so process creation and exec are part of both figures.
        auto start = std::chrono::steady_clock::now();
        Session s;
        if (!s.start(demo_file())) {
            state.SkipWithError("forkpty failed");
            return;
        }
        if (!s.wait_for("Prnt", 5000)) {
            state.SkipWithError("no screen");
            s.finish();
            return;
        }
        auto shown = std::chrono::steady_clock::now();
        s.send("\x1b");
        s.finish();
        auto end = std::chrono::steady_clock::now();
        // The child is ended in either case; with_exit only selects whether that part is counted.
        // UseManualTime makes this value the reported time.
        state.SetIterationTime(
            std::chrono::duration<double>((with_exit ? end : shown) - start).count());
    }
}
void BM_StartupToFirstScreen(benchmark::State& state) {
    startup(state, false);
}
void BM_StartupToFirstScreenAndExit(benchmark::State& state) {
    startup(state, true);
}
BENCHMARK(BM_StartupToFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StartupToFirstScreenAndExit)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_TerminalBytesPerSectorStep(benchmark::State& state) {
    constexpr int kSteps = 20;
    double bytes = 0;
    for (auto _ : state) {
        Session s;
        if (!s.start(demo_file()) || !s.wait_for("Prnt", 5000)) {
            state.SkipWithError("no screen");
            return;
        }
        // Swallows the rest of the first screen, so that it isn't counted as output of the first
        // step.
        s.drain(100);
        for (int i = 0; i < kSteps; ++i) {
            s.send("\x1b[B");
            // A step is over after 60 ms without output; that wait affects the running time but
            // not the byte count.
            bytes += static_cast<double>(s.drain(60));
        }
        s.send("\x1b");
        s.finish();
    }
    // bytes sums over all iterations, hence the division by all steps: 3 * 20 = 60, so 12000 bytes
    // would give 200.
    state.counters["bytes_per_step"] =
        benchmark::Counter(bytes / static_cast<double>(state.iterations() * kSteps));
}
BENCHMARK(BM_TerminalBytesPerSectorStep)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
