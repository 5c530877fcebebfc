// Printer 0 on Linux: the destination named by SECVIEW_PRINTER, opened at the first
// byte of a job and closed at its end.
#include "platform/printer/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/broken_pipe.h"
#include "platform/locale_charset.h"
#include "platform/printer/printer_charset.h"
#include "platform/printer/printer_port_spooler.h"

namespace platform {

namespace {

constexpr const char* kDefaultFile = "secview.prn";
constexpr int kDefaultTimeOutMs = 5000;

int64_t now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits a little for the destination to take bytes again. Some drivers answer
// poll at once whether or not they can take a byte, so a ready answer is
// followed by a short sleep rather than another try straight away.
void wait_writable(int fd, int64_t deadline) {
    int64_t left = deadline - now_ms();
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, left < 100 ? static_cast<int>(left > 0 ? left : 0) : 100) > 0) {
        timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

enum class Destination { None, File, Device, Spooler };

class EnvironmentPrinter final : public PrinterPort {
  public:
    uint8_t send(const uint8_t* data, int len, int* sent) override {
        return send_text(data, nullptr, len, sent);
    }

    uint8_t send_text(const uint8_t* data, const char32_t* chars, int len, int* sent) override {
        *sent = 0;
        if (len <= 0) return kPrinterOk;
        ignore_broken_pipe();
        if (kind_ == Destination::None) {
            uint8_t status = open_destination();
            if (status != kPrinterOk) return status;
        }
        if (kind_ == Destination::Device) {
            uint8_t status = device_status();
            if (status != kPrinterOk) return status;
        }
        if (!utf8_) return put(data, len, sent);
        // A piece at a time in UTF-8; what reached the printer counts in the
        // caller's bytes, each one whole.
        constexpr int kPiece = 256;
        uint8_t out[kPiece * kUtf8PerLineByte];
        int ends[kPiece];
        while (*sent < len) {
            const int count = len - *sent < kPiece ? len - *sent : kPiece;
            const int n =
                line_to_utf8(data + *sent, chars ? chars + *sent : nullptr, count, out, ends);
            int put_bytes = 0;
            const uint8_t status = put(out, n, &put_bytes);
            int whole = 0;
            while (whole < count && ends[whole] <= put_bytes) ++whole;
            *sent += whole;
            if (status != kPrinterOk) return status;
        }
        return kPrinterOk;
    }

    // A spooler's job is over when its command has ended; one that ended with a
    // failure lost the listing.
    uint8_t end_job() override {
        if (kind_ == Destination::Spooler) {
            const int64_t deadline = now_ms() + time_out_ms_;
            while (!spooler_finish(&spooler_, 0)) {
                if (now_ms() >= deadline) return kPrinterTimeOut;
                if (!pause_watched(5)) {
                    close_destination();
                    return kPrinterTimeOut;
                }
            }
            const bool failed = spooler_failed(&spooler_);
            close_destination();
            return failed ? kPrinterIoError : kPrinterOk;
        }
        close_destination();
        return kPrinterOk;
    }

    void cancel_job() override { close_destination(); }

    void watch_waits(PrinterWaitWatch* watch) override { watch_ = watch; }

  private:
    // Writes the bytes as they are; a spooler's first line waits for it to read.
    uint8_t put(const uint8_t* data, int len, int* sent) {
        uint8_t status = write_all(data, len, sent);
        if (status == kPrinterOk && kind_ == Destination::Spooler && !spooler_reading_) {
            status = wait_for_spooler(sent);
        }
        return status;
    }

    uint8_t open_destination() {
        const uint8_t status = open_named_destination();
        if (status == kPrinterOk)
            utf8_ = printer_writes_utf8(std::getenv("SECVIEW_PRINTER_CHARSET"),
                                        kind_ == Destination::Device, locale_is_utf8());
        return status;
    }

    uint8_t open_named_destination() {
        const char* name = printer_destination_name();
        time_out_ms_ = printer_time_out_ms();
        if (name[0] == '|') {
            if (spooler_start(name + 1, &spooler_) != 0) return kPrinterIoError;
            fd_ = spooler_.fd;
            kind_ = Destination::Spooler;
            return kPrinterOk;
        }
        // A printer device that is not there (unplugged) is a fault, not a new
        // file under /dev.
        int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        if (std::strncmp(name, "/dev/", 5) != 0) flags |= O_CREAT;
        int fd = open(name, flags, 0666);
        if (fd < 0) return printer_status_for_errno(errno);
        // The viewed file as printer: the open appends nothing, the listing would.
        if (printer_protected(fd)) {
            close(fd);
            return kPrinterIoError;
        }
        struct stat st {};
        bool device = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
        fd_ = fd;
        kind_ = device ? Destination::Device : Destination::File;
        return kPrinterOk;
    }

    // A spooler that cannot do its work (no such command, no such queue, no
    // scheduler) usually ends before it reads anything; the bytes would sit in the
    // pipe and the listing would be lost unseen. So the first line of a job counts
    // as printed only once the spooler has begun to read it. One that has read
    // nothing within the time-out is a time-out; it is ended, so that the retry
    // starts the command afresh and no byte of the line goes out twice.
    uint8_t wait_for_spooler(int* sent) {
        int written = *sent;
        int64_t deadline = now_ms() + time_out_ms_;
        for (;;) {
            int unread = spooler_unread(&spooler_);
            if (unread < written) break;
            if (spooler_ended(&spooler_)) {
                *sent = written - unread;
                close_destination();
                return kPrinterIoError;
            }
            if (now_ms() >= deadline || !pause_watched(2)) {
                *sent = 0;
                close_destination();
                return kPrinterTimeOut;
            }
        }
        spooler_reading_ = true;
        return kPrinterOk;
    }

    // Sleeps ms, then asks the watch. False when it gives the wait up.
    bool pause_watched(int ms) {
        timespec pause{0, ms * 1000L * 1000L};
        nanosleep(&pause, nullptr);
        return !(watch_ && watch_->give_up());
    }

    // Closes what is open. A spooler that is still running is ended: it has
    // failed, or the job is given up.
    void close_destination() {
        if (kind_ == Destination::Spooler) {
            spooler_kill(&spooler_);
        } else if (kind_ != Destination::None) {
            close(fd_);
        }
        fd_ = -1;
        kind_ = Destination::None;
        spooler_reading_ = false;
    }

    // The lp driver's own view of the printer, where it gives one.
    uint8_t device_status() {
        int lp_status = 0;
        if (ioctl(fd_, LPGETSTATUS, &lp_status) != 0) return kPrinterOk;
        return printer_status_for_lp(lp_status);
    }

    uint8_t write_all(const uint8_t* data, int len, int* sent) {
        int done = 0;
        int64_t deadline = now_ms() + time_out_ms_;
        while (done < len) {
            ssize_t n = write(fd_, data + done, static_cast<size_t>(len - done));
            if (n > 0) {
                done += static_cast<int>(n);
                deadline = now_ms() + time_out_ms_;
                continue;
            }
            int err = n == 0 ? EIO : errno;
            if (err == EINTR) continue;
            if (err == EAGAIN && now_ms() < deadline) {
                wait_writable(fd_, deadline);
                if (watch_ && watch_->give_up()) {
                    *sent = done;
                    close_destination();
                    return kPrinterTimeOut;
                }
                continue;
            }
            *sent = done;
            if (err == EAGAIN) return kPrinterTimeOut;
            uint8_t status = printer_status_for_errno(err);
            if (kind_ == Destination::Device) {
                uint8_t driver = device_status();
                if (driver != kPrinterOk) status = driver;
            }
            // The next try opens the destination afresh: a spooler that died is
            // started again, a device that was plugged back in is found again.
            close_destination();
            return status;
        }
        *sent = done;
        return kPrinterOk;
    }

    Destination kind_ = Destination::None;
    int fd_ = -1;
    Spooler spooler_;
    bool spooler_reading_ = false;
    int time_out_ms_ = kDefaultTimeOutMs;
    bool utf8_ = false;  // the job's PC characters go out as UTF-8
    PrinterWaitWatch* watch_ = nullptr;
};

EnvironmentPrinter g_environment_printer;
PrinterPort* g_active = nullptr;

}  // namespace

PrinterPort& environment_printer() {
    return g_environment_printer;
}
PrinterPort& printer() {
    return g_active ? *g_active : g_environment_printer;
}
void set_printer(PrinterPort* p) {
    g_active = p;
}

int printer_time_out_ms() {
    const char* text = std::getenv("SECVIEW_PRINTER_TIMEOUT");
    if (!text || !*text) return kDefaultTimeOutMs;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (*end != 0 || !(seconds > 0) || seconds > 86400) return kDefaultTimeOutMs;
    const int ms = static_cast<int>(seconds * 1000);
    return ms < 1 ? 1 : ms;
}

const char* printer_destination_name() {
    const char* name = std::getenv("SECVIEW_PRINTER");
    return name && *name ? name : kDefaultFile;
}

}  // namespace platform
