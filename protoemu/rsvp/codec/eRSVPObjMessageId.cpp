#include "eRSVPObjMessageId.h"

#include <typeinfo>

#include "eRSVPCodecSupport.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

// --- MESSAGE_ID, MESSAGE_ID_ACK, MESSAGE_ID_NACK (RFC 2961, sections 4.1, 4.2) ---

uint32_t ObjMessageId::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return Wire::InRoom<ObjMessageId>::Encode(*this, blob, pos);
}

uint32_t ObjMessageId::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    uint32_t word = 0;
    const uint32_t consumed = Wire::PeekWords(Wire::Body(blob, pos, GetBodyLength()), {&word, &m_messageId});
    UnpackFlagsEpoch(word, m_flags, m_epoch);
    return consumed;
}

std::string ObjMessageId::ToString() const
{
    return "Flags: 0x" + Wire::Hex(m_flags) + ", Epoch: 0x" + Wire::Hex(m_epoch) + ", MessageId: 0x" +
           Wire::Hex(m_messageId);
}

// --- MESSAGE_ID_LIST items (RFC 2961, sections 5.1 to 5.3) -----------------------

namespace {

// The address an item carries at `pos`, in the width of the list's family.
uint32_t PutItemAddress(EmProto_EBlob& blob, uint64_t pos, const EmProto_EIPAddress& address)
{
    return Wire::Putter(blob, pos).Address(address).Written();
}
uint32_t ReadItemAddress(const EmProto_EBlob& blob, uint64_t pos, unsigned short family, EmProto_EIPAddress& address)
{
    const uint32_t width = EmProto_EIPAddress::LengthOf(family);
    Wire::EWireReader r = Wire::Body(blob, pos, width);
    Wire::Address(r, width, address);
    return width;
}

}  // namespace

uint32_t IdListItem::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return Wire::Putter(blob, pos).U32(m_messageId).Written();
}

uint32_t IdListItem::Decode(const EmProto_EBlob& blob, uint32_t pos, unsigned short)
{
    m_messageId = 0;
    Wire::Body(blob, pos, 4).PeekU32(0, m_messageId);
    return 4;
}

std::string IdListItem::ToString() const
{
    return Wire::Dec(m_messageId);
}

uint32_t SrcIdListItem::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    const uint32_t n = IdListItem::Encode(blob, pos);
    return n + PutItemAddress(blob, uint64_t{pos} + n, m_source);
}

uint32_t SrcIdListItem::Decode(const EmProto_EBlob& blob, uint32_t pos, unsigned short family)
{
    const uint32_t n = IdListItem::Decode(blob, pos, family);
    return n + ReadItemAddress(blob, uint64_t{pos} + n, family, m_source);
}

std::string SrcIdListItem::ToString() const
{
    return IdListItem::ToString() + ", src: " + m_source.ToString();
}

uint32_t McastIdListItem::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    const uint32_t n = SrcIdListItem::Encode(blob, pos);
    return n + PutItemAddress(blob, uint64_t{pos} + n, m_destination);
}

uint32_t McastIdListItem::Decode(const EmProto_EBlob& blob, uint32_t pos, unsigned short family)
{
    const uint32_t n = SrcIdListItem::Decode(blob, pos, family);
    return n + ReadItemAddress(blob, uint64_t{pos} + n, family, m_destination);
}

std::string McastIdListItem::ToString() const
{
    return SrcIdListItem::ToString() + ", dst: " + m_destination.ToString();
}

// --- MESSAGE_ID_LIST ------------------------------------------------------------------

ObjMessageIdList::ObjMessageIdList(const ObjMessageIdList& other)
    : Object(other), m_epoch(other.m_epoch), m_flags(other.m_flags)
{
    SetItems(other.m_items);
}

ObjMessageIdList& ObjMessageIdList::operator=(const ObjMessageIdList& other)
{
    if (this != &other) {
        Object::operator=(other);
        m_epoch = other.m_epoch;
        m_flags = other.m_flags;
        SetItems(other.m_items);
    }
    return *this;
}

