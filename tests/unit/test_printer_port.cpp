// The printer port behind SECVIEW_PRINTER: files appended to, devices, spooler
// pipes, and how their failures come back as printer status bits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/printer/printer_port.h"
#include "platform/terminal/terminal_signals.h"
#include "print/printer_output.h"
#include "test_env.h"

namespace {

using platform::kPrinterIoError;
using platform::kPrinterOk;
using platform::kPrinterOutOfPaper;
using platform::kPrinterTimeOut;

TEST(PrinterPortStatus, WriteErrorsMapToStatusBits) {
    const struct {
        int err;
        uint8_t status;
    } cases[] = {
        {ENOSPC, 0x29}, {EAGAIN, 0x01}, {ETIMEDOUT, 0x01}, {EBUSY, 0x01},  {EPIPE, 0x08},
        {EIO, 0x08},    {EBADF, 0x08},  {ENODEV, 0x08},    {EACCES, 0x08}, {ENXIO, 0x08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(platform::printer_status_for_errno(c.err), c.status);
    }
    // Out of paper is all three bits, so that the dialog says so.
    EXPECT_EQ(printer_status_code(platform::printer_status_for_errno(ENOSPC)), -1);
}

TEST(PrinterPortStatus, LpDriverStatusMapsToStatusBits) {
    const int healthy = LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP;  // D8h
    const struct {
        const char* name;
        int lp;
        uint8_t status;
    } cases[] = {
        {"healthy", healthy, kPrinterOk},
        {"healthy and busy", LP_PSELECD | LP_PERRORP, kPrinterOk},
        {"paper out", healthy | LP_POUTPA, 0x29},
        {"paper out, off-line, error", LP_POUTPA, 0x29},
        {"off-line", healthy & ~LP_PSELECD, 0x01},
        {"off-line with error", LP_PBUSY, 0x01},
        {"error line", healthy & ~LP_PERRORP, 0x08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::printer_status_for_lp(c.lp), c.status);
    }
}

class PrinterPort : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("SECVIEW_PRINTER");
        had_old_ = old != nullptr;
        if (old) old_ = old;
        unsetenv("SECVIEW_PRINTER_TIMEOUT");
        platform::set_printer(nullptr);
        dir_ = temp_path("port-" + std::to_string(++counter_));
        mkdir(dir_.c_str(), 0700);
    }
    void TearDown() override {
        port().cancel_job();
        unsetenv("SECVIEW_PRINTER_TIMEOUT");
        if (had_old_) {
            setenv("SECVIEW_PRINTER", old_.c_str(), 1);
        } else {
            unsetenv("SECVIEW_PRINTER");
        }
    }

    static platform::PrinterPort& port() { return platform::environment_printer(); }
    static void destination(const std::string& d) { setenv("SECVIEW_PRINTER", d.c_str(), 1); }
    static void time_out(const char* seconds) { setenv("SECVIEW_PRINTER_TIMEOUT", seconds, 1); }
    static uint8_t send(const std::string& text, int* sent = nullptr) {
        int n = -1;
        uint8_t status = port().send(reinterpret_cast<const uint8_t*>(text.data()),
                                     static_cast<int>(text.size()), &n);
        if (sent) *sent = n;
        return status;
    }
    static std::string contents(const std::string& path) {
        std::vector<uint8_t> b = read_file(path);
        return std::string(b.begin(), b.end());
    }

    std::string dir_;

  private:
    static inline int counter_ = 0;
    bool had_old_ = false;
    std::string old_;
};

TEST_F(PrinterPort, IsTheActivePortUntilAnotherIsSet) {
    EXPECT_EQ(&platform::printer(), &platform::environment_printer());
}

TEST_F(PrinterPort, FileIsAppendedToJobAfterJob) {
    std::string path = write_file("appended.prn", {'o', 'l', 'd', '\n'});
    destination(path);
    EXPECT_EQ(send("one "), kPrinterOk);
    EXPECT_EQ(send("line\n"), kPrinterOk);
    port().end_job();
    EXPECT_EQ(send("two\n"), kPrinterOk);
    port().end_job();
    EXPECT_EQ(contents(path), "old\none line\ntwo\n");
}

