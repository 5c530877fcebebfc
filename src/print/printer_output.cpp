// The one path for printed lines: prn_puts sends a text to printer 0 and turns its
// status into a result code; print_line adds the fault dialog and reads the keys
// typed meanwhile, so that Esc voids the listing after the current line, and at
// once while the printer keeps the program waiting; end_print_job ends a job with
// the same dialog when the printer is slow to finish or fails with the job.
#include "print/printer_output.h"

#include <cstring>

#include "platform/backend.h"
#include "platform/printer/printer.h"
#include "screen/key_codes.h"
#include "screen/overdrawn.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/settings.h"

namespace {

constexpr uint8_t kFaultBits = 0x29;  // 5 out of paper, 3 I/O error, 0 time-out

// The dialog at the bottom of the screen. Returns when a key is pending, or with
// the key it had to read to wait for one (a back-end that blocks in its read).
// It covers the browser's menu, which is drawn again on the way back.
int show_fault_dialog(int16_t code) {
    mark_rows_overdrawn(FAULT_DIALOG.first_row, FAULT_DIALOG.last_row);
    clear_window(FAULT_DIALOG.cleared);
    set_cursor(FAULT_DIALOG.fault);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(PRINTER_FAULT));
    beep(1);
    put_string(printer_message(code));
    set_cursor(FAULT_DIALOG.choices);
    put_string("Press Esc to Void the report or");
    set_cursor(below(FAULT_DIALOG.choices, 1));
    put_string("Correct the problem and");
    set_cursor(below(FAULT_DIALOG.choices, 2));
    put_string("Press any other key to retry");
    // Asking whether a key is waiting shows the dialog; when none is, one is read
    // here so that the wait sleeps in the back-end instead of spinning. The key
    // is tested with the others below, as if it had only been waited for.
    platform::Backend& keyboard = platform::backend();
    int key = keyboard.key_waiting() ? -1 : key_code(keyboard.read_key());
    clear_window(FAULT_DIALOG.cleared);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
    return key;
}

// Watches the keyboard while the printer keeps the program waiting: an Esc gives
// the wait up, the other keys are read and dropped, as after a line.
class EscEndsWaits final : public platform::PrinterWaitWatch {
  public:
    bool give_up() override {
        platform::Backend& keyboard = platform::backend();
        while (!esc && keyboard.key_pending()) esc = key_code(keyboard.read_key()) == KEY_ESC;
        return esc;
    }
    bool esc = false;
};

// Hands the watch to the printer for the length of one call.
class WatchedWaits {
  public:
    explicit WatchedWaits(EscEndsWaits* watch) { platform::printer().watch_waits(watch); }
    ~WatchedWaits() { platform::printer().watch_waits(nullptr); }
    WatchedWaits(const WatchedWaits&) = delete;
    WatchedWaits& operator=(const WatchedWaits&) = delete;
};

// The dialog for a fault, if there is one, then the keys typed meanwhile.
// Returns true when an Esc among them voids the output.
bool answer_fault(int16_t code) {
    platform::Backend& keyboard = platform::backend();
    bool voided = code != 0 && show_fault_dialog(code) == KEY_ESC;
    while (keyboard.key_waiting()) {
        if (key_code(keyboard.read_key()) == KEY_ESC) voided = true;
    }
    return voided;
}

}  // namespace

// Intended: see docs/quirks.md, "Paper out alone is an I/O error".
int16_t printer_status_code(uint8_t status) {
    uint8_t masked = status & kFaultBits;
    if (masked == 0) return 0;
    if (masked == 0x29) return -1;
    if (masked == 0x08) return -2;
    if (masked & 0x01) return -3;
    return -2;
}

const char* printer_message(int16_t code) {
    switch (code) {
        case 0:
            return "";
        case -1:
            return "PRINTER OUT OF PAPER   ";
        case -2:
            return "PRINTER I/O ERROR      ";
        case -3:
            return "PRINTER TIME OUT       ";
        default:
            return "PRINTER NOT READY      ";
    }
}

int16_t prn_puts(const char* text, const char32_t* chars) {
    int len = static_cast<int>(std::strlen(text));
    if (len == 0) return 0;
    // The printer may keep the program waiting: the screen shows the state of
    // things first.
    platform::backend().present();
    int sent = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    uint8_t status = platform::printer().send_text(bytes, chars, len, &sent);
    return printer_status_code(status);
}

// Intended: see docs/quirks.md, "A retried line is printed again whole".
int16_t print_line(const char* line, const char32_t* chars) {
    for (;;) {
        EscEndsWaits watch;
        int16_t code = 0;
        {
            WatchedWaits watched(&watch);
            code = prn_puts(line, chars);
        }
        // Esc in a wait on the printer voids as the dialog's Esc does; the keys
        // typed after it are read as after any line.
        if (watch.esc) {
            answer_fault(0);
            platform::printer().cancel_job();
            return 1;
        }
        const bool voided = answer_fault(code);
        // A report voided at a fault is given up at the printer too: a spooler
        // that stopped taking bytes is not waited for again.
        if (voided && code != 0) platform::printer().cancel_job();
        if (code == 0 || voided) return voided ? 1 : 0;
    }
}

int16_t print_heading_line(const char* text, bool utf8_names) {
    char32_t chars[PRINT_LINE_SIZE];
    for (char32_t& c : chars) c = platform::kPrintAsIs;
    // A UTF-8 name may take more bytes than the line holds: the heading goes
    // out in as many lines as it needs, each cut at a whole character.
    constexpr size_t kRoom = PRINT_LINE_SIZE - 1;
    char line[PRINT_LINE_SIZE];
    size_t left = std::strlen(text);
    do {
        size_t n = left < kRoom ? left : kRoom;
        while (n < left && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        std::memcpy(line, text, n);
        line[n] = '\0';
        if (print_line(line, utf8_names ? chars : nullptr) != 0) return 1;
        text += n;
        left -= n;
    } while (left > 0);
    return 0;
}

bool end_print_job() {
    platform::Backend& backend = platform::backend();
    for (;;) {
        backend.present();
        EscEndsWaits watch;
        int16_t code = 0;
        {
            WatchedWaits watched(&watch);
            code = printer_status_code(platform::printer().end_job());
        }
        if (watch.esc) {
            answer_fault(0);
            platform::printer().cancel_job();
            return false;
        }
        if (code == 0) return true;
        if (answer_fault(code)) {
            platform::printer().cancel_job();
            return false;
        }
    }
}

const char* print_destination_name() {
    return platform::printer_destination_name();
}
