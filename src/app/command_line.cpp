// The command line: one table of options, and the parse of the arguments.
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#include "app/shown_argument.h"

const char* const kPlainUsage =
    "usage: secview [--force] [--codepage NAME] [--first SECTOR] [--last SECTOR] [FILE [REPORT]]";

namespace {

constexpr const char* kJournalUsage =
    "usage: secview [--journal PATH | --no-journal] --journal-list [FILE]\n"
    "       secview [--journal PATH | --no-journal] --undo FILE [N]";
constexpr const char* kInspectUsage =
    "usage: secview --inspect OFFSET [--json] [--codepage NAME] FILE";
constexpr const char* kLayoutUsage =
    "usage: secview --layout COPYBOOK [--layout-record NAME] --layout-table [FILE]";
constexpr const char* kExportUsage =
    "usage: secview --layout COPYBOOK [--layout-record NAME] [--records FORMAT]\n"
    "               [--codepage NAME] [--layout-float ibm|ieee] [--layout-binary big|little]\n"
    "               [--keep-blanks] [--errors FILE] [-o FILE] [--first-record N] [--count N]\n"
    "               --export csv|jsonl FILE";
constexpr const char* kCompareUsage =
    "usage: secview --compare OTHER [--compare-report] [--quiet] [--layout COPYBOOK]\n"
    "               [--records F[:LENGTH]] [--records-start OFFSET] FILE";
constexpr const char* kFindUsage =
    "usage: secview --find PATTERN [--text [--ascii]] [--codepage NAME]\n"
    "               [--from OFFSET] [--to OFFSET] FILE";

// Every option of the program, one entry each.
constexpr CommandOption kOptions[] = {
    {"help", 'h', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.help = true; }},
    {"version", '\0', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.version = true; }},
    {"force", 'f', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.force = true; }},
    {"codepage", 'C', true, false, "a code page name, or list", nullptr,
     [](CommandLine& l, const char* a) { l.code_page = a; }},
    {"charset", '\0', true, false, "a character set name", nullptr,
     [](CommandLine& l, const char* a) { l.charset = a; }},
    {"find", '\0', true, true, "a pattern", kFindUsage,
     [](CommandLine& l, const char* a) { l.find_pattern = a; }},
    {"text", '\0', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.text = true; }},
    {"ascii", '\0', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.ascii = true; }},
    {"inspect", '\0', true, false, "an offset in hex", kInspectUsage,
     [](CommandLine& l, const char* a) { l.inspect_offset = a; }},
    {"json", '\0', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.json = true; }},
    {"journal", '\0', true, false, "a file name", kJournalUsage,
     [](CommandLine& l, const char* a) { l.journal = a; }},
    {"no-journal", '\0', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.no_journal = true; }},
    {"journal-list", '\0', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.journal_list = true; }},
    {"undo", '\0', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.undo = true; }},
    {"layout", '\0', true, false, "a copybook file", kLayoutUsage,
     [](CommandLine& l, const char* a) { l.layout = a; }},
    {"layout-record", '\0', true, false, "a record name", kLayoutUsage,
     [](CommandLine& l, const char* a) { l.layout_record = a; }},
    {"layout-table", '\0', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.layout_table = true; }},
    {"records", '\0', true, false, "a record format (F:LENGTH, V or VB)", nullptr,
     [](CommandLine& l, const char* a) { l.records = a; }},
    {"records-start", '\0', true, false, "an offset", nullptr,
     [](CommandLine& l, const char* a) { l.records_start = a; }},
    {"export", '\0', true, false, "csv or jsonl", kExportUsage,
     [](CommandLine& l, const char* a) { l.export_format = a; }},
    {"output", 'o', true, false, "a file name", kExportUsage,
     [](CommandLine& l, const char* a) { l.output = a; }},
    {"errors", '\0', true, false, "a file name", kExportUsage,
     [](CommandLine& l, const char* a) { l.errors = a; }},
    {"layout-float", '\0', true, false, "ibm or ieee", kExportUsage,
     [](CommandLine& l, const char* a) { l.layout_float = a; }},
    {"layout-binary", '\0', true, false, "big or little", kExportUsage,
     [](CommandLine& l, const char* a) { l.layout_binary = a; }},
    {"first-record", '\0', true, false, "a record number from 1", kExportUsage,
     [](CommandLine& l, const char* a) { l.first_record = a; }},
    {"count", '\0', true, false, "a number of records", kExportUsage,
     [](CommandLine& l, const char* a) { l.record_count = a; }},
    {"keep-blanks", '\0', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.keep_blanks = true; }},
    {"first", '\0', true, false, "a sector number", nullptr,
     [](CommandLine& l, const char* a) { l.first_sector = a; }},
    {"last", '\0', true, false, "a sector number", nullptr,
     [](CommandLine& l, const char* a) { l.last_sector = a; }},
    {"from", '\0', true, false, "an offset", kFindUsage,
     [](CommandLine& l, const char* a) { l.find_from = a; }},
    {"to", '\0', true, false, "an offset", kFindUsage,
     [](CommandLine& l, const char* a) { l.find_to = a; }},
    {"compare", '\0', true, false, "the other file", kCompareUsage,
     [](CommandLine& l, const char* a) { l.compare = a; }},
    {"compare-report", '\0', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.compare_report = true; }},
    {"quiet", 'q', false, false, nullptr, nullptr,
     [](CommandLine& l, const char*) { l.quiet = true; }},
};

