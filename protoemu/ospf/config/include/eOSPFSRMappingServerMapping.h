// EOSPFSRMappingServerMapping: one segment-routing mapping-server entry of
// an OSPF interface (RFC 8665 section 5): a range of IPv4 prefixes with the
// SID index of its first prefix, advertised in Extended Prefix Range TLVs.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"

class EmProto_EArchive;
class EOSPFInterface;

class EOSPFSRMappingServerMapping : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 0x1101002;
    static constexpr int kVersionNoComponent = 0x1101001;
    static constexpr uint32_t kListId = 21;

    EOSPFSRMappingServerMapping() = default;
    // Every field but the parent.
    EOSPFSRMappingServerMapping(const EOSPFSRMappingServerMapping& other) : ConfigComponent2(other)
    {
        Fields().Assign(*this, other);
    }
    EOSPFSRMappingServerMapping& operator=(const EOSPFSRMappingServerMapping& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~EOSPFSRMappingServerMapping() override = default;

    void Swap(EOSPFSRMappingServerMapping& other) { Fields().Swap(*this, other); }
    // Every field but the local ID and the parent.
    void Reset() { Fields().Reset(*this); }

    uint32_t GetLocalId() const { return LocalId; }
    void SetLocalId(uint32_t id) { LocalId = id; }
    const EOSPFInterface* GetParent() const { return Parent; }
    void SetParentInterface(const EOSPFInterface* parent) { Parent = parent; }
    // The maps' hook: null keeps the parent, anything but an interface
    // clears it.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    bool IsEnabled() const { return Enabled; }
    void SetEnabled(bool enabled) { Enabled = enabled; }
    void GetIDPath(EmProto_EComponentId& path) const;

    static bool IsSRMappingServerMappingPath(const EmProto_EComponentId& path);
    static uint32_t GetSRMappingServerMappingId(const EmProto_EComponentId& path);

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 0x1101001 and 0x1101002; every field but the parent is
    // reset first.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOSPFSRMappingServerMapping>& Fields();

    // Read by the engine directly.
    const EOSPFInterface* Parent = nullptr;  // not owned
    uint32_t LocalId = 0;
    bool Enabled = false;
    uint32_t AddressPrefix = 0;  // host order: the first octet most significant
    uint32_t PrefixLength = 0;
    uint32_t RangeSize = 0;
    bool IAFlag = false;         // 0x80 of the Extended Prefix Range TLV
    uint32_t StartSID = 0;
    uint32_t Algorithm = 0;      // low octet advertised
    bool NPFlag = false;         // Prefix-SID flags 0x40, 0x20, 0x10, 0x08, 0x04
    bool MFlag = false;
    bool EFlag = false;
    bool VFlag = false;
    bool LFlag = false;
};
