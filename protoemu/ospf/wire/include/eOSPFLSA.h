// OSPFv2 LSAs (RFC 2328 A.4): the 20-byte LSA header record that Database
// Description, request and acknowledgement lists carry, the LSA base with
// its Fletcher checksum, factory and clone, and the bodies of LS types 1 to
// 5 and 7. Opaque LSAs (types 9 to 11) are in eOSPFLSAOpaque.h.
//
// Link-state IDs, advertising routers and other IPv4 values are held as the
// four wire bytes in memory order and copied unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eOSPFCodecSupport.h"

struct EOSPFLSRequestEntry;

// The LSA header as it stands on the wire.
struct EOSPFLSAHeaderWire {
    uint8_t lsAge[2];
    uint8_t options;
    uint8_t lsType;
    uint8_t linkStateId[4];
    uint8_t advertisingRouter[4];
    uint8_t lsSequenceNumber[4];
    uint8_t lsChecksum[2];
    uint8_t length[2];
};
static_assert(sizeof(EOSPFLSAHeaderWire) == 20, "OSPF LSA header is 20 bytes");

enum EOSPFLSType : uint8_t {
    kOSPFLSRouter = 1,
    kOSPFLSNetwork = 2,
    kOSPFLSSummaryIP = 3,
    kOSPFLSSummaryAS = 4,
    kOSPFLSExternalAS = 5,
    kOSPFLSNSSA = 7,
    kOSPFLSOpaqueLocal = 9,
    kOSPFLSOpaqueArea = 10,
    kOSPFLSOpaqueDomain = 11,
};

struct EOSPFLSAHeader {
    static constexpr unsigned kLength = sizeof(EOSPFLSAHeaderWire);
    static constexpr uint32_t kInitialSequenceNumber = 0x80000001;  // RFC 2328 12.1.6
    static constexpr uint16_t kMaxAge = 3600;
    static constexpr uint16_t kMaxAgeDiff = 900;

    // Results of Compare.
    enum { kThisMoreRecent = 0, kOtherMoreRecent = 1, kSameInstance = 2 };

    uint16_t lsAge = 0;
    uint8_t options = 0;
    uint8_t lsType = 0;
    uint32_t linkStateId = 0;        // wire order
    uint32_t advertisingRouter = 0;  // wire order
    uint32_t lsSequenceNumber = kInitialSequenceNumber;
    uint16_t lsChecksum = 0;
    uint16_t length = 0;
    bool checksumValid = false;  // the stored checksum is known to match the contents

    void Init() { *this = EOSPFLSAHeader(); }
    // Writes the 20 bytes; a length above 0 is stored and written, else the
    // stored length is written. Returns 20.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset, unsigned length = 0);
    void Write(EOSPFCodec::EWireWriter& w) const;
    // 20, or 0 (nothing read) when fewer than 20 bytes are there.
    unsigned Decode(const EmProto_EBlob& blob, unsigned offset, uint64_t limit = UINT64_MAX);
    bool Read(EOSPFCodec::EWireReader& r);
    // Which instance is more recent (RFC 2328 13.1).
    int Compare(const EOSPFLSAHeader& other) const;
    void SetFromRequestEntry(const EOSPFLSRequestEntry& entry);
    std::string ToString() const;
    bool operator==(const EOSPFLSAHeader& other) const;
};

// One Link State Request entry (RFC 2328 A.3.4).
struct EOSPFLSRequestEntry {
    static constexpr unsigned kLength = 12;
    uint32_t lsType = 0;
    uint32_t linkStateId = 0;        // wire order
    uint32_t advertisingRouter = 0;  // wire order

    void FromHeader(const EOSPFLSAHeader& header);
    // LS type, link-state ID, advertising router, each as an unsigned word.
    bool LessThan(const EOSPFLSRequestEntry& other) const;
    bool operator<(const EOSPFLSRequestEntry& other) const { return LessThan(other); }
    bool operator==(const EOSPFLSRequestEntry& other) const;
};

