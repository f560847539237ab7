// Protocol header layers: one header of a frame held as plain fields, read
// from a blob at an offset (Decode) and written into one (Encode).
//
// Encoders write a byte only inside the blob's capacity and raise the size
// to cover the last byte written; decoders read a field only when its last
// byte lies inside the blob (fields outside keep their reset values).
// Multi-byte fields are big-endian on the wire and host order here. No layer
// operation fails or throws.
#pragma once

#include <cstdint>
#include <cstring>

#include "eBlob.h"
#include "eMACAddress.h"

class EmProto_EStringList;

class EmProto_EProtocol {
public:
    enum LayerType {
        kTypeNone = 0,
        kTypeMAC = 1,
        kTypeEthernetII = 2,
        kType8023 = 3,
        kTypePPP = 4,
        kTypeVLAN = 5,
        kTypeISL = 6,
        kTypeIPv4 = 8,
        kTypeUDP = 9,
        kTypeLoopback = 13,
    };

    EmProto_EProtocol() = default;
    EmProto_EProtocol(const EmProto_EProtocol& other) = default;
    EmProto_EProtocol& operator=(const EmProto_EProtocol& other) = default;
    virtual ~EmProto_EProtocol() = default;

    // Header bytes written (or that would be written).
    virtual int Encode(EmProto_EBlob& blob, int offset) const;
    // `description` is an optional list of text lines; no layer fills it.
    virtual int Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList* description = nullptr);
    virtual void NoOp() {}
    virtual int GetHeaderLength() const { return 0; }
    // The length the header announces for its unit, or the fixed header
    // length for layers without a length field; -1 when the blob is too
    // short to hold it.
    virtual int GetLengthField(const EmProto_EBlob& blob, int offset);
    // Whether the blob holds the whole unit that starts at the offset.
    virtual bool IsComplete(const EmProto_EBlob& blob, int offset);
    virtual int GetPayloadLength() const = 0;

    bool IsValid() const { return m_valid; }
    bool SetValid(bool valid)
    {
        const bool old = m_valid;
        m_valid = valid;
        return old;
    }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    void Reset()
    {
        m_valid = false;
        m_type = kTypeNone;
    }
    void Assign(const EmProto_EProtocol& other)
    {
        m_valid = other.m_valid;
        m_type = other.m_type;
    }

protected:
    // Bytes left from offset to the end of the blob's size; 0 when the
    // offset is negative or at or past the end.
    static int64_t Remaining(const EmProto_EBlob& blob, int offset);
    // The n bytes from offset when all of them lie inside the blob's size;
    // null otherwise.
    static const unsigned char* FrameBytes(const EmProto_EBlob& blob, int64_t offset, int64_t n)
    {
        return offset >= 0 && n >= 0 && offset + n <= static_cast<int64_t>(blob.GetSize()) ? blob.GetData() + offset
                                                                                         : nullptr;
    }

    bool m_valid = false;  // created by decoding a received frame
    int m_type = kTypeNone;
};

// Destination and source MAC address.
class EmProto_EEthernetMACLayer : public EmProto_EProtocol {
public:
    EmProto_EEthernetMACLayer();
    EmProto_EEthernetMACLayer(const EmProto_EEthernetMACLayer& other) = default;
    EmProto_EEthernetMACLayer& operator=(const EmProto_EEthernetMACLayer& other) = default;
    ~EmProto_EEthernetMACLayer() override = default;

    void Reset();
    int Encode(EmProto_EBlob& blob, int offset) const override;
    int Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList* description = nullptr) override;
    int GetHeaderLength() const override { return 12; }
    int GetLengthField(const EmProto_EBlob&, int) override { return 12; }
    bool IsComplete(const EmProto_EBlob& blob, int offset) override { return Remaining(blob, offset) > 11; }
    int GetPayloadLength() const override { return 0; }

    // Both made exactly 6 bytes (the first 6 kept, zeros behind a short one).
    void SetAddresses(const EmProto_EBlob& destination, const EmProto_EBlob& source);
    void GetAddresses(EmProto_EBlob& destination, EmProto_EBlob& source) const;

private:
    // Held inline: a decoded frame's addresses need no allocation. Zero
    // until set or decoded.
    unsigned char m_destination[6] = {};
    unsigned char m_source[6] = {};
};

