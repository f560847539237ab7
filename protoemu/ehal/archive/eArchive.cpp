/*
 * Serializes values into one growing byte buffer and reads them back in the same order. Numbers go
 * out through Append as decimal text with a space behind, strings and blobs as a length followed
 * by raw bytes, and floats as raw bytes alone. The readers share m_readPos, while the writers
 * advance m_writePos separately. The format carries no types, so a reader has to ask for the
 * values in the order they were written. Data that runs out gives zeros or shortened values;
 * GetCount is the reader here that reports an error.
 */
#include "eArchive.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// A null file name becomes an empty one, because appending a null pointer to a std::string is
// undefined.
std::string FormatSerializeError(const char* file, int line, const std::string& function,
                                 const std::string& error)
{
    char head[64];
    std::snprintf(head, sizeof head, "%d", line);
    std::string text = "*** Exception in FILE ";
    text += file ? file : "";
    text += ", LINE ";
    text += head;
    text += ":\n";
    text += function;
    text += " - ";
    text += error;
    text += "\n";
    return text;
}

// Digits and the minus sign make up a token; each other byte separates tokens, so blanks and line
// ends are skipped alike.
inline bool IsTokenByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

// The base class gets the whole formatted text for what(), while the function and the error are
// also kept on their own.
EmProto_ESerializeError::EmProto_ESerializeError(const char* file, int line, const std::string& function,
                                                 const std::string& error)
    : std::runtime_error(FormatSerializeError(file, line, function, error)),
      m_function(function),
      m_error(error)
{
}

// Does not return. The text is flushed before the throw, so it is visible even if nothing catches
// the exception. A null error is replaced by kSerializeErrorText.
void EmProto_SerializeError(const char* file, int line, const std::string& function, const char* error)
{
    EmProto_ESerializeError e(file, line, function, error ? error : kSerializeErrorText);
    std::fputs(e.what(), stdout);
    std::fflush(stdout);
    throw e;
}

EmProto_EArchive& EmProto_EArchive::operator=(const EmProto_EArchive& other)
{
    if (this != &other) {
        CopyFrom(other);
    }
    return *this;
}

// Both positions are copied as well, so the copy goes on reading and writing where the other
// archive stands.
void EmProto_EArchive::CopyFrom(const EmProto_EArchive& other)
{
    m_mode = other.m_mode;
    m_buffer = other.m_buffer;
    m_readPos = other.m_readPos;
    m_writePos = other.m_writePos;
}

void EmProto_EArchive::Clear()
{
    // Capacity 0 without keeping the contents releases the buffer's memory.
    m_buffer.SetCapacity(0, false);
    m_readPos = 0;
    m_writePos = 0;
    m_mode = kModeNone;
}

void EmProto_EArchive::GetBlob(EmProto_EBlob& out) const
{
    out = m_buffer;
}

void EmProto_EArchive::SetBuffer(unsigned length, const void* bytes, bool terminate)
{
    const unsigned total = terminate ? length + 1 : length;
    if (bytes == m_buffer.GetData() && bytes != nullptr) {
        // Setting the archive to its own bytes: keep a copy across the reset.
        EmProto_EBlob copy(bytes, length);
        SetBuffer(copy, terminate);
        return;
    }
    m_buffer.SetCapacity(total, false);
    if (length != 0 && bytes != nullptr) {
        std::memcpy(m_buffer.GetData(), bytes, length);
    }
    if (terminate) {
        // The zero byte counts in the size but not in m_writePos, so a later Append overwrites it.
        // Three bytes with a terminator give size 4 and write position 3.
        m_buffer.GetData()[length] = 0;
    }
    m_buffer.SetUsedSize(total);
    m_readPos = 0;
    m_writePos = length;
}

void EmProto_EArchive::SetBuffer(const EmProto_EBlob& blob, bool terminate)
{
    if (&blob == &m_buffer) {
        EmProto_EBlob copy(blob);
        SetBuffer(copy.GetSize(), copy.GetData(), terminate);
        return;
    }
    SetBuffer(blob.GetSize(), blob.GetData(), terminate);
}

