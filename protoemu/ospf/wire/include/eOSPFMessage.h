// OSPFv2 packets (RFC 2328 A.3): EOSPFMessage owns the 24-byte common
// header, the packet checksum and the three authentication types (none,
// simple password, MD5 with a 16-byte trailer, RFC 2328 D.4.3); its five
// subclasses fill in the bodies. Hello and Database Description packets
// carry a link-local signalling block (eOspfLls.h).
//
// Receiving: the packet length may not exceed the bytes received after the
// IP header, and the MD5 trailer and the signalling block must lie within
// them; otherwise the packet is not valid. The receiver never writes into
// the received bytes: the digest is computed over the packet followed by
// the key block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eOSPFLSA.h"
#include "eOspfLls.h"

struct EOSPFHeaderWire {
    uint8_t version;
    uint8_t type;
    uint8_t packetLength[2];
    uint8_t routerId[4];
    uint8_t areaId[4];
    uint8_t checksum[2];
    uint8_t authType[2];
    uint8_t authData[8];
};
static_assert(sizeof(EOSPFHeaderWire) == 24, "OSPF packet header is 24 bytes");

class EOSPFMessage {
public:
    enum PacketType {
        kHello = 1,
        kDatabaseDescription = 2,
        kLinkStateRequest = 3,
        kLinkStateUpdate = 4,
        kLinkStateAcknowledge = 5,
    };
    enum AuthType { kAuthNone = 0, kAuthSimple = 1, kAuthCrypto = 2 };
    static constexpr unsigned kHeaderLength = sizeof(EOSPFHeaderWire);
    static constexpr unsigned kDigestLength = 16;
    static constexpr uint8_t kVersion = 2;
    static constexpr uint8_t kOptionL = 0x10;  // a signalling block follows (RFC 5613)

    EOSPFMessage() = default;
    EOSPFMessage(const EOSPFMessage& other) = default;
    EOSPFMessage& operator=(const EOSPFMessage& other) = default;
    virtual ~EOSPFMessage() = default;

    // A new packet of the kind: header fields 0, key empty, valid true.
    virtual void Reset() = 0;
    virtual int GetType() const = 0;
    virtual unsigned GetFixedBodyLength() const = 0;
    virtual unsigned GetVariableBodyLength() const = 0;
    // One line of text: the header, then the body.
    virtual std::string ToString() const;
    int GetPacketType() const { return GetType(); }

    // Header, bodies, checksum or MD5 trailer, signalling block; the blob
    // grows to hold them. Returns the bytes written.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset);
    // Header, check of the checksum or digest, bodies, signalling block, from
    // the packet at offset to the end of the blob's data. Returns the bytes
    // of the packet decoded (the trailer not counted), 0 when not valid; the
    // packet is whole when that equals the packet length.
    unsigned Decode(const EmProto_EBlob& blob, unsigned offset);

    unsigned GetPacketLength() const { return kHeaderLength + GetFixedBodyLength() + GetVariableBodyLength(); }
    // Budget of the variable body of a decoded packet.
    unsigned GetVariableLengthFromHeader() const;
    static unsigned GetDigestLength() { return kDigestLength; }
    // Room a sender of an MD5 packet keeps behind the trailer.
    unsigned GetDigestReserve() const { return 64 - ((GetPacketLength() + 24) % 64); }

    void SetRouterId(uint32_t id) { m_routerId = id; }
    uint32_t GetRouterId() const { return m_routerId; }
    void SetAreaId(uint32_t id) { m_areaId = id; }
    uint32_t GetAreaId() const { return m_areaId; }
    bool AreaIdEquals(uint32_t id) const { return m_areaId == id; }
    void SetAuthType(uint16_t type) { m_authType = type; }
    uint16_t GetAuthType() const { return m_authType; }
    void SetAuthData(const unsigned char* data);
    const unsigned char* GetAuthData() const { return m_authData; }
    bool AuthDataEquals(const unsigned char* data) const;
    uint8_t GetKeyId() const { return m_authData[2]; }
    bool KeyIdEquals(uint8_t keyId) const { return GetKeyId() == keyId; }
    void SetKey(const std::string& key) { m_key = key; }
    const std::string& GetKey() const { return m_key; }
    void SetReceivedDigest(const unsigned char* digest);
    const unsigned char* GetReceivedDigest() const { return m_receivedDigest; }
    bool IsValid() const { return m_valid; }
    unsigned GetVersion() const { return m_version; }
    unsigned GetDecodedLength() const { return m_packetLength; }
    unsigned GetDecodedType() const { return m_packetType; }