void unknown_option(const char* what, const char* option) {
    std::fprintf(stderr, "secview: %s: %s\n%s\n", what, ShownArgument(option).text(), kPlainUsage);
}

// as_given names the option in the form the caller settled on, such as -o or --find. An option
// without a usage text, such as --codepage, gets the first line alone.
void missing_argument(const CommandOption& o, const char* as_given) {
    std::fprintf(stderr, "secview: %s needs %s\n", as_given, o.argument_text);
    if (o.usage != nullptr) std::fprintf(stderr, "%s\n", o.usage);
}

// The entry whose long name is name (length n), or the one that name begins,
// as getopt_long takes an abbreviation. Null when none; ambiguous is set when
// the abbreviation fits more than one.
const CommandOption* find_long(const char* name, size_t n, bool& ambiguous) {
    const CommandOption* found = nullptr;
    ambiguous = false;
    for (const CommandOption& o : kOptions) {
        // n never exceeds the length of name, so a match here proves that o.name has at least n
        // characters and that o.name[n] can be read.
        if (std::strncmp(o.name, name, n) != 0) continue;
        // A whole name wins at once over names it merely begins: --first comes after
        // --first-record in the table, which has been noted as found by then, yet --first is
        // returned.
        if (o.name[n] == '\0') return &o;
        // The second match and each later one set this again, since found stays non-null: --co
        // fits codepage and count among others and is refused, while --ver fits version alone.
        ambiguous = found != nullptr;
        found = &o;
    }
    return ambiguous ? nullptr : found;
}

const CommandOption* find_letter(char letter) {
    for (const CommandOption& o : kOptions) {
        if (o.letter != '\0' && o.letter == letter) return &o;
    }
    return nullptr;
}

// True when arg is spelt as an option of the table, whole.
bool is_table_option(const char* arg) {
    if (arg[0] != '-') return false;
    // A letter counts only by itself, so -f is an option here and -fh is not. arg[1] is tested
    // before arg[2], which lies past the end when arg is "-".
    if (arg[1] != '-') return arg[1] != '\0' && arg[2] == '\0' && find_letter(arg[1]) != nullptr;
    for (const CommandOption& o : kOptions) {
        // Abbreviations and --name=VALUE do not match, so --find --tex takes --tex as the pattern.
        // Nor does "--", as no name is empty.
        if (!std::strcmp(o.name, arg + 2)) return true;
    }
    return false;
}

