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
#include "help_keys.h"
#include "platform/headless.h"
#include "platform/terminal/terminal.h"

namespace {

// The paragraph of --help on the record layout and the export.
void print_records_help() {
    std::fputs(
        "--layout-table prints every field of the record that the COBOL copybook of\n"
        "--layout describes (level, name, start, end and length from 1, type); with\n"
        "FILE it checks FILE against records of that length (exit status 0, 2 error,\n"
        "a copybook it cannot read named with its line and column). --layout-record\n"
        "NAME picks one record of several 01 records. On the screen, l opens the\n"
        "record window: the fields of the record under the marked byte, decoded,\n"
        "bad ones with their reasons, each changed by typing its value.\n"
        "--export writes every record of FILE (fixed records of the layout's length,\n"
        "or --records FORMAT) as a line of CSV, after a heading line, or of JSON:\n"
        "groups nested, OCCURS as arrays, numbers with their exact decimals, text\n"
        "through the code page, trimmed unless --keep-blanks; only a REDEFINES' first\n"
        "definition, no FILLER. A field that does not fit its picture is empty (CSV)\n"
        "or null with an \"errors\" object (JSON); --errors ERRFILE lists each one a\n"
        "line. -o OUTFILE writes there instead of stdout, renamed into place when\n"
        "whole. --layout-float ieee reads COMP-1 and COMP-2 as IEEE, not IBM hex;\n"
        "--layout-binary little reads COMP, BINARY, COMP-4 and COMP-5 little-endian,\n"
        "as files written on a PC have them. --first-record N (from 1) and --count N\n"
        "export only those records: the parts of a file, put together in order, are\n"
        "the whole file's export (the CSV heading comes with record 1).\n"
        "Exit status 0 all fitted, 1 some did not, 2 error.\n",
        stdout);
}

constexpr char kCompareHelp[] =
    "\n"
    "usage: secview --compare OTHER [--compare-report] [-q] [--layout COPYBOOK] FILE\n"
    "--compare shows FILE with the bytes that differ from OTHER's marked (x, X\n"
    "next and previous difference, v OTHER's bytes, F5 and F6 in the editor\n"
    "take OTHER's byte or run). With stdout not a terminal, or --compare-report,\n"
    "it prints a line per run of differing bytes (offset in hex, length in\n"
    "decimal, FILE's and OTHER's bytes; with --layout, fixed records of its length\n"
    "or of --records F:LENGTH, the record and the fields), then which file is\n"
    "longer; exit status 0 equal, 1 different, 2 trouble; -q, --quiet only sets it.\n";

// The help from --charset on, and the keys.
void print_usage_end() {
    std::printf(
        "      --charset NAME   read the ASCII side (the character column in ASCII mode,\n"
        "                       the editor, the find text, the printed listing) in\n"
        "                       the character set NAME of the system's iconv, e.g.\n"
        "                       UTF-8, ISO-8859-1, CP1252 (iconv --list shows them);\n"
        "                       also SECVIEW_CHARSET=NAME. UTF-8 shows a character\n"
        "                       on its first byte and the bytes after it as dots.\n"
        "                       Without it the ASCII side is CP437, the PC's.\n"
        "      --ascii          start in ASCII mode; also SECVIEW_MODE=ascii, or =auto\n"
        "                       to choose from the file's first sectors\n"
        "  -f, --force          batch mode: replace REPORT whatever it holds\n"
        "                       (never the viewed file itself)\n"
        "      --journal PATH   keep the journal in PATH (also SECVIEW_JOURNAL=PATH)\n"
        "      --no-journal     write back without a journal, and without undo\n"
        "                       (also SECVIEW_JOURNAL=off)\n"
        "      --records FORMAT the records that F4, Alt-F4 and batch mode scan:\n"
        "                       F:LENGTH fixed records of LENGTH bytes (1 to 65535),\n"
        "                       F of the --layout's record length;\n"
        "                       V each record after a 4-byte descriptor, its 2-byte\n"
        "                       big-endian length counting the descriptor, then two\n"
        "                       zero bytes; VB blocks after such a descriptor, each\n"
        "                       holding V records. :le reads little-endian lengths,\n"
        "                       :excl lengths without the descriptor (V:le:excl).\n"
        "                       Without it the scans walk the records packed into\n"
        "                       each sector (a length byte, then its bytes).\n"
        "      --records-start OFFSET  the first record's offset (decimal, or hex\n"
        "                       after 0x), past a file's header; default 0\n"
        "  -h, --help           print this text; --version prints the version\n"
        "\n"
        "Settings: SECVIEW_CODEPAGE, SECVIEW_CHARSET, SECVIEW_JOURNAL, SECVIEW_LAYOUT,\n"
        "SECVIEW_LAYOUT_BINARY (big or little), XDG_STATE_HOME, SECVIEW_PRINTER (where\n"
        "F7 and F4 print; unset: ./secview.prn), SECVIEW_PRINTER_TIMEOUT (seconds, 5),\n"
        "SECVIEW_PRINTER_CHARSET (cp437 or utf-8), TERM, ESCDELAY.\n"
        "\n"
        "Exit status: 0 done (--find: a match found); 1 batch mode ended with an error\n"
        "message (the file could not be opened or read, the report could not be\n"
        "written), --find found nothing, --export met fields that did not fit, --undo\n"
        "could not undo all; 2 a wrong command line, a REPORT that is no report\n"
        "(without --force), no usable terminal, an error of --find, --inspect,\n"
        "--layout-table, --export, --journal-list or --undo, or output that could not\n"
        "be written; 129 the terminal went away; 255 Esc at the file prompt.\n"
        "\n"
        "Sector fields are four hex digits wide, or as wide as the last sector of a\n"
        "bigger file needs. A file that can only be read shows READ-ONLY on the\n"
        "status line.\n");
    std::fputs(kCompareHelp, stdout);
    std::fputs(kHelpKeys, stdout);
}

void print_usage() {
    std::printf(
        "usage: secview [--force] [--codepage NAME] [--charset NAME] [--ascii]\n"
        "               [--records FORMAT [--records-start OFFSET]]\n"
        "               [--first SECTOR] [--last SECTOR] [FILE [REPORT]]\n"
        "       secview --codepage list\n"
        "       secview [--codepage NAME] [--charset NAME] --find PATTERN\n"
        "               [--text [--ascii]] [--from OFFSET] [--to OFFSET] FILE\n"
        "       secview [--codepage NAME] --inspect OFFSET [--json] FILE\n"
        "       secview --layout COPYBOOK [--layout-record NAME] --layout-table [FILE]\n"
        "       secview --layout COPYBOOK [--records FORMAT] [--layout-float ibm|ieee]\n"
        "               [--layout-binary big|little] [--keep-blanks] [--errors ERRFILE]\n"
        "               [-o OUTFILE] [--first-record N] [--count N]\n"
        "               --export csv|jsonl FILE\n"
        "       secview [--journal PATH | --no-journal] --journal-list [FILE]\n"
        "       secview [--journal PATH | --no-journal] --undo FILE [N]\n"
        "       secview --help | -h | --version\n"
        "\n"
        "Shows FILE as numbered 256-byte sectors in a full-screen hex dump with an\n"
        "EBCDIC or ASCII character column. Without FILE it asks for a file name.\n"
        "With REPORT it runs as a batch job: every record of sectors 1 to the last is\n"
        "listed into the report file REPORT, and the program ends. A REPORT that\n"
        "exists is replaced only when it is empty or holds nothing but report lines\n"
        "(upper-case hex digits, each line ended by CR LF); anything else is kept,\n"
        "with exit status 2, unless --force is given. The report is written beside\n"
        "REPORT and takes its name at the end, so a reader never sees half of one;\n"
        "a FIFO, a device or /dev/stdout is written directly.\n"
        "--find prints the offset of every match of PATTERN in FILE in hex, one a line\n"
        "(exit status 0 found, 1 none, 2 error). PATTERN is hex bytes, blanks allowed\n"
        "between them, ?? any byte and ? any nibble (\"C1 ?? F?\"); with --text it is\n"
        "text coded as EBCDIC (in the code page chosen), or with --ascii in the\n"
        "character set of the ASCII column (CP437, or that of --charset).\n"
        "Matches may overlap. --from and --to (decimal, or hex after 0x) keep the\n"
        "matches that start at OFFSET --from or after it and before --to.\n"
        "--first and --last (decimal, or hex after 0x) scan only those sectors in\n"
        "batch mode. Runs over parts of one file, concatenated in order, give the\n"
        "whole run's output byte for byte: a record or match belongs to the part\n"
        "where it starts.\n"
        "--inspect prints what the bytes from OFFSET (hex) on hold, one \"name: value\"\n"
        "a line, or one JSON object with --json: integers, packed and zoned decimal,\n"
        "IBM and IEEE floating point, text, Unix time (exit status 0, 2 error).\n");
    print_records_help();
    std::printf(
        "Options may stand before or after FILE; -- ends them, so a file named like\n"
        "an option opens as -- --help or as ./--help.\n"
        "Every write-back (F3) goes first into a journal, by default\n"
        "$XDG_STATE_HOME/secview/journal (~/.local/state/secview/journal), so that\n"
        "u on the main screen, or --undo, can take it back; --journal-list shows it.\n"
        "--journal PATH (or SECVIEW_JOURNAL=PATH) keeps it elsewhere; --no-journal\n"
        "(or SECVIEW_JOURNAL=off) writes without one, and without undo. --undo exits\n"
        "0 when all N were undone, 1 when one could not be, 2 after an error.\n"
        "\n"
        "  -C, --codepage NAME  read the EBCDIC character column (screen, printed\n"
        "                       listing, editor) in the code page NAME of the\n"
        "                       system's iconv, e.g. IBM037, IBM1047, IBM273;\n"
        "                       also SECVIEW_CODEPAGE=NAME. 'list' prints the\n"
        "                       names that work here. Without it the built-in\n"
        "                       table shows the letters, digits and common signs.\n"
        "                       Example: secview --codepage IBM1047 data.bin\n");
    print_usage_end();
}
}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    if (!parse_command_line(argc - 1, argv + 1, line)) return 2;
    errno = 0;  // a failed write of stdout leaves its reason here
    if (line.help) {
        print_usage();
        return finish_standard_output();
    }
    if (line.version) {
        std::printf("secview %s\n", SECVIEW_VERSION);
        return finish_standard_output();
    }
    if (int code = take_code_page(line.code_page); code >= 0) return code;
    if (int code = take_charset(line.charset); code >= 0) return code;
    if (int code = take_journal_options(line); code >= 0) return code;
    if (is_journal_command(line)) return run_journal_command(line);
    if (line.layout_table) return run_layout_command(line);
    if (line.export_format != nullptr) return run_export_command(line);
    if (line.find_pattern != nullptr) return run_find_command(line);
    if (wants_compare_report(line, platform::stdout_is_terminal()))
        return run_compare_command(line);
    if (line.inspect_offset != nullptr) return run_inspect_command(line);
    if (json_without_inspect(line)) return 2;
    if (!plain_arguments_ok(line)) return 2;
    if (int code = take_start_mode(line.ascii); code >= 0) return code;
    int layout_length = 0;
    LayoutChoice layout;
    if (int code = check_layout_option(line, &layout_length, &layout); code >= 0) return code;
    RecordFormat records;
    bool records_chosen = false;
    if (int code = take_records_options(line, layout_length, records, records_chosen); code >= 0)
        return code;
    const RecordFormat* const chosen = records_chosen ? &records : nullptr;
    SectorRange range;
    if (int code = take_sector_range(line, batch_first_sector(chosen), range); code >= 0)
        return code;
    if (int code = take_compare_option(line); code >= 0) return code;
    const int nargs = line.operand_count;
    const char* const* args = line.operands;
    bool tty = platform::stdio_is_terminal();
    if (!tty) {
        if (nargs < 2) {
            std::fprintf(stderr,
                         "secview: needs a terminal (stdin and stdout); batch mode "
                         "(secview FILE REPORT) runs without one\n");
            return 2;
        }
        platform::headless().set_unattended(true);
        return run_secview(nargs, args, line.force, chosen, &layout, range);
    }
    char why[160];
    if (!platform::terminal_start(why, sizeof why)) {
        std::fprintf(stderr, "secview: cannot use this terminal: %s\n", why);
        return 2;
    }
    int code = run_secview(nargs, args, line.force, chosen, &layout, range);
    platform::terminal_stop();
    return code;
}
