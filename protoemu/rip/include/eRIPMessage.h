// RIP messages as the engines exchange them on UDP port 520: requests and
// responses of versions 1 and 2 in the layout of RFC 2453 section 4, with the
// simple-password authentication entry of section 5.2 as an optional first
// entry.
//
//   0       1       2       3
//   command version must be zero      (Header, 4 bytes)
//   then 20 bytes per entry (Entry or, first, AuthenticationEntry):
//   family  route tag
//   network
//   mask
//   next hop
//   metric
//
// Encoders write at a position of a blob and answer the bytes written;
// decoders read from a position through the bounds-checked wire reader and
// answer the bytes consumed. The codec judges nothing it reads (version,
// command, family, metric): what a router accepts is its engine's decision.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"

namespace EmProto_eHal::RIP {

constexpr uint16_t kPort = 520;
// RFC 2453 section 4.5: the RIP-2 routers' group, 224.0.0.9.
inline constexpr unsigned char kGroup[4] = {224, 0, 0, 9};
constexpr uint8_t kCommandRequest = 1;
constexpr uint8_t kCommandResponse = 2;
// RFC 2453 section 3.6: 16 is infinity.
constexpr uint32_t kInfinity = 16;
constexpr uint16_t kFamilyInet = 2;
constexpr uint16_t kFamilyAuthentication = 0xFFFF;
constexpr uint16_t kAuthNone = 1;
constexpr uint16_t kAuthSimplePassword = 2;
constexpr unsigned kPasswordSize = 16;
// A message built here holds at most 25 elements (RFC 2453 section 3.6:
// 25 route entries, or the authentication entry and 24).
constexpr unsigned kMaxEntries = 25;

// The decimal text of a value ("%d"), for the engine's traces.
std::string IntToString(int value);

class Header {
public:
    static constexpr unsigned kLength = 4;

    Header() = default;
    Header(const Header&) = default;
    Header& operator=(const Header&) = default;
    virtual ~Header() = default;

    virtual void Reset();
    // Empty: the message prints the header itself.
    virtual std::string ToString() const;
    virtual unsigned Encode(EmProto_EBlob& blob, unsigned position) const;
    // 0, nothing read, when fewer than 4 bytes are left; bytes 2 and 3 are
    // not looked at.
    virtual unsigned Decode(const EmProto_EBlob& blob, unsigned position);

    uint8_t GetCommand() const { return m_command; }
    void SetCommand(uint8_t command) { m_command = command; }
    uint8_t GetVersion() const { return m_version; }
    void SetVersion(uint8_t version) { m_version = version; }
    unsigned GetLength() const { return kLength; }

private:
    uint8_t m_command = 0;
    uint8_t m_version = 0;
};

class Entry {
public:
    static constexpr unsigned kLength = 20;

    Entry() = default;
    Entry(const Entry&) = default;
    Entry& operator=(const Entry&) = default;
    virtual ~Entry() = default;

    // Family 2, tag 0, addresses 0.0.0.0, metric 0.
    virtual void Reset();
    // "   tag=T, network=N/LEN, gateway=G, metric=M\n".
    virtual std::string ToString() const;
    virtual unsigned Encode(EmProto_EBlob& blob, unsigned position) const;
    // Resets, then reads the entry when 20 bytes are left; answers 20 either
    // way.
    virtual unsigned Decode(const EmProto_EBlob& blob, unsigned position);

    uint16_t GetAddressFamily() const { return m_family; }
    void SetAddressFamily(uint16_t family) { m_family = family; }
    uint16_t GetRouteTag() const { return m_tag; }
    void SetRouteTag(uint16_t tag) { m_tag = tag; }
    uint32_t GetMetric() const { return m_metric; }
    void SetMetric(uint32_t metric) { m_metric = metric; }
    const EmProto_EIPAddress& GetNextHop() const { return m_nextHop; }
    void SetNextHop(const EmProto_EIPAddress& nextHop) { m_nextHop = nextHop; }
    // The first 4 address and mask bytes of the argument, as IPv4.
    void SetNetwork(const EmProto_EIPMaskedAddress& network);
    void SetNetwork(const EmProto_EIPAddress& network, const EmProto_EIPAddress& mask);
    // Network and mask as one IPv4 masked address.
    EmProto_EIPMaskedAddress GetNetwork() const;
    const EmProto_EIPAddress& GetNetworkAddress() const { return m_network; }
    const EmProto_EIPAddress& GetMask() const { return m_mask; }
    unsigned GetLength() const { return kLength; }
    bool IsAuthentication() const { return m_family == kFamilyAuthentication; }
    // Whether a whole entry lies at the position and begins with 0xFFFF.
    static bool IsAuthenticationAt(const EmProto_EBlob& blob, unsigned position);

private:
    uint16_t m_family = kFamilyInet;
    uint16_t m_tag = 0;
    EmProto_EIPAddress m_network;
    EmProto_EIPAddress m_mask;
    EmProto_EIPAddress m_nextHop;
    uint32_t m_metric = 0;
};

// RFC 2453 section 5.2: family 0xFFFF, type 2 and a password of 16 bytes.
// Its Entry part keeps the entry defaults and is neither written nor read.
class AuthenticationEntry : public Entry {
public:
    AuthenticationEntry();
    AuthenticationEntry(const AuthenticationEntry& other) = default;
    AuthenticationEntry& operator=(const AuthenticationEntry& other) = default;
    ~AuthenticationEntry() override = default;

