// A printer port for tests: keeps every byte it accepts and answers with
// scripted statuses.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "platform/printer/printer.h"

class MemoryPrinter final : public platform::PrinterPort {
  public:
    // Faults to report, one per send that meets them: each fault is reported on the
    // first byte of a send, with nothing of it accepted.
    std::deque<uint8_t> faults;
    std::string bytes;
    int jobs_ended = 0;

    uint8_t send(const uint8_t* data, int len, int* sent) override {
        if (!faults.empty() && len > 0) {
            uint8_t f = faults.front();
            faults.pop_front();
            if (f & 0x29) {
                *sent = 0;
                return f;
            }
        }
        bytes.append(reinterpret_cast<const char*>(data), static_cast<size_t>(len));
        *sent = len;
        return platform::kPrinterOk;
    }
    uint8_t end_job() override {
        ++jobs_ended;
        return platform::kPrinterOk;
    }
};
