// What goes wrong at a printer destination, as BIOS printer status bits.
#include <linux/lp.h>

#include <cerrno>

#include "platform/printer/printer_port.h"

namespace platform {

uint8_t printer_status_for_errno(int err) {
    switch (err) {
        case ENOSPC:
            return kPrinterOutOfPaper;
        case EAGAIN:
        case ETIMEDOUT:
        case EBUSY:
            return kPrinterTimeOut;
        default:
            return kPrinterIoError;
    }
}

uint8_t printer_status_for_lp(int lp_status) {
    if (lp_status & LP_POUTPA) return kPrinterOutOfPaper;
    if (!(lp_status & LP_PSELECD)) return kPrinterTimeOut;
    if (!(lp_status & LP_PERRORP)) return kPrinterIoError;
    return kPrinterOk;
}

}  // namespace platform