    // Key ID, length and sequence number of cryptographic authentication
    // (RFC 2328 D.3): 0, 0, key ID, length, sequence big-endian.
    static void BuildCryptoAuthData(unsigned char* data, uint32_t sequence, uint8_t keyId, uint8_t length);
    // 16 zero bytes with the key's first bytes (at most 16) copied over.
    static void BuildKeyBlock(const std::string& key, unsigned char block[kDigestLength]);
    // One's-complement sum (RFC 1071) of the 16-bit words of the blob from
    // start to end, leaving out [skipStart, skipStart + skipLength); the
    // complement of the folded sum, -1 for an empty blob.
    static int32_t ComputeChecksum(const EmProto_EBlob& blob, unsigned skipStart, unsigned skipLength, unsigned start,
                                   unsigned end);
    static bool HasVersion2(const EmProto_EBlob& blob, unsigned offset);
    static unsigned PeekType(const EmProto_EBlob& blob, unsigned offset);
    // The class of a packet type; none outside 1 to 5.
    static std::unique_ptr<EOSPFMessage> Create(unsigned type);

protected:
    virtual unsigned EncodeFixedBody(EmProto_EBlob&, unsigned) { return 0; }
    virtual unsigned EncodeVariableBody(EmProto_EBlob&, unsigned) { return 0; }
    virtual unsigned EncodeLls(EmProto_EBlob&, unsigned) { return 0; }
    // The bytes of the signalling block counted in the decoded length (0:
    // not counted); `fits` false when the block runs past what was received,
    // which makes the packet not valid.
    virtual unsigned DecodeLls(const EmProto_EBlob&, unsigned, bool& fits)
    {
        fits = true;
        return 0;
    }
    virtual unsigned DecodeFixedBody(const EmProto_EBlob&, unsigned) { return 0; }
    virtual unsigned DecodeVariableBody(const EmProto_EBlob&, unsigned) { return 0; }
    virtual void DumpBody(std::string&) const {}

    // Hello and Database Description: the signalling block, when present.
    // With the L bit in `options` a block is written even without TLVs.
    unsigned EncodeBlock(EOspfLls& lls, uint8_t options, EmProto_EBlob& blob, unsigned offset);
    unsigned DecodeBlock(EOspfLls& lls, uint8_t options, const EmProto_EBlob& blob, unsigned offset, bool& fits);

    // End of the packet being decoded (offset + packet length): body
    // decoders read no further.
    uint64_t m_bodyEnd = 0;
    // End of the bytes received.
    uint64_t m_receivedEnd = 0;

private:
    uint32_t m_routerId = 0;  // wire order
    uint32_t m_areaId = 0;    // wire order
    uint16_t m_authType = 0;
    unsigned char m_authData[8] = {};
    uint32_t m_version = 0;
    uint32_t m_packetLength = 0;
    uint32_t m_packetType = 0;
    bool m_valid = true;
    std::string m_key;  // MD5 key; its first 16 bytes are used
    unsigned char m_receivedDigest[kDigestLength] = {};
};

class EOSPFHello : public EOSPFMessage {
public:
    static constexpr int kType = kHello;
    static constexpr unsigned kFixedLength = 20;

    EOSPFHello() = default;
    EOSPFHello(const EOSPFHello& other) = default;
    EOSPFHello& operator=(const EOSPFHello& other) = default;

    void Reset() override;
    int GetType() const override { return kType; }
    unsigned GetFixedBodyLength() const override { return kFixedLength; }
    unsigned GetVariableBodyLength() const override { return 4 * static_cast<unsigned>(m_neighbours.size()); }

    void SetNetworkMask(const EmProto_EIPAddress& mask) { m_networkMask = mask; }
    void SetNetworkMaskFromBlob(const EmProto_EBlob& bytes);
    const EmProto_EIPAddress& GetNetworkMask() const { return m_networkMask; }
    void SetHelloInterval(uint16_t v) { m_helloInterval = v; }
    uint16_t GetHelloInterval() const { return m_helloInterval; }
    void SetOptions(uint8_t v) { m_options = v; }
    uint8_t GetOptions() const { return m_options; }
    void SetPriority(uint8_t v) { m_priority = v; }
    uint8_t GetPriority() const { return m_priority; }
    void SetDeadInterval(uint32_t v) { m_deadInterval = v; }
    uint32_t GetDeadInterval() const { return m_deadInterval; }
    void SetDesignatedRouter(const EmProto_EIPAddress& a) { m_designatedRouter = a; }
    const EmProto_EIPAddress& GetDesignatedRouter() const { return m_designatedRouter; }
    void SetBackupDesignatedRouter(const EmProto_EIPAddress& a) { m_backupDesignatedRouter = a; }
    const EmProto_EIPAddress& GetBackupDesignatedRouter() const { return m_backupDesignatedRouter; }
    int AddNeighbour(uint32_t routerId);
    int GetNeighbourCount() const { return static_cast<int>(m_neighbours.size()); }
    bool GetNeighbour(int index, uint32_t& routerId) const;