TEST_F(PrinterPort, UnsetOrEmptyGoesToSecviewPrnInTheWorkingDirectory) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    unsetenv("SECVIEW_PRINTER");
    int sent = 0;
    EXPECT_EQ(send("unset\n", &sent), kPrinterOk);
    EXPECT_EQ(sent, 6);
    port().end_job();
    destination("");
    EXPECT_EQ(send("empty\n"), kPrinterOk);
    port().end_job();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(contents(dir_ + "/secview.prn"), "unset\nempty\n");
}

TEST_F(PrinterPort, DestinationIsChosenAtTheStartOfEachJob) {
    destination(dir_ + "/a.prn");
    EXPECT_EQ(send("first "), kPrinterOk);
    destination(dir_ + "/b.prn");
    EXPECT_EQ(send("job\n"), kPrinterOk);  // the job keeps its destination
    port().end_job();
    EXPECT_EQ(send("second job\n"), kPrinterOk);
    port().end_job();
    EXPECT_EQ(contents(dir_ + "/a.prn"), "first job\n");
    EXPECT_EQ(contents(dir_ + "/b.prn"), "second job\n");
}

TEST_F(PrinterPort, FullDeviceIsOutOfPaper) {
    destination("/dev/full");
    int sent = -1;
    EXPECT_EQ(send("0123456789\n", &sent), kPrinterOutOfPaper);
    EXPECT_EQ(sent, 0);
    // Through prn_puts, the code of the out-of-paper message.
    EXPECT_EQ(prn_puts("again\n"), -1);
    EXPECT_STREQ(printer_message(prn_puts("again\n")), "PRINTER OUT OF PAPER   ");
}

TEST_F(PrinterPort, DeviceThatTakesEverythingIsFine) {
    destination("/dev/null");
    int sent = 0;
    EXPECT_EQ(send(std::string(5000, 'x'), &sent), kPrinterOk);
    EXPECT_EQ(sent, 5000);
}

TEST_F(PrinterPort, DestinationThatCannotBeOpenedIsAnIoError) {
    const std::string cases[] = {
        dir_ + "/no/such/dir/out.prn",   // missing directory
        dir_,                            // a directory
        "/dev/secview-no-such-printer",  // a device that is not there
    };
    for (const std::string& d : cases) {
        SCOPED_TRACE(d);
        destination(d);
        int sent = -1;
        EXPECT_EQ(send("x\n", &sent), kPrinterIoError);
        EXPECT_EQ(sent, 0);
    }
    struct stat st {};
    EXPECT_NE(stat("/dev/secview-no-such-printer", &st), 0) << "a file was made under /dev";
    // Once the destination is right, the next try gets through.
    destination(dir_ + "/now.prn");
    EXPECT_EQ(send("x\n"), kPrinterOk);
    port().end_job();
    EXPECT_EQ(contents(dir_ + "/now.prn"), "x\n");
}

TEST_F(PrinterPort, FifoWithNoReaderIsAnIoErrorNotAHang) {
    std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    destination(fifo);
    EXPECT_EQ(send("x\n"), kPrinterIoError);
}

TEST_F(PrinterPort, StalledDestinationTimesOut) {
    std::string fifo = dir_ + "/stalled";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
    ASSERT_GE(reader, 0);
    time_out("0.2");
    destination(fifo);
    int sent = -1;
    EXPECT_EQ(send(std::string(1 << 20, 'x'), &sent), kPrinterTimeOut);
    EXPECT_GT(sent, 0);  // what fitted in the pipe counts as printed
    EXPECT_LT(sent, 1 << 20);
    port().end_job();
    close(reader);
}

