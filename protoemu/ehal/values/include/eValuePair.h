// EValuePair: one named, typed value. Lists of value pairs are the payload
// of event-service data between the library and the daemons; a pair of type
// list holds further pairs, so one pair can carry a tree. The archive form
// binds the library and the daemons.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eMACAddress.h"

class EmProto_EArchive;

class EValuePair {
public:
    enum Type : uint8_t {
        kValuePairNone = 0,
        kValuePairInt8 = 1,
        kValuePairUInt8 = 2,
        kValuePairInt16 = 3,
        kValuePairUInt16 = 4,
        kValuePairInt32 = 5,
        kValuePairUInt32 = 6,
        kValuePairBool = 7,
        kValuePairUInt64 = 8,
        kValuePairBlob = 9,
        kValuePairIPAddress = 10,
        kValuePairMACAddress = 11,
        kValuePairString = 12,
        kValuePairList = 13,
    };
    using List = std::list<EValuePair>;

    // Lists nested deeper than this are refused when read from an archive,
    // so a hostile archive cannot exhaust the stack.
    static constexpr unsigned kMaxListDepth = 64;

    EValuePair() = default;
    explicit EValuePair(uint32_t name) : m_name(name) {}
    // Member by member: every type copies, and negative 8- and 16-bit
    // values keep their sign.
    EValuePair(const EValuePair& other) = default;
    EValuePair& operator=(const EValuePair& other);
    ~EValuePair() = default;

    uint32_t GetName() const { return m_name; }
    void SetName(uint32_t name) { m_name = name; }
    uint8_t GetType() const { return m_type; }

    void SetValueInt8(int8_t v) { SetScalar(kValuePairInt8, static_cast<uint32_t>(static_cast<int32_t>(v))); }
    void SetValueInt8(uint32_t name, int8_t v) { m_name = name; SetValueInt8(v); }
    void SetValueUInt8(uint8_t v) { SetScalar(kValuePairUInt8, v); }
    void SetValueUInt8(uint32_t name, uint8_t v) { m_name = name; SetValueUInt8(v); }
    void SetValueInt16(int16_t v) { SetScalar(kValuePairInt16, static_cast<uint32_t>(static_cast<int32_t>(v))); }
    void SetValueInt16(uint32_t name, int16_t v) { m_name = name; SetValueInt16(v); }
    void SetValueUInt16(uint16_t v) { SetScalar(kValuePairUInt16, v); }
    void SetValueUInt16(uint32_t name, uint16_t v) { m_name = name; SetValueUInt16(v); }
    void SetValueInt32(int32_t v) { SetScalar(kValuePairInt32, static_cast<uint32_t>(v)); }
    void SetValueInt32(uint32_t name, int32_t v) { m_name = name; SetValueInt32(v); }
    void SetValueUInt32(uint32_t v) { SetScalar(kValuePairUInt32, v); }
    void SetValueUInt32(uint32_t name, uint32_t v) { m_name = name; SetValueUInt32(v); }
    void SetValueBool(bool v) { SetScalar(kValuePairBool, v ? 1u : 0u); }
    void SetValueBool(uint32_t name, bool v) { m_name = name; SetValueBool(v); }
    void SetValueUInt64(uint64_t v)
    {
        m_type = kValuePairUInt64;
        m_wide = v;
    }
    void SetValueUInt64(uint32_t name, uint64_t v) { m_name = name; SetValueUInt64(v); }
    void SetValueBlob(const EmProto_EBlob& v)
    {
        m_type = kValuePairBlob;
        m_blob = v;
    }
    void SetValueBlob(uint32_t name, const EmProto_EBlob& v) { m_name = name; SetValueBlob(v); }
    void SetValueIPAddress(const EmProto_EIPAddress& v);
    void SetValueIPAddress(uint32_t name, const EmProto_EIPAddress& v) { m_name = name; SetValueIPAddress(v); }
    void SetValueMACAddress(const EmProto_EMACAddress& v)
    {
        m_type = kValuePairMACAddress;
        m_mac = v;
    }
    void SetValueMACAddress(uint32_t name, const EmProto_EMACAddress& v) { m_name = name; SetValueMACAddress(v); }
    void SetValueString(const std::string& v)
    {
        m_type = kValuePairString;
        m_text = v;
    }
    void SetValueString(const char* v) { SetValueString(std::string(v ? v : "")); }
    void SetValueString(uint32_t name, const std::string& v) { m_name = name; SetValueString(v); }
    void SetValueString(uint32_t name, const char* v) { m_name = name; SetValueString(v); }
    void SetValueList(const List& items)
    {
        m_type = kValuePairList;
        m_items = items;
    }
    void SetValueList(uint32_t name, const List& items) { m_name = name; SetValueList(items); }
    void AppendToList(const EValuePair& item) { m_items.push_back(item); }
    void AppendToList(uint32_t name, const EValuePair& item)
    {
        m_type = kValuePairList;
        m_name = name;
        m_items.push_back(item);
    }

    int8_t GetValueInt8() const { return static_cast<int8_t>(m_scalar); }
    uint8_t GetValueUInt8() const { return static_cast<uint8_t>(m_scalar); }
    int16_t GetValueInt16() const { return static_cast<int16_t>(m_scalar); }
    uint16_t GetValueUInt16() const { return static_cast<uint16_t>(m_scalar); }
    int32_t GetValueInt32() const { return static_cast<int32_t>(m_scalar); }
    uint32_t GetValueUInt32() const { return m_scalar; }
    bool GetValueBool() const { return m_scalar != 0; }
    uint32_t GetScalar() const { return m_scalar; }
    uint64_t GetValueUInt64() const { return m_wide; }
    const EmProto_EBlob& GetValueBlob() const { return m_blob; }
    const EmProto_EIPAddress& GetValueIPAddress() const { return m_address; }
    const EmProto_EMACAddress& GetValueMACAddress() const { return m_mac; }
    const std::string& GetValueString() const { return m_text; }
    const List& GetValueList() const { return m_items; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    // Mode 1, the pair, then mode 2: ready to be read back.
    void WriteForCopy(EmProto_EArchive& ar) const;
    void ToArchiveBlob(EmProto_EBlob& out) const;
    // Appends the pair's text form.
    void Dump(std::string& out) const;

    // Diagnostic round trip through an event-scheduler record, logged to a
    // file under /shared/port/; nothing in the system calls it. 0 when the
    // log was written, -1 when it could not be opened.
    static int TestValuePair();

private:
    void SetScalar(Type type, uint32_t value)
    {
        m_type = type;
        m_scalar = value;
    }
    void ReadFrom(EmProto_EArchive& ar, unsigned depth);

    uint32_t m_name = 0;
    uint8_t m_type = kValuePairNone;
    uint32_t m_scalar = 0;  // types 1 to 7, extended to 32 bits (1 and 3 sign-extended)
    uint64_t m_wide = 0;    // type 8
    EmProto_EBlob m_blob;
    EmProto_EIPAddress m_address;
    EmProto_EMACAddress m_mac;
    std::string m_text;
    List m_items;           // type 13, owned
};
