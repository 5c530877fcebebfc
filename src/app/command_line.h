// The command line, parsed once as getopt_long does: every argument that starts
// with '-' (but '-' alone) is an option wherever it stands, "--" ends the
// options, long options take "--name=VALUE" or "--name VALUE", short ones
// "-xVALUE" or "-x VALUE", and flags may be bundled ("-fh").
#pragma once

// What the command line asks for; each option fills its own field.
struct CommandLine {
    static constexpr int kOperandsKept = 4;

    bool help = false;
    bool version = false;
    bool force = false;                    // --force, -f: write REPORT whatever it holds
    const char* code_page = nullptr;       // --codepage NAME, -C NAME
    const char* charset = nullptr;         // --charset NAME
    const char* find_pattern = nullptr;    // --find PATTERN
    bool text = false;                     // --text
    bool ascii = false;                    // --ascii
    const char* inspect_offset = nullptr;  // --inspect OFFSET
    bool json = false;                     // --json
    const char* journal = nullptr;         // --journal PATH
    bool no_journal = false;               // --no-journal
    bool journal_list = false;             // --journal-list [FILE]
    bool undo = false;                     // --undo FILE [N]
    const char* layout = nullptr;          // --layout COPYBOOK
    const char* layout_record = nullptr;   // --layout-record NAME
    bool layout_table = false;             // --layout-table [FILE]
    const char* records = nullptr;         // --records FORMAT
    const char* records_start = nullptr;   // --records-start OFFSET
    const char* export_format = nullptr;   // --export csv|jsonl FILE
    const char* output = nullptr;          // -o FILE, --output FILE
    const char* errors = nullptr;          // --errors FILE
    bool keep_blanks = false;              // --keep-blanks
    const char* layout_float = nullptr;    // --layout-float ibm|ieee
    const char* layout_binary = nullptr;   // --layout-binary big|little
    const char* first_record = nullptr;    // --first-record N
    const char* record_count = nullptr;    // --count N
    const char* first_sector = nullptr;    // --first SECTOR (batch mode)
    const char* last_sector = nullptr;     // --last SECTOR (batch mode)
    const char* find_from = nullptr;       // --from OFFSET (--find)
    const char* find_to = nullptr;         // --to OFFSET (--find)
    const char* compare = nullptr;         // --compare OTHER
    bool compare_report = false;           // --compare-report
    bool quiet = false;                    // --quiet, -q
    // The arguments that are no options, in their order: the first
    // kOperandsKept of them, and how many there were.
    const char* operands[kOperandsKept] = {};
    int operand_count = 0;
};

// One option of the table: its long name (without "--"), its letter ('\0' for
// none), whether it takes an argument, what that argument is (for the message
// when it is missing), the usage line shown after an error in it (or nullptr),
// and what it does to the parse result. An argument that may wait is, when the
// next argument is another option of the table, the first later argument that
// is no option ("--find --text --ascii hello f"); "--find=--text" gives it at
// once. Any option's argument may follow a "--" that ends the options
// ("--inspect -- 10 f").
struct CommandOption {
    const char* name;
    char letter;
    bool takes_argument;
    bool argument_may_wait;
    const char* argument_text;
    const char* usage;
    void (*take)(CommandLine& line, const char* argument);
};

// The usage line of the browser and of batch mode.
extern const char* const kPlainUsage;

// Parses the arguments after the program name. False after a message on stderr
// (exit status 2): an unknown or ambiguous option (with the usage line), a
// missing argument, or an argument given to a flag.
bool parse_command_line(int nargs, const char* const* args, CommandLine& line);

// The one FILE of a command that takes exactly one: operands[0], or nullptr
// after usage_error(missing) when there is none, or usage_error("one FILE only")
// when there are more.
const char* single_file_operand(const CommandLine& line, const char* missing,
                                void (*usage_error)(const char* what));

// True when the browser or batch mode can run with what was parsed; false
// after a message on stderr (exit status 2): --text, --from or --to without
// --find, --first-record or --count without --export, --first or --last
// without REPORT, or more than FILE and REPORT. --ascii alone starts the
// screen in ASCII mode.
bool plain_arguments_ok(const CommandLine& line);

// True when --first and --last stand only where batch mode runs; false after
// a message on stderr (exit status 2).
bool sector_options_ok(const CommandLine& line, bool batch);
