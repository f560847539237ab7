// Value texts of the multivalue XML form.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "MVHexText.h"
#include "MVXmlReader.h"
#include "MVXmlWriter.h"

namespace MVXml {

// The 128-bit form serves IPv6 addresses and decimals wider than 64 bits. It is built from a high
// and a low 64-bit half, in that order.
typedef MVUtils::CompositeUInt<unsigned long long> UInt128;
typedef MVValueConstants C;

namespace {

// One number read the way strtoul reads it (base 10 or 16, on 32 bits); the
// cursor moves past it and past the one character that ends it.
unsigned int ReadEnded(const char*& p, int base)
{
    // The end pointer starts at the cursor, so both refer to the same text before the number is
    // read.
    const char* end = p;
    unsigned int n = static_cast<unsigned int>(MVUtils::StrToUnsigned(p, base, 32, &end));
    p = end;
    // The cursor never steps over the terminating zero. Loops that test *p, such as the one in
    // ReadBytes, depend on that to stop.
    if (*p != 0) ++p;
    return n;
}

// Up to `count` numbers, each ended by one character, shifted in a byte at a
// time; reading stops early at the end of the text.
unsigned long long ReadBytes(const char*& p, int base, int count)
{
    unsigned long long v = 0;
    for (int i = 0; i < count && *p != 0; ++i) v = (v << 8) | (ReadEnded(p, base) & 0xFF);
    return v;
}

// Both operands are converted to T first, so the same line works for the built-in unsigned types
// and for UInt128.
template <typename T>
T TimesTenPlus(const T& v, unsigned int digit)
{
    return v * T(10) + T(digit);
}
// Signed overflow is undefined in C++, so the int case does its arithmetic in unsigned, where it
// wraps, and converts back at the end.
template <>
int TimesTenPlus<int>(const int& v, unsigned int digit)
{
    return static_cast<int>(static_cast<unsigned int>(v) * 10u + digit);
}

// The groups left of "::" fill the address from the front, those right of it fill it from the
// back, and the slots between stay zero. "fe80::1" gives high 0xFE80000000000000 and low 1. An
// uninitialised value reports a malformed text.
MVValue ParseIpv6(const char* text)
{
    const std::string s(text);
    const size_t gap = s.find("::");
    // The second search starts one character after the first hit, not two, so the overlapping pair
    // in ":::" is refused as well.
    if (gap != std::string::npos && s.find("::", gap + 1) != std::string::npos) return MVValue();
    auto groups = [](const std::string& part, std::vector<unsigned int>& out) {
        // An empty side adds no group, which is what lets "::1" and "fe80::" through.
        if (part.empty()) return true;
        size_t from = 0;
        for (;;) {
            const size_t colon = part.find(':', from);
            const std::string piece = part.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            if (piece.find('.') != std::string::npos) {
                // A dotted IPv4 address stands for the last two groups.
                if (colon != std::string::npos) return false;
                const char* p = piece.c_str();
                const unsigned long long v4 = ReadBytes(p, 10, 4);
                out.push_back(static_cast<unsigned int>(v4 >> 16) & 0xFFFF);
                out.push_back(static_cast<unsigned int>(v4) & 0xFFFF);
                return true;
            }
            out.push_back(static_cast<unsigned int>(MVUtils::StrToUnsigned(piece.c_str(), 16, 32, nullptr)) & 0xFFFF);
            if (colon == std::string::npos) return true;
            from = colon + 1;
        }
    };
    std::vector<unsigned int> head, tail;
    if (!groups(gap == std::string::npos ? s : s.substr(0, gap), head)) return MVValue();
    if (gap != std::string::npos && !groups(s.substr(gap + 2), tail)) return MVValue();
    // This bound protects g: the two loops below write head.size() and tail.size() slots without
    // checking again.
    if (head.size() + tail.size() > 8) return MVValue();
    unsigned int g[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < head.size(); ++i) g[i] = head[i];
    // The tail is right-aligned: with two groups in it, they land in g[6] and g[7].
    for (size_t i = 0; i < tail.size(); ++i) g[8 - tail.size() + i] = tail[i];
    unsigned long long high = 0, low = 0;
    for (int i = 0; i < 4; ++i) high = (high << 16) | g[i];
    for (int i = 4; i < 8; ++i) low = (low << 16) | g[i];
    return MVValue(UInt128(high, low));
}

// The text is the string's bytes in hex, two digits each, with an optional minus sign that is
// passed on as a flag and is not part of the bytes.
MVValue ParseString(const char* text)
{
    // Both an empty text and a lone "0" stand for the empty string, so "0" never becomes a single
    // zero byte.
    if (text[0] == 0 || std::strcmp(text, "0") == 0) return MVValue::CreateStringValue(std::string());
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    const size_t digits = std::strlen(text);
    std::vector<unsigned char> bytes;
    size_t i = 0;
    // An odd digit count means the first byte has only its low digit. "a41" becomes 0x0A, 0x41,
    // and the loop then always has a full pair to read.
    if (digits % 2 != 0) bytes.push_back(static_cast<unsigned char>(ConvertHex(text[i++])));
    for (; i < digits; i += 2)
        bytes.push_back(static_cast<unsigned char>(ConvertHex(text[i]) << 4 | ConvertHex(text[i + 1])));
    // data() of an empty vector may be null. A lone "-" gets here with no bytes, so a real address
    // is passed together with length 0.
    unsigned char none = 0;
    return MVValue::CreateStringValue(bytes.empty() ? &none : bytes.data(), static_cast<int>(bytes.size()),
                                      negative);
}

// The form is a bit count, a comma and hex digits, with the sign in front of the count. "-12,abc"
// yields the value of "abc" with a count of -12.
MVValue ParseVarLenHex(const char* text, int length)
{
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    const char* comma = std::strchr(text, ',');
    if (!comma) return MVValue();
    bool ok = true;
    // ParseDecimal fails on any character that is not a digit, so it gets a copy that ends before
    // the comma. The sign was removed above for the same reason.
    int bits = ParseDecimal<int>(std::string(text, comma).c_str(), &ok);
    if (!ok) return MVValue();
    MVValue v = ParseHexValue(comma + 1, length);
    if (!v.IsInit()) return MVValue();
    return MVValue::CreateVarLenInt(v, negative ? -bits : bits);
}

// The result is the two's complement byte held in a 32-bit value: "-5" gives 251, "-128" gives 128
// and "127" stays 127. A length other than 8 gives an uninitialised value.
MVValue ParseSigned8(const char* text, int length)
{
    if (length != 8) return MVValue();
    const bool negative = *text == '-';
    if (negative) ++text;
    bool ok = true;
    const unsigned int n = ParseDecimal<unsigned int>(text, &ok);
    if (!ok) return MVValue();
    // The remainder matters only for "-0", where 256 - 0 would not fit a byte and has to become 0.
    if (negative) return n <= 128 ? MVValue::CreateInt32Value((256 - n) % 256) : MVValue();
    return n <= 127 ? MVValue::CreateInt32Value(n) : MVValue();
}

// The width picks the number type: up to 32 bits, up to 64, up to 128, and nothing beyond. The
// null pointer handed to the reader is never dereferenced; its type alone tells the generic lambda
// which number type to parse.
template <typename Reader>
MVValue ParseByLength(const char* text, int length, Reader read)
{
    // The readers only clear this flag and never set it, so it must start as true.
    bool ok = true;
    if (length <= 32) {
        const unsigned int v = read(text, &ok, static_cast<unsigned int*>(nullptr));
        return ok ? MVValue(v) : MVValue();
    }
    if (length <= 64) {
        const unsigned long long v = read(text, &ok, static_cast<unsigned long long*>(nullptr));
        // Only this branch passes the length on, since a 64-bit number may stand for any width
        // from 33 to 64.
        return ok ? MVValue(v, length) : MVValue();
    }
    if (length <= 128) {
        const UInt128 v = read(text, &ok, static_cast<UInt128*>(nullptr));
        return ok ? MVValue(v) : MVValue();
    }
    return MVValue();
}

std::string Without(const char* text, char c)
{
    std::string s;
    for (; *text; ++text)
        if (*text != c) s += *text;
    return s;
}

// "removePacket[text]" and the like; null when the text is no marker.
bool ParseMarker(const char* text, MVValue& out)
{
    struct Marker {
        const char* word;
        MVValueConstants::MultiValueType type;
    };
    static const Marker kMarkers[] = {
        {"removePacket", C::kRemovePacket},
        {"removeProtocol", C::kRemoveProtocol},
        {"reserveSlot", C::kReserveSlot},
    };
    for (const Marker& m : kMarkers) {
        const size_t n = std::strlen(m.word);
        // Only the start of the text is compared, so the word with no bracket after it is still a
        // marker, with empty inner text.
        if (std::strncmp(text, m.word, n) != 0) continue;
        std::string inner;
        const size_t total = std::strlen(text);
        // The text between the "[" right after the word and the last character.
        if (text[n] == '[' && total > n + 1) inner.assign(text + n + 1, total - n - 2);
        out = MVValue::CreateSpecialValue(m.type, inner);
        return true;
    }
    return false;
}

}  // namespace

// A null or empty text gives zero and leaves the flag alone; a character other than a digit clears
// it and gives zero. Values too large for the built-in types wrap around without clearing the
// flag.
template <typename T>
T ParseDecimal(const char* text, bool* ok)
{
    T value = T();
    if (!text) return value;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') {
            if (ok) *ok = false;
            return T();
        }
        value = TimesTenPlus<T>(value, static_cast<unsigned int>(*p - '0'));
    }
    return value;
}

