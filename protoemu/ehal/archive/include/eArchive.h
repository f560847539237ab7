// EmProto_EArchive: the text archive in which every configuration object,
// event, host message, reply and value-pair list is serialised. Decimal
// tokens each followed by one blank, mixed with raw byte runs whose length
// is given by the token in front of them. The format binds the host, the
// library and the daemons.
#pragma once

#include <bitset>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "eBlob.h"

// Thrown by every failed archive check: an unaccepted version word, a
// container form used in the wrong mode, a count that cannot fit in what is
// left of the archive. what() is the printed text. Entry points and daemon
// handlers catch it and report failure; it never ends the process.
class EmProto_ESerializeError : public std::runtime_error {
public:
    EmProto_ESerializeError(const char* file, int line, const std::string& function,
                            const std::string& error);
    const std::string& Function() const { return m_function; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_function;
    std::string m_error;
};

// The documented error texts.
inline constexpr const char* kSerializeErrorText = "EmProto_EArchive::SerializeError()";
inline constexpr const char* kValuePairSerializeErrorText =
    "EmProto_EArchive::SerializeError(): ValuePair un-supported type";

// Prints "*** Exception in FILE %s, LINE %d:\n%s - %s\n" to standard output
// and throws EmProto_ESerializeError carrying the same text.
[[noreturn]] void EmProto_SerializeError(const char* file, int line, const std::string& function,
                                         const char* error = kSerializeErrorText);

#define EMPROTO_SERIALIZE_ERROR(function) EmProto_SerializeError(__FILE__, __LINE__, (function))

// Where an archive error says it was raised. The container forms name the
// archive header at fixed lines, the ones every log of the configuration
// tools has shown for them, wherever the code now is.
struct EmProto_ArchiveErrorSite {
    const char* file;
    int line;
    const char* function;
};
[[noreturn]] inline void EmProto_SerializeError(const EmProto_ArchiveErrorSite& site)
{
    EmProto_SerializeError(site.file, site.line, site.function);
}
#define EMPROTO_HERE(function) (EmProto_ArchiveErrorSite{__FILE__, __LINE__, (function)})
#define EMPROTO_SERIALIZE_ERROR_TEXT(function, text) \
    EmProto_SerializeError(__FILE__, __LINE__, (function), (text))

class EmProto_EArchive {
public:
    enum { kModeNone = 0, kModeStoring = 1, kModeLoading = 2 };

    EmProto_EArchive() = default;
    EmProto_EArchive(const EmProto_EArchive& other) = default;
    EmProto_EArchive& operator=(const EmProto_EArchive& other);
    ~EmProto_EArchive() = default;
    void CopyFrom(const EmProto_EArchive& other);

    void Clear();
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    bool IsStoring() const { return m_mode == kModeStoring; }
    bool IsLoading() const { return m_mode == kModeLoading; }

    EmProto_EBlob& GetBuffer() { return m_buffer; }
    const EmProto_EBlob& GetBuffer() const { return m_buffer; }
    void GetBlob(EmProto_EBlob& out) const;
    void SetBuffer(unsigned length, const void* bytes, bool terminate);
    void SetBuffer(const EmProto_EBlob& blob, bool terminate);
    void Append(unsigned length, const void* bytes);

    unsigned GetReadPosition() const { return m_readPos; }
    unsigned GetWritePosition() const { return m_writePos; }
    // Bytes left after the read position (0 at or past the end).
    unsigned Remaining() const { return m_readPos < m_buffer.GetSize() ? m_buffer.GetSize() - m_readPos : 0; }
    bool AtEnd() const { return Remaining() == 0; }
    // The archive's bytes as text (for printing; raw runs included as they are).
    std::string ToText() const;

    // Writers.
    void PutSigned(int value);
    void PutUnsigned(unsigned value);
    void PutUnsigned64(unsigned long long value);
    void PutFloat(float value);
    void WriteLine(const std::string& line);
    void PutBytes(const EmProto_EBlob& blob);

    EmProto_EArchive& operator<<(int v) { PutSigned(v); return *this; }
    EmProto_EArchive& operator<<(short v) { PutSigned(v); return *this; }
    EmProto_EArchive& operator<<(signed char v) { PutSigned(v); return *this; }
    EmProto_EArchive& operator<<(unsigned int v) { PutUnsigned(v); return *this; }
    EmProto_EArchive& operator<<(unsigned short v) { PutUnsigned(v); return *this; }
    EmProto_EArchive& operator<<(unsigned char v) { PutUnsigned(v); return *this; }
    EmProto_EArchive& operator<<(bool v) { PutUnsigned(static_cast<unsigned char>(v)); return *this; }
    EmProto_EArchive& operator<<(unsigned long long v) { PutUnsigned64(v); return *this; }
    EmProto_EArchive& operator<<(float v) { PutFloat(v); return *this; }
    EmProto_EArchive& operator<<(const std::string& v);
    EmProto_EArchive& operator<<(const char* v) { return *this << std::string(v ? v : ""); }

