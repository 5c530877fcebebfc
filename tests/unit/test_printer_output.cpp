// prn_puts and print_line: the status-to-code-to-message table, the fault dialog,
// retries and the keys read after every line.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "memory_printer.h"
#include "platform/printer/printer.h"
#include "platform/video.h"
#include "print/printer_output.h"
#include "print_keyboard.h"
#include "screen/key_codes.h"
#include "screen/overdrawn.h"
#include "screen/screen.h"
#include "screen_key_probe.h"
#include "test_env.h"

namespace {

// A port that answers each send with a scripted status after taking a scripted
// number of bytes, and takes everything once the script is used up.
class ScriptedPrinter final : public platform::PrinterPort {
  public:
    // The status alone decides whether accepted matters: it counts only when a fault bit (01h, 08h
    // or 20h) is set, otherwise send takes the whole line.
    struct Answer {
        uint8_t status;
        int accepted;  // bytes taken before the fault
    };
    std::deque<Answer> answers;
    // Bytes from all sends, run together, so a line that is sent again after a partial fault shows
    // up as a repeated beginning.
    std::string bytes;
    int sends = 0;
    // Statuses of end_job, one per call; kPrinterOk once used up.
    std::deque<uint8_t> end_answers;
    int ends = 0;
    int cancels = 0;

    // Looks at the watch of the wait before each send's answer, one number per
    // send (none once used up), and of end_job's wait.
    std::deque<int> wait_looks;
    // Unlike wait_looks this is not used up: every end_job call waits for this many looks.
    int end_wait_looks = 0;
    // Borrowed from the caller of watch_waits. While it is null, a scripted wait runs to its end
    // without asking anyone.
    platform::PrinterWaitWatch* watch = nullptr;
    int given_up = 0;

    // The wait comes before the scripted answer. A wait that is given up returns early, so it
    // takes no bytes and leaves the next entry of answers in the queue.
    uint8_t send(const uint8_t* data, int len, int* sent) override {
        ++sends;
        int looks = 0;
        if (!wait_looks.empty()) {
            looks = wait_looks.front();
            wait_looks.pop_front();
        }
        if (!wait(looks)) {
            *sent = 0;
            // The same status as a real time-out, so the caller cannot tell from the status alone
            // that its own watch ended the wait.
            return 0x01;
        }
        Answer a{platform::kPrinterOk, len};
        if (!answers.empty()) {
            a = answers.front();
            answers.pop_front();
        }
        // The mask 29h covers the three fault bits. {0x01, 3} with the 8 bytes of "ABCDEFG\n"
        // takes 3, while {0x10, 0} is no fault and takes all 8. The minimum keeps a scripted count
        // from reading past the line.
        int n = (a.status & 0x29) ? std::min(a.accepted, len) : len;
        bytes.append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
        *sent = n;
        return a.status;
    }
    // The call is counted before the wait, so an attempt that the watch gives up still shows in
    // ends. Such an attempt leaves end_answers untouched.
    uint8_t end_job() override {
        ++ends;
        if (!wait(end_wait_looks)) return 0x01;
        if (end_answers.empty()) return platform::kPrinterOk;
        uint8_t status = end_answers.front();
        end_answers.pop_front();
        return status;
    }
    void cancel_job() override { ++cancels; }
    void watch_waits(platform::PrinterWaitWatch* w) override { watch = w; }

  private:
    // A wait that asks the watch looks times; false when the watch gave it up.
    bool wait(int looks) {
        // Stops at the first look that gives up, so one wait adds at most 1 to given_up.
        for (int i = 0; i < looks; ++i) {
            if (watch && watch->give_up()) {
                ++given_up;
                return false;
            }
        }
        return true;
    }
};

class PrinterOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        // The port is only lent by address. TearDown takes it back while the fixture, and with it
        // the port, still exists.
        platform::set_printer(&port);
    }
    void TearDown() override { platform::set_printer(nullptr); }

    // Reads len characters from a saved screen. Rows and columns count from 1 as on the screen,
    // the cells from 0: at(v, 22, 15, 23) reads cells[21][14] to cells[21][36].
    static std::string at(const platform::VideoMemory& v, int row, int col, size_t len) {
        std::string s;
        for (size_t i = 0; i < len; ++i) s += static_cast<char>(v.cells[row - 1][col - 1 + i].ch);
        return s;
    }

    ScriptedPrinter port;
};

