// Decimal digits of a field: their text with the scale, the picture in
// messages, and the parse of a typed number.
#include "records/field_codec_decimal.h"

// Holds what the decimal codecs share: printing unscaled digits with their scale, naming a
// picture, checking a value's length and parsing a typed number. A positive scale counts decimals,
// a negative one counts zeros left out at the end (P places). Lengths are measured without leading
// zeros, so zero has no significant digits and the printing code treats it apart. Parsing splits
// the text, refuses decimals that would be lost, places the digits and then tests length and sign.
int significant_digits(const DecimalValue& value) {
    int first = 0;
    while (first < value.count && value.digits[first] == '0') ++first;
    return value.count - first;
}

// The digits 00123 print as 1.23 with scale 2, as 0.00123 with scale 5 and as 12300 with scale -2.
void put_decimal(TextSink& sink, const DecimalValue& value, int scale) {
    const int count = significant_digits(value);
    const char* digits = value.digits + value.count - count;
    const bool minus = value.negative && count > 0;
    // The room first, then the characters without a check each.
    const int whole = count - scale;
    // Must agree exactly with the characters written below. For 123 the sizes are 4 with scale 2
    // (1.23), 7 with scale 5 (0.00123) and 5 with scale -2 (12300); zero takes 1 without decimals
    // and 4 with two (0.00).
    const int size = scale <= 0 ? (count == 0 ? 1 : whole) : whole > 0 ? count + 1 : 2 + scale;
    char* p = sink.reserve(size + (minus ? 1 : 0));
    if (p == nullptr) return;
    if (minus) *p++ = '-';
    if (scale <= 0) {
        if (count == 0) *p++ = '0';
        for (int i = 0; i < count; ++i) *p++ = digits[i];
        // Zero gets no P zeros, so it stays a single 0.
        for (int i = 0; count > 0 && i < -scale; ++i) *p++ = '0';  // P places
        return;
    }
    if (whole > 0) {
        for (int i = 0; i < whole; ++i) *p++ = digits[i];
        *p++ = '.';
        for (int i = whole; i < count; ++i) *p++ = digits[i];
        return;
    }
    *p++ = '0';
    *p++ = '.';
    // whole is zero or negative here, and its size is the number of zeros missing: 3 digits with
    // scale 5 give -2 and so two zeros.
    for (int i = whole; i < 0; ++i) *p++ = '0';  // zeros before the first digit
    for (int i = 0; i < count; ++i) *p++ = digits[i];
}

namespace {

void put_repeat(TextSink& sink, char symbol, int count) {
    sink.put(symbol);
    sink.put('(');
    sink.put_count(count);
    sink.put(')');
}

}  // namespace

// Five digits with scale 2 give 9(3)V9(2), and two digits with scale 2 just V9(2), as an empty
// 9(0) is left out. A scale beyond the digits puts P places after the V: three digits with scale 5
// give VP(2)9(3).
void put_picture(TextSink& sink, const FieldType& type) {
    if (type.sign != SignPlace::None) sink.put('S');
    const int scale = type.scale, digits = type.digits;
    if (scale <= 0) {
        put_repeat(sink, '9', digits);
        if (scale < 0) put_repeat(sink, 'P', -scale);
    } else if (scale <= digits) {
        if (digits > scale) put_repeat(sink, '9', digits - scale);
        sink.put('V');
        put_repeat(sink, '9', scale);
    } else {
        sink.put('V');
        put_repeat(sink, 'P', scale - digits);
        put_repeat(sink, '9', digits);
    }
}

FieldFault check_picture_digits(const FieldType& type, const DecimalValue& value,
                                TextSink& reason) {
    // Only the count matters, not the scale: 0012 passes a picture of two digits and 123 does not.
    if (significant_digits(value) <= type.digits) return FieldFault::None;
    put_decimal(reason, value, type.scale);
    reason.put(" is past ");
    put_picture(reason, type);
    return FieldFault::PastDigits;
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A typed number's parts: the digits before and after the point, as typed.
struct TypedNumber {
    bool negative = false;
    // Both pointers lead into the typed text, which must outlive this struct; fraction stays null
    // without a point and is then not read, its count being 0.
    const char* whole = nullptr;
    int whole_count = 0;
    const char* fraction = nullptr;
    int fraction_count = 0;
};

// Takes blanks around the number, one sign and at most one point. "5." and ".5" pass; a lone
// point, a lone sign or a blank after the sign does not.
bool split_number(const char* typed, TypedNumber& number) {
    const char* p = typed;
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '-') number.negative = *p++ == '-';
    number.whole = p;
    while (is_digit(*p)) ++p;
    number.whole_count = static_cast<int>(p - number.whole);
    if (*p == '.') {
        number.fraction = ++p;
        while (is_digit(*p)) ++p;
        number.fraction_count = static_cast<int>(p - number.fraction);
    }
    while (*p == ' ') ++p;
    // Digits are counted before the zeros are trimmed below, so "0" is a number although both
    // counts end at 0.
    if (*p != '\0' || number.whole_count + number.fraction_count == 0) return false;
    // Leading zeros of the whole part and trailing zeros of the fraction
    // change no value.
    while (number.whole_count > 0 && *number.whole == '0') {
        ++number.whole;
        --number.whole_count;
    }
    while (number.fraction_count > 0 && number.fraction[number.fraction_count - 1] == '0')
        --number.fraction_count;
    return true;
}