TEST_F(PrinterPort, SpoolerGetsOneCommandPerJob) {
    std::string out = dir_ + "/spooled";
    destination("|{ cat; echo '<end>'; } >> " + out);
    EXPECT_EQ(send("a "), kPrinterOk);
    EXPECT_EQ(send("b "), kPrinterOk);
    EXPECT_EQ(send("c\n"), kPrinterOk);
    port().end_job();  // waits for the command, so its output is complete
    EXPECT_EQ(contents(out), "a b c\n<end>\n");
    EXPECT_EQ(send("d\n"), kPrinterOk);
    port().end_job();
    EXPECT_EQ(contents(out), "a b c\n<end>\nd\n<end>\n");
}

// Sends 4 KiB blocks until the destination refuses one (at most 2 s).
uint8_t send_until_refused(platform::PrinterPort& p) {
    std::string block(4096, 'x');
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        int sent = 0;
        uint8_t status = p.send(reinterpret_cast<const uint8_t*>(block.data()), 4096, &sent);
        if (status != kPrinterOk) return status;
        usleep(1000);
    }
    return kPrinterOk;
}

TEST_F(PrinterPort, SpoolerThatEndsUnreadIsAnIoErrorAtTheFirstLine) {
    // A spooler that cannot take the job ends before it reads: a missing
    // command, a queue that does not exist (lp exits 1), a command that reads
    // nothing.
    for (const char* command : {"|true", "|exit 1", "|/nonexistent/secview-spooler"}) {
        SCOPED_TRACE(command);
        destination(command);
        int sent = -1;
        EXPECT_EQ(send("FILE: x  MODE: ", &sent), kPrinterIoError);
        EXPECT_EQ(sent, 0);
        port().end_job();
    }
}

TEST_F(PrinterPort, SpoolerThatStopsReadingIsAnIoErrorAndNoSigpipe) {
    std::string out = dir_ + "/head";
    destination("|head -c 10 > " + out);
    // Reaching the next line at all shows that SIGPIPE did not end the process.
    EXPECT_EQ(send_until_refused(port()), kPrinterIoError);
    port().end_job();
    EXPECT_EQ(contents(out), "xxxxxxxxxx");
    struct sigaction sa {};
    sigaction(SIGPIPE, nullptr, &sa);
    EXPECT_EQ(sa.sa_handler, SIG_IGN);
}

TEST_F(PrinterPort, SpoolerSlowToStartIsWaitedFor) {
    std::string out = dir_ + "/slow";
    destination("|sleep 0.2; cat > " + out);
    EXPECT_EQ(send("first line\n"), kPrinterOk);
    EXPECT_EQ(send("second line\n"), kPrinterOk);
    port().end_job();
    EXPECT_EQ(contents(out), "first line\nsecond line\n");
}

TEST_F(PrinterPort, SpoolerStartsAgainOnTheTryAfterItEnded) {
    std::string out = dir_ + "/restarted";
    destination("|true");
    ASSERT_EQ(send("line\n"), kPrinterIoError);
    destination("|cat >> " + out);  // the user puts the spooler right and retries
    EXPECT_EQ(send("retried line\n"), kPrinterOk);
    port().end_job();
    EXPECT_EQ(contents(out), "retried line\n");
}

// The processes this test process has started and not reaped: running ones and
// zombies alike.
std::string child_processes() {
    std::string all;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "children");
        std::string pids;
        std::getline(in, pids);
        all += pids;
    }
    return all;
}

// Waits (up to 5 s) until the file holds exactly text.
bool file_becomes(const std::string& path, const std::string& text) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        std::vector<uint8_t> b = read_file(path);
        if (std::string(b.begin(), b.end()) == text) return true;
        usleep(10000);
    }
    return false;
}