uint32_t ObjMessageIdList::GetLength() const
{
    uint32_t length = kHeaderLength + 4;
    for (const auto& item : m_items) length += item->GetLength();
    return length;
}

uint32_t ObjMessageIdList::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    const uint32_t header = ObjMessageId::PackFlagsEpoch(m_flags, m_epoch);
    uint64_t at = uint64_t{pos} + Wire::PutObjectWords(*this, blob, pos, {header});
    for (const auto& item : m_items) at += item->Encode(blob, static_cast<uint32_t>(at));
    return static_cast<uint32_t>(at - pos);
}

IdListItem* ObjMessageIdList::MakeItem(uint8_t cType, unsigned short& family)
{
    family = cType == kCTypeSrcIPv6 || cType == kCTypeMcastIPv6 ? EmProto_EIPAddress::kFamilyIPv6
                                                                : EmProto_EIPAddress::kFamilyIPv4;
    switch (cType) {
    case kCTypeIds:
        family = 0;
        return new IdListItem();
    case kCTypeSrcIPv4:
    case kCTypeSrcIPv6:
        return new SrcIdListItem();
    case kCTypeMcastIPv4:
    case kCTypeMcastIPv6:
        return new McastIdListItem();
    default:
        return nullptr;
    }
}

uint32_t ObjMessageIdList::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    // The items are read from a copy of the body alone, so that the last of
    // them never takes bytes of the object behind it.
    const Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    const EmProto_EBlob body(r.Data(), static_cast<unsigned>(r.Size()));
    uint32_t word = 0;
    Wire::PeekWords(r, {&word});
    ObjMessageId::UnpackFlagsEpoch(word, m_flags, m_epoch);
    m_items.clear();
    uint32_t consumed = 4;
    while (consumed < GetBodyLength()) {
        unsigned short family = 0;
        std::unique_ptr<IdListItem> item(MakeItem(GetCType(), family));
        if (!item) break;
        consumed += item->Decode(body, consumed, family);
        m_items.push_back(std::move(item));
    }
    return consumed < GetBodyLength() ? consumed : GetBodyLength();
}

std::string ObjMessageIdList::ToString() const
{
    std::string out = Object::ToString() + "Flags: 0x" + Wire::Hex(m_flags) + ", Epoch: 0x" + Wire::Hex(m_epoch);
    for (const auto& item : m_items) {
        const IdListItem& one = *item;
        if (typeid(one) == typeid(IdListItem)) out += ", Message ID: 0x" + Wire::Hex(one.GetMessageId());
    }
    return out;
}

void ObjMessageIdList::SetItems(const IdListItems& items)
{
    IdListItems copies;
    for (const auto& item : items) copies.emplace_back(item->Clone());
    m_items = std::move(copies);
}

void ObjMessageIdList::SetItems(const std::vector<const IdListItem*>& items)
{
    IdListItems copies;
    for (const IdListItem* item : items) {
        if (item != nullptr) copies.emplace_back(item->Clone());
    }
    m_items = std::move(copies);
}

namespace {

template <class Item>
void CopyItemsOfKind(const IdListItems& items, std::vector<Item>& out)
{
    out.clear();
    for (const auto& item : items) {
        const IdListItem& one = *item;
        if (typeid(one) == typeid(Item)) out.push_back(static_cast<const Item&>(one));
    }
}

}  // namespace

void ObjMessageIdList::GetIdItems(std::vector<IdListItem>& out) const
{
    CopyItemsOfKind(m_items, out);
}

void ObjMessageIdList::GetSrcItems(std::vector<SrcIdListItem>& out) const
{
    CopyItemsOfKind(m_items, out);
}

void ObjMessageIdList::GetMcastItems(std::vector<McastIdListItem>& out) const
{
    CopyItemsOfKind(m_items, out);
}

}  // namespace ERSVP