// Leaves out the blanks at both ends and keeps those between.
void put_typed(TextSink& sink, const char* typed) {
    while (*typed == ' ') ++typed;
    int end = 0;
    for (int i = 0; typed[i]; ++i)
        if (typed[i] != ' ') end = i + 1;
    for (int i = 0; i < end; ++i) sink.put(typed[i]);
}

// Returns false in both branches so that the parser can return the call itself. With scale -2 the
// message reads "is no multiple of 100".
bool refuse_decimals(const FieldType& type, const char* typed, const TypedNumber& number,
                     TextSink& message) {
    put_typed(message, typed);
    if (type.scale < 0) {
        message.put(" is no multiple of 1");
        for (int i = 0; i < -type.scale; ++i) message.put('0');
        message.put(" for ");
        put_picture(message, type);
        return false;
    }
    message.put(" has ");
    message.put_count(number.fraction_count);
    message.put(number.fraction_count == 1 ? " decimal, the field has "
                                           : " decimals, the field has ");
    message.put_count(type.scale);
    return false;
}

// The unscaled digits: the whole part, then the fraction filled to the scale,
// or the whole part without its P places.
bool place_digits(const FieldType& type, const TypedNumber& number, DecimalValue& value) {
    const int drop = type.scale < 0 ? -type.scale : 0;
    const int fill = type.scale > 0 ? type.scale : 0;
    // At most one of drop and fill is above zero. "12.5" with scale 2 makes 1250, and "12300" with
    // scale -2 makes 123. A typed 0 has no whole digits left, so total may be negative; the loops
    // then add nothing for the dropped places.
    const int total = number.whole_count - drop + fill;
    // Lets through one digit more than FIELD_MAX_DIGITS, for the 39 digits of a 16-byte binary.
    if (total > FIELD_MAX_DIGITS + 1) return false;
    value.count = 0;
    for (int i = 0; i < number.whole_count - drop; ++i)
        value.digits[value.count++] = number.whole[i];
    for (int i = 0; i < fill; ++i)
        value.digits[value.count++] = i < number.fraction_count ? number.fraction[i] : '0';
    // "-0" loses its sign, so an unsigned field takes it and encode_binary_field can subtract 1
    // from a negative magnitude.
    value.negative = number.negative && significant_digits(value) > 0;
    return true;
}

}  // namespace

bool parse_typed_decimal(const FieldType& type, const char* typed, DecimalValue& value,
                         TextSink& message) {
    TypedNumber number;
    if (!split_number(typed, number)) {
        put_typed(message, typed);
        message.put(" is not a number");
        return false;
    }
    // Decimals are refused, not rounded. Trailing zeros are gone by now, so 19.990 fits scale 2
    // and 19.999 does not.
    if (type.scale >= 0 && number.fraction_count > type.scale)
        return refuse_decimals(type, typed, number, message);
    if (type.scale < 0) {
        // The digits under the P places must exist and be zeros: with scale -2 the loop looks at
        // the last two, so 12300 passes and 12340 fails at the 4.
        bool whole_places = number.fraction_count == 0 && number.whole_count >= -type.scale;
        for (int i = number.whole_count + type.scale; whole_places && i < number.whole_count; ++i)
            whole_places = number.whole[i] == '0';
        // A typed zero has both counts at 0 and fits any P places.
        if (!whole_places && number.whole_count + number.fraction_count > 0)
            return refuse_decimals(type, typed, number, message);
    }
    const bool fits = place_digits(type, number, value);
    // native_binary skips the picture's length; encode_binary_field then sets the bound by the
    // bytes.
    if (!fits || (!type.native_binary && significant_digits(value) > type.digits)) {
        put_typed(message, typed);
        message.put(" is longer than ");
        put_picture(message, type);
        return false;
    }
    if (value.negative && type.sign == SignPlace::None) {
        put_typed(message, typed);
        message.put(" is negative, ");
        put_picture(message, type);
        message.put(" has no sign");
        return false;
    }
    return true;
}
