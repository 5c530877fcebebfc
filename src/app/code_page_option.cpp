// The code page option of the command line, and SECVIEW_CODEPAGE.
#include "app/code_page_option.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/charset.h"
#include "platform/codepage.h"

namespace {

void print_code_page(const char* name, void*) {
    std::printf("%s\n", name);
}

}  // namespace

int take_code_page(int& nargs, const char* const*& args) {
    const char* name = nullptr;
    bool from_environment = false;
    if (nargs >= 1 && !std::strncmp(args[0], "--codepage=", 11)) {
        name = args[0] + 11;
        ++args;
        --nargs;
    } else if (nargs >= 1 && (!std::strcmp(args[0], "-C") || !std::strcmp(args[0], "--codepage"))) {
        if (nargs < 2) {
            std::fprintf(stderr, "secview: %s needs a code page name, or list\n", args[0]);
            return 2;
        }
        name = args[1];
        args += 2;
        nargs -= 2;
    } else {
        name = std::getenv("SECVIEW_CODEPAGE");
        if (name != nullptr && name[0] == '\0') name = nullptr;
        from_environment = true;
    }
    if (name == nullptr) return -1;
    if (!from_environment && !std::strcmp(name, "list")) {
        platform::each_ebcdic_code_page(print_code_page, nullptr);
        return 0;
    }
    if (!choose_code_page(name)) {
        std::fprintf(stderr,
                     "secview: no EBCDIC code page \"%s\" here (secview --codepage list "
                     "shows the names)\n",
                     name);
        return 2;
    }
    return -1;
}
