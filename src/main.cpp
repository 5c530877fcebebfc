// secview: shows any file as numbered 256-byte sectors.
#include <cerrno>
#include <cstdio>

#include "app/charset_option.h"
#include "app/code_page_option.h"
#include "app/command_line.h"
#include "app/compare_command.h"
#include "app/export_command.h"
#include "app/find_command.h"
#include "app/inspect_command.h"
#include "app/journal_command.h"
#include "app/layout_command.h"
#include "app/part_options.h"
#include "app/records_option.h"
#include "app/standard_output.h"
#include "app/start_mode.h"
#include "app/startup.h"
#include "platform/headless.h"
#include "platform/terminal/terminal.h"

namespace {

// The forms of the command line and the options a user reaches for; every
// option and the whole story are in the manual page and the guide.
void print_usage() {
    std::fputs(
        "usage: secview [OPTION...] [FILE]         view and patch FILE (asks without it)\n"
        "       secview [OPTION...] FILE REPORT   batch mode: FILE's records into REPORT\n"
        "       secview --find PATTERN [--text [--ascii]] FILE\n"
        "       secview --inspect OFFSET [--json] FILE\n"
        "       secview --layout COPYBOOK --layout-table [FILE]\n"
        "       secview --layout COPYBOOK --export csv|jsonl [-o OUTFILE] FILE\n"
        "       secview --compare OTHER [--compare-report] FILE\n"
        "       secview --journal-list [FILE] | --undo FILE [N]\n"
        "       secview --codepage list | --help | --version\n"
        "\n"
        "Shows FILE as numbered 256-byte sectors: a hex dump with an EBCDIC or ASCII\n"
        "column. On the main screen ? lists the keys: find (F5, /), go to (g), inspect\n"
        "(i), change bytes (F2, then F3 writes them), undo (u), print (F7), scan (F4),\n"
        "the fields of a --layout record (l); with --compare, x and X go to the bytes\n"
        "that differ from OTHER's. --find prints the offset of every match, --inspect\n"
        "the values at an offset (hex), --layout-table a copybook's fields, --export\n"
        "the records as CSV or JSON lines, --compare-report the runs of differing\n"
        "bytes, --journal-list the write-backs that --undo takes back.\n"
        "\n"
        "Options:\n"
        "  -C, --codepage NAME   the EBCDIC code page, e.g. IBM037, IBM1047, IBM273\n"
        "      --charset NAME    the ASCII column's character set, e.g. UTF-8, CP1252\n"
        "      --ascii           start in ASCII mode (SECVIEW_MODE=auto: by the file)\n"
        "      --layout COPYBOOK the COBOL copybook of FILE's records\n"
        "      --records FORMAT  the records to scan: F:LENGTH, F, V or VB\n"
        "  -f, --force           batch mode: replace a REPORT that holds no report\n"
        "      --first, --last SECTOR  batch mode: scan those sectors only (a part)\n"
        "      --from, --to OFFSET     --find: search those offsets only (a part)\n"
        "      --journal PATH    the journal elsewhere; --no-journal: none, no undo\n"
        "  -o, --output OUTFILE  --export writes OUTFILE, not standard output\n"
        "  -h, --help            this text; --version prints the version\n"
        "\n"
        "Exit status: 0 done, 1 nothing found or not all done, 2 an error, 255 Esc at\n"
        "the file prompt.\n"
        "\n"
        "Every option, setting and exit status: man secview. Screens, keys and tasks\n"
        "in full: the guide, docs/guide.md (installed: share/doc/secview/guide.md).\n",
        stdout);
}
}  // namespace

// Works through the options in stages. Each take_ or check_ step returns an exit status of 0 or
// more to end the program there, or a negative value to go on, so a status of 0 ends the run as
// well. The commands with a branch of their own return from it; whatever remains ends in
// run_secview, headless or on the terminal.
int main(int argc, char** argv) {
    CommandLine line;
    if (!parse_command_line(argc - 1, argv + 1, line)) return 2;
    // Cleared after the parsing, so that a value left behind by it is not taken for the reason of
    // a failed write.
    errno = 0;  // a failed write of stdout leaves its reason here
    if (line.help) {
        print_usage();
        return finish_standard_output();
    }
    if (line.version) {
        std::printf("secview %s\n", SECVIEW_VERSION);
        return finish_standard_output();
    }
    // These three steps stand before every command below, so a status from them ends the run
    // whichever command was asked for. Help and version are answered earlier and do not depend on
    // them.
    if (int code = take_code_page(line.code_page); code >= 0) return code;
    if (int code = take_charset(line.charset); code >= 0) return code;
    if (int code = take_journal_options(line); code >= 0) return code;
    // The order of these tests is the precedence: when a line sets more than one of them, the
    // first match runs and the others are not looked at. With both a find pattern and an inspect
    // offset, for example, the find command runs.
    if (is_journal_command(line)) return run_journal_command(line);
    if (line.layout_table) return run_layout_command(line);
    if (line.export_format != nullptr) return run_export_command(line);
    if (line.find_pattern != nullptr) return run_find_command(line);
    if (wants_compare_report(line, platform::stdout_is_terminal()))
        return run_compare_command(line);
    if (line.inspect_offset != nullptr) return run_inspect_command(line);
    // Reached only when no inspect offset was given, since that branch has already returned.
    if (json_without_inspect(line)) return 2;
    if (!plain_arguments_ok(line)) return 2;
    if (int code = take_start_mode(line.ascii); code >= 0) return code;
    // Filled by the layout check and then handed to the records options, so the layout has to be
    // settled first.
    int layout_length = 0;
    LayoutChoice layout;
    if (int code = check_layout_option(line, &layout_length, &layout); code >= 0) return code;
    RecordFormat records;
    bool records_chosen = false;
    if (int code = take_records_options(line, layout_length, records, records_chosen); code >= 0)
        return code;
    // Null tells the later calls that no record format was chosen. Otherwise it points at the
    // local above, which lives until main returns and so outlasts run_secview.
    const RecordFormat* const chosen = records_chosen ? &records : nullptr;
    SectorRange range;
    // The first sector for a batch run is worked out from the chosen format, so the range can only
    // be taken once the records options are settled.
    if (int code = take_sector_range(line, batch_first_sector(chosen), range); code >= 0)
        return code;
    if (int code = take_compare_option(line); code >= 0) return code;
    const int nargs = line.operand_count;
    const char* const* args = line.operands;
    bool tty = platform::stdio_is_terminal();
    if (!tty) {
        // Without a terminal nobody can be asked for a name, so both operands must be there: FILE
        // alone gives 1 and ends with status 2, FILE REPORT gives 2 and goes on.
        if (nargs < 2) {
            std::fprintf(stderr,
                         "secview: needs a terminal (stdin and stdout); batch mode "
                         "(secview FILE REPORT) runs without one\n");
            return 2;
        }
        // Must be set before run_secview starts, as the whole run then goes without a user.
        platform::headless().set_unattended(true);
        return run_secview(nargs, args, line.force, chosen, &layout, range);
    }
    char why[160];
    if (!platform::terminal_start(why, sizeof why)) {
        std::fprintf(stderr, "secview: cannot use this terminal: %s\n", why);
        return 2;
    }
    // The status is kept in a variable so that the terminal is stopped before main returns; a
    // return added between start and stop would skip that.
    int code = run_secview(nargs, args, line.force, chosen, &layout, range);
    platform::terminal_stop();
    return code;
}
