// Hexadecimal value texts.
#include "MVHexText.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace MVUtils {

// Reads like the C library's strtoul, but for a chosen width: leading whitespace, one sign, an
// optional 0x for base 16, then digits up to the first character that is no digit of the base. A
// value too large for widthBits gives the largest one that fits, even after a minus sign.
unsigned long long StrToUnsigned(const char* text, int base, int widthBits, const char** end)
{
    const unsigned long long max = widthBits >= 64 ? ~0ull : ((1ull << widthBits) - 1);
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // The prefix is skipped only when a hex digit follows it. For "0xg" the number is the 0 alone,
    // and end points at the x.
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2])))
        p += 2;
    unsigned long long value = 0;
    bool overflow = false;
    const char* digits = p;
    for (;; ++p) {
        int d;
        char c = *p;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        else
            break;
        if (d >= base) break;
        // Tests before multiplying, so value itself cannot wrap. With 32 bits and base 16,
        // 10000000 hex followed by one more digit exceeds the limit of 0fffffff and sets the flag.
        // The loop still runs on so that end lands behind the last digit.
        if (value > (max - static_cast<unsigned long long>(d)) / static_cast<unsigned long long>(base))
            overflow = true;
        else
            value = value * base + d;
    }
    // Without digits nothing counts as read: end goes back to the very start, before any
    // whitespace or sign.
    if (p == digits) {
        if (end) *end = text;
        return 0;
    }
    if (end) *end = p;
    if (overflow) return max;
    // A negative number wraps within the width: -1 at 32 bits gives ffffffff.
    return negative ? (0 - value) & max : value;
}

}  // namespace MVUtils

namespace MVXml {

int ConvertHex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Fills out from its last byte backwards, so the text is right-aligned: "ABC" into 2 bytes gives
// 0A BC. Short text leaves zeros in front, and digits that do not fit are dropped on the left.
// Characters that are not hex digits count as 0.
void ConvertHexString(const std::string& text, int length, unsigned char* out)
{
    if (length <= 0) return;
    std::memset(out, 0, size_t(length));
    int byte = length - 1;
    size_t i = text.size();
    while (i > 0 && byte >= 0) {
        if (i >= 2) {
            out[byte--] = static_cast<unsigned char>(ConvertHex(text[i - 2]) << 4 | ConvertHex(text[i - 1]));
            i -= 2;
        } else {
            out[byte--] = static_cast<unsigned char>(ConvertHex(text[0]));
            i = 0;
        }
    }
}

// The length is in bits and selects the kind of value that is built; the number of digits in the
// text plays no part in that choice.
MVValue ParseHexValue(const char* text, int length)
{
    if (!text) text = "";
    if (length <= 32) return MVValue(static_cast<unsigned int>(MVUtils::StrToUnsigned(text, 16, 32, nullptr)));
    if (length <= 48) return MVValue(MVUtils::StrToUnsigned(text, 16, 64, nullptr));
    if (length <= 64) return MVValue(MVUtils::StrToUnsigned(text, 16, 64, nullptr), 64);
    if (length <= 128) {
        // Pieces of 8 digits from the right, each one 32-bit word.
        std::string s(text);
        unsigned int words[4] = {0, 0, 0, 0};
        size_t end = s.size();
        for (int w = 0; w < 4 && end > 0; ++w) {
            size_t start = end >= 8 ? end - 8 : 0;
            // The last word takes all the digits that are left, so more than 32 bits of them
            // saturate it instead of being dropped.
            if (w == 3) start = 0;
            std::string piece = s.substr(start, end - start);
            words[w] = static_cast<unsigned int>(MVUtils::StrToUnsigned(piece.c_str(), 16, 32, nullptr));
            end = start;
        }
        MVUtils::CompositeUInt<unsigned long long> v((static_cast<unsigned long long>(words[3]) << 32) | words[2],
                                                     (static_cast<unsigned long long>(words[1]) << 32) | words[0]);
        return MVValue(v);
    }
    // Rounds up to whole bytes: 130 bits need 17.
    int n = (length + 7) / 8;
    std::vector<unsigned char> bytes(size_t(n), 0);
    ConvertHexString(text, n, bytes.data());
    return MVValue(bytes.data(), n);
}

}  // namespace MVXml
