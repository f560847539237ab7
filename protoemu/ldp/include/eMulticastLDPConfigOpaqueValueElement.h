// EMulticastLDPConfigOpaqueValueElement: one opaque value element of an
// mLDP FEC (RFC 6388 section 2.3): a type, a length and a value, with an
// increment added to the value from one LSP to the next. The mLDP root and
// leaf ranges hold lists of them, so does the learned mLDP label record,
// and the BGP sites and EVPN objects hold the same lists.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"

class EmProto_EArchive;
class EmProto_EComponentId;

// What an element knows of the object whose list holds it: that object's
// own ID path.
class EMulticastLDPOpaqueValueHolder {
public:
    virtual ~EMulticastLDPOpaqueValueHolder();
    virtual void GetIDPath(EmProto_EComponentId& path) const = 0;
};

class EMulticastLDPConfigOpaqueValueElement : public EmProto_eHal::ConfigComponent2 {
public:
    using List = std::list<EMulticastLDPConfigOpaqueValueElement>;

    static constexpr int kVersion = 4;
    // The versions' words: 0x23320000 is version 1.
    static constexpr int kVersionWord = 0x23320003;
    static constexpr uint8_t kTypeGenericLspId = 1;  // RFC 6388 section 2.3.1
    static constexpr uint16_t kDefaultLength = 4;
    static constexpr uint16_t kMaxLength = 100;
    static constexpr EmProto_eHal::FieldClamp kLengthRule{.min = 1, .max = kMaxLength};
    // The holder kinds of GetIDPath: the two mLDP ranges, then the BGP L3
    // site, multicast sender site and EVI.
    enum ParentKind : unsigned {
        kParentLeafRange = 1,
        kParentRootRange = 2,
        kParentL3Site = 3,
        kParentSenderSite = 4,
        kParentEvi = 5,
    };

    enum Field : uint32_t {
        kFieldType = 1,
        kFieldLength = 2,
        kFieldValue = 3,
        kFieldIncrement = 4,
    };

    EMulticastLDPConfigOpaqueValueElement();
    // Every member, the parent and the ID included.
    EMulticastLDPConfigOpaqueValueElement(const EMulticastLDPConfigOpaqueValueElement& other)
        : ConfigComponent2(other)
    {
        Fields().Assign(*this, other);
    }
    EMulticastLDPConfigOpaqueValueElement& operator=(const EMulticastLDPConfigOpaqueValueElement& other);
    ~EMulticastLDPConfigOpaqueValueElement() override;

    uint32_t GetId() const { return m_localId; }
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EmProto_eHal::ConfigComponent2* GetParent() const { return m_parent; }
    // Any holder's component, stored as given; null keeps the parent.
    const EmProto_eHal::ConfigComponent2* SetParent(const EmProto_eHal::ConfigComponent2* parent);
    // The holder's path (when the holder gives one), the holder kind's list
    // tag and the ID; an unknown kind gives the ID alone.
    void GetIDPath(EmProto_EComponentId& path, unsigned parentKind) const;

    uint8_t GetType() const { return m_type; }
    // The type and the default length of its kind.
    void SetType(uint8_t type);
    uint16_t GetLength() const { return m_length; }
    uint16_t GetDeclaredLength() const { return m_declaredLength; }
    // The length n held within 1..100, the declared length the larger of n
    // and m; value and increment keep their leading bytes and are padded
    // with zeros to the length.
    void SetLength(uint16_t n, uint16_t m);
    const EmProto_EBlob& GetValue() const { return m_value; }
    const EmProto_EBlob& GetIncrement() const { return m_increment; }
    // Copied in, then cut or zero-padded at the end to the size it had.
    void SetValue(const EmProto_EBlob& value);
    void SetIncrement(const EmProto_EBlob& increment);

    static uint16_t DefaultLength(uint8_t type);
    // "Generic LSP Identifier" for type 1, the number for any other.
    static std::string TypeName(uint8_t type);

    // Each element's type, a 16-bit big-endian length and its value bytes;
    // the length states the bytes that follow it.
    static EmProto_EBlob EncodeList(const List& list);
    // Appends the elements of `count` bytes in that form. Stops at the
    // first element whose header or value runs past the bytes, keeping the
    // elements before it; true when the bytes ended with a whole element.
    static bool ParseList(const void* bytes, unsigned count, List& list);
    // Adds each element's increment to its value (big-endian numbers of the
    // value's length, the carry out of the top byte dropped).
    static void IncrementList(List& list);
    static bool ListsEqual(const List& a, const List& b);
    // The types of the first elements, "..." once the text is long.
    static std::string DescribeList(const List& list);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 1 to 4 (0x23320000 to 0x23320003); what a version does not
    // carry keeps its value, and values are stored as read.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EMulticastLDPConfigOpaqueValueElement>& Fields();

private:
    // An edit's length: both lengths held within 1..100, so what the
    // element states is what it holds.
    void EditLength(uint16_t length) { SetLength(length, 0); }

    const EmProto_eHal::ConfigComponent2* m_parent = nullptr;  // not owned
    uint32_t m_localId = 0;
    uint8_t m_type = kTypeGenericLspId;
    uint16_t m_length = kDefaultLength;
    uint16_t m_declaredLength = kDefaultLength;
    EmProto_EBlob m_value;
    EmProto_EBlob m_increment;
};