// The option whose argument waits for the first argument that is no option.
struct Parse {
    CommandLine& line;
    const CommandOption* waiting = nullptr;
};

// Gives option o its argument, the next one (i moves past it), or lets it wait.
// A "--" next ends the options and gives o the argument after it
// ("--find -- -1 f"), so an argument that starts with '-' can be given apart.
bool take_next(const CommandOption& o, const char* as_given, int nargs, const char* const* args,
               int& i, Parse& parse) {
    // Only --find may wait for a table option. In --find --text --ascii hello f the two flags are
    // parsed first, then hello becomes the pattern and f the operand. With --codepage --force the
    // code page name is --force, since that entry may not wait.
    if (i + 1 < nargs && (!std::strcmp(args[i + 1], "--") ||
                          (o.argument_may_wait && is_table_option(args[i + 1])))) {
        // i stays put, so that the main loop itself meets the "--" or the option that follows.
        parse.waiting = &o;
        return true;
    }
    if (i + 1 >= nargs) {
        missing_argument(o, as_given);
        return false;
    }
    // i ends on the argument just used; the ++i of the main loop steps past it.
    o.take(parse.line, args[++i]);
    return true;
}

// "--name", "--name=VALUE" or "--name VALUE"; i moves past what was used.
bool take_long(int nargs, const char* const* args, int& i, Parse& parse) {
    CommandLine& line = parse.line;
    const char* arg = args[i];
    const char* name = arg + 2;
    // The name stops at the first '=', so --find=a=b gives find the pattern a=b.
    const char* equals = std::strchr(name, '=');
    const size_t n = equals != nullptr ? static_cast<size_t>(equals - name) : std::strlen(name);
    bool ambiguous = false;
    const CommandOption* o = find_long(name, n, ambiguous);
    if (o == nullptr) {
        unknown_option(ambiguous ? "ambiguous option" : "unknown option", arg);
        return false;
    }
    // Built from the table's name, so an abbreviation is shown in full: --ver=1 is answered with
    // --version takes no argument. The longest name, compare-report, needs 17 bytes with the
    // dashes and the end.
    char as_given[32];
    std::snprintf(as_given, sizeof as_given, "--%s", o->name);
    if (!o->takes_argument) {
        if (equals != nullptr) {
            std::fprintf(stderr, "secview: %s takes no argument\n%s\n", as_given, kPlainUsage);
            return false;
        }
        o->take(line, nullptr);
        return true;
    }
    if (equals != nullptr) {
        // An empty value counts as given: --find= passes an empty string and reports nothing
        // missing. The pointer leads into args, which must therefore outlive line.
        o->take(line, equals + 1);
        return true;
    }
    return take_next(*o, as_given, nargs, args, i, parse);
}

// "-x", "-xVALUE", "-x VALUE" and bundled flags "-fh".
bool take_letters(int nargs, const char* const* args, int& i, Parse& parse) {
    CommandLine& line = parse.line;
    // Walks the letters from left to right. Flags are set one by one until a letter takes an
    // argument, which ends the walk: -fC NAME sets force and then the code page.
    for (const char* p = args[i] + 1; *p != '\0'; ++p) {
        const CommandOption* o = find_letter(*p);
        if (o == nullptr) {
            const char option[3] = {'-', *p, '\0'};
            unknown_option("unknown option", option);
            return false;
        }
        if (!o->takes_argument) {
            o->take(line, nullptr);
            continue;
        }
        // What follows the letter is the value, even where it looks like more flags or starts with
        // '=': -Cf names the code page f, and -o=x the file =x.
        if (p[1] != '\0') {
            o->take(line, p + 1);
            return true;
        }
        // Names the one letter, not the bundle: -fo at the end of the line gives -o needs a file
        // name.
        const char as_given[3] = {'-', o->letter, '\0'};
        return take_next(*o, as_given, nargs, args, i, parse);
    }
    return true;
}