// The messages are padded to 23 characters, the length that the tests read back from row 22, so
// the blanks at the end are compared too.
constexpr char kPaper[] = "PRINTER OUT OF PAPER   ";
constexpr char kIo[] = "PRINTER I/O ERROR      ";
constexpr char kTimeOut[] = "PRINTER TIME OUT       ";

struct StatusRow {
    uint8_t status;
    int16_t code;
    const char* message;  // nullptr: the line goes through with no dialog
};

// All three fault bits together give -1. Failing that, bit 0 gives -3 whatever else is set, and
// 08h or 20h without bit 0 gives -2. So 09h is -3, 28h is -2 and 29h is -1.
const StatusRow kStatusTable[] = {
    {0x00, 0, nullptr},
    {0x01, -3, kTimeOut},
    {0x08, -2, kIo},
    {0x09, -3, kTimeOut},
    {0x20, -2, kIo},  // paper out alone is an I/O error
    {0x21, -3, kTimeOut},
    {0x28, -2, kIo},
    {0x29, -1, kPaper},
    // Bits 4 (selected), 6 (acknowledge) and 7 (not busy) are not looked at.
    {0x10, 0, nullptr},
    {0x40, 0, nullptr},
    {0x80, 0, nullptr},
    {0xD0, 0, nullptr},
    {0x29 | 0xD0, -1, kPaper},
    {0x08 | 0x50, -2, kIo},
    {0x01 | 0x90, -3, kTimeOut},
    {0x20 | 0x10, -2, kIo},
};

TEST_F(PrinterOutput, StatusMapsToCodeThroughPrnPuts) {
    for (const StatusRow& row : kStatusTable) {
        SCOPED_TRACE(::testing::Message() << "status " << std::hex << int(row.status));
        // With 0 accepted, a fault row leaves bytes empty. The rows without a fault bit ignore the
        // 0 and take the whole text.
        port.answers = {{row.status, 0}};
        port.bytes.clear();
        EXPECT_EQ(prn_puts("AB\n"), row.code);
        EXPECT_EQ(port.bytes, row.code == 0 ? "AB\n" : "");
        EXPECT_EQ(printer_status_code(row.status), row.code);
    }
}

TEST_F(PrinterOutput, StatusMapsToMessageThroughPrintLine) {
    for (const StatusRow& row : kStatusTable) {
        SCOPED_TRACE(::testing::Message() << "status " << std::hex << int(row.status));
        fresh_state();
        ScreenKeyProbe probe;
        // Only one answer is scripted, so a second send would succeed and leave its bytes behind.
        // The empty bytes below therefore also show that Esc did not resend.
        port.answers = {{row.status, 0}};
        port.bytes.clear();
        keys({KEY_ESC});
        EXPECT_EQ(print_line("LINE\n"), 1);  // the Esc is read after the line either way
        // The dialog covers the browser's menu rows and says so.
        EXPECT_EQ(take_overdrawn_rows(20, 24), row.message != nullptr);
        // The dialog's window starts at row 20, so the rows above it must not be reported as
        // overdrawn.
        EXPECT_FALSE(take_overdrawn_rows(1, 19));
        if (!row.message) {
            EXPECT_EQ(port.bytes, "LINE\n");
            EXPECT_EQ(beeps(), 0);
            continue;
        }
        EXPECT_EQ(port.bytes, "");
        EXPECT_EQ(beeps(), 1);
        // An assertion that ends the test, because the next line would otherwise index an empty
        // list.
        ASSERT_GE(probe.at_key.size(), 1u);
        const platform::VideoMemory& shown = probe.at_key[0];
        EXPECT_EQ(at(shown, 22, 15, 23), row.message);
        EXPECT_EQ(at(shown, 21, 42, 31), "Press Esc to Void the report or");
        EXPECT_EQ(at(shown, 22, 42, 23), "Correct the problem and");
        EXPECT_EQ(at(shown, 23, 42, 28), "Press any other key to retry");
    }
}