// The template body lives in this source file, so callers elsewhere can link only against the
// types instantiated here. A new number type needs its own line.
template unsigned int ParseDecimal<unsigned int>(const char*, bool*);
template unsigned long long ParseDecimal<unsigned long long>(const char*, bool*);
template int ParseDecimal<int>(const char*, bool*);
template UInt128 ParseDecimal<UInt128>(const char*, bool*);

// The result is the number times one hundred: "12.5" gives 1250, "7" gives 700 and ".5" gives 50.
// Digits after the second decimal are cut off without rounding, so "12.345" gives 1234.
template <typename T>
T ParseDecimalFixed2(const char* text, bool* ok)
{
    if (!text) return T();
    const char* dot = std::strchr(text, '.');
    bool good = true;
    T value = ParseDecimal<T>(dot ? std::string(text, dot).c_str() : text, &good);
    value = value * T(100);
    if (good && dot) {
        for (int i = 1; i <= 2 && dot[i] != 0; ++i) {
            if (dot[i] < '0' || dot[i] > '9') {
                good = false;
                break;
            }
            // The first decimal weighs 10 and the second 1, so a missing second digit counts as
            // zero.
            value = value + T(static_cast<unsigned int>(dot[i] - '0') * (i == 1 ? 10u : 1u));
        }
    }
    if (!good) {
        if (ok) *ok = false;
        return T();
    }
    return value;
}