    // Family 0xFFFF, type 1 (no password yet), 16 zero bytes.
    void Reset() override;
    // Empty: a password is never printed.
    std::string ToString() const override;
    unsigned Encode(EmProto_EBlob& blob, unsigned position) const override;
    unsigned Decode(const EmProto_EBlob& blob, unsigned position) override;

    // Type 1 becomes 2; with type 2 the data becomes the password's first
    // 16 bytes, zero-filled. Another type changes nothing.
    void SetPassword(const std::string& password);
    uint16_t GetAuthenticationFamily() const { return m_authFamily; }
    uint16_t GetAuthenticationType() const { return m_authType; }
    void SetAuthenticationType(uint16_t type) { m_authType = type; }
    // Always 16 bytes.
    const EmProto_EBlob& GetAuthenticationData() const { return m_data; }

private:
    uint16_t m_authFamily = kFamilyAuthentication;
    uint16_t m_authType = kAuthNone;
    EmProto_EBlob m_data;
};

// The entries of one message, owned. While the authentication flag is set
// the first element is an AuthenticationEntry; every other one is a plain
// Entry.
class EntryTable : public std::list<Entry*> {
public:
    EntryTable() = default;
    EntryTable(const EntryTable& other) : std::list<Entry*>() { Assign(other); }
    EntryTable& operator=(const EntryTable& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~EntryTable();

    virtual void Reset();
    // Five blanks, then each element's own text, in order.
    virtual std::string ToString() const;
    virtual unsigned Encode(EmProto_EBlob& blob, unsigned position) const;
    // An authentication entry first when one begins at the position, then
    // one entry per whole 20 bytes left; a shorter tail is left unread. The
    // plain entries of a table without authentication entry are reused.
    virtual unsigned Decode(const EmProto_EBlob& blob, unsigned position);

    // A copy of the entry part; false (nothing added) at 25 elements.
    bool AddEntry(const Entry& entry);
    // A new default entry at the end, without limit.
    Entry* AddNewEntry();
    // A new default authentication entry in front; null when there is one.
    AuthenticationEntry* AddAuthenticationEntry();
    bool RemoveAuthenticationEntry();
    // The authentication entry removed, and a new one with the password
    // added when `enable`.
    void SetAuthentication(bool enable, const std::string& password);
    AuthenticationEntry* GetAuthenticationEntry() const;
    bool HasAuthentication() const { return m_authentication; }
    bool IsFull() const { return size() >= kMaxEntries; }
    unsigned GetCount() const { return static_cast<unsigned>(size()); }
    unsigned GetLength() const { return Entry::kLength * GetCount(); }
    // The index-th entry after the authentication entry, or null.
    Entry* GetRouteEntry(int index) const;
    bool HasRouteEntries() const { return size() > (m_authentication ? 1u : 0u); }
    void Assign(const EntryTable& other);

private:
    bool m_authentication = false;
};

class Message {
public:
    Message() = default;
    Message(const Message& other) { Assign(other); }
    Message& operator=(const Message& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~Message() = default;

    // "RIP Packet, " and the body.
    virtual std::string ToString() const;
    // "  version=V, command=Request|Response\n" and the entries.
    virtual std::string BodyToString() const;
    // Into a blob that it reallocates (without its earlier bytes) when its
    // capacity is short: encode into an empty blob.
    virtual unsigned Encode(EmProto_EBlob& blob, unsigned position) const;
    virtual unsigned Decode(const EmProto_EBlob& blob, unsigned position);

    // Each modulo 256.
    void SetHeader(int command, int version);
    const Header& GetHeader() const { return m_header; }
    Header& GetHeader() { return m_header; }
    bool AddEntry(const Entry& entry) { return m_entries.AddEntry(entry); }
    bool IsFull() const { return m_entries.IsFull(); }
    void SetAuthentication(bool enable, const std::string& password) { m_entries.SetAuthentication(enable, password); }
    bool HasAuthentication() const { return m_entries.HasAuthentication(); }
    AuthenticationEntry* GetAuthenticationEntry() const { return m_entries.GetAuthenticationEntry(); }
    // Elements, the authentication entry included.
    unsigned GetEntryCount() const { return m_entries.GetCount(); }
    unsigned GetRouteEntryCount() const { return GetEntryCount() - (HasAuthentication() ? 1u : 0u); }
    Entry* GetRouteEntry(int index) const { return m_entries.GetRouteEntry(index); }
    bool HasRouteEntries() const { return m_entries.HasRouteEntries(); }
    unsigned GetLength() const { return Header::kLength + m_entries.GetLength(); }
    void Reset();
    void Assign(const Message& other);
    const EntryTable& GetEntries() const { return m_entries; }

private:
    Header m_header;
    EntryTable m_entries;
};

// RFC 2453 section 3.9.1: the request for the whole routing table, one
// entry of family 0 and metric 16; 24 bytes.
class GeneralRequest : public Message {
public:
    explicit GeneralRequest(int version);
    ~GeneralRequest() override = default;

    // "General RIP Request, ".
    std::string ToString() const override;
    std::string BodyToString() const override;
};

}  // namespace EmProto_eHal::RIP
