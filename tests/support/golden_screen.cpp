/*
 * Turns a screen into plain text and compares that text, byte for byte, with a stored fixture.
 * golden_text renders the glyphs, the attribute letters and their legend; matches_golden compares
 * or rewrites one fixture; matches_golden_run applies it to each wait of a run and then looks for
 * fixtures numbered past the last wait. The update switch is an environment variable looked up at
 * each use.
 */
#include "golden_screen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"

namespace {

constexpr const char* kColours[16] = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "grey",          "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white",
};

// Handles code points up to 0xFFFF, which covers the code page 437 glyphs. The full block U+2588
// takes the last branch and becomes E2 96 88.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The low four bits pick the foreground, the next three the background and the top bit blinking:
// 9E is yellow on blue, blinking.
std::string describe(uint8_t attr) {
    std::string s = std::string(kColours[attr & 0x0F]) + " on " + kColours[(attr >> 4) & 0x07];
    if (attr & 0x80) s += ", blinking";
    return s;
}

char letter(size_t index) {
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // sizeof counts the closing NUL, hence the minus one. From the 53rd attribute on, cells share
    // '?', though the legend still lists each byte.
    return index < sizeof kLetters - 1 ? kLetters[index] : '?';
}

bool updating() {
    const char* update = std::getenv("SECVIEW_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// The fixture of the wait numbered `wait` (1 is the first) of a run.
std::string wait_name(const std::string& name, size_t wait) {
    return wait == 1 ? name : name + "." + std::to_string(wait);
}

std::string golden_path(const std::string& name) {
    return std::string(SECVIEW_GOLDEN_DIR) + "/" + name + ".txt";
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A fixture that cannot be opened reads as empty, which golden_text never returns, so the
    // comparison fails instead of passing.
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string golden_text(const platform::VideoMemory& screen) {
    std::string out;
    for (const auto& row : screen.cells) {
        std::string line;
        for (const platform::Cell& cell : row) append_utf8(line, platform::cp437_glyph(cell.ch));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    out += "--\n";
    std::string used;  // attribute bytes in order of first use
    for (const auto& row : screen.cells) {
        for (const platform::Cell& cell : row) {
            // The position in used decides the letter: if 07 comes first and 1F second, they are a
            // and b throughout the screen.
            size_t at = used.find(static_cast<char>(cell.attr));
            if (at == std::string::npos) {
                at = used.size();
                used += static_cast<char>(cell.attr);
            }
            out += letter(at);
        }
        out += "\n";
    }
    out += "--\n";
    for (size_t i = 0; i < used.size(); ++i) {
        // Back to unsigned first: where char is signed, 9E would widen to FFFFFF9E and overrun the
        // two digits hex has room for.
        const uint8_t attr = static_cast<uint8_t>(used[i]);
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", attr);
        out += std::string(1, letter(i)) + " " + hex + " " + describe(attr) + "\n";
    }
    return out;
}

::testing::AssertionResult matches_golden(const platform::VideoMemory& screen,
                                          const std::string& name) {
    const std::string path = golden_path(name);
    const std::string actual = golden_text(screen);
    if (updating()) {
        std::ofstream(path, std::ios::binary) << actual;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    const std::string expected = read_text(path);
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the screen differs from " << path
           << " (SECVIEW_UPDATE_GOLDEN=1 writes it anew)\n--- expected\n"
           << expected << "--- shown\n"
           << actual;
}

::testing::AssertionResult matches_golden_run(const std::vector<platform::VideoMemory>& waits,
                                              const std::string& name) {
    // Returning here also keeps an update run without waits from reaching the removal loop below.
    if (waits.empty()) return ::testing::AssertionFailure() << name << ": the program never waited";
    std::string failures;
    for (size_t i = 0; i < waits.size(); ++i) {
        const ::testing::AssertionResult one = matches_golden(waits[i], wait_name(name, i + 1));
        if (!one) failures += "at wait " + std::to_string(i + 1) + ": " + one.message() + "\n";
    }
    // Fixtures for waits past the run's last one.
    for (size_t wait = waits.size() + 1;; ++wait) {
        // Numbers are tried upwards until one has no file; after three waits the first tried is
        // name.4.txt.
        const std::string path = golden_path(wait_name(name, wait));
        if (!std::filesystem::exists(path)) break;
        if (updating()) {
            std::filesystem::remove(path);
        } else {
            failures += "the run waited " + std::to_string(waits.size()) + " times, but " + path +
                        " holds a screen for wait " + std::to_string(wait) + "\n";
        }
    }
    if (failures.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failures;
}
