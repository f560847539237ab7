#include "eISISLearnedRoutes.h"

#include "eArchive.h"

namespace {

// A list count: as written (unsigned) or read as a signed token. A count
// of 0 or below reads nothing; more elements than the archive has bytes
// left is refused before anything is allocated.
int ReadCount(EmProto_EArchive& ar, bool asSigned, const char* fn)
{
    const long long n = asSigned ? static_cast<long long>(ar.GetSigned()) : static_cast<long long>(ar.GetUnsigned());
    if (n > static_cast<long long>(ar.Remaining())) EMPROTO_SERIALIZE_ERROR(fn);
    return n > 0 ? static_cast<int>(n) : 0;
}

template <class T>
void ReadList(EmProto_EArchive& ar, std::vector<T>& items, bool asSigned, const char* fn)
{
    items.clear();
    const int n = ReadCount(ar, asSigned, fn);
    for (int i = 0; i < n; ++i) {
        T item;
        ar >> item;
        items.push_back(std::move(item));
    }
}

template <class T>
void WriteList(EmProto_EArchive& ar, const std::vector<T>& items)
{
    ar.PutUnsigned(static_cast<unsigned>(items.size()));
    for (const T& item : items) ar << item;
}

template <class T>
void WriteCounted(EmProto_EArchive& ar, const std::vector<T>& items)
{
    ar.PutSigned(static_cast<int>(items.size()));
    for (const T& item : items) ar << item;
}

template <class T>
void Append(std::vector<T>& to, const std::vector<T>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

void EISISLearnedIPGroup::SerializeOut(EmProto_EArchive& ar) const
{
    ar << topology << group;
    WriteList(ar, sources);
}

void EISISLearnedIPGroup::SerializeIn(EmProto_EArchive& ar)
{
    *this = EISISLearnedIPGroup();
    ar >> topology >> group;
    ReadList(ar, sources, false, "EISISLearnedIPGroup::SerializeIn");
}

void EISISLearnedIPGroupLsp::SerializeOut(EmProto_EArchive& ar) const
{
    ar << lspId << ageSeconds << lspValue << hostName;
    WriteList(ar, groups);
}

void EISISLearnedIPGroupLsp::SerializeIn(EmProto_EArchive& ar)
{
    *this = EISISLearnedIPGroupLsp();
    ar >> lspId >> ageSeconds >> lspValue >> hostName;
    ReadList(ar, groups, true, "EISISLearnedIPGroupLsp::SerializeIn");
}

void EISISLearnedMACGroup::SerializeOut(EmProto_EArchive& ar) const
{
    ar << topology << groupMac;
    WriteList(ar, sources);
}

void EISISLearnedMACGroup::SerializeIn(EmProto_EArchive& ar)
{
    *this = EISISLearnedMACGroup();
    ar >> topology >> groupMac;
    ReadList(ar, sources, true, "EISISLearnedMACGroup::SerializeIn");
}

void EISISLearnedMACGroupLsp::SerializeOut(EmProto_EArchive& ar) const
{
    ar << lspId << ageSeconds << lspValue << hostName;
    WriteList(ar, groups);
}

void EISISLearnedMACGroupLsp::SerializeIn(EmProto_EArchive& ar)
{
    *this = EISISLearnedMACGroupLsp();
    ar >> lspId >> ageSeconds >> lspValue >> hostName;
    ReadList(ar, groups, true, "EISISLearnedMACGroupLsp::SerializeIn");
}

void EISISLearnedMACReachability::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << lspId << ageSeconds << hostName << topology << mac << lspValue;
}

void EISISLearnedMACReachability::SerializeIn(EmProto_EArchive& ar)
{
    *this = EISISLearnedMACReachability();
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISLearnedMACReachability::SerializeIn");
    ar >> lspId >> ageSeconds >> hostName >> topology >> mac >> lspValue;
}

std::string EISISLearnedRBridge::GetRoleText() const
{
    switch (role) {
    case kBroadcastRoot: return "Broadcast Root";
    case kMulticastRoot: return "Multicast Root";
    case kRBridge: return "RBridge";
    default: return (role & 3) == 3 ? "Broadcast and Multicast Root" : "";
    }
}

void EISISLearnedRBridge::SerializeOut(EmProto_EArchive& ar) const
{
    ar << vlan << tableFlag << ageSeconds << systemId << lspValue;
    for (uint16_t v : values) ar << v;
    ar << role << valuesPresent << hostName << hostNameValue << hostNameValuePresent << furtherValue;
}

void EISISLearnedRBridge::SerializeIn(EmProto_EArchive& ar)
{
    *this = EISISLearnedRBridge();
    ar >> vlan >> tableFlag >> ageSeconds >> systemId >> lspValue;
    for (uint16_t& v : values) ar >> v;
    ar >> role >> valuesPresent >> hostName >> hostNameValue >> hostNameValuePresent >> furtherValue;
}

void EISISLearnedSPBNode::SerializeOut(EmProto_EArchive& ar) const
{
    ar << ageSeconds << systemId << typeValue << hostName << hostNameValue << secondMac << firstHex << secondHex;
    for (uint32_t v : values) ar << v;
    for (bool f : flags) ar << f;
}

void EISISLearnedSPBNode::SerializeIn(EmProto_EArchive& ar)
{
    *this = EISISLearnedSPBNode();
    ar >> ageSeconds >> systemId >> typeValue >> hostName >> hostNameValue >> secondMac >> firstHex >> secondHex;
    for (uint32_t& v : values) ar >> v;
    for (bool& f : flags) ar >> f;
}

void EISISLearnedRoute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << prefix << metric;
}

