// Display text, stored text and big-endian bytes of the value storage kinds.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "MVValueStorages.h"

namespace MVInternals {

namespace {

typedef MVValueConstants C;

std::string Printf(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// Formats into a stack buffer first and repeats the work on the heap only when the result does not
// fit. vsnprintf returns the full length even if it had to cut the text, so the first pass also
// tells the size for the second.
std::string Printf(const char* pattern, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, pattern);
    int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    if (n < 0) return std::string();
    if (size_t(n) < sizeof buffer) return std::string(buffer, size_t(n));
    std::string out(size_t(n) + 1, '\0');
    // The first vsnprintf has used up the argument list, so it must be started again before a
    // second pass.
    va_start(args, pattern);
    std::vsnprintf(&out[0], out.size(), pattern, args);
    va_end(args);
    // The string was made one character longer to hold the terminating zero that vsnprintf writes;
    // this takes it off again.
    out.resize(size_t(n));
    return out;
}

// Two upper-case digits per byte with the separator between them: 0x0A and 0xFF with ":" give
// "0A:FF". No bytes give an empty text.
std::string JoinBytes(const std::vector<unsigned char>& bytes, const char* separator)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += separator;
        out += Printf("%02X", bytes[i]);
    }
    return out;
}

// Fills from the last byte backwards, taking the lowest 8 bits each time. BigEndian(0x1234, 4)
// gives 00 00 12 34. Bits above the n bytes are dropped, so n must be wide enough for the value.
std::vector<unsigned char> BigEndian(unsigned long long v, int n)
{
    std::vector<unsigned char> b(static_cast<size_t>(n));
    for (int i = n - 1; i >= 0; --i) {
        b[size_t(i)] = static_cast<unsigned char>(v & 0xFF);
        v >>= 8;
    }
    return b;
}

std::string BoolText(bool b)
{
    return b ? "true" : "false";
}

// The decimal text with a point before its last two digits, at least "0.0d".
std::string Fixed2(const std::string& decimal)
{
    // Zeros go in front until there are three digits, which guarantees one digit before the point:
    // "5" becomes "005" and then "0.05", while "12345" becomes "123.45".
    std::string d = decimal;
    while (d.size() < 3) d.insert(d.begin(), '0');
    return d.substr(0, d.size() - 2) + "." + d.substr(d.size() - 2);
}

std::string Decimal128(const MVUtils::UInt128& v)
{
    // The largest 128-bit number has 39 decimal digits, so 40 characters hold it with its
    // terminating zero.
    char buffer[40];
    WriteDecimalToBuffer(v, buffer);
    return buffer;
}

// c_str() is measured as a C string, so the text is cut at its first zero byte; a text without one
// comes back whole.
std::string UpToZero(const std::string& s)
{
    return s.substr(0, std::strlen(s.c_str()));
}

}  // namespace

// Writes the number without 128-bit division. The caller must supply at least 40 characters: 39
// digits and the terminating zero.
void WriteDecimalToBuffer(const MVUtils::CompositeUInt<unsigned long long>& value, char* buffer)
{
    if (value.high == 0) {
        std::snprintf(buffer, 40, "%llu", value.low);
        return;
    }
    // Base 10^8 groups, least significant first. 10^8 = 256 * 390625, so
    // multiplying a group by 256 and keeping it below 10^8 moves
    // group / 390625 into the next group.
    unsigned int groups[6] = {static_cast<unsigned int>(value.high >> 40), 0, 0, 0, 0, 0};
    int used = 1;
    for (int shift = 96; shift >= 0; shift -= 8) {
        unsigned int carry = static_cast<unsigned int>((value >> unsigned(shift)).low & 0xFF);
        for (int g = 0; g < used; ++g) {
            unsigned int old = groups[g];
            // The new group is at most 390624 * 256 + 255 = 99999999, so it stays below 10^8. A
            // group of exactly 390625 becomes 0 plus the incoming carry and passes 1 on, since
            // 390625 * 256 is 10^8.
            groups[g] = ((old % 390625u) << 8) + carry;
            carry = old / 390625u;
        }
        if (carry != 0) groups[used++] = carry;
    }
    int n = std::sprintf(buffer, "%u", groups[used - 1]);
    // Lower groups need their leading zeros. 2^64 is held as 1844, 67440737 and 9551616, and
    // prints as 18446744073709551616 only because the last group is padded to 09551616.
    for (int g = used - 2; g >= 0; --g) n += std::sprintf(buffer + n, "%08u", groups[g]);
}