template unsigned int ParseDecimalFixed2<unsigned int>(const char*, bool*);
template unsigned long long ParseDecimalFixed2<unsigned long long>(const char*, bool*);
template UInt128 ParseDecimalFixed2<UInt128>(const char*, bool*);

// Leading white space and one sign are accepted, and reading stops at the first character that is
// not a digit: " -12abc" gives -12. Results outside the int range are clamped, not wrapped.
int ParseSignedInt(const char* text)
{
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // The cap is one above INT_MAX so that -2147483648 can still be reached after negation.
        // Capping at each digit also keeps v * 10 from overflowing, however long the text.
        if (v > 1ll + INT_MAX) v = 1ll + INT_MAX;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
}

// The inverse of GetFormatString, done by trying each format's name in turn. The comparison is
// exact, including case.
MultiValueFormat GetFormatValue(const char* text)
{
    if (!text) return C::kUnknown;
    for (int i = 0; i < C::kFormatCount; ++i) {
        const MultiValueFormat f = static_cast<MultiValueFormat>(i);
        if (std::strcmp(text, GetFormatString(f)) == 0) return f;
    }
    return C::kUnknown;
}

// The text is a decimal number, six hex bytes and a second decimal number, each separated by one
// character of any kind. "5,00:11:22:33:44:55,7" gives 5, 0x001122334455 and 7.
MVValue GetMVValueFromMacVlanSiteIdStr(const std::string& text)
{
    const char* p = text.c_str();
    const char* end = p;
    const unsigned int first = static_cast<unsigned int>(MVUtils::StrToUnsigned(p, 10, 32, &end));
    if (*end == 0) return MVValue();
    p = end + 1;
    unsigned long long mac = 0;
    for (int i = 0; i < 6; ++i) {
        if (*p == 0) return MVValue();
        mac = (mac << 8) | (MVUtils::StrToUnsigned(p, 16, 32, &end) & 0xFF);
        p = end;
        // Even the sixth byte needs a separator after it, because the last number follows. Unlike
        // ReadBytes, a text that ends early is refused.
        if (*p == 0) return MVValue();
        ++p;
    }
    if (*p == 0) return MVValue();
    const unsigned int last = static_cast<unsigned int>(MVUtils::StrToUnsigned(p, 10, 32, nullptr));
    return MVValue(first, mac, last);
}

