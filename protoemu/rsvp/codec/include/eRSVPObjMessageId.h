// The refresh-reduction objects (RFC 2961): MESSAGE_ID (class 23) names a
// message so that the neighbour can acknowledge it, MESSAGE_ID_ACK and
// MESSAGE_ID_NACK (class 24, C-Types 1 and 2, one class told apart by the
// C-Type) answer it, and MESSAGE_ID_LIST (class 25, C-Types 1 to 5)
// refreshes whole states in a Srefresh by listing their ids, plain or with
// source (and destination) addresses.
#pragma once

#include <memory>
#include <vector>

#include "eIPAddress.h"
#include "eRSVPObject.h"

namespace ERSVP {

class ObjMessageId : public Object {
public:
    static constexpr uint8_t kFlagAckDesired = 0x01;
    static constexpr uint32_t kEpochMask = 0xFFFFFF;  // 24 bits on the wire

    ObjMessageId() : Object(kClassMessageId, 1) {}

    uint32_t GetLength() const override { return 12; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 8; }
    std::string GetName() const override { return "Message Id"; }
    std::string ToString() const override;
    // Takes no copy (Object's CopyFrom): messages take these objects
    // through TakeFirst and AssignCopy.

    uint32_t GetEpoch() const { return m_epoch; }
    void SetEpoch(uint32_t epoch) { m_epoch = epoch; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    uint32_t GetMessageId() const { return m_messageId; }
    void SetMessageId(uint32_t id) { m_messageId = id; }

    // The slot takes the first MESSAGE_ID of the list: class 23 only, so a
    // MESSAGE_ID_ACK standing before it is not taken for the message's id.
    template <class Slot>
    static bool TakeFirst(Slot& slot, ObjectList& list)
    {
        return TakeFirstOf(slot, list, [](const ObjMessageId& id) { return id.GetClass() == kClassMessageId; });
    }
    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjMessageId* source)
    {
        AssignCopyOf(slot, source);
    }

    // The first body word of MESSAGE_ID and MESSAGE_ID_LIST: the flags in
    // the top byte, the epoch below.
    static uint32_t PackFlagsEpoch(uint8_t flags, uint32_t epoch)
    {
        return (uint32_t{flags} << 24) | (epoch & kEpochMask);
    }
    static void UnpackFlagsEpoch(uint32_t word, uint8_t& flags, uint32_t& epoch)
    {
        flags = static_cast<uint8_t>(word >> 24);
        epoch = word & kEpochMask;
    }

private:
    uint32_t m_epoch = 0;
    uint8_t m_flags = 0;
    uint32_t m_messageId = 0;
};

// MESSAGE_ID_ACK (C-Type 1) and MESSAGE_ID_NACK (C-Type 2).
class ObjMessageIdAck final : public ObjMessageId {
public:
    static constexpr uint8_t kCTypeAck = 1;
    static constexpr uint8_t kCTypeNack = 2;

    ObjMessageIdAck() { SetClass(kClassMessageIdAck); }

    std::string GetName() const override { return "Message Id Ack"; }

    bool IsNack() const { return GetCType() == kCTypeNack; }

    template <class Slot>
    static bool TakeFirst(Slot& slot, ObjectList& list)
    {
        return TakeFirstOf(slot, list);
    }
};

// The plain item of a C-Type 1 MESSAGE_ID_LIST: one message id.
class IdListItem {
public:
    IdListItem() = default;
    IdListItem(const IdListItem& other) = default;
    IdListItem& operator=(const IdListItem& other) = default;
    virtual ~IdListItem() = default;

    virtual IdListItem* Clone() const { return new IdListItem(*this); }
    virtual uint32_t GetLength() const { return 4; }
    virtual uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const;
    // `family` (17 IPv4, 18 IPv6) is the width of the addresses of the
    // items that carry them.
    virtual uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos, unsigned short family);
    virtual std::string ToString() const;

    uint32_t GetMessageId() const { return m_messageId; }
    void SetMessageId(uint32_t id) { m_messageId = id; }

private:
    uint32_t m_messageId = 0;
};

// An item of MESSAGE_ID_SRC_LIST (C-Types 2 and 3): id, source address.
class SrcIdListItem : public IdListItem {
public:
    SrcIdListItem* Clone() const override { return new SrcIdListItem(*this); }
    uint32_t GetLength() const override { return IdListItem::GetLength() + m_source.GetLength(); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos, unsigned short family) override;
    std::string ToString() const override;

    const EmProto_EIPAddress& GetSource() const { return m_source; }
    void SetSource(const EmProto_EIPAddress& address) { m_source = address; }

private:
    EmProto_EIPAddress m_source;
};

// An item of MESSAGE_ID_MCAST_LIST (C-Types 4 and 5): id, source and
// destination addresses.
class McastIdListItem : public SrcIdListItem {
public:
    McastIdListItem* Clone() const override { return new McastIdListItem(*this); }
    uint32_t GetLength() const override { return SrcIdListItem::GetLength() + m_destination.GetLength(); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos, unsigned short family) override;
    std::string ToString() const override;

    const EmProto_EIPAddress& GetDestination() const { return m_destination; }
    void SetDestination(const EmProto_EIPAddress& address) { m_destination = address; }

private:
    EmProto_EIPAddress m_destination;
};

using IdListItems = std::vector<std::unique_ptr<IdListItem>>;

class ObjMessageIdList : public Object {
public:
    enum CType : uint8_t {
        kCTypeIds = 1,
        kCTypeSrcIPv4 = 2,
        kCTypeSrcIPv6 = 3,
        kCTypeMcastIPv4 = 4,
        kCTypeMcastIPv6 = 5,
    };

    ObjMessageIdList() : Object(kClassMessageIdList, kCTypeIds) {}
    ObjMessageIdList(const ObjMessageIdList& other);
    ObjMessageIdList& operator=(const ObjMessageIdList& other);

    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() >= 4 && GetBodyLength() % 4 == 0; }
    std::string GetName() const override { return "Message Id List"; }
    std::string ToString() const override;
    // Takes no copy (Object's CopyFrom), as a MESSAGE_ID.

    uint32_t GetEpoch() const { return m_epoch; }
    void SetEpoch(uint32_t epoch) { m_epoch = epoch; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }

    const IdListItems& GetItems() const { return m_items; }
    void SetItems(const IdListItems& items);
    void SetItems(const std::vector<const IdListItem*>& items);
    // Copies of the items of one kind, in order.
    void GetIdItems(std::vector<IdListItem>& out) const;
    void GetSrcItems(std::vector<SrcIdListItem>& out) const;
    void GetMcastItems(std::vector<McastIdListItem>& out) const;
    void ClearItems() { m_items.clear(); }

    // The item kind of a C-Type and the address family it is read with;
    // null for a C-Type without items.
    static IdListItem* MakeItem(uint8_t cType, unsigned short& family);

private:
    uint32_t m_epoch = 0;
    uint8_t m_flags = 0;
    IdListItems m_items;
};

}  // namespace ERSVP