TEST_F(PrinterOutput, MessagesForCodesOutsideTheTable) {
    EXPECT_STREQ(printer_message(-1), kPaper);
    EXPECT_STREQ(printer_message(-2), kIo);
    EXPECT_STREQ(printer_message(-3), kTimeOut);
    // Values on both sides of the table's -1 to -3, down to the lowest int16_t, all get the same
    // fallback text.
    for (int16_t code : {-4, 1, 5, -32768}) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(printer_message(code), "PRINTER NOT READY      ");
    }
}

TEST_F(PrinterOutput, FaultOnFirstByteThenRetrySendsWholeLineOnce) {
    MemoryPrinter memory;
    platform::set_printer(&memory);
    memory.faults = {0x08};
    keys({'r'});
    EXPECT_EQ(print_line("000000  4142 ...\n"), 0);
    EXPECT_EQ(memory.bytes, "000000  4142 ...\n");
    EXPECT_EQ(beeps(), 1);
    // The 'r' was used up by the dialog as its answer, so nothing was left to read after the line,
    // and the result is 0.
    EXPECT_EQ(keys_left(), 0u);
}

TEST_F(PrinterOutput, LineCutShortIsSentWholeAgain) {
    // The fault comes after 3 of the 8 bytes. The retry starts from the first character and does
    // not go on from the count in sent.
    port.answers = {{0x01, 3}};
    keys({'r'});
    EXPECT_EQ(print_line("ABCDEFG\n"), 0);
    // What reached the printer before the fault is printed a second time.
    EXPECT_EQ(port.bytes, "ABCABCDEFG\n");
    EXPECT_EQ(port.sends, 2);
}

TEST_F(PrinterOutput, EscAnsweringTheDialogVoidsWithoutResending) {
    port.answers = {{0x29, 0}};
    keys({KEY_ESC});
    EXPECT_EQ(print_line("HEADING\n"), 1);
    EXPECT_EQ(port.sends, 1);
    EXPECT_EQ(port.bytes, "");
}

TEST_F(PrinterOutput, DialogComesBackAfterEveryRetryUntilEsc) {
    // Three faults for three answers. A fourth send would succeed, so the count of 3 sends shows
    // that the last Esc stopped the retries.
    port.answers = {{0x08, 0}, {0x01, 0}, {0x29, 0}};
    AnsweringUser user({'a', KEY_F1, KEY_ESC});  // a letter and F1 retry, Esc voids
    EXPECT_EQ(print_line("X\n"), 1);
    EXPECT_EQ(port.sends, 3);
    EXPECT_EQ(port.bytes, "");
    EXPECT_EQ(beeps(), 3);
    EXPECT_TRUE(user.answered_all());
    ASSERT_EQ(user.at_wait.size(), 3u);
    EXPECT_EQ(at(user.at_wait[0], 22, 15, 23), kIo);
    EXPECT_EQ(at(user.at_wait[1], 22, 15, 23), kTimeOut);
    EXPECT_EQ(at(user.at_wait[2], 22, 15, 23), kPaper);
}

TEST_F(PrinterOutput, RetryAfterTheFaultIsCorrectedGoesOn) {
    // Two faults, then the used-up script answers kPrinterOk. Both the blank and the extended key
    // count as a retry.
    port.answers = {{0x29, 0}, {0x29, 0}};
    AnsweringUser user({' ', KEY_DOWN});  // the printer works from the third try on
    EXPECT_EQ(print_line("LAST LINE\n"), 0);
    EXPECT_EQ(port.sends, 3);
    EXPECT_EQ(port.bytes, "LAST LINE\n");
    EXPECT_TRUE(user.answered_all());
}

