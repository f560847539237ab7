// The LSA object a user-defined LSA carries, and the factory that makes
// one by LS type. EOSPFUserLSAData keeps the 20-octet LSA header (RFC 2328
// A.4.1) as fields and the body as the octets the application gave; the
// few body fields the configuration reads (network mask, metric, router
// links, attached routers) are found in those octets, bounds-checked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "eBlob.h"
#include "eUniqueIDMap.h"

class EOSPFUserLSAData {
public:
    static constexpr unsigned kHeaderLength = 20;

    // One link of a router-LSA (RFC 2328 A.4.2), IDs in network order.
    struct RouterLink {
        uint32_t linkId = 0;
        uint32_t linkData = 0;
        uint8_t type = 0;
        uint16_t metric = 0;
        std::vector<uint32_t> tos;  // each TOS entry as it lies on the wire
        bool operator==(const RouterLink& other) const = default;
    };

    explicit EOSPFUserLSAData(uint8_t lsType = 1);
    EOSPFUserLSAData(const EOSPFUserLSAData& other) = default;
    EOSPFUserLSAData& operator=(const EOSPFUserLSAData& other) = default;

    uint8_t GetLSType() const { return m_type; }
    uint16_t GetAge() const { return m_age; }
    uint8_t GetOptions() const { return m_options; }
    void SetOptions(uint8_t options) { m_options = options; }
    uint32_t GetLinkStateId() const { return m_linkStateId; }  // network order
    void SetLinkStateId(uint32_t id) { m_linkStateId = id; }
    uint32_t GetAdvertisingRouter() const { return m_advertisingRouter; }
    void SetAdvertisingRouter(uint32_t id) { m_advertisingRouter = id; }
    uint32_t GetSequenceNumber() const { return m_sequence; }
    void SetSequenceNumber(uint32_t n) { m_sequence = n; }
    uint16_t GetChecksum() const { return m_checksum; }
    uint16_t GetLength() const { return m_length; }
    bool GetChecksumFlag() const { return m_checksumFlag; }
    void SetChecksumFlag(bool on) { m_checksumFlag = on; }
    const EmProto_EBlob& GetBody() const { return m_body; }
    void SetBody(const EmProto_EBlob& body) { m_body = body; }
    // Header fields of another LSA (its LS type stays this object's).
    void TakeHeader(const EOSPFUserLSAData& other);

    unsigned GetTotalLength() const { return kHeaderLength + m_body.GetSize(); }
    // The header and the body at `offset`; returns the octets written.
    unsigned Encode(EmProto_EBlob& out, unsigned offset) const;
    // Reads a header and the body its length field gives, within the blob;
    // returns the octets consumed, 0 (nothing changed) without a header.
    unsigned Decode(const EmProto_EBlob& in, unsigned offset);

    // Body fields, by LS type; each false or empty where the type has none.
    bool GetNetworkMask(uint32_t& mask) const;
    bool SetNetworkMask(uint32_t mask);
    bool GetMetric(uint32_t& metric) const;
    bool SetMetric(uint32_t metric);
    std::vector<RouterLink> GetRouterLinks() const;
    void SetRouterLinks(const std::vector<RouterLink>& links);
    std::vector<uint32_t> GetAttachedRouters() const;
    void SetAttachedRouters(const std::vector<uint32_t>& routers);

private:
    uint16_t m_age = 0;
    uint8_t m_options = 0;
    uint8_t m_type;
    uint32_t m_linkStateId = 0;        // network order
    uint32_t m_advertisingRouter = 0;  // network order
    uint32_t m_sequence = 0x80000001;  // InitialSequenceNumber (RFC 2328 12.1.6)
    uint16_t m_checksum = 0;
    uint16_t m_length = kHeaderLength;
    bool m_checksumFlag = false;       // compute the checksum when sent
    EmProto_EBlob m_body;
};

// Makes the LSA object of an LS type: router, network, summary (3, 4),
// AS-external, NSSA and the three opaque types; any other type gives a
// router-LSA.
class EOSPFLSAFactory : public EFactory<EOSPFUserLSAData> {
public:
    explicit EOSPFLSAFactory(uint32_t lsType = 0) : m_lsType(lsType) {}
    EOSPFUserLSAData* Create() override;
    EOSPFUserLSAData* CreateCopy(const EOSPFUserLSAData& lsa) override;
    Holder CloneFactory() const override { return Holder(new EOSPFLSAFactory()); }
    uint32_t GetLSType() const { return m_lsType; }

    static bool IsKnownType(uint32_t lsType);

private:
    uint32_t m_lsType;
};