TEST(PrinterPortTimeOut, ComesFromTheEnvironmentInSeconds) {
    const struct {
        const char* value;  // nullptr: unset
        int ms;
    } cases[] = {
        {nullptr, 5000}, {"", 5000},    {"2", 2000},         {"0.25", 250}, {"30", 30000},
        {"0", 5000},     {"-1", 5000},  {"abc", 5000},       {"2s", 5000},  {"1e9", 5000},
        {"nan", 5000},   {"0.0001", 1}, {"86400", 86400000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value) {
            setenv("SECVIEW_PRINTER_TIMEOUT", c.value, 1);
        } else {
            unsetenv("SECVIEW_PRINTER_TIMEOUT");
        }
        EXPECT_EQ(platform::printer_time_out_ms(), c.ms);
    }
    unsetenv("SECVIEW_PRINTER_TIMEOUT");
}

TEST_F(PrinterPort, SpoolerThatReadsNothingIsATimeOutAndIsEnded) {
    time_out("0.2");
    destination("|sleep 1000");
    int sent = -1;
    EXPECT_EQ(send("FILE: x  MODE: ", &sent), kPrinterTimeOut);
    EXPECT_EQ(sent, 0) << "nothing was read, so nothing counts as printed";
    EXPECT_EQ(child_processes(), "") << "the spooler was left running or unreaped";
    // The retry starts the command afresh.
    std::string out = dir_ + "/retried";
    destination("|cat > " + out);
    EXPECT_EQ(send("FILE: x  MODE: ", &sent), kPrinterOk);
    EXPECT_EQ(port().end_job(), kPrinterOk);
    EXPECT_EQ(contents(out), "FILE: x  MODE: ");
}

TEST_F(PrinterPort, SpoolerThatDoesNotEndIsATimeOutUntilGivenUp) {
    time_out("0.2");
    std::string out = dir_ + "/read";
    destination("|cat > " + out + "; sleep 1000");
    EXPECT_EQ(send("a line\n"), kPrinterOk);
    EXPECT_EQ(port().end_job(), kPrinterTimeOut);
    EXPECT_EQ(port().end_job(), kPrinterTimeOut) << "waiting again meets the same spooler";
    EXPECT_TRUE(file_becomes(out, "a line\n"));
    EXPECT_NE(child_processes(), "");
    port().cancel_job();
    EXPECT_EQ(child_processes(), "") << "the spooler was left running or unreaped";
    // The next job is a new one.
    destination("|cat >> " + out);
    EXPECT_EQ(send("next\n"), kPrinterOk);
    EXPECT_EQ(port().end_job(), kPrinterOk);
    EXPECT_EQ(contents(out), "a line\nnext\n");
}

TEST_F(PrinterPort, SpoolerThatEndsInTimeEndsTheJob) {
    time_out("5");
    std::string out = dir_ + "/ended";
    destination("|cat > " + out);
    EXPECT_EQ(send("all\n"), kPrinterOk);
    EXPECT_EQ(port().end_job(), kPrinterOk);
    EXPECT_EQ(contents(out), "all\n");
    EXPECT_EQ(child_processes(), "");
}

TEST_F(PrinterPort, SpoolerOutputStaysOffTheTerminal) {
    fflush(stdout);
    fflush(stderr);
    std::string capture = dir_ + "/stdout";
    int saved_out = dup(1), saved_err = dup(2);
    int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    destination("|echo request id is spooler-1; echo complaint >&2; cat > /dev/null");
    uint8_t status = send("x\n");
    port().end_job();
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    close(fd);
    EXPECT_EQ(status, kPrinterOk);
    EXPECT_EQ(contents(capture), "");
}

TEST_F(PrinterPort, SpoolerThatFailsWithTheJobIsAnIoError) {
    // The listing went into the pipe, but the command that read it failed: a
    // full disk behind gzip, a status other than 0, a signal.
    const std::string cases[] = {
        "|gzip > /dev/full",
        "|cat > /dev/null; exit 3",
        "|cat > /dev/null; kill -KILL $$",
    };
    for (const std::string& command : cases) {
        SCOPED_TRACE(command);
        destination(command);
        EXPECT_EQ(send("a line\n"), kPrinterOk);
        EXPECT_EQ(port().end_job(), kPrinterIoError);
        EXPECT_EQ(child_processes(), "") << "the spooler was left running or unreaped";
        EXPECT_EQ(port().end_job(), kPrinterOk) << "the failed job is over";
    }
}