// ---- bytes -----------------------------------------------------------------

unsigned char* MVValueStorageDefaults::FormatBinaryBigEndian(unsigned int& length) const
{
    if (!HasBytes()) return nullptr;
    std::vector<unsigned char> b = GetBytes();
    // An empty value still gets a one-byte array, so a caller can tell "zero bytes" (non-null,
    // length 0) from "no byte form" (null).
    unsigned char* out = new unsigned char[b.empty() ? 1 : b.size()];
    if (!b.empty()) std::memcpy(out, b.data(), b.size());
    length = static_cast<unsigned int>(b.size());
    return out;
}

// Length goes in as the room in the buffer and comes out as the size needed, whether or not
// anything was copied. A caller can pass a null buffer to ask for the size first; a buffer that is
// too small is left unchanged rather than partly filled.
void MVValueStorageDefaults::FormatBinaryBigEndian(unsigned char* buffer, int& length) const
{
    std::vector<unsigned char> b = GetBytes();
    if (buffer && length >= 0 && size_t(length) >= b.size() && !b.empty()) std::memcpy(buffer, b.data(), b.size());
    length = static_cast<int>(b.size());
}

std::vector<unsigned char> MVInt32::GetBytes() const
{
    return BigEndian(m_value, 4);
}
std::vector<unsigned char> MVInt48::GetBytes() const
{
    return BigEndian(m_value, 6);
}
std::vector<unsigned char> MVInt64::GetBytes() const
{
    return BigEndian(m_value, 8);
}
std::vector<unsigned char> MVInt128::GetBytes() const
{
    std::vector<unsigned char> b = BigEndian(m_value.high, 8);
    std::vector<unsigned char> l = BigEndian(m_value.low, 8);
    b.insert(b.end(), l.begin(), l.end());
    return b;
}
std::vector<unsigned char> MVFloat32::GetBytes() const
{
    // Copying the bits keeps the exact pattern of the float, where a numeric conversion would
    // round it: 1.0 gives 3F 80 00 00.
    unsigned int bits;
    std::memcpy(&bits, &m_value, 4);
    return BigEndian(bits, 4);
}
std::vector<unsigned char> MVVarLenInt::GetBytes() const
{
    // Bits round up to whole bytes, so 12 bits need 2. Widening before the addition keeps a bit
    // count near the int limit from overflowing. Zero or negative bits give no bytes.
    int n = m_bits > 0 ? static_cast<int>((static_cast<long long>(m_bits) + 7) / 8) : 0;
    std::vector<unsigned char> inner = m_value.GetBigEndianBytes();
    std::vector<unsigned char> out(size_t(n), 0);
    if (n == 0) return out;
    if (inner.size() < size_t(n)) {
        // A shorter inner value is aligned to the right, and the bytes in front keep the zeros
        // they were created with, so no masking is needed on this path.
        std::memcpy(out.data() + (size_t(n) - inner.size()), inner.data(), inner.size());
    } else {
        std::memcpy(out.data(), inner.data() + (inner.size() - size_t(n)), size_t(n));
        // Clears the bits above the bit length in the first byte. With 12 bits and inner bytes 00
        // 00 FA BC, the last two bytes FA BC are kept and FA & 0x0F leaves 0A BC.
        if (m_bits % 8 != 0) out[0] &= static_cast<unsigned char>((1u << (m_bits % 8)) - 1);
    }
    return out;
}

// ---- MVInt32 ----------------------------------------------------------------

