// The terminal back-end: curses set-up and shut-down, and the keyboard.
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "platform/backend.h"
#include "platform/locale_charset.h"
#include "platform/terminal/terminal_dump.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_wait.h"
#include "platform/terminal/terminfo.h"
#include "platform/video.h"

namespace platform {

namespace {

// How long the rest of an escape sequence may take to arrive (also Esc's delay)
// when the ESCDELAY environment variable does not say.
constexpr int kEscDelayMs = 25;

// The exit status when the terminal goes away, as a shell gives it for a
// program ended by SIGHUP.
constexpr int kTerminalLostStatus = 129;
// How often a look that does not wait asks whether a quiet terminal is gone.
constexpr uint64_t kGoneCheckMs = 50;

// Ctrl-L draws the whole screen again, on every screen; no screen sees it.
constexpr char32_t kRepaintKey = 0x0C;

// Ctrl-C raises SIGINT; Ctrl-Z, Ctrl-\, Ctrl-S and Ctrl-Q arrive as keys.
void set_key_modes() {
    termios t{};
    if (tcgetattr(STDOUT_FILENO, &t) != 0) return;
    t.c_lflag |= ISIG;
    t.c_iflag &= ~tcflag_t(IXON | IXOFF);
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
    t.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    tcsetattr(STDOUT_FILENO, TCSANOW, &t);
    def_prog_mode();
}

class TerminalBackend final : public Backend, private KeySource {
  public:
    // False when the terminal cannot be used; why then holds the reason.
    bool start(char* why, int size);
    void stop();

    bool key_waiting() override;
    bool key_pending() override;
    bool wait_key(int timeout_ms) override;
    Key read_key() override;
    void bell() override;
    // Also the picture the waits bring up to date.
    void present() override { picture_.present(); }
    DosTime time() override;
    DosDate date() override;

  private:
    bool has_key() override { return key_count_ > 0; }
    void take_input(int timeout_ms) override;
    uint64_t now_ms() override;

    bool next_event(KeyEvent& ev, int timeout_ms);
    void unread(const KeyEvent* events, int count);
    void take_escape();
    void deliver(const Key& key);
    void print_last_screen();
    [[noreturn]] void end_without_terminal();

    SCREEN* screen_ = nullptr;
    // Keys are read through a pad: reading never makes curses draw.
    WINDOW* input_ = nullptr;
    TerminalScreen picture_;
    int escape_delay_ms_ = kEscDelayMs;
    uint64_t gone_checked_ms_ = 0;  // when a look last asked whether the terminal is gone
    // Events read ahead while decoding an escape sequence.
    static constexpr int kAhead = 32;
    KeyEvent ahead_[kAhead];
    int ahead_count_ = 0;
    // Keys decoded but not read yet.
    static constexpr int kKeys = 8;
    Key keys_[kKeys] = {};
    int key_count_ = 0;
};

constinit TerminalBackend g_terminal;
bool g_active = false;

bool TerminalBackend::start(char* why, int size) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        std::snprintf(why, size_t(size), "TERM is %s", term == nullptr ? "not set" : "empty");
        return false;
    }
    char old_locale[256];
    std::snprintf(old_locale, sizeof old_locale, "%s", std::setlocale(LC_CTYPE, nullptr));
    std::setlocale(LC_CTYPE, "");
    const bool utf8 = locale_is_utf8();
    terminal_save_state();
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
        std::snprintf(why, size_t(size), "TERM=%s is not in the terminal database (terminfo)",
                      term);
    } else if (!terminfo("cup")) {
        std::snprintf(why, size_t(size),
                      "TERM=%s cannot move the cursor, which the full screen needs", term);
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
    }
    if (!screen_) {
        std::setlocale(LC_CTYPE, old_locale);
        return false;
    }
    set_term(screen_);
    raw();
    noecho();
    nonl();
    input_ = newpad(1, 1);
    intrflush(input_, FALSE);
    keypad(input_, TRUE);
    // curses has taken ESCDELAY from the environment; without it, a short delay.
    if (!std::getenv("ESCDELAY")) set_escdelay(kEscDelayMs);
    escape_delay_ms_ = get_escdelay();
    set_key_modes();

    char reset[512];
    unsigned len = 0;
    for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"})
        len = append_terminfo(reset, len, sizeof reset, terminfo(cap));
    reset[len] = 0;
    char enter[512];
    len = 0;
    for (const char* cap : {"smcup", "smkx"})
        len = append_terminfo(enter, len, sizeof enter, terminfo(cap));
    enter[len] = 0;
    terminal_arm_signals(reset, enter);
    ahead_count_ = key_count_ = 0;
    // The first picture is drawn when the program first asks for a key.
    picture_.open(utf8);
    return true;
}