void EmProto_EArchive::Append(unsigned length, const void* bytes)
{
    if (m_writePos > m_buffer.GetSize()) {
        m_writePos = 0;
    }
    // Added in 64 bits, since the sum of two 32-bit values could wrap and pass the capacity check
    // below.
    const uint64_t needed = static_cast<uint64_t>(m_writePos) + length;
    if (needed > 0xFFFFFFFFu) {
        throw std::length_error("EmProto_EArchive: archive larger than 4 GiB");
    }
    if (needed > m_buffer.GetCapacity()) {
        // Doubling keeps the number of reallocations low when many short tokens are appended. With
        // capacity 8 and 18 bytes needed, grow goes from 16 to 32.
        uint64_t grow = m_buffer.GetCapacity() ? 2ull * m_buffer.GetCapacity() : 1;
        while (grow < needed) {
            grow *= 2;
        }
        // Doubling can leave the 32-bit range although `needed` still fits; the exact need is
        // taken then.
        if (grow > 0xFFFFFFFFu) {
            grow = needed;
        }
        m_buffer.SetCapacity(static_cast<unsigned>(grow), true);
    }
    if (length != 0) {
        std::memcpy(m_buffer.GetData() + m_writePos, bytes, length);
    }
    // Writing inside the existing bytes leaves the size alone; it grows only when the write ends
    // beyond it.
    if (needed > m_buffer.GetSize()) {
        m_buffer.SetUsedSize(static_cast<unsigned>(needed));
    }
    m_writePos = static_cast<unsigned>(needed);
}

std::string EmProto_EArchive::ToText() const
{
    return std::string(reinterpret_cast<const char*>(m_buffer.GetData()), m_buffer.GetSize());
}

// Numbers are written as decimal text with one space behind; to_chars gives
// the same digits as "%d"/"%u" without a formatted-print call per token.
void EmProto_EArchive::PutSigned(int value)
{
    // The longest value, -2147483648, takes 11 characters; to_chars gets one byte less than the
    // array so that the space fits.
    char token[16];
    char* end = std::to_chars(token, token + sizeof token - 1, value).ptr;
    *end++ = ' ';
    Append(static_cast<unsigned>(end - token), token);
}

void EmProto_EArchive::PutUnsigned(unsigned value)
{
    char token[16];
    char* end = std::to_chars(token, token + sizeof token - 1, value).ptr;
    *end++ = ' ';
    Append(static_cast<unsigned>(end - token), token);
}

