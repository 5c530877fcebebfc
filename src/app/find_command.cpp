// The search from the command line: the options, the pattern, the file, and
// one line per match with its offset in upper-case hexadecimal.
#include "app/find_command.h"

#include <cstdio>
#include <cstring>

#include "app/command_file.h"
#include "app/part_options.h"
#include "app/shown_argument.h"
#include "dos/dos.h"
#include "find/find_engine.h"
#include "find/find_pattern.h"
#include "model/charset.h"
#include "model/no_code_hint.h"
#include "platform/codepage.h"

namespace {

constexpr int kExitFound = 0, kExitNone = 1, kExitError = 2;

void usage_error(const char* what) {
    std::fprintf(stderr,
                 "secview: %s\n"
                 "usage: secview --find PATTERN [--text [--ascii]] [--codepage NAME]\n"
                 "               [--from OFFSET] [--to OFFSET] FILE\n",
                 what);
}

// Offsets go out through one buffer: a file full of matches writes lines by the
// million. The first failed write stops the search; nothing is written after it.
class PrintOffsets final : public FindSink {
  public:
    explicit PrintOffsets(std::FILE* out) : out_(out) {}
    bool match(int64_t offset) override {
        if (used_ + kLine > sizeof buffer_ && !flush()) return false;
        used_ += format(static_cast<uint64_t>(offset), buffer_ + used_);
        ++count_;
        return true;
    }
    // False once a write has failed, now or before.
    bool flush() {
        if (!failed_ && std::fwrite(buffer_, 1, used_, out_) != used_) failed_ = true;
        used_ = 0;
        return !failed_;
    }
    // Writes what is left and flushes the stream: true when every write went
    // through.
    bool finish() { return flush() && std::fflush(out_) == 0 && !std::ferror(out_); }
    uint64_t count() const { return count_; }
    void read_failed(int64_t offset) override { failed_at = offset; }
    int64_t failed_at = -1;

  private:
    static constexpr size_t kLine = 17;
    // At least six digits, as the dump shows offsets, and a line feed.
    static size_t format(uint64_t value, char* line) {
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789ABCDEF"[value & 15];
            value >>= 4;
        } while (value != 0);
        while (n < 6) digits[n++] = '0';
        size_t k = 0;
        while (n > 0) line[k++] = digits[--n];
        line[k++] = '\n';
        return k;
    }
    std::FILE* out_;
    char buffer_[1 << 16];
    size_t used_ = 0;
    uint64_t count_ = 0;
    bool failed_ = false;
};

// The end of the bytes a search up to offset to reads: a match that starts
// before to is read whole, one that starts there or later never.
int64_t search_end(int64_t size, int64_t to, int length) {
    if (to >= size || size - to < length) return size;
    return to + length - 1;
}

}  // namespace

int run_find_command(const CommandLine& line, std::FILE* out) {
    const char* file = single_file_operand(line, "no FILE to search", usage_error);
    if (file == nullptr) return kExitError;
    if (!sector_options_ok(line, false)) return kExitError;
    OffsetRange range;
    if (take_offset_range(line, range) >= 0) return kExitError;
    build_ebcdic_table();
    const char* text = line.find_pattern;
    const CharMode char_mode = line.ascii ? CharMode::Ascii : CharMode::Ebcdic;

    FindPattern pattern;
    PatternStatus status = PatternStatus::Ok;
    char32_t lacking = 0;
    const int length = static_cast<int>(std::strlen(text));
    if (line.text) {
        // The argument comes in the locale's charset and is coded as characters,
        // as the screen codes its text: through the code page (EBCDIC) or the
        // character set of the ASCII reading (--ascii).
        char32_t chars[FIND_MAX_PATTERN + 1];
        const int n = platform::decode_locale_text(text, chars, FIND_MAX_PATTERN + 1);
        if (n < 0) {
            std::fprintf(stderr, "secview: Text is not valid in this locale: %s\n",
                         ShownArgument(text).text());
            return kExitError;
        }
        status = parse_text_chars(chars, n, char_mode, pattern, &lacking);
    } else {
        status = parse_hex_pattern(text, length, pattern);
    }
    // The built-in table names the character it lacks and the way to a
    // national code page.
    if (status == PatternStatus::NoCode && lacking == 0 && line.text &&
        char_mode == CharMode::Ebcdic && charset.code_page[0] == '\0') {
        char32_t chars[FIND_MAX_PATTERN + 1];
        const int n = platform::decode_locale_text(text, chars, FIND_MAX_PATTERN + 1);
        const char32_t c = n > 0 ? built_in_lacking(chars, n) : 0;
        if (c != 0) {
            char hint[128];
            built_in_no_code_text(c, hint, sizeof hint);
            std::fprintf(stderr, "secview: %s: %s\n", hint, ShownArgument(text).text());
            return kExitError;
        }
    }
    if (status == PatternStatus::NoCode && lacking != 0) {
        char lacking_text[96];
        no_code_text(lacking, char_mode, lacking_text, sizeof lacking_text);
        std::fprintf(stderr, "secview: %s: %s\n", lacking_text, ShownArgument(text).text());
        return kExitError;
    }
    if (status != PatternStatus::Ok) {
        std::fprintf(stderr, "secview: %s: %s\n", pattern_status_text(status),
                     ShownArgument(text).text());
        return kExitError;
    }

    int64_t size = 0;
    const int16_t handle = open_command_file(file, "search", &size);
    if (handle == -1) return kExitError;
    PrintOffsets sink(out);
    const FindOutcome outcome =
        size < 0 ? FindOutcome::ReadError
                 : find_in_file(handle, search_end(size, range.to, pattern.length), pattern,
                                range.from, FindDirection::Forward, sink);
    const int16_t read_error = dos_state.dos_error;
    const int read_errno = dos_state.last_errno;
    dos_close(handle);
    const bool written = sink.finish();
    if (outcome == FindOutcome::ReadError) {
        const ShownArgument shown(file);
        const char* words = dos_error_words(read_error, read_errno);
        if (sink.failed_at < 0)
            std::fprintf(stderr, "secview: error reading %s: %s\n", shown.text(), words);
        else if (read_error == 0)
            std::fprintf(stderr,
                         "secview: error reading %s at offset %06llX: the file ended there\n",
                         shown.text(), static_cast<unsigned long long>(sink.failed_at));
        else
            std::fprintf(stderr, "secview: error reading %s at offset %06llX: %s\n", shown.text(),
                         static_cast<unsigned long long>(sink.failed_at), words);
        return kExitError;
    }
    if (!written) {
        std::fprintf(stderr, "secview: cannot write the offsets\n");
        return kExitError;
    }
    return sink.count() > 0 ? kExitFound : kExitNone;
}
