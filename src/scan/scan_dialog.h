#pragma once
#include <cstdint>

#include "scan/scan_engine.h"

// The report file that Alt-F4 writes, in the current directory.
// Intended: see docs/quirks.md, "Default report name VORKELIN".
constexpr char kScreenReportName[] = "VORKELIN";

// The scan dialog, then the scan to dest; report_path names the report file
// for ReportDest::File; records is the chosen records' format, or null for the
// records packed into each sector.
void scan_dialog(ReportDest dest, const char* report_path, const RecordFormat* records = nullptr);