void MVInt32::Format(MultiValueFormat format, std::string& text) const
{
    const unsigned int v = m_value;
    switch (format) {
    case C::kIpv4: text = Printf("%u.%u.%u.%u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); break;
    case C::kDecimal: text = Printf("%u", v); break;
    // Hexadecimal is lower case here and upper case in the wider kinds, so code that reads digits
    // back from a nested value must accept both.
    case C::kHex: text = Printf("%x", v); break;
    // Written as the hexadecimal bytes that the value reader reads back.
    case C::kFcid: text = Printf("%02X.%02X.%02X", (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); break;
    // The lowest bit alone decides: 3 reads as "true" and 2 as "false".
    case C::kBool: text = BoolText(v & 1); break;
    case C::kHex8WithSpaces: text = JoinBytes(GetBytes(), " "); break;
    case C::kHex8WithColons: text = JoinBytes(GetBytes(), ":"); break;
    // The value counts hundredths, and %02u keeps the zero in front: 1234 gives "12.34" and 5
    // gives "0.05".
    case C::kDecimalFixed2: text = Printf("%u.%02u", v / 100, v % 100); break;
    // The low byte is read as a signed number, so 0xFF gives "-1" and 0x7F gives "127"; the upper
    // 24 bits are ignored.
    case C::kDecimalSigned8: text = Printf("%d", static_cast<int>(static_cast<signed char>(v & 0xFF))); break;
    default: text.clear(); break;
    }
}

// ---- MVInt48 ----------------------------------------------------------------

void MVInt48::Format(MultiValueFormat format, std::string& text) const
{
    switch (format) {
    // The value reader makes 48-bit values for "decimal" of length 48; they
    // must keep their text through the XML form.
    case C::kDecimal: text = Printf("%llu", m_value); break;
    case C::kDecimalFixed2: text = Printf("%llu.%02llu", m_value / 100, m_value % 100); break;
    case C::kHex: text = Printf("%llX", m_value); break;
    case C::kMac: text = JoinBytes(GetBytes(), ":"); break;
    case C::kBool: text = BoolText(m_value & 1); break;
    case C::kHex8WithSpaces: text = JoinBytes(GetBytes(), " "); break;
    case C::kHex8WithColons: text = JoinBytes(GetBytes(), ":"); break;
    default: text.clear(); break;
    }
}

// ---- MVInt64 ----------------------------------------------------------------

void MVInt64::Format(MultiValueFormat format, std::string& text) const
{
    switch (format) {
    case C::kDecimal: text = Printf("%llu", m_value); break;
    case C::kHex: text = Printf("%llX", m_value); break;
    case C::kBool: text = BoolText(m_value & 1); break;
    case C::kHex8WithSpaces: text = JoinBytes(GetBytes(), " "); break;
    case C::kHex8WithColons: text = JoinBytes(GetBytes(), ":"); break;
    case C::kDecimalFixed2: text = Printf("%llu.%02llu", m_value / 100, m_value % 100); break;
    default: text.clear(); break;
    }
}

// ---- MVInt128 ---------------------------------------------------------------

unsigned int MVInt128::Get16(int i) const
{
    if (i < 0 || i > 14) return 0;
    unsigned int shift = static_cast<unsigned int>(112 - i * 8);
    return static_cast<unsigned int>((m_value >> shift).low & 0xFFFF);
}

// Writes the shortened form of an IPv6 address. The longest text is eight groups of four digits
// with seven colons, 39 characters, so the caller needs room for 40 with the terminating zero. The
// size is not checked here.
void MVInt128::WriteIPv6ToBuffer(char* buffer) const
{
    const unsigned long long mid = (m_value.low >> 32) & 0xFFFFFFFFull;
    // Picks the addresses whose last 32 bits are shown as dotted IPv4. The upper 64 bits must be
    // zero and groups 4 and 5 must be 0:0, 0:ffff or ffff:0. The all-zero address is left out, so
    // that it prints as "::".
    const bool embedded =
        m_value.high == 0 && m_value.low != 0 && (mid == 0 || mid == 0x0000FFFFull || mid == 0xFFFF0000ull);
    // With a dotted tail, only the first six groups are written in hexadecimal. Keeping the last
    // two out of the search for zeros stops "::" from swallowing part of the IPv4 address.
    const int groups = embedded ? 6 : 8;
    unsigned int g[8];
    for (int i = 0; i < 8; ++i) g[i] = Get16(i * 2);

    // Longest run of at least two zero groups; the first of equal runs wins.
    int bestStart = -1, bestLen = 0;
    for (int i = 0; i < groups;) {
        if (g[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < groups && g[j] == 0) ++j;
        if (j - i >= 2 && j - i > bestLen) {
            bestStart = i;
            bestLen = j - i;
        }
        i = j;
    }

    std::string out;
    for (int i = 0; i < groups;) {
        if (i == bestStart) {
            out += "::";
            i += bestLen;
            continue;
        }
        // No colon goes before the first group, nor after "::", which already ends in one;
        // otherwise three colons would appear in a row.
        if (!out.empty() && out.back() != ':') out += ':';
        out += Printf("%x", g[i]);
        ++i;
    }
    if (embedded) {
        if (out.empty() || out.back() != ':') out += ':';
        unsigned int v4 = static_cast<unsigned int>(m_value.low);
        out += Printf("%u.%u.%u.%u", v4 >> 24, (v4 >> 16) & 0xFF, (v4 >> 8) & 0xFF, v4 & 0xFF);
    }
    std::memcpy(buffer, out.c_str(), out.size() + 1);
}

void MVInt128::Format(MultiValueFormat format, std::string& text) const
{
    switch (format) {
    case C::kIpv6: {
        char buffer[64];
        WriteIPv6ToBuffer(buffer);
        text = buffer;
        break;
    }
    case C::kDecimal: text = Decimal128(m_value); break;
    case C::kHex:
        // Once the high half is written, the low half needs all its 16 digits. High 1 and low 0xA
        // give "1000000000000000A"; without the padding it would read as "1A".
        text = m_value.high == 0 ? Printf("%llX", m_value.low) : Printf("%llX%016llX", m_value.high, m_value.low);
        break;
    case C::kHex8WithSpaces: text = JoinBytes(GetBytes(), " "); break;
    case C::kHex8WithColons: text = JoinBytes(GetBytes(), ":"); break;
    // The point is placed in the finished decimal text, which avoids dividing a 128-bit number by
    // 100.
    case C::kDecimalFixed2: text = Fixed2(Decimal128(m_value)); break;
    default: text.clear(); break;
    }
}

// ---- MVIntArb ---------------------------------------------------------------

void MVIntArb::Format(MultiValueFormat format, std::string& text) const
{
    switch (format) {
    case C::kHex: {
        // Whole zero bytes are skipped, not single zero digits, so 00 0A gives "0A". When no
        // non-zero byte is left, including for an empty value, the text is "00". The two separated
        // forms below keep their leading zero bytes.
        size_t i = 0;
        while (i < m_bytes.size() && m_bytes[i] == 0) ++i;
        if (i == m_bytes.size()) {
            text = "00";
        } else {
            text.clear();
            for (; i < m_bytes.size(); ++i) text += Printf("%02X", m_bytes[i]);
        }
        break;
    }
    case C::kString: text.assign(m_bytes.begin(), m_bytes.end()); break;
    case C::kHex8WithSpaces: text = m_bytes.empty() ? "00" : JoinBytes(m_bytes, " "); break;
    case C::kHex8WithColons: text = m_bytes.empty() ? "00" : JoinBytes(m_bytes, ":"); break;
    default: text.clear(); break;
    }
}

// ---- MVStringValue ----------------------------------------------------------

void MVStringValue::Format(MultiValueFormat format, std::string& text) const
{
    switch (format) {
    case C::kHex:
    {
        std::string out(m_negative ? "-" : "");
        if (m_bytes.empty())
            out += m_negative ? "FF" : "0";  // a negative number without bytes is all fill bytes: -1
        for (unsigned char b : m_bytes) out += Printf("%02X", b);
        text.swap(out);
        break;
    }
    case C::kString: text.assign(m_bytes.begin(), m_bytes.end()); break;
    default: text.clear(); break;
    }
}

// The requested format is ignored: hexadecimal carries any byte and the sign, while the kString
// text would lose the sign.
void MVStringValue::Serialize(MultiValueFormat, std::string& text) const
{
    Format(C::kHex, text);
}

// ---- MVFloat32 --------------------------------------------------------------

void MVFloat32::Format(MultiValueFormat format, std::string& text) const
{
    switch (format) {
    case C::kFloat: text = Printf("%1.2f", static_cast<double>(m_value)); break;
    case C::kFloatEng: text = Printf("%1.7e", static_cast<double>(m_value)); break;
    default: text.clear(); break;
    }
}

void MVFloat32::Serialize(MultiValueFormat, std::string& text) const
{
    // Two decimals would lose small numbers in stored text: 0.001234 would become "0.00", where
    // this form gives "1.2340000e-03".
    Format(C::kFloatEng, text);
}

// ---- MVVarLenInt ------------------------------------------------------------

void MVVarLenInt::Format(MultiValueFormat format, std::string& text) const
{
    // Other formats return before the check for negative bits, so the exception below arises only
    // for kVarLenHex.
    if (format != C::kVarLenHex) {
        text.clear();
        return;
    }
    if (m_bits < 0)
        throw MVError(
            "MVVarLenInt cannot be formatted when it has negative bits. This type of value is only for delta use, "
            "and should not be displayed.");
    std::string hex = m_value.Format(C::kHex);
    // Zero bits means no fixed width: the whole value is shown, with one zero in front if needed
    // to make full bytes, so "ABC" becomes "0ABC".
    if (m_bits == 0) {
        if (hex.size() % 2 != 0) hex.insert(hex.begin(), '0');
        text = hex;
        return;
    }
    // One digit covers four bits, rounded up. The text is then padded or cut on the left to
    // exactly that many digits, which keeps the least significant ones.
    size_t digits = (static_cast<size_t>(m_bits) + 3) / 4;
    if (hex.size() < digits)
        hex.insert(hex.begin(), digits - hex.size(), '0');
    else
        hex = hex.substr(hex.size() - digits);
    // When the width is not a multiple of four, the first digit holds too many bits. With 10 bits,
    // "FFF" has three digits and F & 3 leaves "3FF".
    if (m_bits % 4 != 0) {
        static const char kDigits[] = "0123456789ABCDEF";
        int first = 0;
        // Both cases are accepted because the inner value writes its digits in lower or upper case
        // depending on its kind.
        char c = hex[0];
        if (c >= '0' && c <= '9') first = c - '0';
        else if (c >= 'a' && c <= 'f') first = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') first = c - 'A' + 10;
        hex[0] = kDigits[first & ((1 << (m_bits % 4)) - 1)];
    }
    text = hex;
}

void MVVarLenInt::Serialize(MultiValueFormat, std::string& text) const
{
    // The bit count comes first, then a comma and the unmasked inner value, as in "10,3FF". A
    // negative bit count is written as well and does not throw as it does in Format.
    text = Printf("%d,", m_bits) + m_value.Format(C::kHex);
}

// ---- pairs and triples ------------------------------------------------------

void MVCompoundValue::Format(MultiValueFormat format, std::string& text) const
{
    // Components past the format's own part list use the requested format.
    std::vector<MultiValueFormat> formats = MVUtils::GetPartFormats(format);
    std::string out;
    for (size_t i = 0; i < m_parts.size(); ++i) {
        // A list with a single entry does not describe parts, so the requested format is used for
        // the components in that case too.
        MultiValueFormat f = i < formats.size() && formats.size() > 1 ? formats[i] : format;
        std::string part = m_parts[i].Format(f);
        if (i == 0) {
            out = part;
        } else {
            out += ':';
            // Components after the first are cut at their first zero byte, so text behind such a
            // byte does not reach the result; the first component is kept whole.
            out += UpToZero(part);
        }
    }
    text = out;
}

// ---- specials ---------------------------------------------------------------

void MVSpecial::Format(MultiValueFormat, std::string& text) const
{
    const std::string t = UpToZero(m_text);
    switch (m_type) {
    // The brackets stay even around an empty text, giving "removePacket[]", while the two cases
    // below drop them when there is nothing to show.
    case C::kRemovePacket: text = "removePacket[" + t + "]"; break;
    case C::kRemoveProtocol: text = t.empty() ? "removeProtocol" : "removeProtocol[" + t + "]"; break;
    case C::kReserveSlot: text = t.empty() ? "reserveSlot" : "reserveSlot[" + t + "]"; break;
    // Unlike the numeric kinds, another type leaves the caller's text as it was instead of
    // clearing it.
    default: break;
    }
}

}  // namespace MVInternals