// EtherType.
class EEthernetII : public EmProto_EProtocol {
public:
    EEthernetII() { Reset(); }
    EEthernetII(const EEthernetII& other) = default;
    EEthernetII& operator=(const EEthernetII& other) = default;
    ~EEthernetII() override = default;

    void Reset();
    int Encode(EmProto_EBlob& blob, int offset) const override;
    int Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList* description = nullptr) override;
    int GetHeaderLength() const override { return 2; }
    int GetLengthField(const EmProto_EBlob&, int) override { return 2; }
    bool IsComplete(const EmProto_EBlob& blob, int offset) override { return Remaining(blob, offset) > 1; }
    // Counted from the start of the blob: size - 2.
    int GetPayloadLength() const override { return m_payloadLength; }

    uint16_t GetEtherType() const { return m_etherType; }
    void SetEtherType(uint16_t type) { m_etherType = type; }

    // 1536 or more; 1500 or less is an 802.3 length.
    static bool IsEthernetIIFrame(const EmProto_EBlob& blob, int offset);

private:
    uint16_t m_etherType = 0;
    uint16_t m_payloadLength = 0;
};

// 802.3 length and the LLC header of the OSI network layer (FE FE 03).
class EmProto_E8023 : public EmProto_EProtocol {
public:
    EmProto_E8023() { Reset(); }
    EmProto_E8023(const EmProto_E8023& other) = default;
    EmProto_E8023& operator=(const EmProto_E8023& other) = default;
    ~EmProto_E8023() override = default;

    void Reset();
    int Encode(EmProto_EBlob& blob, int offset) const override;
    int Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList* description = nullptr) override;
    int GetHeaderLength() const override { return 5; }
    int GetLengthField(const EmProto_EBlob&, int) override { return -1; }
    bool IsComplete(const EmProto_EBlob&, int) override { return false; }
    // The length field as stored, LLC bytes included.
    int GetPayloadLength() const override { return m_length; }

    // Length := n + 3 (the LLC bytes count); above 1500 the length becomes
    // 0 and the answer is false.
    bool SetPayloadLength(int n);
    uint16_t GetLength() const { return m_length; }

    static bool Is8023Frame(const EmProto_EBlob& blob, int offset);

private:
    uint16_t m_length = 0;
    uint8_t m_spare = 0;
};

// PPP in HDLC-like framing (FF 03) and Cisco HDLC (0F 00 / 8F 00), each
// followed by a 16-bit protocol.
class EPPP : public EmProto_EProtocol {
public:
    EPPP() { Reset(); }
    EPPP(const EPPP& other) = default;
    EPPP& operator=(const EPPP& other) = default;
    ~EPPP() override = default;

    void Reset();
    int Encode(EmProto_EBlob& blob, int offset) const override;
    int Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList* description = nullptr) override;
    int GetHeaderLength() const override { return 4; }
    int GetLengthField(const EmProto_EBlob&, int) override { return 4; }
    bool IsComplete(const EmProto_EBlob& blob, int offset) override { return Remaining(blob, offset) > 3; }
    // Counted from the start of the blob: size - 4.
    int GetPayloadLength() const override { return m_payloadLength; }

    bool CarriesIPv4() const { return m_protocol == 0x0800 || m_protocol == 0x0021; }
    // With normalise, IPv4 in PPP (0x0021) and OSI in Cisco HDLC (0xFEFE)
    // answer 0x0800.
    uint16_t GetProtocol(bool normalise) const;
    // With normalise, 0x0800 is stored as PPP's 0x0021.
    uint16_t SetProtocol(uint16_t value, bool normalise);
    uint16_t GetAddressControl() const { return m_addressControl; }
    void SetAddressControl(uint16_t value) { m_addressControl = value; }

    static bool IsPPPFrame(const EmProto_EBlob& blob, int offset);

    static EmProto_EBlob PPPIPv4Prefix();
    static EmProto_EBlob PPPOSIPrefix();
    static EmProto_EBlob HDLCIPv4Prefix();
    static EmProto_EBlob HDLCOSIPrefix();
    static EmProto_EBlob HDLCSLARPPrefix();
    static EmProto_EBlob PPPAddressControl();
    static EmProto_EBlob HDLCUnicastAddressControl();
    static EmProto_EBlob HDLCBroadcastAddressControl();

private:
    uint16_t m_protocol = 0;
    uint16_t m_addressControl = 0xFF03;
    uint16_t m_payloadLength = 0;
};