void EISISLearnedRoute::SerializeIn(EmProto_EArchive& ar)
{
    *this = EISISLearnedRoute();
    ar >> prefix >> metric;
}

void EISISLearnedRouteLsp::SerializeOut(EmProto_EArchive& ar) const
{
    ar << lspId << ageSeconds << lspValue << level << hostName;
    WriteList(ar, routes);
}

void EISISLearnedRouteLsp::SerializeIn(EmProto_EArchive& ar)
{
    *this = EISISLearnedRouteLsp();
    ar >> lspId >> ageSeconds >> lspValue >> level >> hostName;
    ReadList(ar, routes, true, "EISISLearnedRouteLsp::SerializeIn");
}

void EISISLearnedTRILLPingInfo::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar.PutSigned(sourceNickname);
    ar << destinationNickname << reply;
    ar.PutSigned(sequence);
    ar << type0Value << type1Value << type3Value << type2Value << type4Value << hopCount << roundTripMs;
}

void EISISLearnedTRILLPingInfo::SerializeIn(EmProto_EArchive& ar)
{
    *this = EISISLearnedTRILLPingInfo();
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISLearnedTRILLPingInfo::SerializeIn");
    sourceNickname = ar.GetSigned();
    ar >> destinationNickname >> reply;
    sequence = ar.GetSigned();
    ar >> type0Value >> type1Value >> type3Value >> type2Value >> type4Value >> hopCount >> roundTripMs;
}

// --- the container ------------------------------------------------------------

EISISLearnedInfo::EISISLearnedInfo(const EISISLearnedInfo& other)
{
    CopyFrom(other);
}

EISISLearnedInfo& EISISLearnedInfo::operator=(const EISISLearnedInfo& other)
{
    if (&other != this) CopyFrom(other);
    return *this;
}

void EISISLearnedInfo::CopyFrom(const EISISLearnedInfo& other)
{
    std::scoped_lock both(m_lock, other.m_lock);
    m_ipv4Groups = other.m_ipv4Groups;
    m_ipv6Groups = other.m_ipv6Groups;
    m_macReachability = other.m_macReachability;
    m_macGroups = other.m_macGroups;
    m_rbridges = other.m_rbridges;
    m_spbNodes = other.m_spbNodes;
    m_ipv4Routes = other.m_ipv4Routes;
    m_ipv6Routes = other.m_ipv6Routes;
    m_macAddresses = other.m_macAddresses;
    m_pings = other.m_pings;
    m_path = other.m_path;
    m_byte1 = other.m_byte1;
    m_byte2 = other.m_byte2;
}

void EISISLearnedInfo::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_ipv4Groups.clear();
    m_ipv6Groups.clear();
    m_macReachability.clear();
    m_macGroups.clear();
    m_rbridges.clear();
    m_spbNodes.clear();
    m_ipv4Routes.clear();
    m_ipv6Routes.clear();
    m_macAddresses.clear();
    m_byte1 = m_byte2 = 0;
}

void EISISLearnedInfo::ClearPings()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_pings.clear();
    m_byte1 = m_byte2 = 0;
}

void EISISLearnedInfo::SetPath(const EmProto_EComponentId& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_path = path;
}

EmProto_EComponentId EISISLearnedInfo::GetPath() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_path;
}

bool EISISLearnedInfo::MatchesPath(const EmProto_EComponentId& path) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_path.CompareHierarchy(path) != 0;
}

#define EISIS_LEARNED_SETTER(Name, member, Type)                    \
    void EISISLearnedInfo::Name(const std::vector<Type>& items)     \
    {                                                               \
        std::lock_guard<std::mutex> guard(m_lock);                  \
        Append(member, items);                                      \
    }