TEST_F(PrinterOutput, DialogWindowIsClearedAndNormalColoursSet) {
    // Fills one row more than the window and the full width, so that the edges show: only rows 20
    // to 24, columns 2 to 78, may turn blank.
    for (int row = 19; row <= 24; ++row) {
        set_cursor({static_cast<int16_t>(row), 1});
        put_string(std::string(80, 'x').c_str());
    }
    // Starts from another colour, so that the attribute check at the end can only pass if the call
    // set the normal one.
    set_rendition(RENDITION_RED);
    port.answers = {{0x08, 0}};
    keys({'r'});
    ASSERT_EQ(print_line("X\n"), 0);
    for (int row = 19; row <= 24; ++row) {
        SCOPED_TRACE(row);
        bool inside = row >= 20 && row <= 24;
        EXPECT_EQ(row_text(row, 2, 78), inside ? std::string(77, ' ') : std::string(77, 'x'));
        EXPECT_EQ(char_at(row, 1), 'x');
        EXPECT_EQ(row_text(row, 79, 80), "xx");
    }
    EXPECT_EQ(screen.cur_attribute, 0x07);  // renditions 0 and 40: white on black
}

TEST_F(PrinterOutput, KeysTypedMeanwhileAreReadAfterTheLine) {
    struct Case {
        const char* name;
        std::initializer_list<int> typed;
        int16_t result;
    };
    const Case cases[] = {
        {"letters", {'a', 'b', 'c'}, 0},
        {"Esc among them", {'a', KEY_ESC, 'b'}, 1},
        {"Esc last", {'a', 'b', KEY_ESC}, 1},
        {"extended key", {KEY_DOWN}, 0},
        {"nothing", {}, 0},
    };
    // No fault is scripted, so no dialog takes these keys. The whole queue is read even after an
    // Esc: in "Esc among them" the 'b' is gone too, and the result is still 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        port.bytes.clear();
        keys(c.typed);
        EXPECT_EQ(print_line("DUMP LINE\n"), c.result);
        EXPECT_EQ(port.bytes, "DUMP LINE\n");
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(beeps(), 0);
    }
}

// An empty line skips the port but not the look at the keyboard, so a waiting Esc still gives 1.
TEST_F(PrinterOutput, EmptyLineSendsNothing) {
    EXPECT_EQ(print_line(""), 0);
    keys({KEY_ESC});
    EXPECT_EQ(print_line(""), 1);
    EXPECT_EQ(prn_puts(""), 0);
    EXPECT_EQ(port.sends, 0);
}