class EOSPFLSABase {
public:
    EOSPFLSABase() = default;
    EOSPFLSABase(const EOSPFLSABase& other) = default;
    EOSPFLSABase& operator=(const EOSPFLSABase& other) = default;
    virtual ~EOSPFLSABase() = default;

    // Header back to its initial values (LS type 0 included), body emptied.
    void Reset();
    // Copies header and body from an LSA of the same family (the type byte
    // then from this class); false for itself and for another family.
    bool Assign(const EOSPFLSABase& other);
    // Header (length 20 + body length, also stored) then body; the blob grows
    // to hold them. Returns the bytes written.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset);
    // Reset, header, checksum verification, body, reading no further than
    // min(the blob's size, limit). Returns the bytes consumed; 0 when the
    // header is not all there or its length is below 20.
    unsigned Decode(const EmProto_EBlob& blob, unsigned offset, uint64_t limit = UINT64_MAX);
    virtual bool IsGraceLSA() const { return false; }
    virtual uint8_t GetLSType() const = 0;
    virtual unsigned GetBodyLength() const = 0;
    // A new object of the same class, built by the copy constructor.
    virtual EOSPFLSABase* Clone() const = 0;
    // One line: the header, then the body's fields.
    std::string ToString() const;

    unsigned GetTotalLength() const { return EOSPFLSAHeader::kLength + GetBodyLength(); }
    // The last Decode found a body shorter than its LS type's fixed part;
    // the fields then hold defaults, not what the peer sent.
    bool IsMalformed() const { return m_malformed; }
    EOSPFLSAHeader& GetHeader() { return m_header; }
    const EOSPFLSAHeader& GetHeader() const { return m_header; }
    // Copies the record (checksum flag included), then the type byte from
    // the class.
    void SetHeader(const EOSPFLSAHeader& header);

    // Instances of the classes of LS types 1-5, 7 and 9-11; none otherwise.
    static EOSPFLSABase* Create(unsigned lsType);
    static EOSPFLSABase* CreateFromHeader(const EOSPFLSAHeader& header);
    static bool HasClass(unsigned lsType);
    // Text name of an LS type ("Router", ...); "Unknown" without a class.
    static const char* TypeName(unsigned lsType);
    // Fletcher checksum (RFC 2328 12.1.7) of the LSA encoded at offset with
    // the given total size; written into its checksum bytes and returned.
    static uint16_t ComputeChecksum(EmProto_EBlob& blob, unsigned offset, unsigned size);
    // True when the Fletcher sums of the bytes (age excluded) are both 0.
    static bool VerifyChecksum(const unsigned char* lsa, std::size_t size);

protected:
    // The body without the 20-byte header; the reader covers what was
    // received of it, `bodyLength` is what the header announces.
    virtual unsigned DecodeBody(EOSPFCodec::EWireReader& r, unsigned bodyLength) = 0;
    virtual void EncodeBody(EOSPFCodec::EWireWriter& w) const = 0;
    virtual void ResetBody() = 0;
    // Copies the body of an LSA of the same family.
    virtual void AssignBody(const EOSPFLSABase& other) = 0;
    virtual void DumpBody(std::string& out) const = 0;
    // The LSA family: an AS-external and an NSSA LSA accept each other, and
    // so do the three opaque classes.
    virtual int Family() const { return GetLSType(); }

    EOSPFLSAHeader m_header;
    bool m_malformed = false;  // set by DecodeBody, cleared by Reset
};

// The class table entry of one LS type.
struct EOSPFLSAKind {
    uint8_t lsType;
    const char* name;
    EOSPFLSABase* (*create)();
    int counterIndex;  // position among the learned-LSA counters
};
const EOSPFLSAKind* EOSPFFindLSAKind(unsigned lsType);