// Twelve hex bytes in a row, where i / 6 sends the first six to one address and the rest to the
// other.
MVValue GetMVValueFromMacMacStr(const std::string& text)
{
    const char* p = text.c_str();
    unsigned long long mac[2] = {0, 0};
    for (int i = 0; i < 12; ++i) {
        if (*p == 0) return MVValue();
        const char* end = p;
        mac[i / 6] = (mac[i / 6] << 8) | (MVUtils::StrToUnsigned(p, 16, 32, &end) & 0xFF);
        p = end;
        // Only the twelfth byte may be followed by the end of the text.
        if (i < 11) {
            if (*p == 0) return MVValue();
            ++p;
        }
    }
    return MVValue::CreateDualValue(MVValue::CreateInt48Value(mac[0]), MVValue::CreateInt48Value(mac[1]));
}

// The marker words are tried before the format is looked at, so they win in every format, strings
// included. An uninitialised value means the text does not fit the format.
MVValue ParseValue(const char* text, MultiValueFormat format, int length)
{
    // The parsers below read the first character without a null test.
    if (!text) text = "";
    MVValue marker;
    if (ParseMarker(text, marker)) return marker;
    switch (format) {
    case C::kIpv4: {
        const char* p = text;
        return MVValue(static_cast<unsigned int>(ReadBytes(p, 10, 4)));
    }
    case C::kIpv6: return ParseIpv6(text);
    case C::kDecimal:
        // The tag's type without its pointer is the number type, so an unsigned int* tag selects
        // ParseDecimal<unsigned int>.
        return ParseByLength(text, length, [](const char* t, bool* ok, auto* tag) {
            return ParseDecimal<std::remove_pointer_t<decltype(tag)>>(t, ok);
        });
    case C::kDecimalFixed2:
        return ParseByLength(text, length, [](const char* t, bool* ok, auto* tag) {
            return ParseDecimalFixed2<std::remove_pointer_t<decltype(tag)>>(t, ok);
        });
    case C::kHex: return ParseHexValue(text, length);
    case C::kHex8WithSpaces: return ParseHexValue(Without(text, ' ').c_str(), length);
    case C::kHex8WithColons: return ParseHexValue(Without(text, ':').c_str(), length);
    case C::kMac: {
        const char* p = text;
        return MVValue(ReadBytes(p, 16, 6));
    }
    case C::kMacVlan:
    case C::kMacSiteId: {
        const char* end = text;
        const unsigned int number = static_cast<unsigned int>(MVUtils::StrToUnsigned(text, 10, 32, &end));
        // A number with nothing behind it has no address to read, and stepping past its end would
        // leave the text.
        if (*end == 0) return MVValue();
        const char* p = end + 1;
        return MVValue(number, ReadBytes(p, 16, 6));
    }
    case C::kAtm: {
        const char* end = text;
        const unsigned int first = static_cast<unsigned int>(MVUtils::StrToUnsigned(text, 10, 32, &end));
        if (*end == 0) return MVValue();
        const unsigned int second = static_cast<unsigned int>(MVUtils::StrToUnsigned(end + 1, 10, 32, nullptr));
        return MVValue(first, second);
    }
    case C::kMacVlanSiteId: return GetMVValueFromMacVlanSiteIdStr(text);
    case C::kMacMac: return GetMVValueFromMacMacStr(text);
    case C::kFcid: {
        const char* p = text;
        // Three hex bytes, the first most significant: "01.02.03" gives 0x010203.
        return MVValue(static_cast<unsigned int>(ReadBytes(p, 16, 3)));
    }
    case C::kBool:
        if (std::strcmp(text, "true") == 0) return MVValue(1u);
        if (std::strcmp(text, "false") == 0) return MVValue(0u);
        return MVValue();
    case C::kString: return ParseString(text);
    case C::kFloat:
    case C::kFloatEng: {
        double d = std::strtod(text, nullptr);
        // Beyond the range of a float the number is infinite, not undefined.
        if (d > FLT_MAX) d = HUGE_VAL;
        if (d < -FLT_MAX) d = -HUGE_VAL;
        // Only 32-bit floats carry a number; any other length yields 0.0f.
        return MVValue(length == 32 ? static_cast<float>(d) : 0.0f);
    }
    case C::kVarLenHex: return ParseVarLenHex(text, length);
    case C::kDecimalSigned8: return ParseSigned8(text, length);
    default: return MVValue();
    }
}

}  // namespace MVXml
