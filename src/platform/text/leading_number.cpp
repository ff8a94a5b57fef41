/*
 * Copies the number at the start of a text into a small char buffer, through one template for
 * UTF-16 and byte input, and lets std::from_chars convert it.
 */
#include "platform/text/leading_number.h"

#include <charconv>

namespace tovrel {
namespace {

char16_t codeAt(QStringView text, qsizetype index) {
    return text[index].unicode();
}
char16_t codeAt(QByteArrayView text, qsizetype index) {
    // Through unsigned char, a byte above 0x7F keeps its Latin-1 code instead of turning negative
    // first.
    return static_cast<unsigned char>(text[index]);
}

// Both kinds of text, one code unit at a time.
template <typename Text> double leadingNumberOf(Text text) {
    qsizetype i = 0;
    while (i < text.size() && (codeAt(text, i) == u' ' || codeAt(text, i) == u'\t'))
        ++i;
    char number[64];
    int length = 0;
    if (i < text.size() && (codeAt(text, i) == u'-' || codeAt(text, i) == u'+')) {
        // A plus sign is skipped but not copied, because std::from_chars does not accept one.
        if (codeAt(text, i) == u'-') number[length++] = '-';
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < text.size() && length < static_cast<int>(sizeof number); ++i) {
        const char16_t c = codeAt(text, i);
        if (c >= u'0' && c <= u'9') {
            number[length++] = static_cast<char>(c);
            digits = true;
        } else if (c == u'.' && !point) {
            number[length++] = '.';
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point, as in "-.", has no digits and ends here.
    if (!digits) return 0;
    double value = 0;
    // The conversion ignores the locale, so the point is the decimal sign everywhere.
    std::from_chars(number, number + length, value);
    return value == 0 ? 0 : value; // no "-0" from "-0.0"
}

} // namespace

double leadingNumber(QStringView text) {
    return leadingNumberOf(text);
}
double leadingNumber(QByteArrayView latin1) {
    return leadingNumberOf(latin1);
}

} // namespace tovrel