void add_operand(CommandLine& line, const char* arg) {
    // Later operands are counted but not kept, so a reader must check an index against
    // kOperandsKept as well as operand_count.
    if (line.operand_count < CommandLine::kOperandsKept) line.operands[line.operand_count] = arg;
    ++line.operand_count;
}

}  // namespace

// Sorts each argument by its form into operand, end mark, long option or letters. Values are
// stored by plain assignment, so when an option is repeated the last one counts. The helpers move
// i when they use up the next argument too.
bool parse_command_line(int nargs, const char* const* args, CommandLine& line) {
    Parse parse{line};
    bool options_end = false;
    for (int i = 0; i < nargs; ++i) {
        const char* arg = args[i];
        // An empty argument and "-" alone are no options. Once options_end is set this test comes
        // first, so -x and even a second "--" are taken as plain arguments.
        if (options_end || arg[0] != '-' || arg[1] == '\0') {
            if (parse.waiting != nullptr) {
                parse.waiting->take(line, arg);
                parse.waiting = nullptr;
            } else {
                add_operand(line, arg);
            }
        } else if (!std::strcmp(arg, "--")) {
            // A waiting option is kept: in --find -- -1 f the next round gives -1 to find, and f
            // becomes the operand.
            options_end = true;
        } else if (arg[1] == '-') {
            if (!take_long(nargs, args, i, parse)) return false;
        } else if (!take_letters(nargs, args, i, parse)) {
            return false;
        }
    }
    // Reached with an option still waiting when no plain argument came, as in --find --text. The
    // message uses the long name, as Parse does not keep the form that was typed: -o -- is
    // answered with --output.
    if (parse.waiting != nullptr) {
        char as_given[32];
        std::snprintf(as_given, sizeof as_given, "--%s", parse.waiting->name);
        missing_argument(*parse.waiting, as_given);
        return false;
    }
    return true;
}

bool sector_options_ok(const CommandLine& line, bool batch) {
    if (batch || (line.first_sector == nullptr && line.last_sector == nullptr)) return true;
    std::fprintf(stderr, "secview: %s goes with batch mode (FILE REPORT) only\n",
                 line.first_sector != nullptr ? "--first" : "--last");
    return false;
}

// Reports one misuse at a time, in a fixed order: the search options, the record range, the sector
// range, then surplus operands.
bool plain_arguments_ok(const CommandLine& line) {
    // --ascii by itself starts the screen in ASCII mode.
    const char* find_only = line.text                   ? "--text"
                            : line.find_from != nullptr ? "--from"
                            : line.find_to != nullptr   ? "--to"
                                                        : nullptr;
    if (find_only != nullptr) {
        std::fprintf(stderr, "secview: %s goes with --find PATTERN only\n", find_only);
        return false;
    }
    if (line.first_record != nullptr || line.record_count != nullptr) {
        std::fprintf(stderr, "secview: %s goes with --export only\n",
                     line.first_record != nullptr ? "--first-record" : "--count");
        return false;
    }
    // Two operands, FILE and REPORT, are what makes batch mode: --first 5 f is refused here,
    // --first 5 f r passes.
    if (!sector_options_ok(line, line.operand_count >= 2)) return false;
    // operands[2] is the first surplus one and is kept, since kOperandsKept is 4.
    if (line.operand_count > 2) {
        std::fprintf(stderr, "secview: %s: more than FILE and REPORT\n%s\n",
                     ShownArgument(line.operands[2]).text(), kPlainUsage);
        return false;
    }
    return true;
}

const char* single_file_operand(const CommandLine& line, const char* missing,
                                void (*usage_error)(const char* what)) {
    if (line.operand_count == 0) {
        usage_error(missing);
        return nullptr;
    }
    if (line.operand_count > 1) {
        usage_error("one FILE only");
        return nullptr;
    }
    return line.operands[0];
}