EISIS_LEARNED_SETTER(SetIPv4Groups, m_ipv4Groups, EISISLearnedIPGroupLsp)
EISIS_LEARNED_SETTER(SetIPv6Groups, m_ipv6Groups, EISISLearnedIPGroupLsp)
EISIS_LEARNED_SETTER(SetMACGroups, m_macGroups, EISISLearnedMACGroupLsp)
EISIS_LEARNED_SETTER(SetMACReachability, m_macReachability, EISISLearnedMACReachability)
EISIS_LEARNED_SETTER(SetRBridges, m_rbridges, EISISLearnedRBridge)
EISIS_LEARNED_SETTER(SetSPBNodes, m_spbNodes, EISISLearnedSPBNode)
EISIS_LEARNED_SETTER(SetIPv4Routes, m_ipv4Routes, EISISLearnedRouteLsp)
EISIS_LEARNED_SETTER(SetIPv6Routes, m_ipv6Routes, EISISLearnedRouteLsp)
EISIS_LEARNED_SETTER(SetMACAddresses, m_macAddresses, EmProto_EMACAddress)
EISIS_LEARNED_SETTER(SetPings, m_pings, EISISLearnedTRILLPingInfo)
#undef EISIS_LEARNED_SETTER

unsigned EISISLearnedInfo::Count() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<unsigned>(m_ipv4Groups.size() + m_ipv6Groups.size() + m_macReachability.size() +
                                 m_macGroups.size() + m_rbridges.size() + m_spbNodes.size() + m_ipv4Routes.size() +
                                 m_ipv6Routes.size() + m_pings.size());
}

unsigned EISISLearnedInfo::CountOfKind(uint32_t kind) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    switch (kind) {
    case kIPv4Groups: return static_cast<unsigned>(m_ipv4Groups.size());
    case kIPv6Groups: return static_cast<unsigned>(m_ipv6Groups.size());
    case kMACGroups: return static_cast<unsigned>(m_macGroups.size());
    case kRBridges: return static_cast<unsigned>(m_rbridges.size());
    case kIPv4Routes: return static_cast<unsigned>(m_ipv4Routes.size());
    case kIPv6Routes: return static_cast<unsigned>(m_ipv6Routes.size());
    case kSPBNodes: return static_cast<unsigned>(m_spbNodes.size());
    case kMACReachability: return static_cast<unsigned>(m_macReachability.size());
    default: return 0;
    }
}

std::vector<EISISLearnedIPGroupLsp> EISISLearnedInfo::GetIPv4Groups() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_ipv4Groups;
}

std::vector<EISISLearnedRouteLsp> EISISLearnedInfo::GetIPv4Routes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_ipv4Routes;
}

std::vector<EISISLearnedRouteLsp> EISISLearnedInfo::GetIPv6Routes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_ipv6Routes;
}

std::vector<EISISLearnedTRILLPingInfo> EISISLearnedInfo::GetPings() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pings;
}

void EISISLearnedInfo::SerializeOut(EmProto_EArchive& ar) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    ar << m_path << m_byte1 << m_byte2;
    WriteCounted(ar, m_spbNodes);
    WriteCounted(ar, m_ipv4Groups);
    WriteCounted(ar, m_ipv6Groups);
    WriteCounted(ar, m_macGroups);
    WriteCounted(ar, m_macReachability);
    WriteCounted(ar, m_rbridges);
    WriteCounted(ar, m_ipv4Routes);
    WriteCounted(ar, m_ipv6Routes);
    WriteCounted(ar, m_macAddresses);
    WriteCounted(ar, m_pings);
}

void EISISLearnedInfo::SerializeIn(EmProto_EArchive& ar)
{
    Clear();
    ClearPings();
    std::lock_guard<std::mutex> guard(m_lock);
    static constexpr const char* kFn = "EISISLearnedInfo::SerializeIn";
    ar >> m_path >> m_byte1 >> m_byte2;
    ReadList(ar, m_spbNodes, true, kFn);
    ReadList(ar, m_ipv4Groups, true, kFn);
    ReadList(ar, m_ipv6Groups, true, kFn);
    ReadList(ar, m_macGroups, true, kFn);
    ReadList(ar, m_macReachability, true, kFn);
    ReadList(ar, m_rbridges, true, kFn);
    ReadList(ar, m_ipv4Routes, true, kFn);
    ReadList(ar, m_ipv6Routes, true, kFn);
    ReadList(ar, m_macAddresses, true, kFn);
    ReadList(ar, m_pings, true, kFn);
}
