// TLV records: the one record format the library and its host exchange
// (poll-mode host calls, interface-table snapshots and changes, filter
// settings, requirements, requests and replies).
//
//   offset 0  type    32-bit big-endian: the position of the record's name
//                     in the writer's key-name list
//   offset 4  length  32-bit big-endian: value bytes that follow (the
//                     8 header bytes not counted)
//   offset 8  value   integers 4 bytes big-endian, texts with one NUL,
//                     IPv4 addresses 4 bytes and IPv6 16, or more records
//
// Everything read here comes from outside: every length is checked against
// what is left of its window before it is used, and a record that runs past
// its window fails the whole read with EThrowConfigError.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "eKeyNames.h"
#include "eWireBytes.h"

class EmProto_EBlob;
class EmProto_EComponentId;
class EmProto_EIPAddress;

using EmProto_TlvBuffer = std::vector<uint8_t>;

// The failure of the reading side: a value or a record that runs past its
// window, or a value whose length or contents a handler cannot accept. The
// host entry points that read records catch it and answer -1.
class EmProto_EConfigError : public std::runtime_error {
public:
    EmProto_EConfigError() : std::runtime_error("configuration error") {}
    int Code() const { return -1; }
};

[[noreturn]] void EThrowConfigError();

// Buffer helpers.
void AppendBytes(EmProto_TlvBuffer& buffer, size_t length, const void* data);
void AppendBigEndian32Value(EmProto_TlvBuffer& buffer, uint32_t value);
// Appends the value of a key id variable (or any 32-bit word held in one).
inline void AppendBigEndian32(EmProto_TlvBuffer& buffer, const int& value)
{
    AppendBigEndian32Value(buffer, static_cast<uint32_t>(value));
}
inline void AppendBigEndian32(EmProto_TlvBuffer& buffer, const uint32_t& value)
{
    AppendBigEndian32Value(buffer, value);
}
// Grows the buffer with zero bytes when it is shorter than offset + 4, then
// writes the value big-endian at `offset`.
void PutBigEndian32At(EmProto_TlvBuffer& buffer, size_t offset, uint32_t value);

// One open record in a growing buffer. Opening writes the type and a zero
// length word; Close (effective once) patches the length with the number of
// bytes appended since. Records opened in turn nest; the destructor closes,
// so a record left by an exception still carries the length of what was
// written.
class ETlvRecordWriter {
public:
    ETlvRecordWriter(EmProto_TlvBuffer& buffer, const int& keyId) : m_buffer(&buffer) { Open(buffer, keyId); }
    ~ETlvRecordWriter() { Close(); }
    ETlvRecordWriter(const ETlvRecordWriter&) = delete;
    ETlvRecordWriter& operator=(const ETlvRecordWriter&) = delete;

    // Closes a record still open on this writer, then opens a new one.
    void Open(EmProto_TlvBuffer& buffer, const int& keyId);
    void Close();
    bool IsClosed() const { return m_closed; }
    EmProto_TlvBuffer& Buffer() { return *m_buffer; }

private:
    EmProto_TlvBuffer* m_buffer;
    size_t m_valueStart = 0;  // buffer size right after the length word
    bool m_closed = true;
};

// Complete records of one value each.
void AppendTlvInt32(EmProto_TlvBuffer& buffer, const int& keyId, int32_t value);
void AppendTlvUInt32(EmProto_TlvBuffer& buffer, const int& keyId, uint32_t value);
// 4 address bytes for family 17, the 16 bytes for any other family.
void AppendTlvIPAddress(EmProto_TlvBuffer& buffer, const int& keyId, const EmProto_EIPAddress& address);
// The characters and one NUL; a null C string is the empty text.
void AppendTlvString(EmProto_TlvBuffer& buffer, const int& keyId, const std::string& text);
void AppendTlvString(EmProto_TlvBuffer& buffer, const int& keyId, const char* text);
void AppendTlvBlob(EmProto_TlvBuffer& buffer, const int& keyId, const EmProto_EBlob& blob);
void AppendTlvBytes(EmProto_TlvBuffer& buffer, const int& keyId, const void* data, size_t length);
// Every id, 4 bytes big-endian each, in path order, without a count.
void AppendTlvComponentId(EmProto_TlvBuffer& buffer, const int& keyId, const EmProto_EComponentId& path);
// A record with no value (length 0).
void AppendTlvEmpty(EmProto_TlvBuffer& buffer, const int& keyId);

struct ETlvRecordHeader {
    const char* headerName = nullptr;  // "" when the number has no name
    uint32_t headerLength = 0;
};

