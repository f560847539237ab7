#include "eRIPMessage.h"

#include <cstdio>
#include <cstring>

#include "eWireBytes.h"

namespace EmProto_eHal::RIP {

namespace {

// Offsets inside a 20-byte entry.
constexpr unsigned kFamilyAt = 0;
constexpr unsigned kTagAt = 2;
constexpr unsigned kNetworkAt = 4;
constexpr unsigned kMaskAt = 8;
constexpr unsigned kNextHopAt = 12;
constexpr unsigned kMetricAt = 16;
constexpr unsigned kPasswordAt = 4;

// Every encoder grows a blob too small for what it writes, dropping what the
// blob held: callers encode into an empty blob.
void EnsureCapacity(EmProto_EBlob& blob, unsigned needed)
{
    if (blob.GetCapacity() < needed) {
        blob.SetCapacity(needed, false);
    }
}

EmProto_EIPAddress Ipv4Of(const unsigned char* bytes)
{
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

// The same as assigning Ipv4Of(bytes), without the temporary.
void ReadIpv4(EmProto_EIPAddress& address, const unsigned char* bytes)
{
    address.SetIPv4Bytes(bytes);
}

}  // namespace

std::string IntToString(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// --- Header ------------------------------------------------------------------

void Header::Reset()
{
    m_command = 0;
    m_version = 0;
}

std::string Header::ToString() const
{
    return std::string();
}

unsigned Header::Encode(EmProto_EBlob& blob, unsigned position) const
{
    EnsureCapacity(blob, position + kLength);
    const unsigned char bytes[kLength] = {m_command, m_version, 0, 0};
    EmProto_Wire::PutBytes(blob, position, bytes, kLength);
    return kLength;
}

unsigned Header::Decode(const EmProto_EBlob& blob, unsigned position)
{
    EmProto_Wire::EWireReader in(blob);
    if (!in.HasAt(position, kLength)) {
        return 0;
    }
    in.PeekU8(position, m_command);
    in.PeekU8(position + 1, m_version);
    return kLength;
}

// --- Entry -------------------------------------------------------------------

void Entry::Reset()
{
    *this = Entry();
}

std::string Entry::ToString() const
{
    const EmProto_EIPMaskedAddress network = GetNetwork();
    return "   tag=" + std::to_string(m_tag) + ", network=" + m_network.ToString() + "/" +
           std::to_string(network.GetPrefixLength()) + ", gateway=" + m_nextHop.ToString() +
           ", metric=" + std::to_string(m_metric) + "\n";
}

unsigned Entry::Encode(EmProto_EBlob& blob, unsigned position) const
{
    EnsureCapacity(blob, position + kLength);
    // The whole entry in place: its three addresses are IPv4 fields of 4
    // bytes (RFC 2453 section 4).
    unsigned char* out = blob.GetData() + position;
    EmProto_Wire::Store16(out + kFamilyAt, m_family);
    EmProto_Wire::Store16(out + kTagAt, m_tag);
    std::memcpy(out + kNetworkAt, m_network.GetAddressBytes(), 4);
    std::memcpy(out + kMaskAt, m_mask.GetAddressBytes(), 4);
    std::memcpy(out + kNextHopAt, m_nextHop.GetAddressBytes(), 4);
    EmProto_Wire::Store32(out + kMetricAt, m_metric);
    if (position + kLength > blob.GetSize()) {
        blob.SetUsedSize(position + kLength);
    }
    return kLength;
}

unsigned Entry::Decode(const EmProto_EBlob& blob, unsigned position)
{
    EmProto_Wire::EWireReader in(blob);
    const unsigned char* bytes = in.At(position, kLength);
    if (bytes == nullptr) {
        Reset();
        return kLength;
    }
    // Every field is read: nothing of what the entry held before is left.
    m_family = EmProto_Wire::Load16(bytes + kFamilyAt);
    m_tag = EmProto_Wire::Load16(bytes + kTagAt);
    ReadIpv4(m_network, bytes + kNetworkAt);
    ReadIpv4(m_mask, bytes + kMaskAt);
    ReadIpv4(m_nextHop, bytes + kNextHopAt);
    m_metric = EmProto_Wire::Load32(bytes + kMetricAt);
    return kLength;
}

void Entry::SetNetwork(const EmProto_EIPMaskedAddress& network)
{
    m_network = Ipv4Of(network.GetAddressBytes());
    m_mask = Ipv4Of(network.GetMaskBytes());
}

void Entry::SetNetwork(const EmProto_EIPAddress& network, const EmProto_EIPAddress& mask)
{
    m_network = network;
    m_mask = mask;
}

EmProto_EIPMaskedAddress Entry::GetNetwork() const
{
    EmProto_EIPMaskedAddress out(Ipv4Of(m_network.GetAddressBytes()));
    out.SetMask(EmProto_EBlob(m_mask.GetAddressBytes(), 4));
    return out;
}

bool Entry::IsAuthenticationAt(const EmProto_EBlob& blob, unsigned position)
{
    EmProto_Wire::EWireReader in(blob);
    uint16_t family = 0;
    return in.HasAt(position, kLength) && in.PeekU16(position, family) && family == kFamilyAuthentication;
}

// --- AuthenticationEntry --------------------------------------------------------

AuthenticationEntry::AuthenticationEntry()
{
    m_data.Reset(kPasswordSize);
    m_data.Fill(0, 0, kPasswordSize);
}

void AuthenticationEntry::Reset()
{
    Entry::Reset();
    m_authFamily = kFamilyAuthentication;
    m_authType = kAuthNone;
    m_data.Fill(0, 0, kPasswordSize);
}

std::string AuthenticationEntry::ToString() const
{
    return std::string();
}

unsigned AuthenticationEntry::Encode(EmProto_EBlob& blob, unsigned position) const
{
    EnsureCapacity(blob, position + kLength);
    EmProto_Wire::Put16(blob, position + kFamilyAt, m_authFamily);
    EmProto_Wire::Put16(blob, position + kTagAt, m_authType);
    EmProto_Wire::PutBytes(blob, position + kPasswordAt, m_data.GetData(), kPasswordSize);
    return kLength;
}

unsigned AuthenticationEntry::Decode(const EmProto_EBlob& blob, unsigned position)
{
    Reset();
    EmProto_Wire::EWireReader in(blob);
    const unsigned char* bytes = in.At(position, kLength);
    if (bytes != nullptr) {
        m_authFamily = EmProto_Wire::Load16(bytes + kFamilyAt);
        m_authType = EmProto_Wire::Load16(bytes + kTagAt);
        m_data.Assign(bytes + kPasswordAt, kPasswordSize);
    }
    return kLength;
}

void AuthenticationEntry::SetPassword(const std::string& password)
{
    if (m_authType == kAuthNone) {
        m_authType = kAuthSimplePassword;
    }
    if (m_authType != kAuthSimplePassword) {
        return;
    }
    m_data.Fill(0, 0, kPasswordSize);
    const unsigned n = password.size() < kPasswordSize ? static_cast<unsigned>(password.size()) : kPasswordSize;
    if (n != 0) {
        std::memcpy(m_data.GetData(), password.data(), n);
    }
}

// --- EntryTable -----------------------------------------------------------------

EntryTable::~EntryTable()
{
    Reset();
}

void EntryTable::Reset()
{
    for (Entry* entry : *this) {
        delete entry;
    }
    clear();
    m_authentication = false;
}

std::string EntryTable::ToString() const
{
    std::string out;
    for (const Entry* entry : *this) {
        out += "     " + entry->ToString();
    }
    return out;
}

unsigned EntryTable::Encode(EmProto_EBlob& blob, unsigned position) const
{
    unsigned at = position;
    for (const Entry* entry : *this) {
        at += entry->Encode(blob, at);
    }
    return at - position;
}

unsigned EntryTable::Decode(const EmProto_EBlob& blob, unsigned position)
{
    unsigned at = position;
    // The plain entries of a table without authentication entry are reused,
    // as a receiver decodes datagram after datagram into one message; an
    // authentication entry on either side starts from an empty table.
    const bool authentication = Entry::IsAuthenticationAt(blob, at);
    if (authentication || m_authentication) {
        Reset();
    }
    if (authentication) {
        at += AddAuthenticationEntry()->Decode(blob, at);
    }
    auto reused = begin();
    if (authentication) {
        ++reused;
    }
    // A tail shorter than an entry is no entry: RFC 2453 section 4 leaves no
    // room for one, and it is not read.
    const unsigned size = blob.GetSize();
    while (at <= size && size - at >= Entry::kLength) {
        Entry* entry = reused != end() ? *reused++ : AddNewEntry();
        at += entry->Decode(blob, at);
    }
    while (reused != end()) {
        delete *reused;
        reused = erase(reused);
    }
    return at - position;
}

bool EntryTable::AddEntry(const Entry& entry)
{
    if (IsFull()) {
        return false;
    }
    push_back(new Entry(entry));
    return true;
}

Entry* EntryTable::AddNewEntry()
{
    push_back(new Entry());
    return back();
}

AuthenticationEntry* EntryTable::AddAuthenticationEntry()
{
    if (m_authentication) {
        return nullptr;
    }
    auto* entry = new AuthenticationEntry();
    push_front(entry);
    m_authentication = true;
    return entry;
}

bool EntryTable::RemoveAuthenticationEntry()
{
    if (!m_authentication) {
        return false;
    }
    delete front();
    pop_front();
    m_authentication = false;
    return true;
}

void EntryTable::SetAuthentication(bool enable, const std::string& password)
{
    RemoveAuthenticationEntry();
    if (enable) {
        AddAuthenticationEntry()->SetPassword(password);
    }
}

AuthenticationEntry* EntryTable::GetAuthenticationEntry() const
{
    return m_authentication ? static_cast<AuthenticationEntry*>(front()) : nullptr;
}

Entry* EntryTable::GetRouteEntry(int index) const
{
    if (index < 0 || static_cast<unsigned>(index) >= GetCount()) {
        return nullptr;
    }
    auto it = begin();
    if (m_authentication) {
        ++it;
    }
    for (int i = 0; i < index && it != end(); ++i) {
        ++it;
    }
    return it != end() ? *it : nullptr;
}

void EntryTable::Assign(const EntryTable& other)
{
    if (&other == this) {
        return;
    }
    Reset();
    bool first = true;
    for (const Entry* entry : other) {
        if (first && other.m_authentication) {
            *AddAuthenticationEntry() = *static_cast<const AuthenticationEntry*>(entry);
        } else {
            AddEntry(*entry);
        }
        first = false;
    }
}

// --- Message --------------------------------------------------------------------

std::string Message::ToString() const
{
    return "RIP Packet, " + BodyToString();
}

std::string Message::BodyToString() const
{
    return "  version=" + std::to_string(m_header.GetVersion()) +
           ", command=" + (m_header.GetCommand() == kCommandRequest ? "Request" : "Response") + "\n" +
           m_entries.ToString();
}

unsigned Message::Encode(EmProto_EBlob& blob, unsigned position) const
{
    EnsureCapacity(blob, position + GetLength());
    const unsigned header = m_header.Encode(blob, position);
    return header + m_entries.Encode(blob, position + header);
}

unsigned Message::Decode(const EmProto_EBlob& blob, unsigned position)
{
    m_header.Reset();
    const unsigned header = m_header.Decode(blob, position);
    return header + m_entries.Decode(blob, position + header);
}

void Message::SetHeader(int command, int version)
{
    m_header.SetCommand(static_cast<uint8_t>(command & 0xFF));
    m_header.SetVersion(static_cast<uint8_t>(version & 0xFF));
}

void Message::Reset()
{
    m_header.Reset();
    m_entries.Reset();
}

void Message::Assign(const Message& other)
{
    if (&other == this) {
        return;
    }
    Reset();
    m_header.SetCommand(other.m_header.GetCommand());
    m_header.SetVersion(other.m_header.GetVersion());
    m_entries.Assign(other.m_entries);
}

// --- GeneralRequest -------------------------------------------------------------

GeneralRequest::GeneralRequest(int version)
{
    SetHeader(kCommandRequest, version);
    Entry whole;
    whole.SetAddressFamily(0);
    whole.SetMetric(kInfinity);
    AddEntry(whole);
}

std::string GeneralRequest::ToString() const
{
    return "General RIP Request, " + BodyToString();
}

std::string GeneralRequest::BodyToString() const
{
    return std::string();
}

}  // namespace EmProto_eHal::RIP
