// Start-up and the outer loop: arguments, opening the file, batch mode or the
// browser, closing, and the exit code.
#pragma once

#include "app/part_options.h"
#include "records/record_format.h"
#include "records_window/record_window.h"

// Runs the program; argc/argv are the command-line arguments after the program
// name, at most FILE and REPORT; force_report lets batch mode replace a REPORT
// that holds no report; records is the format of the records that the scans
// walk (null: the records packed into each sector); layout is the record
// layout of the record window (null: none); range the sectors batch mode scans
// (a last sector past the file's is its last). Returns the exit code.
int run_secview(int argc, const char* const* argv, bool force_report = false,
                const RecordFormat* records = nullptr, const LayoutChoice* layout = nullptr,
                SectorRange range = {});
