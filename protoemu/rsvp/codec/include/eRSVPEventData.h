// The payloads the RSVP-TE handler posts to its LSPs beside the received
// packets: a private copy of a changed head range (32, 33, 40, 41), leaf
// range (34, 35, 36) or head-to-leaf item (38, 39) with the client whose
// pending request the change answers, and a copied PCEP message body that
// NSM relayed for the LSPs of one tail range (43, 45).
//
// Each payload owns its copies; the copies are taken when the payload is
// built, so later changes of the live configuration tree never reach an
// event already queued. A payload posted to several state machines is
// cloned once per receiver, so none is shared between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eEventData.h"
#include "eRSVPConfigP2MPSourceToLeaf.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPConfigTunnelLeafRange.h"
#include "eRSVPCopiedMembers.h"

// The shape the three configuration payloads share: the object's local id,
// the copy (none for a removal) and the waiting client.
template <class Config>
class ERSVPConfigCopyEventData : public EEventData {
public:
    ERSVPConfigCopyEventData() = default;
    ERSVPConfigCopyEventData(const ERSVPConfigCopyEventData&) = default;
    ERSVPConfigCopyEventData& operator=(const ERSVPConfigCopyEventData&) = default;
    ~ERSVPConfigCopyEventData() override = default;

    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }
    uint32_t GetClient() const { return m_client; }
    void SetClient(uint32_t client) { m_client = client; }
    bool GetHasClient() const { return m_hasClient != 0; }
    void SetHasClient(bool has) { m_hasClient = has ? 1 : 0; }

protected:
    // Drops the copy held so far, then keeps a copy of `config` (none for
    // null).
    void SetCopy(const Config* config) { KeepCopy(m_copy, config); }
    // Owned by the payload.
    Config* GetCopy() const { return m_copy.get(); }

private:
    static void KeepCopy(std::unique_ptr<Config>& to, const Config* from)
    {
        to.reset(from != nullptr ? new Config(*from) : nullptr);
    }

    uint32_t m_id = 0;
    // A copy of the payload holds a copy of the configuration object.
    ERSVP::CopiedPtr<Config, &ERSVPConfigCopyEventData::KeepCopy> m_copy;
    uint32_t m_client = 0;
    uint8_t m_hasClient = 0;
};

// Head range added or changed (32, with a copy), removed (33), re-evaluate
// path (40) and make-before-break (41) (id only). The id is element 3 of
// the head range's id path.
class EEventDataSenderRange : public ERSVPConfigCopyEventData<ERSVPConfigSenderRange> {
public:
    EEventData* Clone() const override { return new EEventDataSenderRange(*this); }
    std::string ToString() const override;

    void SetRange(const ERSVPConfigSenderRange* range) { SetCopy(range); }
    ERSVPConfigSenderRange* GetRange() const { return GetCopy(); }
};

// Leaf range added or changed (34), removed (35), re-sent (36); the id is
// element 3 of the leaf range's id path.
class EEventDataTunnelLeafRange : public ERSVPConfigCopyEventData<ERSVPConfigTunnelLeafRange> {
public:
    EEventData* Clone() const override { return new EEventDataTunnelLeafRange(*this); }
    std::string ToString() const override;

    void SetRange(const ERSVPConfigTunnelLeafRange* range) { SetCopy(range); }
    ERSVPConfigTunnelLeafRange* GetRange() const { return GetCopy(); }
};

// Head-to-leaf item added or changed (38) and removed (39): the item's id
// is element 5 of its id path, its head range's element 3.
class EEventDataS2LInfo : public ERSVPConfigCopyEventData<ERSVPConfigSourceToLeaf> {
public:
    EEventData* Clone() const override { return new EEventDataS2LInfo(*this); }
    std::string ToString() const override;

    void SetItem(const ERSVPConfigSourceToLeaf* item) { SetCopy(item); }
    ERSVPConfigSourceToLeaf* GetItem() const { return GetCopy(); }
    uint32_t GetHeadRangeId() const { return m_headRangeId; }
    void SetHeadRangeId(uint32_t id) { m_headRangeId = id; }

private:
    uint32_t m_headRangeId = 0;
};

// A PCEP message body from NSM (its first word the neighbour pair id, its
// second the tail range id) for the LSPs of one tail range.
class ERSVPPcepDelegateEventData : public EEventData {
public:
    ERSVPPcepDelegateEventData() = default;
    ERSVPPcepDelegateEventData(const unsigned char* bytes, uint32_t size) { SetBuffer(bytes, size); }
    ERSVPPcepDelegateEventData(const ERSVPPcepDelegateEventData& other) { SetBuffer(other.m_buffer.get(), other.m_length); }
    ERSVPPcepDelegateEventData& operator=(const ERSVPPcepDelegateEventData& other)
    {
        if (this != &other) SetBuffer(other.m_buffer.get(), other.m_length);
        return *this;
    }
    ~ERSVPPcepDelegateEventData() override = default;

    EEventData* Clone() const override { return new ERSVPPcepDelegateEventData(*this); }

    // Keeps a copy of the first `size` modulo 65536 bytes: the length is a
    // 16-bit field. A null source keeps nothing.
    void SetBuffer(const unsigned char* bytes, uint32_t size);
    const unsigned char* GetBuffer() const { return m_buffer.get(); }
    uint16_t GetLength() const { return m_length; }

private:
    std::unique_ptr<unsigned char[]> m_buffer;
    uint16_t m_length = 0;
};
