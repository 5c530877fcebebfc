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

int code_page_option(int nargs, const char* const* args, const char*& name) {
    if (nargs < 1) return 0;
    if (!std::strncmp(args[0], "--codepage=", 11)) {
        name = args[0] + 11;
        return 1;
    }
    if (std::strcmp(args[0], "-C") != 0 && std::strcmp(args[0], "--codepage") != 0) return 0;
    if (nargs < 2) {
        std::fprintf(stderr, "secview: %s needs a code page name, or list\n", args[0]);
        return -1;
    }
    name = args[1];
    return 2;
}

bool use_code_page(const char* name) {
    if (choose_code_page(name)) return true;
    std::fprintf(stderr,
                 "secview: no EBCDIC code page \"%s\" here (secview --codepage list "
                 "shows the names)\n",
                 name);
    return false;
}

int take_code_page(int& nargs, const char* const*& args) {
    const char* name = nullptr;
    const int used = code_page_option(nargs, args, name);
    if (used < 0) return 2;
    if (used > 0) {
        args += used;
        nargs -= used;
        if (!std::strcmp(name, "list")) {
            platform::each_ebcdic_code_page(print_code_page, nullptr);
            return 0;
        }
    } else {
        name = std::getenv("SECVIEW_CODEPAGE");
        if (name == nullptr || name[0] == '\0') return -1;
    }
    return use_code_page(name) ? -1 : 2;
}