void TerminalBackend::stop() {
    picture_.close();
    delwin(input_);
    input_ = nullptr;
    endwin();
    terminal_disarm_signals();
    print_last_screen();
    delscreen(screen_);
    screen_ = nullptr;
}

// The last screen on the normal screen, where it stays once the program has
// ended; the shell goes on below it.
void TerminalBackend::print_last_screen() {
    const DumpStyle& style = picture_.dump_style();
    std::fflush(stdout);
    if (!style.utf8) {
        if (const char* enacs = terminfo("enacs")) {
            char clean[64];
            const unsigned n = append_terminfo(clean, 0, sizeof clean, enacs);
            write_to_terminal(clean, n);
        }
    }
    for (int r = 0; r < kRows; ++r) {
        char line[4096];
        const size_t n =
            format_dump_row(video().cells[r], picture_.glyphs(), style, line, sizeof line);
        write_to_terminal(line, n);
    }
}

uint64_t TerminalBackend::now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

bool TerminalBackend::next_event(KeyEvent& ev, int timeout_ms) {
    if (ahead_count_ > 0) {
        ev = ahead_[0];
        std::memmove(ahead_, ahead_ + 1, sizeof(KeyEvent) * size_t(--ahead_count_));
        return true;
    }
    wtimeout(input_, timeout_ms);
    wint_t wc = 0;
    errno = 0;
    const int r = wget_wch(input_, &wc);
    if (r == ERR) {
        // A look that does not wait comes between the lines of a print run:
        // there, whether a quiet terminal is gone is asked of the system once
        // in kGoneCheckMs, so that a look costs one system call.
        const int err = errno;
        const uint64_t now = now_ms();
        if (timeout_ms != 0 || err != 0 || now - gone_checked_ms_ >= kGoneCheckMs) {
            gone_checked_ms_ = now;
            if (input_gone(STDIN_FILENO, err)) end_without_terminal();
        }
        return false;
    }
    ev = KeyEvent{};
    if (r == KEY_CODE_YES) {
        if (wc == KEY_RESIZE) {
            picture_.repaint();
            return false;
        }
        ev.is_code = true;
        const char* name = keyname(int(wc));
        std::snprintf(ev.name, sizeof ev.name, "%s", name ? name : "");
    } else {
        ev.ch = char32_t(wc);
    }
    return true;
}

void TerminalBackend::unread(const KeyEvent* events, int count) {
    if (count <= 0) return;
    if (count + ahead_count_ > kAhead) count = kAhead - ahead_count_;
    std::memmove(ahead_ + count, ahead_, sizeof(KeyEvent) * size_t(ahead_count_));
    std::memcpy(ahead_, events, sizeof(KeyEvent) * size_t(count));
    ahead_count_ += count;
}

void TerminalBackend::deliver(const Key& key) {
    // While the notice hides the screen, keys are dropped: the user cannot see
    // what they would do.
    if (picture_.too_small() || !key.is_key()) return;
    if (key_count_ < kKeys) keys_[key_count_++] = key;
}

