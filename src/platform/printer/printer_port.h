// The printer port that stands in for printer 0: the destination named by the
// environment variable SECVIEW_PRINTER, and the mapping of what goes wrong there
// onto the BIOS printer status bits.
//
//   unset or empty   the file secview.prn in the working directory, appended to
//   |command         a pipe to /bin/sh -c command (a spooler such as lp), one
//                    command per job
//   a char device    written directly; the lp driver's status is read where it
//                    answers (LPGETSTATUS)
//   any other path   a file, appended to
//
// No wait on the destination lasts longer than the port's time-out,
// SECVIEW_PRINTER_TIMEOUT seconds (five unless set): a destination that takes no
// byte for that long, a spooler that reads nothing of the first line, and a
// spooler that has not ended that long after its input was closed all give the
// time-out status. Every such wait also asks the watch given to watch_waits, and
// ends at once when it gives up.
#pragma once
#include <cstdint>

#include "platform/printer/printer.h"

namespace platform {

constexpr uint8_t kPrinterTimeOut = 0x01;
constexpr uint8_t kPrinterIoError = 0x08;
// All three fault bits: the only status the program reports as out of paper.
constexpr uint8_t kPrinterOutOfPaper = 0x29;

// The status for an errno from opening or writing the destination: ENOSPC out of
// paper, EAGAIN, ETIMEDOUT and EBUSY time-out, anything else I/O error.
uint8_t printer_status_for_errno(int err);
// The status for an LPGETSTATUS answer (LP_POUTPA, LP_PSELECD, LP_PERRORP):
// paper out, then not selected (time-out), then the error line; kPrinterOk when
// the driver shows no fault.
uint8_t printer_status_for_lp(int lp_status);

// True when fd is open on the file given to printer_protect_file.
bool printer_protected(int fd);

// The port that writes to SECVIEW_PRINTER's destination. The variables are read
// when a job starts (its first send); end_job closes the destination, so the next
// job may go elsewhere; a spooler whose command ends with a status other than 0,
// or by a signal, makes it the I/O error. cancel_job kills a spooler that is
// still running.
PrinterPort& environment_printer();

// The port's time-out in milliseconds as SECVIEW_PRINTER_TIMEOUT gives it now:
// a number of seconds above 0 and up to a day, else the five seconds.
int printer_time_out_ms();

}  // namespace platform
