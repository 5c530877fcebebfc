// Printer 0 with BIOS semantics: bytes go out, a status byte comes back.
// Status bits: 0 time-out, 3 I/O error, 5 out of paper; 4, 6 and 7 are not faults.
#pragma once
#include <cstdint>

namespace platform {

constexpr uint8_t kPrinterOk = 0x90;  // selected, not busy

// Beside a byte given to send_text: the byte goes out as itself where the port
// writes UTF-8, being a piece of UTF-8 text.
constexpr char32_t kPrintAsIs = 0xFFFFFFFF;

// What a wait on the printer looks at between its pauses: a spooler that has not
// begun to read, a destination that takes no byte, a job slow to end. give_up
// never waits; true ends the wait at once, and the job with it.
class PrinterWaitWatch {
  public:
    virtual bool give_up() = 0;

  protected:
    ~PrinterWaitWatch() = default;
};

class PrinterPort {
  public:
    // Sends len bytes. *sent is the number that reached the printer before the
    // first fault; the result is that fault's status, or kPrinterOk when all went.
    virtual uint8_t send(const uint8_t* data, int len, int* sent) = 0;
    // Sends len bytes as send does, where chars (nullptr: all 0) gives beside
    // each byte what it stands for when the port writes UTF-8: 0 its PC
    // character, kPrintAsIs the byte itself, anything else that character. A
    // port that writes the bytes sends the bytes.
    virtual uint8_t send_text(const uint8_t* data, const char32_t* chars, int len, int* sent) {
        (void)chars;
        return send(data, len, sent);
    }
    // Ends the current print job (a print run or a scan report), however it ended.
    // kPrinterOk once the job is handed over. The I/O error when the destination
    // failed with it (a spooler that ended with a failure): the job is over. A
    // time-out status when the destination has not finished with it within the
    // port's time-out: the job stays open, end_job again waits again, cancel_job
    // gives it up.
    virtual uint8_t end_job() { return kPrinterOk; }
    // Gives up the current job at once, whatever state it is in: what the
    // destination has not finished with is dropped.
    virtual void cancel_job() {}
    // The watch that send's and end_job's waits look at (nullptr: none). A wait
    // it gives up ends as a time-out, with the job given up as cancel_job does.
    virtual void watch_waits(PrinterWaitWatch* watch) { (void)watch; }

  protected:
    ~PrinterPort() = default;
};

// The file the printer never writes into (the viewed file), given by a descriptor
// open on it. Its identity is kept, so the descriptor may be closed later; a
// destination that turns out to be that file gives the I/O error.
void printer_protect_file(int fd);

// Where printer 0 writes, as SECVIEW_PRINTER names it ("|command" for a
// spooler), or the default file secview.prn.
const char* printer_destination_name();

// The active port; the one chosen by SECVIEW_PRINTER until something else is set.
PrinterPort& printer();
void set_printer(PrinterPort* p);

}  // namespace platform