// Esc and what came with it in one burst: a key sequence curses did not know,
// Alt with a key's sequence, or the Esc key alone.
void TerminalBackend::take_escape() {
    KeyEvent after[16];
    int count = 0;
    bool complete = false;
    for (;;) {
        const EscapeResult r = decode_escape(after, count, complete || count == 16);
        if (r.used >= 0) {
            unread(after + r.used, count - r.used);
            deliver(r.key);
            return;
        }
        // Curses has waited for the first byte already; the rest of a sequence
        // follows at once.
        if (next_event(after[count], count == 0 ? 0 : escape_delay_ms_)) {
            ++count;
        } else {
            complete = true;
        }
    }
}

// The terminal has gone: it is given back as far as it still takes anything,
// and the program ends at once; nothing waits for keys that cannot come.
void TerminalBackend::end_without_terminal() {
    g_active = false;
    set_backend(nullptr);
    picture_.close();
    delwin(input_);
    input_ = nullptr;
    endwin();
    terminal_disarm_signals();
    std::exit(kTerminalLostStatus);
}

void TerminalBackend::take_input(int timeout_ms) {
    KeyEvent ev;
    if (!next_event(ev, timeout_ms)) return;
    if (!ev.is_code && ev.ch == kRepaintKey) {
        picture_.repaint();
    } else if (!ev.is_code && ev.ch == 27) {
        take_escape();
    } else if (!ev.is_code && ev.ch >= 0x80) {
        // A typed character beyond ASCII comes with its key, for the fields
        // that take any character; the PC set's byte, or kTypedBeyondPc.
        Key key = pc_key_from_char(ev.ch);
        if (!key.is_key()) key.byte = kTypedBeyondPc;
        key.typed = ev.ch;
        deliver(key);
    } else {
        deliver(ev.is_code ? pc_key_from_code_name(ev.name) : pc_key_from_char(ev.ch));
    }
}

bool TerminalBackend::key_waiting() {
    return look_for_key(*this);
}

bool TerminalBackend::wait_key(int timeout_ms) {
    return wait_for_key(*this, timeout_ms);
}

// The same look: no wait for a key ever sleeps in it, so work that asks
// between its pieces runs at full speed.
bool TerminalBackend::key_pending() {
    return look_for_key(*this);
}

Key TerminalBackend::read_key() {
    while (!wait_for_key(*this, kNoTimeout)) {
    }
    const Key key = keys_[0];
    std::memmove(keys_, keys_ + 1, sizeof(Key) * size_t(--key_count_));
    return key;
}

void TerminalBackend::bell() {
    present();
    beep();
}

DosTime TerminalBackend::time() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    DosTime t;
    t.hour = uint8_t(local.tm_hour);
    t.minute = uint8_t(local.tm_min);
    t.second = uint8_t(local.tm_sec > 59 ? 59 : local.tm_sec);
    t.hundredths = uint8_t(ts.tv_nsec / 10000000);
    return t;
}

DosDate TerminalBackend::date() {
    const std::time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    DosDate d;
    d.year = uint16_t(local.tm_year + 1900);
    d.month = uint8_t(local.tm_mon + 1);
    d.day = uint8_t(local.tm_mday);
    return d;
}

void stop_at_exit() {
    terminal_stop();
}

}  // namespace

bool stdio_is_terminal() {
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

bool stdout_is_terminal() {
    return isatty(STDOUT_FILENO);
}

bool terminal_start(char* why, int size) {
    if (g_active) return true;
    if (!stdio_is_terminal()) {
        std::snprintf(why, size_t(size), "stdin or stdout is not a terminal");
        return false;
    }
    if (!g_terminal.start(why, size)) {
        // The reason is one line of text, whatever bytes TERM holds.
        for (char* p = why; *p; ++p)
            if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) *p = '?';
        return false;
    }
    static bool exit_hook = false;
    if (!exit_hook) exit_hook = std::atexit(stop_at_exit) == 0;
    g_active = true;
    set_backend(&g_terminal);
    return true;
}

void terminal_stop() {
    if (!g_active) return;
    g_active = false;
    set_backend(nullptr);
    g_terminal.stop();
}

}  // namespace platform
