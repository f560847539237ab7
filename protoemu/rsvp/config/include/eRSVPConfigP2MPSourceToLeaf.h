// ERSVPConfigSourceToLeaf: how a head range's ingress builds the ERO and the
// secondary ERO of the source-to-leaf sub-LSPs toward a block of leaf
// addresses (RFC 4875, section 4.2): whether each is sent, whether it starts
// with a hop to the neighbour and ends with one to the leaf, and the hops
// between. List 53 of its head range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eRSVPConfigP2MPEROSEROSubObjectList.h"
#include "eRSVPConfigRows.h"
class ERSVPConfigSenderRange;

class ERSVPConfigSourceToLeaf
    : public ERSVPConfigRows::EditedRows<ERSVPConfigSourceToLeaf, EmProto_eHal::ConfigComponent2> {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListKind = 53;
    // The hop type that makes the first or the last hop loose.
    static constexpr uint8_t kHopLoose = 0x80;
    enum EditField : uint32_t {
        kEditLeafAddresses = 1,
        kEditPrependDutHop = 2,
        kEditDutHopType = 3,
        kEditDutHopPrefixLength = 4,
        kEditSubObjectsText = 5,
        kEditAppendLeafHop = 6,
        kEditLeafHopType = 7,
        kEditLeafHopPrefixLength = 8,
        kEditSendEro = 9,
        kEditSendSero = 10,
        kEditSubObjects = 11,
    };

    ERSVPConfigSourceToLeaf() = default;
    ERSVPConfigSourceToLeaf(const ERSVPConfigSourceToLeaf&) = default;
    ERSVPConfigSourceToLeaf& operator=(const ERSVPConfigSourceToLeaf&) = default;
    ~ERSVPConfigSourceToLeaf() override = default;

    uint32_t GetLocalId() const { return m_localId; }
    uint32_t SetLocalId(uint32_t id) { return m_localId = id; }
    const ERSVPConfigSenderRange* GetParent() const { return m_parent; }
    // Null changes nothing; anything but a head range leaves no parent.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetComponentId(EmProto_EComponentId& path) const;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const EmProto_EIPAddressRange& GetLeafAddresses() const { return m_leafAddresses; }
    void GetLeafAddresses(EmProto_EIPAddressRange& out) const { out = m_leafAddresses; }
    // A count of 0 is stored as 1.
    void SetLeafAddresses(const EmProto_EIPAddressRange& range);
    bool GetPrependDutHop() const { return m_prependDutHop; }
    void SetPrependDutHop(bool on) { m_prependDutHop = on; }
    uint8_t GetDutHopType() const { return m_dutHopType; }
    void SetDutHopType(uint8_t type) { m_dutHopType = type; }
    bool IsDutHopLoose() const { return m_dutHopType == kHopLoose; }
    int32_t GetDutHopPrefixLength() const { return m_dutHopPrefixLength; }
    // 1 to 32 is stored, anything else as 32.
    void SetDutHopPrefixLength(int32_t length);
    bool GetAppendLeafHop() const { return m_appendLeafHop; }
    void SetAppendLeafHop(bool on) { m_appendLeafHop = on; }
    uint8_t GetLeafHopType() const { return m_leafHopType; }
    void SetLeafHopType(uint8_t type) { m_leafHopType = type; }
    bool IsLeafHopLoose() const { return m_leafHopType == kHopLoose; }
    int32_t GetLeafHopPrefixLength() const { return m_leafHopPrefixLength; }
    void SetLeafHopPrefixLength(int32_t length);
    bool GetSendEro() const { return m_sendEro; }
    void SetSendEro(bool on) { m_sendEro = on; }
    bool GetSendSero() const { return m_sendSero; }
    void SetSendSero(bool on) { m_sendSero = on; }

    unsigned GetSubObjectCount() const { return static_cast<unsigned>(m_subObjects.size()); }
    bool GetSubObject(unsigned position, ERSVPConfigP2MPEROSEROSubObjectList& out) const;
    const ERSVPConfigP2MPSubObjects& GetSubObjects() const { return m_subObjects; }
    // Items rebuilt from the list: hop type, prefix through SetPrefix, AS
    // number and loose flag.
    void SetSubObjectsFromList(const ERSVPConfigP2MPSubObjects& list);
    // The hops as text: each "IP:" address "/" prefix length ":" "L" or "S"
    // ";", or "AS:" number ":" "L" or "S" ";". A malformed AS item or an
    // item that is neither drops the whole text; a malformed IP item after
    // its address ends the text there, the hops before it taken.
    void SetSubObjectsFromText(const std::string& text);
    // Empty when a hop has another type.
    std::string GetSubObjectsText() const;

    static const EmProto_eHal::ConfigFields<ERSVPConfigSourceToLeaf>& Fields();
    // A sub-object list is applied whenever it was read.
    static constexpr uint32_t kAppliedOnceRead[] = {kEditSubObjects};

private:
    ERSVPConfigP2MPSubObjects m_subObjects;  // the hops between the first and the last
    const ERSVPConfigSenderRange* m_parent = nullptr;  // the owning head range; not owned
    uint32_t m_localId = 0;
    EmProto_EIPAddressRange m_leafAddresses;
    int32_t m_dutHopPrefixLength = 32;
    int32_t m_leafHopPrefixLength = 32;
    bool m_prependDutHop = true;
    uint8_t m_dutHopType = kHopLoose;
    bool m_appendLeafHop = true;
    uint8_t m_leafHopType = kHopLoose;
    bool m_sendEro = true;
    bool m_sendSero = false;
    bool m_enabled = false;  // only enabled entries are used
};
