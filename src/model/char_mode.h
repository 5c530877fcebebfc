// How the character column reads a byte: through the EBCDIC table, or as
// ASCII. The values are the mode letters that the status line stands for.
#pragma once

enum class CharMode : char { Ebcdic = 'E', Ascii = 'A' };