// 802.1Q tag. Decoded, never encoded: the tag is written by the port.
class EmProto_EVLAN : public EmProto_EProtocol {
public:
    EmProto_EVLAN() { Reset(); }
    EmProto_EVLAN(const EmProto_EVLAN& other) = default;
    EmProto_EVLAN& operator=(const EmProto_EVLAN& other) = default;
    ~EmProto_EVLAN() override = default;

    void Reset();
    int Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList* description = nullptr) override;
    int GetHeaderLength() const override { return TagLength(); }
    int GetLengthField(const EmProto_EBlob&, int) override { return TagLength(); }
    bool IsComplete(const EmProto_EBlob& blob, int offset) override { return Remaining(blob, offset) >= TagLength(); }
    int GetPayloadLength() const override { return m_payloadLength; }
    virtual int TagLength() const { return 4; }

    int GetVlanId() const { return m_vlanId; }
    void SetVlanId(int id) { m_vlanId = id & 0x0FFF; }
    int GetPriority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority & 0x7; }
    int GetCFI() const { return m_cfi; }
    void SetCFI(int cfi) { m_cfi = cfi & 0x1; }

    static bool IsVLANTag(const EmProto_EBlob& blob, int offset);

private:
    int m_vlanId = 0;
    int m_priority = 0;
    int m_cfi = 0;
    uint16_t m_payloadLength = 0;
};

// Cisco ISL encapsulation header (26 bytes). The encapsulated frame behind
// it is not described by any layer.
class EISL : public EmProto_EProtocol {
public:
    static constexpr int kHeaderLength = 26;

    EISL() { Reset(); }
    EISL(const EISL& other) = default;
    EISL& operator=(const EISL& other) = default;
    ~EISL() override = default;

    void Reset();
    int Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList* description = nullptr) override;
    int GetHeaderLength() const override { return kHeaderLength; }
    int GetLengthField(const EmProto_EBlob& blob, int offset) override;
    bool IsComplete(const EmProto_EBlob& blob, int offset) override;
    int GetPayloadLength() const override { return m_payloadLength; }

    EmProto_EMACAddress GetDestination() const { return m_destination; }
    void SetDestination(const EmProto_EMACAddress& a) { m_destination = a; }
    EmProto_EMACAddress GetSource() const { return m_source; }
    void SetSource(const EmProto_EMACAddress& a) { m_source = a; }
    EmProto_EMACAddress GetInnerDestination() const { return m_innerDestination; }
    void SetInnerDestination(const EmProto_EMACAddress& a) { m_innerDestination = a; }
    EmProto_EMACAddress GetInnerSource() const { return m_innerSource; }
    void SetInnerSource(const EmProto_EMACAddress& a) { m_innerSource = a; }
    uint8_t GetFrameType() const { return m_frameType; }
    void SetFrameType(uint8_t v) { m_frameType = v & 0x0F; }
    uint8_t GetUser() const { return m_user; }
    void SetUser(uint8_t v) { m_user = v & 0x0F; }
    uint16_t GetLength() const { return m_length; }
    EmProto_EBlob GetSnap() const { return m_snap; }
    void SetSnap(const EmProto_EBlob& snap) { m_snap = snap; }
    uint16_t GetVlan() const { return m_vlan; }
    void SetVlan(uint16_t v) { m_vlan = v & 0x7FFF; }
    uint8_t GetBpdu() const { return m_bpdu; }
    void SetBpdu(uint8_t v) { m_bpdu = v & 0x1; }
    uint16_t GetIndex() const { return m_index; }
    void SetIndex(uint16_t v) { m_index = v; }

    // The ISL multicast destination 01 00 0C 00 00 at the offset and the
    // SNAP AA AA 03 at offset + 14.
    static bool IsISLFrame(const EmProto_EBlob& blob, int offset);

private:
    EmProto_EMACAddress m_destination;
    EmProto_EMACAddress m_source;
    EmProto_EMACAddress m_innerSource;
    EmProto_EMACAddress m_innerDestination;
    uint8_t m_frameType = 0;
    uint8_t m_user = 0;
    uint16_t m_length = 0;
    EmProto_EBlob m_snap;
    uint16_t m_vlan = 0;
    uint8_t m_bpdu = 0;
    uint16_t m_index = 0;
    uint16_t m_payloadLength = 0;
};

