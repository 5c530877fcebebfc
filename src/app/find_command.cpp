// The search from the command line: the options, the pattern, the file, and
// one line per match with its offset in upper-case hexadecimal.
#include "app/find_command.h"

#include <cstdio>
#include <cstring>

#include "app/code_page_option.h"
#include "dos/dos.h"
#include "find/find_engine.h"
#include "find/find_pattern.h"
#include "model/charset.h"

namespace {

constexpr int kExitFound = 0, kExitNone = 1, kExitError = 2;

void usage_error(const char* what) {
    std::fprintf(stderr,
                 "secview: %s\n"
                 "usage: secview --find PATTERN [--text [--ascii]] [--codepage NAME] FILE\n",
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

struct FindArguments {
    const char* pattern = nullptr;
    const char* file = nullptr;
    bool text = false;
    char char_mode = 'E';
};

// Options in any order before or after FILE.
bool parse_arguments(int argc, const char* const* argv, FindArguments& args) {
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const char* code_page = nullptr;
        const int option = code_page_option(argc - i, argv + i, code_page);
        if (option < 0 || (option > 0 && !use_code_page(code_page))) return false;
        if (option > 0) {
            i += option - 1;
        } else if (!std::strcmp(a, "--find")) {
            if (i + 1 >= argc) {
                usage_error("--find needs a pattern");
                return false;
            }
            args.pattern = argv[++i];
        } else if (!std::strcmp(a, "--text")) {
            args.text = true;
        } else if (!std::strcmp(a, "--ascii")) {
            args.char_mode = 'A';
        } else if (args.file == nullptr) {
            args.file = a;
        } else {
            usage_error("one FILE only");
            return false;
        }
    }
    if (args.pattern == nullptr) {
        usage_error("no --find PATTERN");
        return false;
    }
    if (args.file == nullptr) {
        usage_error("no FILE to search");
        return false;
    }
    return true;
}

}  // namespace

bool is_find_command(int argc, const char* const* argv) {
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--find")) return true;
    }
    return false;
}

int run_find_command(int argc, const char* const* argv, std::FILE* out) {
    FindArguments args;
    if (!parse_arguments(argc, argv, args)) return kExitError;
    build_ebcdic_table();

    FindPattern pattern;
    const int length = static_cast<int>(std::strlen(args.pattern));
    const PatternStatus status =
        args.text ? parse_text_pattern(args.pattern, length, args.char_mode, pattern)
                  : parse_hex_pattern(args.pattern, length, pattern);
    if (status != PatternStatus::Ok) {
        std::fprintf(stderr, "secview: %s: %s\n", pattern_status_text(status), args.pattern);
        return kExitError;
    }

    int16_t handle = dos_open(args.file, DOS_OPEN_READ);
    if (handle == -1) {
        std::fprintf(stderr, "secview: cannot open %s (DOS error %d)\n", args.file,
                     dos_state.dos_error);
        return kExitError;
    }
    int64_t size = dos_lseek(handle, 0, DOS_SEEK_END);
    // A file without a size that can be read all the same (/proc) is searched
    // as its bytes were at the open; a device or pipe without one cannot be.
    if (size <= 0) {
        const int16_t copy = dos_copy_sizeless(handle);
        if (copy >= 0) {
            handle = copy;
            size = dos_lseek(handle, 0, DOS_SEEK_END);
        } else if (dos_state.dos_error == 0 && dos_regular_file(handle)) {
            size = 0;  // empty indeed: nothing found
        } else {
            const int16_t code = dos_state.dos_error;
            dos_close(handle);
            if (code == 0)
                std::fprintf(stderr,
                             "secview: %s has no size (a device, pipe or socket): "
                             "cannot search it\n",
                             args.file);
            else
                std::fprintf(stderr, "secview: cannot read %s (DOS error %d)\n", args.file, code);
            return kExitError;
        }
    }
    PrintOffsets sink(out);
    const FindOutcome outcome =
        size < 0 ? FindOutcome::ReadError
                 : find_in_file(handle, size, pattern, 0, FindDirection::Forward, sink);
    const int16_t read_error = dos_state.dos_error;
    dos_close(handle);
    const bool written = sink.finish();
    if (outcome == FindOutcome::ReadError) {
        if (sink.failed_at < 0)
            std::fprintf(stderr, "secview: error reading %s (DOS error %d)\n", args.file,
                         read_error);
        else if (read_error == 0)
            std::fprintf(stderr,
                         "secview: error reading %s at offset %06llX: the file ended there\n",
                         args.file, static_cast<unsigned long long>(sink.failed_at));
        else
            std::fprintf(stderr, "secview: error reading %s at offset %06llX (DOS error %d)\n",
                         args.file, static_cast<unsigned long long>(sink.failed_at), read_error);
        return kExitError;
    }
    if (!written) {
        std::fprintf(stderr, "secview: cannot write the offsets\n");
        return kExitError;
    }
    return sink.count() > 0 ? kExitFound : kExitNone;
}