    EOspfLls lls;  // the reset leaves it alone

protected:
    unsigned EncodeFixedBody(EmProto_EBlob& blob, unsigned offset) override;
    unsigned EncodeVariableBody(EmProto_EBlob& blob, unsigned offset) override;
    unsigned EncodeLls(EmProto_EBlob& blob, unsigned offset) override
    {
        return EncodeBlock(lls, m_options, blob, offset);
    }
    unsigned DecodeLls(const EmProto_EBlob& blob, unsigned offset, bool& fits) override
    {
        return DecodeBlock(lls, m_options, blob, offset, fits);
    }
    unsigned DecodeFixedBody(const EmProto_EBlob& blob, unsigned offset) override;
    unsigned DecodeVariableBody(const EmProto_EBlob& blob, unsigned offset) override;
    void DumpBody(std::string& out) const override;

private:
    EmProto_EIPAddress m_networkMask;
    uint16_t m_helloInterval = 10;
    uint8_t m_options = 0;
    uint8_t m_priority = 0;
    uint32_t m_deadInterval = 40;
    EmProto_EIPAddress m_designatedRouter;
    EmProto_EIPAddress m_backupDesignatedRouter;
    std::vector<uint32_t> m_neighbours;  // wire order
};

class EOSPFDatabaseDescription : public EOSPFMessage {
public:
    static constexpr int kType = kDatabaseDescription;
    static constexpr unsigned kFixedLength = 8;
    // Flags (RFC 2328 A.3.3, RFC 4811 for R).
    static constexpr uint8_t kFlagR = 0x08, kFlagI = 0x04, kFlagM = 0x02, kFlagMS = 0x01;

    EOSPFDatabaseDescription() = default;
    EOSPFDatabaseDescription(const EOSPFDatabaseDescription& other) = default;
    EOSPFDatabaseDescription& operator=(const EOSPFDatabaseDescription& other) = default;

    void Reset() override;
    int GetType() const override { return kType; }
    unsigned GetFixedBodyLength() const override { return kFixedLength; }
    unsigned GetVariableBodyLength() const override
    {
        return EOSPFLSAHeader::kLength * static_cast<unsigned>(m_headers.size());
    }

    void SetInterfaceMtu(uint16_t v) { m_mtu = v; }
    uint16_t GetInterfaceMtu() const { return m_mtu; }
    void SetOptions(uint8_t v) { m_options = v; }
    uint8_t GetOptions() const { return m_options; }
    void SetFlags(uint8_t v) { m_flags = v; }
    uint8_t GetFlags() const { return m_flags; }
    void SetSequence(uint32_t v) { m_sequence = v; }
    uint32_t GetSequence() const { return m_sequence; }
    bool TestFlags(uint8_t bits) const { return (m_flags & bits) != 0; }
    void SetFlagBits(uint8_t bits) { m_flags |= bits; }
    void ClearFlagBits(uint8_t bits) { m_flags &= static_cast<uint8_t>(~bits); }
    void SetMaster() { SetFlagBits(kFlagMS); }
    bool IsMaster() const { return TestFlags(kFlagMS); }
    void ClearMaster() { ClearFlagBits(kFlagMS); }
    bool IsSlave() const { return !IsMaster(); }
    std::vector<EOSPFLSAHeader>& GetHeaders() { return m_headers; }
    const std::vector<EOSPFLSAHeader>& GetHeaders() const { return m_headers; }
    void AddHeader(const EOSPFLSAHeader& header) { m_headers.push_back(header); }
    // A duplicate (RFC 2328 10.6): same sequence number, options and flags.
    bool IsSamePacket(const EOSPFDatabaseDescription& other) const;
    void CopyExchangeState(const EOSPFDatabaseDescription& other);
    // I, M and MS set and no headers (RFC 2328 10.6, the slave's condition).
    bool IsInitialEmpty() const;
    // I and MS clear and the sequence number n (the master's condition).
    bool AcknowledgesSequence(uint32_t n) const;

