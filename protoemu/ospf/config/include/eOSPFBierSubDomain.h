// EOSPFBierSubDomain: one BIER sub-domain of an emulated OSPF router with
// its MPLS encapsulations (RFC 8444), advertised as BIER sub-TLVs.
#pragma once

#include <cstdint>
#include <vector>

#include "eArchive.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"

class EOSPFRouter;

struct EBierMPLSEncapsulation {
    uint8_t BitStringLength = 0;  // the 4-bit BS length code
    uint8_t MaxSI = 0;
    uint32_t Label = 0;           // first label of the set; 3 octets on the wire

    bool operator==(const EBierMPLSEncapsulation& other) const = default;
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EBierMPLSEncapsulation& e)
{
    return ar << e.BitStringLength << e.MaxSI << e.Label;
}

inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, EBierMPLSEncapsulation& e)
{
    return ar >> e.BitStringLength >> e.MaxSI >> e.Label;
}

class EOSPFBierSubDomain : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 0x1101002;
    static constexpr int kVersionNoComponent = 0x1101001;
    static constexpr uint32_t kListId = 26;

    EOSPFBierSubDomain() = default;
    // Every field but the parent.
    EOSPFBierSubDomain(const EOSPFBierSubDomain& other) : ConfigComponent2(other) { Fields().Assign(*this, other); }
    EOSPFBierSubDomain& operator=(const EOSPFBierSubDomain& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EOSPFBierSubDomain() override = default;

    void Swap(EOSPFBierSubDomain& other) { Fields().Swap(*this, other); }
    // Every field, the parent and the local ID included.
    void Reset() { Fields().Reset(*this); }

    uint32_t GetLocalId() const { return LocalId; }
    void SetLocalId(uint32_t id) { LocalId = id; }
    const EOSPFRouter* GetParent() const { return Parent; }
    void SetParentRouter(const EOSPFRouter* parent) { Parent = parent; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;
    // Keeps EncapsulationCount equal to the list's size.
    void AddEncapsulation(const EBierMPLSEncapsulation& encapsulation);

    static bool IsBierSubDomainPath(const EmProto_EComponentId& path);
    static uint32_t GetBierSubDomainId(const EmProto_EComponentId& path);

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 0x1101001 and 0x1101002, after a reset.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOSPFBierSubDomain>& Fields();

    const EOSPFRouter* Parent = nullptr;  // not owned
    uint32_t LocalId = 0;
    uint8_t MTID = 0;
    uint8_t IPA = 0;
    uint8_t SubDomainId = 0;
    uint8_t BAR = 0;
    uint16_t BFRId = 0;
    int32_t EncapsulationCount = 0;  // entries of Encapsulations; 0: none advertised
    std::vector<EBierMPLSEncapsulation> Encapsulations;
};
