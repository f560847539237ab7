// EISISBierSubDomain: a BIER sub-domain an emulated IS-IS router takes part
// in, advertised as a BIER Info sub-TLV with one MPLS Encapsulation
// sub-sub-TLV per entry (RFC 8401).
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"

class EmProto_EArchive;
class EISISRouter;

struct EISISBierMplsEncapsulation {
    uint8_t bitStringLength = 0;  // the 4-bit BS length code
    uint8_t maxSi = 0;
    uint32_t label = 0;  // 20 bits

    // The three octets after Max SI: the BS length above the label.
    uint32_t GetLabelWord() const { return (static_cast<uint32_t>(bitStringLength & 0x0F) << 20) | (label & 0xFFFFF); }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISBierMplsEncapsulation>& Fields();
};

class EISISBierSubDomain : public EISISFieldRows<EISISBierSubDomain, EmProto_eHal::ConfigComponent2, kRowItemWalks> {
public:
    static constexpr int kVersion = 0x1101003;
    static constexpr uint32_t kListIndex = 76;

    EISISBierSubDomain() = default;
    // A copy belongs to no router until its map gives it one.
    EISISBierSubDomain(const EISISBierSubDomain& other) : EISISFieldRows(other) { Fields().Assign(*this, other); }
    EISISBierSubDomain& operator=(const EISISBierSubDomain& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EISISBierSubDomain() override;

    static const EmProto_eHal::ConfigFields<EISISBierSubDomain>& Fields();

    uint32_t GetLocalId() const { return localId; }
    bool SetLocalId(uint32_t id)
    {
        localId = id;
        return true;
    }
    const EISISRouter* GetRouter() const { return m_router; }
    void SetRouter(const EISISRouter* router) { m_router = router; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetRouterPath(EmProto_EComponentId& path) const;
    static bool IsBierSubDomainPath(const EmProto_EComponentId& path);

    const std::vector<EISISBierMplsEncapsulation>& GetEncapsulations() const { return m_encapsulations; }
    uint32_t GetEncapCount() const { return static_cast<uint32_t>(m_encapsulations.size()); }
    void AddEncapsulation(const EISISBierMplsEncapsulation& entry) { m_encapsulations.push_back(entry); }
    void ClearEncapsulations() { m_encapsulations.clear(); }

    uint8_t subDomainId = 0;
    uint8_t bar = 0;
    uint8_t ipa = 0;
    uint16_t bfrId = 0;
    uint32_t localId = 0;

private:
    static void WriteEncapsulations(const EISISBierSubDomain& d, EmProto_EArchive& ar);
    static void ReadEncapsulations(EISISBierSubDomain& d, EmProto_EArchive& ar);

    // Its size is the entry count the archive carries.
    std::vector<EISISBierMplsEncapsulation> m_encapsulations;
    const EISISRouter* m_router = nullptr;  // not owned; set by the router's map
};
