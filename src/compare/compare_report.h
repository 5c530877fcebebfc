// The compare's report: one line a run of differing bytes, and the line that
// says which file is longer.
#pragma once
#include <cstdint>

#include "compare/compare_engine.h"
#include "compare/compare_fields.h"

// The lines of the runs: the offset in `digits` upper-case hex digits, the
// length in decimal, FILE's and OTHER's first bytes in hex (at most
// kCompareShownBytes each, then "..."), and with records the record and the
// fields. take and between stay the caller's.
class CompareLines : public CompareLister {
  public:
    CompareLines(int digits, const CompareRecords& records) : digits_(digits), records_(records) {}
    int put_run(const CompareRun& run, char* out) const override;

  protected:
    ~CompareLines() = default;

  private:
    int digits_;
    CompareRecords records_;
};

// The hex digits of the report's offsets for files of these sizes: those of
// the last sector of the longer file and two more, as the dump shows offsets.
int compare_offset_digits(int64_t file_size, int64_t other_size);

// "NAME is N bytes longer\n" for the longer of the two, or "" when they have
// the same size; names as the caller shows them. Returns the count written.
int size_difference_line(const char* file_name, int64_t file_size, const char* other_name,
                         int64_t other_size, char* out, int room);