// One link of a router LSA.
struct EOSPFLSARouterInterfaceDescription {
    enum LinkType : uint8_t { kPointToPoint = 1, kTransit = 2, kStub = 3, kVirtual = 4 };
    uint8_t linkType = kTransit;
    uint16_t metric = 0;
    uint32_t linkId = 0;    // wire order
    uint32_t linkData = 0;  // wire order
    bool operator==(const EOSPFLSARouterInterfaceDescription& o) const
    {
        return linkType == o.linkType && metric == o.metric && linkId == o.linkId && linkData == o.linkData;
    }
};

class EOSPFLSARouter : public EOSPFLSABase {
public:
    enum Flags : uint8_t { kB = 0x01, kE = 0x02, kV = 0x04 };
    EOSPFLSARouter();
    EOSPFLSARouter(const EOSPFLSARouter& other) = default;
    EOSPFLSARouter& operator=(const EOSPFLSARouter& other) = default;
    uint8_t GetLSType() const override { return kOSPFLSRouter; }
    unsigned GetBodyLength() const override { return 4 + 12 * static_cast<unsigned>(links.size()); }
    EOSPFLSABase* Clone() const override { return new EOSPFLSARouter(*this); }
    // Removes the first link whose link ID, in host order, equals linkId.
    bool RemoveLinkById(uint32_t linkId);

    std::vector<EOSPFLSARouterInterfaceDescription> links;
    uint8_t flags = 0;  // V, E, B, carried unchanged

protected:
    unsigned DecodeBody(EOSPFCodec::EWireReader& r, unsigned bodyLength) override;
    void EncodeBody(EOSPFCodec::EWireWriter& w) const override;
    void ResetBody() override;
    void AssignBody(const EOSPFLSABase& other) override;
    void DumpBody(std::string& out) const override;
};

class EOSPFLSANetwork : public EOSPFLSABase {
public:
    EOSPFLSANetwork();
    EOSPFLSANetwork(const EOSPFLSANetwork& other) = default;
    EOSPFLSANetwork& operator=(const EOSPFLSANetwork& other) = default;
    uint8_t GetLSType() const override { return kOSPFLSNetwork; }
    unsigned GetBodyLength() const override { return 4 + 4 * static_cast<unsigned>(attachedRouters.size()); }
    EOSPFLSABase* Clone() const override { return new EOSPFLSANetwork(*this); }
    // Removes the first attached router equal to routerId (host order).
    bool RemoveRouterById(uint32_t routerId);

    EmProto_EIPAddress networkMask;
    std::vector<uint32_t> attachedRouters;  // wire order

protected:
    unsigned DecodeBody(EOSPFCodec::EWireReader& r, unsigned bodyLength) override;
    void EncodeBody(EOSPFCodec::EWireWriter& w) const override;
    void ResetBody() override;
    void AssignBody(const EOSPFLSABase& other) override;
    void DumpBody(std::string& out) const override;
};

// The body that summary LSAs of types 3 and 4 share.
class EOSPFLSASummaryBody : public EOSPFLSABase {
public:
    static constexpr uint32_t kMaxMetric = 0xFFFFFF;
    void SetNetworkMask(const EmProto_EIPAddress& mask) { m_networkMask = mask; }
    const EmProto_EIPAddress& GetNetworkMask() const { return m_networkMask; }
    void SetMetric(uint32_t metric) { m_metric = metric > kMaxMetric ? kMaxMetric : metric; }
    // The whole metric word as received (its TOS byte included).
    uint32_t GetMetric() const { return m_metric; }
    unsigned GetBodyLength() const override { return 8; }

protected:
    unsigned DecodeBody(EOSPFCodec::EWireReader& r, unsigned bodyLength) override;
    void EncodeBody(EOSPFCodec::EWireWriter& w) const override;
    void ResetBody() override;
    void AssignBody(const EOSPFLSABase& other) override;
    void DumpBody(std::string& out) const override;

    EmProto_EIPAddress m_networkMask;
    uint32_t m_metric = 0;
};