class EmProto_EIPv4 : public EmProto_EProtocol {
public:
    EmProto_EIPv4() { Reset(); }
    EmProto_EIPv4(const EmProto_EIPv4& other) = default;
    EmProto_EIPv4& operator=(const EmProto_EIPv4& other) = default;
    ~EmProto_EIPv4() override = default;

    void Reset();
    int Encode(EmProto_EBlob& blob, int offset) const override;
    // Reads the header as long as its header-length field says (options
    // included), never past the blob's size; answers that length.
    int Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList* description = nullptr) override;
    int GetHeaderLength() const override { return HeaderLength(); }
    int HeaderLength() const
    {
        if (m_decodedHeaderLength != 0) {
            return m_decodedHeaderLength;
        }
        return m_routerAlert ? 24 : 20;
    }
    int GetLengthField(const EmProto_EBlob& blob, int offset) override;
    bool IsComplete(const EmProto_EBlob& blob, int offset) override;
    int GetPayloadLength() const override { return m_payloadLength; }

    void GetAddresses(uint32_t& source, uint32_t& destination) const
    {
        source = m_source;
        destination = m_destination;
    }
    void SetAddresses(uint32_t source, uint32_t destination)
    {
        m_source = source;
        m_destination = destination;
    }
    void SetPayloadLength(uint16_t n) { m_payloadLength = n; }
    uint8_t GetProtocol() const { return m_protocol; }
    void SetProtocol(uint8_t p) { m_protocol = p; }
    uint8_t GetTTL() const { return m_ttl; }
    void SetTTL(uint8_t ttl) { m_ttl = ttl; }
    uint8_t GetTOS() const { return m_tos; }
    void SetTOS(uint8_t tos) { m_tos = tos; }
    bool GetRouterAlert() const { return m_routerAlert; }
    void SetRouterAlert(bool on) { m_routerAlert = on; }
    int GetVersion() const { return m_version; }
    uint16_t GetIdentification() const { return m_identification; }
    uint16_t GetFlagsAndFragmentOffset() const { return m_flagsAndOffset; }
    void SetFlagsAndFragmentOffset(uint16_t v) { m_flagsAndOffset = v; }
    uint16_t GetChecksum() const { return m_checksum; }

    // RFC 1071 Internet checksum over [start, start + length); bytes beyond
    // the size count as 0; 0xFFFF for a length of 0 or less.
    static uint16_t Checksum(const EmProto_EBlob& blob, int start, int length);
    // The process-wide identification counter: its value, then one more
    // (65535 wraps to 0). Every IPv4 header encoded in the process takes one.
    static uint16_t NextIdentification();
    // The byte at offset lies inside the blob and carries version 4.
    static bool IsIPv4Header(const EmProto_EBlob& blob, int offset);

private:
    // Decode of a header with options or cut short by the blob's size.
    int DecodeAnyHeader(const EmProto_EBlob& blob, int offset);

    int m_version = 4;
    uint8_t m_tos = 0xC0;
    uint16_t m_payloadLength = 0;
    uint16_t m_identification = 0xDEAD;
    uint16_t m_flagsAndOffset = 0;
    uint8_t m_ttl = 64;
    uint8_t m_protocol = 0;
    uint16_t m_checksum = 0;
    uint32_t m_source = 0;       // host order
    uint32_t m_destination = 0;  // host order
    bool m_routerAlert = false;
    // Header bytes of a decoded header (its length field times 4); 0 for a
    // header built for sending, whose length follows the router alert.
    int m_decodedHeaderLength = 0;
};

// The IPv4 router-alert option (RFC 2113): writes 94 04 00 00 at offset
// (each byte only inside the capacity) and answers 4.
int WriteIPv4RouterAlertOption(EmProto_EBlob& blob, int offset);
// Sets `routerAlert` when the 4 bytes at offset are 94 04 00 00; with a
// list, appends "Router Alert Option" or "Unrecognized Option". Answers 4.
// Bytes at or past `limit` count as matching for the last two and as not
// matching for the first two.
int ReadIPv4Option(const EmProto_EBlob& blob, int offset, bool& routerAlert, EmProto_EStringList* list,
                   int64_t limit);

class EUDP : public EmProto_EProtocol {
public:
    EUDP() { Reset(); }
    EUDP(const EUDP& other) = default;
    EUDP& operator=(const EUDP& other) = default;
    ~EUDP() override = default;