    // Readers. Reading at the end yields 0 (an empty token) every time.
    int GetSigned();
    unsigned GetUnsigned();
    unsigned long long GetUnsigned64();
    float GetFloat();
    // Copies the next token into buffer (at most length - 1 bytes plus a
    // terminator) and returns its length.
    unsigned GetToken(char* buffer, unsigned length);
    void ReadLine(std::string& line);
    void GetBytes(EmProto_EBlob& blob);
    // Raw bytes (no count token); takes at most what is left.
    unsigned GetRaw(void* out, unsigned length);

    EmProto_EArchive& operator>>(int& v) { v = GetSigned(); return *this; }
    EmProto_EArchive& operator>>(short& v) { v = static_cast<short>(GetSigned()); return *this; }
    EmProto_EArchive& operator>>(signed char& v) { v = static_cast<signed char>(GetSigned()); return *this; }
    EmProto_EArchive& operator>>(unsigned int& v) { v = GetUnsigned(); return *this; }
    EmProto_EArchive& operator>>(unsigned short& v) { v = static_cast<unsigned short>(GetUnsigned()); return *this; }
    EmProto_EArchive& operator>>(unsigned char& v) { v = static_cast<unsigned char>(GetUnsigned()); return *this; }
    EmProto_EArchive& operator>>(bool& v) { v = GetUnsigned() != 0; return *this; }
    EmProto_EArchive& operator>>(unsigned long long& v) { v = GetUnsigned64(); return *this; }
    EmProto_EArchive& operator>>(float& v) { v = GetFloat(); return *this; }
    EmProto_EArchive& operator>>(std::string& v);