// The pids that a spooler command wrote into path, one a line, once there are
// count of them (up to 5 s); fewer when they do not come.
std::vector<pid_t> pids_written(const std::string& path, size_t count) {
    std::vector<pid_t> pids;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in(path);
        pids.clear();
        for (pid_t pid = 0; in >> pid;) pids.push_back(pid);
        if (pids.size() >= count) break;
        usleep(10000);
    }
    return pids;
}

// True once pid is no longer a live process (gone, or a zombie left for its new
// parent to reap), looking for up to 5 s.
bool process_goes(pid_t pid) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(in, line)) return true;
        // The state follows the command name, which is in parentheses.
        const size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z')
            return true;
        usleep(10000);
    }
    return false;
}

// Expects every one of pids to go; kills the ones that do not, so that a
// failure leaves nothing behind.
void expect_all_go(const std::vector<pid_t>& pids, const char* outlived) {
    for (pid_t pid : pids) {
        const bool gone = process_goes(pid);
        EXPECT_TRUE(gone) << "process " << pid << " outlived " << outlived;
        if (!gone) kill(pid, SIGKILL);
    }
}

// What a spooler leaves running in the background, each writing its pid into
// the file $P: in its own process group, in a session of its own (setsid), and
// a shell in a session of its own with a child of its own.
struct Background {
    const char* name;
    const char* command;
    size_t pids;
};
const Background kInGroup{"in the group", "sleep 1099 & echo $! >> $P;", 1};
const Background kOwnSession{"own session", "setsid sleep 1099 & echo $! >> $P;", 1};
const Background kOwnSessionWithChild{
    "own session with a child",
    "setsid sh -c 'sleep 1099 & echo $! >> $0; exec sleep 1099' $P & echo $! >> $P;", 2};

// How a job ends, for a spooler that leaves a process behind in the background.
enum class JobEnd { EndedUnread, Ended, Failed, Cancelled };

TEST_F(PrinterPort, NothingASpoolerStartedOutlivesItsJob) {
    const struct {
        const char* name;
        const Background& background;
        const char* rest;  // the command after the background processes
        JobEnd end;
    } cases[] = {
        {"shell ends before reading", kInGroup, "exit 1", JobEnd::EndedUnread},
        {"shell reads and ends", kInGroup, "cat > /dev/null", JobEnd::Ended},
        {"shell reads and fails", kInGroup, "cat > /dev/null; exit 3", JobEnd::Failed},
        {"job given up", kInGroup, "cat > /dev/null; sleep 1000", JobEnd::Cancelled},
        {"shell ends before reading", kOwnSession, "exit 1", JobEnd::EndedUnread},
        {"shell reads and ends", kOwnSessionWithChild, "cat > /dev/null", JobEnd::Ended},
        {"job given up", kOwnSessionWithChild, "cat > /dev/null; sleep 1000", JobEnd::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.background.name);
        const std::string pid_file = dir_ + "/background";
        unlink(pid_file.c_str());
        destination("|P=" + pid_file + "; " + c.background.command + " " + c.rest);
        const uint8_t sent = send("a line\n");
        const std::vector<pid_t> background = pids_written(pid_file, c.background.pids);
        ASSERT_EQ(background.size(), c.background.pids) << "the background did not start";
        switch (c.end) {
            case JobEnd::EndedUnread:
                EXPECT_EQ(sent, kPrinterIoError);
                break;
            case JobEnd::Ended:
                EXPECT_EQ(sent, kPrinterOk);
                EXPECT_EQ(port().end_job(), kPrinterOk);
                break;
            case JobEnd::Failed:
                EXPECT_EQ(sent, kPrinterOk);
                EXPECT_EQ(port().end_job(), kPrinterIoError);
                break;
            case JobEnd::Cancelled:
                EXPECT_EQ(sent, kPrinterOk);
                port().cancel_job();
                break;
        }
        expect_all_go(background, "the job");
        EXPECT_EQ(child_processes(), "");
    }
}

