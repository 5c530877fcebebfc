#include "test_env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/reset.h"
#include "dos/fault_injection.h"
#include "platform/video.h"

namespace {
// Every test process keeps its journal (and any state file) in its own
// temporary home, never in the user's: made by the first fresh_state, and until
// then a home that cannot be made (under /dev/null), so that nothing is written.
void set_home(const std::string& home) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    unsetenv("SECVIEW_JOURNAL");
}
const bool g_no_home = (set_home("/dev/null/secview-test-home"), true);

void use_temporary_home() {
    // A death test's child, run anew, dies without cleaning up: it keeps the
    // home that cannot be made.
    if (::testing::internal::InDeathTestChild()) return;
    static const bool made = [] {
        const std::string home = temp_path("home");
        std::filesystem::create_directories(home);
        set_home(home);
        return true;
    }();
    (void)made;
}
}  // namespace

void fresh_state() {
    use_temporary_home();
    reset_all_state();
    platform::headless().reset();
    platform::set_backend(nullptr);
    dos_clear_injections();
}

void keys(std::initializer_list<int> codes) {
    for (int c : codes) {
        if (c == KEY_PAUSE)
            platform::headless().push_pause();
        else
            platform::headless().push_key(c);
    }
}

void type_text(const std::string& text) {
    for (unsigned char c : text) platform::headless().push_key(c);
}

int beeps() {
    return platform::headless().beeps();
}
size_t keys_left() {
    return platform::headless().pending();
}

std::string row_text(int row, int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c)
        s += static_cast<char>(platform::video().cells[row - 1][c - 1].ch);
    return s;
}

uint8_t char_at(int row, int col) {
    return platform::video().cells[row - 1][col - 1].ch;
}
uint8_t attr_at(int row, int col) {
    return platform::video().cells[row - 1][col - 1].attr;
}

std::string screen_dump() {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += row_text(r) + "\n";
    return s;
}

std::string temp_dir() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/secview-test-XXXXXX";
        const char* d = mkdtemp(tmpl);
        std::string path = d ? d : "/tmp";
        static std::string keep = path;
        // Removed by the process that made it, not by a child forked to exit.
        static const pid_t owner = getpid();
        std::atexit([] {
            if (getpid() == owner) std::filesystem::remove_all(keep);
        });
        return path;
    }();
    return dir;
}

std::string temp_path(const std::string& name) {
    return temp_dir() + "/" + name;
}

std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = temp_path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> pattern_bytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return v;
}
