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
#include "platform/codepage.h"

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
    PatternStatus status = PatternStatus::Ok;
    char32_t lacking = 0;
    if (args.text && args.char_mode == 'A') {
        // ASCII text is searched as the argument's own bytes, as grep does.
        status = parse_text_pattern(args.pattern, static_cast<int>(std::strlen(args.pattern)), 'A',
                                    pattern);
    } else if (args.text) {
        // The argument comes in the locale's charset and is coded as characters.
        char32_t chars[FIND_MAX_PATTERN + 1];
        const int n = platform::decode_locale_text(args.pattern, chars, FIND_MAX_PATTERN + 1);
        if (n < 0) {
            std::fprintf(stderr, "secview: Text is not valid in this locale: %s\n", args.pattern);
            return kExitError;
        }
        status = parse_text_chars(chars, n, args.char_mode, pattern, &lacking);
    } else {
        status =
            parse_hex_pattern(args.pattern, static_cast<int>(std::strlen(args.pattern)), pattern);
    }
    if (status == PatternStatus::NoCode && lacking != 0) {
        char text[96];
        no_code_text(lacking, text, sizeof text);
        std::fprintf(stderr, "secview: %s: %s\n", text, args.pattern);
        return kExitError;
    }
    if (status != PatternStatus::Ok) {
        std::fprintf(stderr, "secview: %s: %s\n", pattern_status_text(status), args.pattern);
        return kExitError;
    }

    const int16_t handle = dos_open(args.file, DOS_OPEN_READ);
    if (handle == -1) {
        std::fprintf(stderr, "secview: cannot open %s (DOS error %d)\n", args.file,
                     dos_state.dos_error);
        return kExitError;
    }
    const int64_t size = dos_lseek(handle, 0, DOS_SEEK_END);
    PrintOffsets sink(out);
    const FindOutcome outcome =
        size < 0 ? FindOutcome::ReadError
                 : find_in_file(handle, size, pattern, 0, FindDirection::Forward, sink);
    const int16_t read_error = dos_state.dos_error;
    dos_close(handle);
    const bool written = sink.finish();
    if (outcome == FindOutcome::ReadError) {
        std::fprintf(stderr, "secview: error reading %s (DOS error %d)\n", args.file, read_error);
        return kExitError;
    }
    if (!written) {
        std::fprintf(stderr, "secview: cannot write the offsets\n");
        return kExitError;
    }
    return sink.count() > 0 ? kExitFound : kExitNone;
}
