// The character set of the locale the environment names for LC_CTYPE, read
// without changing the program's own locale.
#include "platform/locale_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <cstring>

namespace platform {

void locale_charset(char* out, int size) {
    if (size <= 0) return;
    out[0] = '\0';
    if (locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        std::snprintf(out, size_t(size), "%s", nl_langinfo_l(CODESET, loc));
        freelocale(loc);
    }
}

bool locale_is_utf8() {
    char charset[64];
    locale_charset(charset, sizeof charset);
    return !std::strcmp(charset, "UTF-8");
}

}  // namespace platform