// The program's own ways out: what a running spooler started goes with it.
TEST_F(PrinterPort, NothingASpoolerStartedOutlivesTheProgram) {
    const struct {
        const char* name;
        int signal;  // 0: a normal exit
    } cases[] = {{"exit", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pid_file = dir_ + "/background";
        unlink(pid_file.c_str());
        destination("|P=" + pid_file + "; " + kInGroup.command + " " +
                    kOwnSessionWithChild.command + " cat > /dev/null; sleep 1000");
        const size_t count = kInGroup.pids + kOwnSessionWithChild.pids;
        fflush(nullptr);
        const pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            // As the terminal back-end arms its signals once it has the terminal.
            platform::terminal_save_state();
            platform::terminal_arm_signals("", "");
            const bool printing =
                send("a line\n") == kPrinterOk && pids_written(pid_file, count).size() == count;
            if (!printing) _exit(99);
            if (c.signal) raise(c.signal);
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(program, &status, 0), program);
        if (c.signal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const std::vector<pid_t> background = pids_written(pid_file, count);
        ASSERT_EQ(background.size(), count);
        expect_all_go(background, "the program");
        // This process is a subreaper too: what came to it is reaped here.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
}

// A program killed outright runs none of its clean-up: the spooler's command
// still ends with it, here the command its shell runs in its place, which reads
// the listing and would then wait on.
TEST_F(PrinterPort, TheSpoolersCommandEndsWithAProgramKilledOutright) {
    const std::string pid_file = dir_ + "/command";
    unlink(pid_file.c_str());
    destination("|echo $$ >> " + pid_file + "; exec sh -c 'cat > /dev/null; exec sleep 1099'");
    fflush(nullptr);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        const bool printing =
            send("a line\n") == kPrinterOk && pids_written(pid_file, 1).size() == 1;
        if (!printing) _exit(99);
        raise(SIGKILL);
        _exit(98);
    }
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::vector<pid_t> command = pids_written(pid_file, 1);
    ASSERT_EQ(command.size(), 1u);
    expect_all_go(command, "the program killed outright");
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// A watch that gives up at its third look, and counts the looks.
class GiveUpAtThirdLook final : public platform::PrinterWaitWatch {
  public:
    bool give_up() override { return ++looks >= 3; }
    int looks = 0;
};

TEST_F(PrinterPort, EveryWaitEndsWhenItsWatchGivesUp) {
    // A day's time-out: only the watch ends these waits.
    time_out("86400");
    const std::string fifo = dir_ + "/stalled";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
    ASSERT_GE(reader, 0);
    const struct {
        const char* name;
        std::string destination;
        bool at_end;  // the wait is end_job's, after a line that went
        std::string text;
    } cases[] = {
        {"spooler that never reads", "|sleep 1098", false, "FILE: x  MODE: "},
        {"spooler that never ends", "|cat > /dev/null; sleep 1098", true, "a line\n"},
        {"destination that takes no byte", fifo, false, std::string(1 << 20, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        destination(c.destination);
        GiveUpAtThirdLook watch;
        uint8_t status = 0;
        if (c.at_end) {
            ASSERT_EQ(send(c.text), kPrinterOk);
            port().watch_waits(&watch);
            status = port().end_job();
        } else {
            port().watch_waits(&watch);
            status = send(c.text);
        }
        port().watch_waits(nullptr);
        EXPECT_EQ(status, kPrinterTimeOut);
        EXPECT_EQ(watch.looks, 3);
        EXPECT_EQ(child_processes(), "") << "the job was not given up with the wait";
        EXPECT_EQ(port().end_job(), kPrinterOk) << "the job was not given up with the wait";
    }
    close(reader);
}

}  // namespace