    EOspfLls lls;  // the reset leaves it alone

protected:
    unsigned EncodeFixedBody(EmProto_EBlob& blob, unsigned offset) override;
    unsigned EncodeVariableBody(EmProto_EBlob& blob, unsigned offset) override;
    unsigned EncodeLls(EmProto_EBlob& blob, unsigned offset) override
    {
        return EncodeBlock(lls, m_options, blob, offset);
    }
    unsigned DecodeLls(const EmProto_EBlob& blob, unsigned offset, bool& fits) override
    {
        return DecodeBlock(lls, m_options, blob, offset, fits);
    }
    unsigned DecodeFixedBody(const EmProto_EBlob& blob, unsigned offset) override;
    unsigned DecodeVariableBody(const EmProto_EBlob& blob, unsigned offset) override;
    void DumpBody(std::string& out) const override;

private:
    uint16_t m_mtu = 1500;
    uint8_t m_options = 0;
    uint8_t m_flags = 0;
    uint32_t m_sequence = 0;
    std::vector<EOSPFLSAHeader> m_headers;
};

class EOSPFLinkStateRequest : public EOSPFMessage {
public:
    static constexpr int kType = kLinkStateRequest;

    EOSPFLinkStateRequest() = default;
    EOSPFLinkStateRequest(const EOSPFLinkStateRequest& other) = default;
    EOSPFLinkStateRequest& operator=(const EOSPFLinkStateRequest& other) = default;

    void Reset() override { *this = EOSPFLinkStateRequest(); }
    int GetType() const override { return kType; }
    unsigned GetFixedBodyLength() const override { return 0; }
    unsigned GetVariableBodyLength() const override
    {
        return EOSPFLSRequestEntry::kLength * static_cast<unsigned>(requests.size());
    }

    std::vector<EOSPFLSRequestEntry> requests;

protected:
    unsigned EncodeVariableBody(EmProto_EBlob& blob, unsigned offset) override;
    unsigned DecodeVariableBody(const EmProto_EBlob& blob, unsigned offset) override;
    void DumpBody(std::string& out) const override;
};

class EOSPFLinkStateUpdate : public EOSPFMessage {
public:
    static constexpr int kType = kLinkStateUpdate;

    EOSPFLinkStateUpdate() { lsas.reserve(16); }
    // The copy holds copies of the LSAs; an assignment takes them whole or
    // not at all.
    EOSPFLinkStateUpdate(const EOSPFLinkStateUpdate& other);
    EOSPFLinkStateUpdate(EOSPFLinkStateUpdate&&) = default;
    EOSPFLinkStateUpdate& operator=(const EOSPFLinkStateUpdate& other) { return *this = EOSPFLinkStateUpdate(other); }
    EOSPFLinkStateUpdate& operator=(EOSPFLinkStateUpdate&&) = default;

    void Reset() override { *this = EOSPFLinkStateUpdate(); }
    int GetType() const override { return kType; }
    unsigned GetFixedBodyLength() const override { return 4; }
    unsigned GetVariableBodyLength() const override { return m_totalLsaLength; }
    unsigned GetTotalLsaLength() const { return m_totalLsaLength; }
    // LSAs the last Decode left out because their body was too short for
    // their LS type.
    unsigned GetMalformedLsaCount() const { return m_malformedLsas; }

    // Appends a copy of the LSA unless a size limit (not 0) would be passed
    // and the update already holds LSAs. A non-zero checksum is stored as
    // the copy's and marked valid, so the copy is sent as it is.
    bool AddLsa(const EOSPFLSABase& lsa, uint16_t checksum = 0, unsigned sizeLimit = 0);

    std::vector<std::unique_ptr<EOSPFLSABase>> lsas;

protected:
    unsigned EncodeFixedBody(EmProto_EBlob& blob, unsigned offset) override;
    unsigned EncodeVariableBody(EmProto_EBlob& blob, unsigned offset) override;
    unsigned DecodeVariableBody(const EmProto_EBlob& blob, unsigned offset) override;
    void DumpBody(std::string& out) const override;

private:
    unsigned m_totalLsaLength = 0;
    unsigned m_malformedLsas = 0;
};

class EOSPFLinkStateAcknowledge : public EOSPFMessage {
public:
    static constexpr int kType = kLinkStateAcknowledge;

    EOSPFLinkStateAcknowledge() = default;
    EOSPFLinkStateAcknowledge(const EOSPFLinkStateAcknowledge& other) = default;
    EOSPFLinkStateAcknowledge& operator=(const EOSPFLinkStateAcknowledge& other) = default;

    void Reset() override { *this = EOSPFLinkStateAcknowledge(); }
    int GetType() const override { return kType; }
    unsigned GetFixedBodyLength() const override { return 0; }
    unsigned GetVariableBodyLength() const override
    {
        return EOSPFLSAHeader::kLength * static_cast<unsigned>(headers.size());
    }

    std::vector<EOSPFLSAHeader> headers;

protected:
    unsigned EncodeVariableBody(EmProto_EBlob& blob, unsigned offset) override;
    unsigned DecodeVariableBody(const EmProto_EBlob& blob, unsigned offset) override;
    void DumpBody(std::string& out) const override;
};
