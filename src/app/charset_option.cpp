// The character set option of the command line, and SECVIEW_CHARSET.
#include "app/charset_option.h"

#include <cstdio>
#include <cstdlib>

#include "app/shown_argument.h"
#include "model/charset.h"

// Settles on one name, the option's before the variable's, and turns the verdict of
// choose_ascii_charset into -1 or a message on stderr and 2.
int take_charset(const char* name) {
    if (name == nullptr) {
        name = std::getenv("SECVIEW_CHARSET");
        // A variable set but empty counts as unset; an empty option name skips this test and is
        // judged below.
        if (name == nullptr || name[0] == '\0') return -1;
    }
    switch (choose_ascii_charset(name)) {
        case CharsetChoice::Chosen:
            return -1;
        case CharsetChoice::Unknown:
            std::fprintf(stderr,
                         "secview: no character set \"%s\" here (iconv --list shows the names)\n",
                         ShownArgument(name).text());
            return 2;
        case CharsetChoice::MultiByte:
            std::fprintf(stderr,
                         "secview: character set \"%s\" takes more than one byte for a "
                         "character; of those only UTF-8 is read\n",
                         ShownArgument(name).text());
            return 2;
    }
    // Reached only by a value outside the three cases, which is refused without a message.
    return 2;
}