// An Esc typed during a healthy line also returns 1, but neither cancels nor ends the job at the
// port. Only an Esc that answers a fault dialog cancels it.
TEST_F(PrinterOutput, JobIsGivenUpAtThePrinterOnlyWhenVoidedAtAFault) {
    struct Case {
        const char* name;
        std::deque<ScriptedPrinter::Answer> answers;
        std::initializer_list<int> user;   // the answers to the dialog
        std::initializer_list<int> typed;  // keys typed while the line prints
        int16_t result;
        int cancels;
    };
    const Case cases[] = {
        {"Esc at a time-out", {{0x01, 0}}, {KEY_ESC}, {}, 1, 1},
        {"Esc at an I/O error", {{0x08, 0}}, {KEY_ESC}, {}, 1, 1},
        {"retry at a time-out", {{0x01, 0}}, {'r'}, {}, 0, 0},
        {"Esc while the line prints", {}, {}, {KEY_ESC}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        // Assigning in place clears the script, the counters and the watch but keeps the address
        // that SetUp handed to set_printer.
        port = ScriptedPrinter{};
        port.answers = c.answers;
        keys(c.typed);
        AnsweringUser user(c.user);
        EXPECT_EQ(print_line("X\n"), c.result);
        EXPECT_EQ(port.cancels, c.cancels);
        EXPECT_EQ(port.ends, 0);
        EXPECT_TRUE(user.answered_all());
    }
}

TEST_F(PrinterOutput, JobThatDoesNotEndInTimeBringsUpTheDialog) {
    struct Case {
        const char* name;
        std::deque<uint8_t> end_answers;
        std::initializer_list<int> user;
        bool ended;
        int ends, cancels;
    };
    // Each 01h is a time-out that needs one answer. With two of them and two retries, the third
    // end_job finds the script empty and succeeds: 3 ends, no cancel. With Esc as the second
    // answer it stops at 2 ends and 1 cancel.
    const Case cases[] = {
        {"ends at once", {}, {}, true, 1, 0},
        {"Esc gives it up", {0x01}, {KEY_ESC}, false, 1, 1},
        {"a key waits again, then it ends", {0x01, 0x01}, {'r', KEY_DOWN}, true, 3, 0},
        {"a key waits again, then Esc", {0x01, 0x01}, {'r', KEY_ESC}, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        port = ScriptedPrinter{};
        port.end_answers = c.end_answers;
        AnsweringUser user(c.user);
        EXPECT_EQ(end_print_job(), c.ended);
        EXPECT_EQ(port.ends, c.ends);
        EXPECT_EQ(port.cancels, c.cancels);
        EXPECT_TRUE(user.answered_all());
        // One dialog for each answer, no more: the job's last, successful end must not bring up
        // another.
        ASSERT_EQ(user.at_wait.size(), c.user.size());
        for (const platform::VideoMemory& shown : user.at_wait) {
            EXPECT_EQ(at(shown, 22, 15, 23), kTimeOut);
            EXPECT_EQ(at(shown, 21, 42, 31), "Press Esc to Void the report or");
        }
        EXPECT_EQ(beeps(), static_cast<int>(c.user.size()));
    }
}

TEST_F(PrinterOutput, EscWhileThePrinterKeepsTheProgramWaitingVoidsAtOnce) {
    struct Case {
        const char* name;
        bool at_end;  // the wait is the job's end, not a line's
        std::initializer_list<int> typed;
        bool voided;
    };
    const Case cases[] = {
        {"Esc in a line's wait", false, {'a', KEY_ESC, 'b'}, true},
        {"letters in a line's wait", false, {'a', 'b'}, false},
        {"an extended key in a line's wait", false, {KEY_F1}, false},
        {"Esc in the job's end", true, {'a', KEY_ESC, 'b'}, true},
        {"a letter in the job's end", true, {'a'}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        port = ScriptedPrinter{};
        // Five looks are more than the three keys typed, so the Esc is reached even if each look
        // reads a single key.
        port.wait_looks = {5};
        port.end_wait_looks = 5;
        keys(c.typed);
        AnsweringUser user({});  // no dialog waits for a key
        if (c.at_end) {
            EXPECT_EQ(end_print_job(), !c.voided);
            EXPECT_EQ(port.ends, 1);
        } else {
            // The wait comes before any byte is taken, so a voided line leaves nothing in bytes.
            EXPECT_EQ(print_line("X\n"), c.voided ? 1 : 0);
            EXPECT_EQ(port.bytes, c.voided ? "" : "X\n");
            EXPECT_EQ(port.sends, 1);
        }
        // The port reports a given-up wait as 01h, like a time-out, yet no dialog may follow: the
        // Esc has already answered. The job is cancelled once, without a beep or a second send.
        EXPECT_EQ(port.given_up, c.voided ? 1 : 0);
        EXPECT_EQ(port.cancels, c.voided ? 1 : 0);
        EXPECT_EQ(port.watch, nullptr) << "the watch outlived the call";
        EXPECT_EQ(beeps(), 0);
        // Keys around the Esc are used up as well, and letters that do not void the line do not
        // stay behind for a later prompt.
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_TRUE(user.at_wait.empty());
    }
}

TEST_F(PrinterOutput, UnattendedFaultVoidsInsteadOfWaiting) {
    // No key is supplied here. The fault must be taken as voided after the first send, since
    // nobody is there to answer the dialog.
    platform::headless().set_unattended(true);
    port.answers = {{0x08, 0}, {0x08, 0}};
    EXPECT_EQ(print_line("X\n"), 1);
    EXPECT_EQ(port.sends, 1);
}

}  // namespace