    // Reads a container count and checks that it can fit in what is left
    // of the archive (every item takes at least one byte), so a damaged or
    // hostile count fails as a serialise error before anything is
    // allocated. `function` is the text the error names.
    unsigned GetCount(const char* function);

private:
    unsigned m_readPos = 0;   // index of the next byte a reader looks at
    unsigned m_writePos = 0;  // index at which the next write lands
    int m_mode = kModeNone;   // 0 none, 1 storing, 2 loading
    EmProto_EBlob m_buffer;   // size: high-water mark; capacity: allocation
};

// Container forms. Items are written and read by their own operators, so
// every item carries its own version word: a count, then the items.
namespace EmProto_ArchiveItems {

inline constexpr const char* kHeaderName = "include/eArchive";
inline constexpr EmProto_ArchiveErrorSite kVectorWriter{kHeaderName, 185, "template<ItemType> SerializeOut(..,vector)"};
inline constexpr EmProto_ArchiveErrorSite kListWriter{kHeaderName, 251, "template<ItemType> SerializeOut(..,list)"};
inline constexpr EmProto_ArchiveErrorSite kListReader{kHeaderName, 266, "template<ItemType> SerializeIn(..,list)"};
inline constexpr EmProto_ArchiveErrorSite kBitsetWriter{kHeaderName, 435, "template<ItemType> SerializeOut(..,bitset)"};

template <typename Items>
EmProto_EArchive& Put(EmProto_EArchive& ar, const Items& items, const EmProto_ArchiveErrorSite& site)
{
    if (!ar.IsStoring()) EmProto_SerializeError(site);
    ar.PutUnsigned(static_cast<unsigned>(items.size()));
    for (const auto& item : items) ar << item;
    return ar;
}

// Reads the count and the items, handing each to add(items, item). The
// container is emptied first, whatever the archive turns out to be.
template <typename Items, typename Add>
EmProto_EArchive& Get(EmProto_EArchive& ar, Items& items, const EmProto_ArchiveErrorSite& site, Add add)
{
    items.clear();
    if (ar.IsStoring()) EmProto_SerializeError(site);
    const unsigned count = ar.GetCount(site.function);
    for (unsigned i = 0; i < count; ++i) {
        typename Items::value_type item{};
        ar >> item;
        add(items, std::move(item));
    }
    return ar;
}

}  // namespace EmProto_ArchiveItems

template <typename T>
EmProto_EArchive& SerializeOut(EmProto_EArchive& ar, const std::vector<T>& items)
{
    return EmProto_ArchiveItems::Put(ar, items, EmProto_ArchiveItems::kVectorWriter);
}

template <typename T>
EmProto_EArchive& SerializeIn(EmProto_EArchive& ar, std::vector<T>& items)
{
    return EmProto_ArchiveItems::Get(ar, items, EMPROTO_HERE("template<ItemType> SerializeIn(..,vector)"),
                                     [](std::vector<T>& v, T&& item) { v.push_back(std::move(item)); });
}

template <typename T>
EmProto_EArchive& SerializeOut(EmProto_EArchive& ar, const std::list<T>& items)
{
    return EmProto_ArchiveItems::Put(ar, items, EmProto_ArchiveItems::kListWriter);
}

template <typename T>
EmProto_EArchive& SerializeIn(EmProto_EArchive& ar, std::list<T>& items)
{
    return EmProto_ArchiveItems::Get(ar, items, EmProto_ArchiveItems::kListReader,
                                     [](std::list<T>& l, T&& item) { l.push_back(std::move(item)); });
}

template <typename T, typename C>
EmProto_EArchive& SerializeOut(EmProto_EArchive& ar, const std::set<T, C>& items)
{
    return EmProto_ArchiveItems::Put(ar, items, EMPROTO_HERE("template<ItemType> SerializeOut(..,set)"));
}

template <typename T, typename C>
EmProto_EArchive& SerializeIn(EmProto_EArchive& ar, std::set<T, C>& items)
{
    return EmProto_ArchiveItems::Get(ar, items, EMPROTO_HERE("template<ItemType> SerializeIn(..,set)"),
                                     [](std::set<T, C>& set, T&& item) { set.insert(std::move(item)); });
}

template <typename K, typename V, typename C>
EmProto_EArchive& SerializeOut(EmProto_EArchive& ar, const std::map<K, V, C>& items)
{
    if (!ar.IsStoring()) EMPROTO_SERIALIZE_ERROR("template<KeyType,ItemType> SerializeOut(..,map)");
    ar.PutUnsigned(static_cast<unsigned>(items.size()));
    for (const auto& entry : items) {
        ar << entry.first;
        ar << entry.second;
    }
    return ar;
}

template <typename K, typename V, typename C>
EmProto_EArchive& SerializeIn(EmProto_EArchive& ar, std::map<K, V, C>& items)
{
    static constexpr const char* kFn = "template<KeyType,ItemType> SerializeIn(..,map)";
    if (ar.IsStoring()) EMPROTO_SERIALIZE_ERROR(kFn);
    items.clear();
    const unsigned count = ar.GetCount(kFn);
    for (unsigned i = 0; i < count; ++i) {
        K key{};
        ar >> key;
        V value{};
        ar >> value;
        items[key] = std::move(value);
    }
    return ar;
}

template <size_t N>
EmProto_EArchive& SerializeOut(EmProto_EArchive& ar, const std::bitset<N>& bits)
{
    if (!ar.IsStoring()) EmProto_SerializeError(EmProto_ArchiveItems::kBitsetWriter);
    ar.PutUnsigned(static_cast<unsigned>(N));
    for (size_t i = 0; i < N; ++i) ar << static_cast<bool>(bits[i]);
    return ar;
}

template <size_t N>
EmProto_EArchive& SerializeIn(EmProto_EArchive& ar, std::bitset<N>& bits)
{
    static constexpr const char* kFn = "template<ItemType> SerializeIn(..,bitset)";
    if (ar.IsStoring()) EMPROTO_SERIALIZE_ERROR(kFn);
    bits.reset();
    const unsigned count = ar.GetCount(kFn);
    for (unsigned i = 0; i < count; ++i) {
        bool bit = false;
        ar >> bit;
        if (i < N) bits[i] = bit;
    }
    return ar;
}

// Container operators: `ar << vec` and `ar >> vec` use the forms above.
template <typename T>
EmProto_EArchive& operator<<(EmProto_EArchive& ar, const std::vector<T>& v) { return SerializeOut(ar, v); }
template <typename T>
EmProto_EArchive& operator>>(EmProto_EArchive& ar, std::vector<T>& v) { return SerializeIn(ar, v); }
template <typename T>
EmProto_EArchive& operator<<(EmProto_EArchive& ar, const std::list<T>& v) { return SerializeOut(ar, v); }
template <typename T>
EmProto_EArchive& operator>>(EmProto_EArchive& ar, std::list<T>& v) { return SerializeIn(ar, v); }
template <typename T, typename C>
EmProto_EArchive& operator<<(EmProto_EArchive& ar, const std::set<T, C>& v) { return SerializeOut(ar, v); }
template <typename T, typename C>
EmProto_EArchive& operator>>(EmProto_EArchive& ar, std::set<T, C>& v) { return SerializeIn(ar, v); }
template <typename K, typename V, typename C>
EmProto_EArchive& operator<<(EmProto_EArchive& ar, const std::map<K, V, C>& v) { return SerializeOut(ar, v); }
template <typename K, typename V, typename C>
EmProto_EArchive& operator>>(EmProto_EArchive& ar, std::map<K, V, C>& v) { return SerializeIn(ar, v); }
template <size_t N>
EmProto_EArchive& operator<<(EmProto_EArchive& ar, const std::bitset<N>& v) { return SerializeOut(ar, v); }
template <size_t N>
EmProto_EArchive& operator>>(EmProto_EArchive& ar, std::bitset<N>& v) { return SerializeIn(ar, v); }

// Value classes: `ar << obj` calls obj.SerializeOut(ar), `ar >> obj` calls
// obj.SerializeIn(ar).
template <typename T>
concept EmProto_ArchiveWritable = requires(const T& t, EmProto_EArchive& ar) { t.SerializeOut(ar); };
template <typename T>
concept EmProto_ArchiveReadable = requires(T& t, EmProto_EArchive& ar) { t.SerializeIn(ar); };

template <EmProto_ArchiveWritable T>
    requires(!std::is_same_v<T, EmProto_EBlob>)
EmProto_EArchive& operator<<(EmProto_EArchive& ar, const T& obj)
{
    obj.SerializeOut(ar);
    return ar;
}

template <EmProto_ArchiveReadable T>
    requires(!std::is_same_v<T, EmProto_EBlob>)
EmProto_EArchive& operator>>(EmProto_EArchive& ar, T& obj)
{
    obj.SerializeIn(ar);
    return ar;
}

// One value read from the archive, for field edits that hand it straight
// to a setter.
template <typename T>
T EmProto_ReadFromArchive(EmProto_EArchive& ar)
{
    T value{};
    ar >> value;
    return value;
}

// The two halves of EmProto_ReadWhole: the unread bytes with one blank
// behind them, and the archive moved past what was read of them.
namespace EmProto_ArchiveWhole {

inline EmProto_EArchive UnreadWithBlank(const EmProto_EArchive& ar)
{
    const unsigned length = ar.Remaining();
    EmProto_EArchive fields;
    fields.SetMode(EmProto_EArchive::kModeLoading);
    fields.SetBuffer(
        EmProto_EBlob(length != 0 ? ar.GetBuffer().GetData() + ar.GetReadPosition() : nullptr, length, " ", 1),
        false);
    return fields;
}

inline void Take(EmProto_EArchive& ar, const EmProto_EArchive& fields)
{
    const unsigned taken = fields.GetReadPosition();
    if (taken > ar.Remaining()) EMPROTO_SERIALIZE_ERROR("EmProto_ReadWhole");
    std::vector<unsigned char> skipped(taken);
    ar.GetRaw(skipped.data(), taken);
}

}  // namespace EmProto_ArchiveWhole

// What `read(fields)` takes from the archive's unread bytes (its result,
// if any), the archive moved past it; bytes that end before the fields do
// are unreadable (the serialise error), and the archive stays where it
// was. The archive reads past its end as 0 and a token cut at its very end
// (no blank behind it) as whole, so the fields are read from the bytes
// with one blank put behind them: a read that reaches that blank ran past
// the bytes, whether a field is missing or cut inside, and the reader's
// position stays past it whatever is read after, so one look at the end
// tells.
template <class Read>
auto EmProto_ReadWhole(EmProto_EArchive& ar, Read read)
{
    EmProto_EArchive fields = EmProto_ArchiveWhole::UnreadWithBlank(ar);
    if constexpr (std::is_void_v<std::invoke_result_t<Read&, EmProto_EArchive&>>) {
        read(fields);
        EmProto_ArchiveWhole::Take(ar, fields);
    } else {
        auto value = read(fields);
        EmProto_ArchiveWhole::Take(ar, fields);
        return value;
    }
}

// One value read whole (EmProto_ReadWhole).
template <typename T>
T EmProto_ReadWhole(EmProto_EArchive& ar)
{
    return EmProto_ReadWhole(ar, [](EmProto_EArchive& fields) { return EmProto_ReadFromArchive<T>(fields); });
}
