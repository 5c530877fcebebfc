// The code page option of the command line, and SECVIEW_CODEPAGE.
#include "app/code_page_option.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shown_argument.h"
#include "app/standard_output.h"
#include "model/charset.h"
#include "platform/codepage.h"

namespace {

// each_ebcdic_code_page calls this with a name; the second parameter is the nullptr that
// take_code_page passes along.
void print_code_page(const char* name, void*) {
    std::printf("%s\n", name);
}

}  // namespace

bool use_code_page(const char* name) {
    if (choose_code_page(name)) return true;
    std::fprintf(stderr,
                 "secview: no EBCDIC code page \"%s\" here (secview --codepage list "
                 "shows the names)\n",
                 ShownArgument(name).text());
    return false;
}

int take_code_page(const char* name) {
    if (name != nullptr) {
        // Only the option's own argument can ask for the list; "list" in the environment variable
        // goes to use_code_page as a name.
        if (!std::strcmp(name, "list")) {
            platform::each_ebcdic_code_page(print_code_page, nullptr);
            return finish_standard_output();
        }
    } else {
        name = std::getenv("SECVIEW_CODEPAGE");
        // An unset variable and an empty one count alike: no code page is chosen here.
        if (name == nullptr || name[0] == '\0') return -1;
    }
    return use_code_page(name) ? -1 : 2;
}
