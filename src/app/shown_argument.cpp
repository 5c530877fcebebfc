/*
 * Converts once, at construction; text() is valid while the object lives.
 */
#include "app/shown_argument.h"

#include "model/names.h"
#include "platform/locale_charset.h"

ShownArgument::ShownArgument(const char* argument) {
    printable_text(argument, text_, sizeof text_, platform::locale_is_utf8());
}