class EOSPFLSASummaryIP : public EOSPFLSASummaryBody {
public:
    EOSPFLSASummaryIP();
    EOSPFLSASummaryIP(const EOSPFLSASummaryIP& other) = default;
    EOSPFLSASummaryIP& operator=(const EOSPFLSASummaryIP& other) = default;
    uint8_t GetLSType() const override { return kOSPFLSSummaryIP; }
    EOSPFLSABase* Clone() const override { return new EOSPFLSASummaryIP(*this); }
};

class EOSPFLSASummaryAS : public EOSPFLSASummaryBody {
public:
    EOSPFLSASummaryAS();
    EOSPFLSASummaryAS(const EOSPFLSASummaryAS& other) = default;
    EOSPFLSASummaryAS& operator=(const EOSPFLSASummaryAS& other) = default;
    uint8_t GetLSType() const override { return kOSPFLSSummaryAS; }
    EOSPFLSABase* Clone() const override { return new EOSPFLSASummaryAS(*this); }
};

class EOSPFLSAExternalAS : public EOSPFLSABase {
public:
    static constexpr uint32_t kMaxMetric = 0xFFFFFF;
    static constexpr uint8_t kEBit = 0x80;
    static constexpr uint8_t kPropagateBit = 0x08;  // NSSA P bit of the options (RFC 3101)

    EOSPFLSAExternalAS();
    EOSPFLSAExternalAS(const EOSPFLSAExternalAS& other) = default;
    EOSPFLSAExternalAS& operator=(const EOSPFLSAExternalAS& other) = default;
    uint8_t GetLSType() const override { return kOSPFLSExternalAS; }
    unsigned GetBodyLength() const override { return 16; }
    EOSPFLSABase* Clone() const override { return new EOSPFLSAExternalAS(*this); }

    void SetNetworkMask(const EmProto_EIPAddress& mask) { m_networkMask = mask; }
    const EmProto_EIPAddress& GetNetworkMask() const { return m_networkMask; }
    void SetForwardingAddress(const EmProto_EIPAddress& a) { m_forwardingAddress = a; }
    const EmProto_EIPAddress& GetForwardingAddress() const { return m_forwardingAddress; }
    void SetRouteTag(uint32_t tag) { m_routeTag = tag; }
    uint32_t GetRouteTag() const { return m_routeTag; }
    void SetMetric(uint32_t metric) { m_metric = metric > kMaxMetric ? kMaxMetric : metric; }
    void SetMetricAndType(uint32_t metric, bool type2)
    {
        SetMetric(metric);
        m_eBit = type2;
    }
    uint32_t GetMetric() const { return m_metric; }
    bool IsType2() const { return m_eBit; }
    static void SetPropagateBit(EOSPFLSAHeader& header, bool on)
    {
        if (on) header.options |= kPropagateBit;
    }

protected:
    int Family() const override { return kOSPFLSExternalAS; }
    unsigned DecodeBody(EOSPFCodec::EWireReader& r, unsigned bodyLength) override;
    void EncodeBody(EOSPFCodec::EWireWriter& w) const override;
    void ResetBody() override;
    void AssignBody(const EOSPFLSABase& other) override;
    void DumpBody(std::string& out) const override;

    EmProto_EIPAddress m_networkMask;
    EmProto_EIPAddress m_forwardingAddress;
    uint32_t m_routeTag = 0;  // wire order
    uint32_t m_metric = 0;
    bool m_eBit = false;
};

class EOSPFLSANSSA : public EOSPFLSAExternalAS {
public:
    EOSPFLSANSSA();
    EOSPFLSANSSA(const EOSPFLSANSSA& other) = default;
    EOSPFLSANSSA& operator=(const EOSPFLSANSSA& other) = default;
    uint8_t GetLSType() const override { return kOSPFLSNSSA; }
    EOSPFLSABase* Clone() const override { return new EOSPFLSANSSA(*this); }
};