// A window on a run of records. The bytes belong to the caller and must
// outlive the reader. Without a key-name list of its own a reader turns
// type numbers into names through the host's list, RegisteredStatNames.
class ETlvRecordReader {
public:
    // Top-level reader: handlers answer into the reader's own reply buffer.
    ETlvRecordReader(uint32_t length, const void* data, const EmProto_NameList* keyNames = nullptr);
    // Nested reader: handlers answer into the given reply buffer.
    ETlvRecordReader(uint32_t length, const void* data, EmProto_TlvBuffer* reply,
                     const EmProto_NameList* keyNames);
    // Nested reader over a record's value taken with EWireReader::Sub.
    ETlvRecordReader(const EmProto_Wire::EWireReader& value, EmProto_TlvBuffer* reply,
                     const EmProto_NameList* keyNames);
    ETlvRecordReader(const ETlvRecordReader&) = delete;
    ETlvRecordReader& operator=(const ETlvRecordReader&) = delete;

    uint32_t Remaining() const { return static_cast<uint32_t>(m_in.Left()); }
    const uint8_t* Cursor() const { return m_in.Here(); }
    EmProto_TlvBuffer& Reply() { return *m_reply; }
    const EmProto_NameList* KeyNames() const { return m_keyNames; }
    // The list names are resolved through (the host's list when none given).
    const EmProto_NameList& NameList() const;

    // Fails unless n bytes are left.
    void Consume(uint32_t n);
    // False, consuming nothing, when 7 bytes or fewer are left; otherwise
    // reads type and length (the length is not checked here).
    bool ReadHeader(ETlvRecordHeader& header);
    // Fails unless 4 bytes are left.
    uint32_t ReadUInt32();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    // Copies the next n bytes (fails unless n are left).
    void ReadBytes(void* out, uint32_t n);
    // The rest of the window as bytes, consumed.
    std::string ReadRest();
    // The next n bytes as a window of their own, consumed (fails unless n
    // are left).
    EmProto_Wire::EWireReader TakeWindow(uint32_t n);

private:
    EmProto_Wire::EWireReader m_in;
    EmProto_TlvBuffer m_ownReply;
    EmProto_TlvBuffer* m_reply;
    const EmProto_NameList* m_keyNames;

public:
    template <typename Target, typename Map>
    static void Dispatch(ETlvRecordReader& reader, Target* target, const Map& handlers);
};

struct TlvKeyLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

template <typename Target>
using ETlvRecordHandler = void (*)(ETlvRecordReader& value, Target* target);

// Record name -> handler for one kind of target. Keys are name pointers
// from RegisteredKeyNames; lookups compare texts, so the host's pointer to
// an equal name finds the entry.
template <typename Target>
using ETlvHandlerMap = std::map<const char*, ETlvRecordHandler<Target>, TlvKeyLess>;

template <typename Target>
void IgnoreTlvRecord(ETlvRecordReader&, Target*)
{
}

template <typename Target>
ETlvRecordHandler<Target> FindTlvHandler(const ETlvHandlerMap<Target>& handlers, const char* name)
{
    if (name == nullptr) return &IgnoreTlvRecord<Target>;
    const auto found = handlers.find(name);
    return found != handlers.end() ? found->second : &IgnoreTlvRecord<Target>;
}

// Files a handler under the registered name of a key id variable; a key
// that was never registered files nothing.
template <typename Target>
void AddTlvHandler(ETlvHandlerMap<Target>& handlers, const int& keyId, ETlvRecordHandler<Target> handler)
{
    const EmProto_NameList& names = RegisteredKeyNames();
    if (keyId < 0 || static_cast<size_t>(keyId) >= names.size() || names[keyId] == nullptr) return;
    handlers[names[keyId]] = handler;
}

// Runs the handler of every record in the reader's window, in order, on
// `target`, each with a nested reader whose window is exactly the record's
// value. Fewer than 8 bytes at the end are ignored; a record longer than
// what is left fails before its handler runs. Records without a name or
// without a handler are skipped.
template <typename Target>
void DispatchTlvRecords(ETlvRecordReader& reader, Target* target, const ETlvHandlerMap<Target>& handlers)
{
    for (;;) {
        ETlvRecordHeader header;
        if (!reader.ReadHeader(header)) return;
        ETlvRecordReader value(reader.TakeWindow(header.headerLength), &reader.Reply(), reader.KeyNames());
        FindTlvHandler(handlers, header.headerName)(value, target);
    }
}

template <typename Target, typename Map>
void ETlvRecordReader::Dispatch(ETlvRecordReader& reader, Target* target, const Map& handlers)
{
    DispatchTlvRecords<Target>(reader, target, handlers);
}
