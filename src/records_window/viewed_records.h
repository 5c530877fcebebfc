// How the record window and the live panel read the viewed file's records:
// the same format, the same reader and the same decoding, so that the two
// never disagree.
#pragma once

#include "records/field_codec.h"
#include "records/record_format.h"

struct Layout;

// The records' format: the one given, or (null) fixed records of the
// length of the layout's record type `record`.
RecordFormat viewed_record_format(const Layout& layout, int record, const RecordFormat* given);
// False for fixed records of no length or of more than kMaxRecordLength.
bool viewed_format_usable(const RecordFormat& format);
// Reads the viewed file at an offset.
ByteReader viewed_reader();
// Fields decoded as the screen shows the file: the character mode's text
// characters (into chars) and its zoned digits.
DecodeContext shown_decode(char32_t (&chars)[256]);