    void Reset();
    int Encode(EmProto_EBlob& blob, int offset) const override;
    int Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList* description = nullptr) override;
    int GetHeaderLength() const override { return 8; }
    int GetLengthField(const EmProto_EBlob& blob, int offset) override;
    bool IsComplete(const EmProto_EBlob& blob, int offset) override;
    int GetPayloadLength() const override { return static_cast<int>(m_length) - 8; }

    void SetPorts(uint16_t port)
    {
        m_sourcePort = port;
        m_destinationPort = port;
    }
    uint16_t GetSourcePort() const { return m_sourcePort; }
    void SetSourcePort(uint16_t port) { m_sourcePort = port; }
    uint16_t GetDestinationPort() const { return m_destinationPort; }
    void SetDestinationPort(uint16_t port) { m_destinationPort = port; }
    uint16_t GetLength() const { return m_length; }
    // Only a length above the 8 header bytes is taken.
    void SetLength(uint16_t n)
    {
        if (n > 8) m_length = n;
    }
    void SetPayloadLength(uint16_t n) { m_length = static_cast<uint16_t>(n + 8); }
    uint16_t GetChecksum() const { return m_checksum; }
    void SetChecksum(uint16_t c) { m_checksum = c; }

    bool IsRIP() const { return m_destinationPort == 520; }
    bool IsRIPng() const { return m_destinationPort == 521; }
    bool IsLDP() const { return m_destinationPort == 646; }

    static bool IsRIPPacket(const EmProto_EBlob& blob, int offset);
    static bool IsRIPngPacket(const EmProto_EBlob& blob, int offset);

private:
    uint16_t m_sourcePort = 63;
    uint16_t m_destinationPort = 63;
    uint16_t m_length = 8;
    uint16_t m_checksum = 0;
};

// The absent link header of frames from a raw IP socket or looped back
// inside the library.
class ELoopback : public EmProto_EProtocol {
public:
    ELoopback() { m_type = kTypeLoopback; }
    ELoopback(const ELoopback& other) = default;
    ELoopback& operator=(const ELoopback& other) = default;
    ~ELoopback() override = default;

    int Decode(const EmProto_EBlob&, int, EmProto_EStringList* = nullptr) override { return 0; }
    int GetLengthField(const EmProto_EBlob&, int) override { return 0; }
    bool IsComplete(const EmProto_EBlob&, int) override { return true; }
    int GetPayloadLength() const override { return 0; }
};

// The frame tests a decode asks of every frame: inline, each reading only
// bytes inside the blob's size.

inline bool EEthernetII::IsEthernetIIFrame(const EmProto_EBlob& blob, int offset)
{
    const unsigned char* p = EmProto_EProtocol::FrameBytes(blob, offset, 2);
    return p != nullptr && (p[0] << 8 | p[1]) > 0x5FF;
}

inline bool EmProto_EVLAN::IsVLANTag(const EmProto_EBlob& blob, int offset)
{
    // A tag is the TPID and the TCI: four bytes, not just a matching TPID.
    const unsigned char* p = EmProto_EProtocol::FrameBytes(blob, offset, 4);
    return p != nullptr && (p[0] << 8 | p[1]) == 0x8100;
}

inline bool EmProto_EIPv4::IsIPv4Header(const EmProto_EBlob& blob, int offset)
{
    const unsigned char* p = EmProto_EProtocol::FrameBytes(blob, offset, 1);
    return p != nullptr && (*p >> 4) == 4;
}

// The resets of the layers every decode of an Ethernet/IPv4/UDP frame makes:
// inline, as each new layer starts from one.

inline EmProto_EEthernetMACLayer::EmProto_EEthernetMACLayer()
{
    Reset();
}

inline void EmProto_EEthernetMACLayer::Reset()
{
    EmProto_EProtocol::Reset();
    m_type = kTypeMAC;
    std::memset(m_destination, 0, sizeof m_destination);
    std::memset(m_source, 0, sizeof m_source);
}

inline void EEthernetII::Reset()
{
    EmProto_EProtocol::Reset();
    m_type = kTypeEthernetII;
    m_etherType = 0;
    m_payloadLength = 0;
}