void EmProto_EArchive::PutUnsigned64(unsigned long long value)
{
    char token[24];
    int pos = sizeof token - 1;
    token[pos] = ' ';
    // Digits are filled in from the back, the lowest first: 507 puts 7, 0 and 5 before the space,
    // four bytes in all. The loop runs at least once, so 0 is written as "0 ".
    do {
        token[--pos] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    Append(static_cast<unsigned>(sizeof token - pos), token + pos);
}

void EmProto_EArchive::PutFloat(float value)
{
    // The bytes go out in the machine's own order and without a separator, so GetFloat must read
    // them at exactly this position.
    Append(sizeof value, &value);
}

EmProto_EArchive& EmProto_EArchive::operator<<(const std::string& v)
{
    // "abc" becomes "3 abc". The length lets the text contain blanks, digits and zero bytes, and
    // nothing is needed behind it.
    PutUnsigned(static_cast<unsigned>(v.size()));
    Append(static_cast<unsigned>(v.size()), v.data());
    return *this;
}

void EmProto_EArchive::WriteLine(const std::string& line)
{
    Append(static_cast<unsigned>(line.size()), line.data());
    Append(1, "\n");
}

void EmProto_EArchive::PutBytes(const EmProto_EBlob& blob)
{
    PutUnsigned(blob.GetSize());
    Append(blob.GetSize(), blob.GetData());
}

// Reading stops at the end of the buffer and stays there: every further
// token is empty (numeric 0). It never wraps back to the first byte, which
// would hand earlier values to a reader that ran out of data.
unsigned EmProto_EArchive::GetToken(char* buffer, unsigned length)
{
    const unsigned size = m_buffer.GetSize();
    const unsigned char* data = m_buffer.GetData();
    // There is no room even for the terminating zero, so nothing is written or consumed.
    if (length == 0) {
        return 0;
    }
    buffer[0] = 0;
    if (m_readPos >= size) {
        m_readPos = size;
        return 0;
    }
    while (m_readPos < size && !IsTokenByte(data[m_readPos])) {
        ++m_readPos;
    }
    if (m_readPos >= size) {
        return 0;
    }
    unsigned n = 0;
    while (m_readPos < size && n + 1 < length && IsTokenByte(data[m_readPos])) {
        buffer[n++] = static_cast<char>(data[m_readPos++]);
    }
    buffer[n] = 0;
    // Consume the separator (or, after a token cut at length - 1 bytes,
    // the next token byte, whatever it is).
    if (m_readPos < size) {
        // Exactly one byte goes: in "3 abc" the position is then at "a", where the string reader
        // starts. Skipping more could swallow content that begins with a blank.
        ++m_readPos;
    }
    return n;
}

unsigned EmProto_EArchive::GetUnsigned()
{
    char token[30];
    const unsigned n = GetToken(token, sizeof token);
    uint32_t value = 0;
    for (unsigned i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps, so too many digits give the value modulo 2^32: 4294967296
        // reads as 0.
        value = value * 10u + static_cast<uint32_t>(token[i] - '0');
    }
    return value;
}

int EmProto_EArchive::GetSigned()
{
    char token[30];
    const unsigned n = GetToken(token, sizeof token);
    uint32_t value = 0;
    const unsigned first = (n > 0 && token[0] == '-') ? 1 : 0;
    for (unsigned i = first; i < n; ++i) {
        value = value * 10u + static_cast<uint32_t>(token[i] - '0');
    }
    if (first) {
        // Negated while unsigned, which makes -2147483648 work: its magnitude does not fit into an
        // int.
        value = 0u - value;
    }
    return static_cast<int>(value);
}

unsigned long long EmProto_EArchive::GetUnsigned64()
{
    char token[30];
    const unsigned n = GetToken(token, sizeof token);
    unsigned long long value = 0;
    for (unsigned i = 0; i < n; ++i) {
        value = value * 10ull + static_cast<unsigned long long>(static_cast<long long>(token[i] - '0'));
    }
    return value;
}

unsigned EmProto_EArchive::GetRaw(void* out, unsigned length)
{
    // A request beyond the end is cut to what is left, and the return value tells how much was
    // copied.
    const unsigned take = length < Remaining() ? length : Remaining();
    if (take != 0) {
        std::memcpy(out, m_buffer.GetData() + m_readPos, take);
        m_readPos += take;
    }
    return take;
}

float EmProto_EArchive::GetFloat()
{
    float value = 0.0f;
    GetRaw(&value, sizeof value);
    return value;
}

EmProto_EArchive& EmProto_EArchive::operator>>(std::string& v)
{
    const unsigned length = GetUnsigned();
    // A length larger than the rest of the buffer yields a shorter string, not an error.
    const unsigned take = length < Remaining() ? length : Remaining();
    v.assign(reinterpret_cast<const char*>(m_buffer.GetData()) + m_readPos, take);
    m_readPos += take;
    return *this;
}

void EmProto_EArchive::ReadLine(std::string& line)
{
    line.clear();
    const unsigned size = m_buffer.GetSize();
    if (m_readPos >= size) {
        m_readPos = size;
        return;
    }
    const unsigned char* data = m_buffer.GetData();
    unsigned end = m_readPos;
    while (end < size && data[end] != '\n') {
        ++end;
    }
    line.assign(reinterpret_cast<const char*>(data) + m_readPos, end - m_readPos);
    // The line end itself stays unread; a number read next skips it as a separator.
    m_readPos = end;
}

void EmProto_EArchive::GetBytes(EmProto_EBlob& blob)
{
    const unsigned count = GetUnsigned();
    // Limited before the allocation, so a damaged count cannot ask for more memory than the
    // archive has bytes left.
    const unsigned take = count < Remaining() ? count : Remaining();
    blob.SetCapacity(take, false);
    if (take != 0) {
        std::memcpy(blob.GetData(), m_buffer.GetData() + m_readPos, take);
        blob.SetUsedSize(take);
        m_readPos += take;
    }
}

unsigned EmProto_EArchive::GetCount(const char* function)
{
    const unsigned count = GetUnsigned();
    // Elements take at least one byte each, so a count of 1000 with 12 bytes left cannot be right.
    // It is reported before a caller sizes or loops by it.
    if (count > Remaining()) {
        EMPROTO_SERIALIZE_ERROR(function);
    }
    return count;
}