inline void EmProto_EIPv4::Reset()
{
    EmProto_EProtocol::Reset();
    m_type = kTypeIPv4;
    m_version = 4;
    m_tos = 0xC0;
    m_payloadLength = 0;
    m_identification = 0xDEAD;
    m_flagsAndOffset = 0;
    m_ttl = 64;
    m_protocol = 0;
    m_checksum = 0;
    m_source = 0;
    m_destination = 0;
    m_routerAlert = false;
    m_decodedHeaderLength = 0;
}

inline void EUDP::Reset()
{
    EmProto_EProtocol::Reset();
    m_type = kTypeUDP;
    m_sourcePort = 63;
    m_destinationPort = 63;
    m_length = 8;
    m_checksum = 0;
}

// The decodes of the headers every Ethernet/IPv4/UDP frame has: inline, each
// field read only when all its bytes lie inside the blob's size.

inline int EmProto_EEthernetMACLayer::Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList*)
{
    if (const unsigned char* p = FrameBytes(blob, offset, 12)) {
        // Both addresses in the frame: the common case, read at once.
        EmProto_EProtocol::Reset();
        m_type = kTypeMAC;
        std::memcpy(m_destination, p, 6);
        std::memcpy(m_source, p + 6, 6);
        return static_cast<int>(blob.GetSize());
    }
    Reset();
    // Each address only when all six of its bytes are in the frame.
    if (const unsigned char* p = FrameBytes(blob, offset, 6)) {
        std::memcpy(m_destination, p, 6);
    }
    if (const unsigned char* p = FrameBytes(blob, static_cast<int64_t>(offset) + 6, 6)) {
        std::memcpy(m_source, p, 6);
    }
    return static_cast<int>(blob.GetSize());
}

inline int EEthernetII::Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList*)
{
    Reset();
    if (const unsigned char* p = FrameBytes(blob, offset, 2)) {
        m_etherType = static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    m_payloadLength = static_cast<uint16_t>(blob.GetSize() - 2);
    return static_cast<int>(blob.GetSize());
}

inline int EUDP::Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList*)
{
    // RFC 768: source port, destination port, length and checksum.
    const auto field = [&blob, offset](int at, uint16_t& out) {
        if (const unsigned char* p = FrameBytes(blob, static_cast<int64_t>(offset) + at, 2)) {
            out = static_cast<uint16_t>(p[0] << 8 | p[1]);
        }
    };
    if (const unsigned char* p = FrameBytes(blob, offset, 8)) {
        // The whole header in the frame, the common case: read at once.
        EmProto_EProtocol::Reset();
        m_type = kTypeUDP;
        m_sourcePort = static_cast<uint16_t>(p[0] << 8 | p[1]);
        m_destinationPort = static_cast<uint16_t>(p[2] << 8 | p[3]);
        m_length = static_cast<uint16_t>(p[4] << 8 | p[5]);
        m_checksum = static_cast<uint16_t>(p[6] << 8 | p[7]);
        return static_cast<int>(blob.GetSize());
    }
    Reset();
    field(0, m_sourcePort);
    field(2, m_destinationPort);
    field(4, m_length);
    field(6, m_checksum);
    return static_cast<int>(blob.GetSize());
}

inline int EmProto_EIPv4::Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList*)
{
    const unsigned char* p = FrameBytes(blob, offset, 20);
    if (p == nullptr || (p[0] & 0x0F) > 5) {
        return DecodeAnyHeader(blob, offset);
    }
    // RFC 791 3.1: the fixed header without options, all in the frame (a
    // header-length field below 5 still describes these 20 bytes).
    const auto load16 = [p](int at) { return static_cast<uint16_t>(p[at] << 8 | p[at + 1]); };
    const auto load32 = [p](int at) {
        return static_cast<uint32_t>(p[at]) << 24 | static_cast<uint32_t>(p[at + 1]) << 16 |
               static_cast<uint32_t>(p[at + 2]) << 8 | p[at + 3];
    };
    EmProto_EProtocol::Reset();
    m_type = kTypeIPv4;
    m_version = p[0] >> 4;
    m_tos = p[1];
    m_payloadLength = static_cast<uint16_t>(load16(2) - 20);
    m_identification = load16(4);
    m_flagsAndOffset = load16(6);
    m_ttl = p[8];
    m_protocol = p[9];
    m_checksum = load16(10);
    m_source = load32(12);
    m_destination = load32(16);
    m_routerAlert = false;
    m_decodedHeaderLength = 20;
    return 20;
}
