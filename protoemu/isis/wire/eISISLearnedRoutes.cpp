#include "eISISLearnedRoutes.h"

#include "eArchive.h"
#include "eISISArchiveParts.h"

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

// The count unsigned, or signed, then the items.
template <class T>
void WriteList(EmProto_EArchive& ar, const std::vector<T>& items, bool asSigned)
{
    if (asSigned) {
        ar.PutSigned(static_cast<int>(items.size()));
    } else {
        ar.PutUnsigned(static_cast<unsigned>(items.size()));
    }
    for (const T& item : items) ar << item;
}

template <class T>
void Append(std::vector<T>& to, const std::vector<T>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// The rows of the records. A list: its count (the records write it
// unsigned, the container signed; each reads it as it always did), then
// its records; a read error names the class's reader.
template <class C, auto M, bool SignedOut, bool SignedIn>
void WriteListRow(const C& c, EmProto_EArchive& ar)
{
    WriteList(ar, c.*M, SignedOut);
}

template <class C, auto M, bool SignedOut, bool SignedIn>
void ReadListRow(C& c, EmProto_EArchive& ar)
{
    ReadList(ar, c.*M, SignedIn, C::Fields().Class().readFunction);
}

template <class C, auto M, bool SignedOut = false, bool SignedIn = true>
constexpr EmProto_eHal::ConfigField<C> ListRow(const char* name)
{
    return EmProto_eHal::ConfigRows<C>::template Member<M>(name)
        .Through(WriteListRow<C, M, SignedOut, SignedIn>, ReadListRow<C, M, SignedOut, SignedIn>)
        .Archived(1);
}

// A fixed array: its elements in turn.
template <class C, auto M>
constexpr EmProto_eHal::ConfigField<C> ArrayRow(const char* name)
{
    return EmProto_eHal::ConfigRows<C>::Hook(name, EISISArchiveParts::ReadEach<C, M>, EISISArchiveParts::WriteEach<C, M>)
        .Archived(1);
}

// A record without a version word, read from its defaults.
constexpr EmProto_eHal::ConfigClass Unversioned(const char* reader)
{
    return {.readFunction = reader, .versioned = false, .resetBeforeRead = true};
}

#define EISIS_LEARNED_FIELDS(Type, cls, ...)                                  \
    const EmProto_eHal::ConfigFields<Type>& Type::Fields()                    \
    {                                                                         \
        using R = Type;                                                       \
        using F = EmProto_eHal::ConfigRows<R>;                                \
        static constexpr EmProto_eHal::ConfigClass kClass = cls;              \
        static constexpr EmProto_eHal::ConfigField<R> kRows[] = {__VA_ARGS__}; \
        static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows); \
        return kFields;                                                       \
    }

}  // namespace

EISIS_LEARNED_FIELDS(EISISLearnedIPGroup, Unversioned("EISISLearnedIPGroup::SerializeIn"),
                     F::Member<&R::topology>("topology").Archived(1), F::Member<&R::group>("group").Archived(1),
                     (ListRow<R, &R::sources, false, false>("sources")))

EISIS_LEARNED_FIELDS(EISISLearnedIPGroupLsp, Unversioned("EISISLearnedIPGroupLsp::SerializeIn"),
                     F::Member<&R::lspId>("lspId").Archived(1), F::Member<&R::ageSeconds>("ageSeconds").Archived(1),
                     F::Member<&R::lspValue>("lspValue").Archived(1), F::Member<&R::hostName>("hostName").Archived(1),
                     (ListRow<R, &R::groups>("groups")))

EISIS_LEARNED_FIELDS(EISISLearnedMACGroup, Unversioned("EISISLearnedMACGroup::SerializeIn"),
                     F::Member<&R::topology>("topology").Archived(1), F::Member<&R::groupMac>("groupMac").Archived(1),
                     (ListRow<R, &R::sources>("sources")))

EISIS_LEARNED_FIELDS(EISISLearnedMACGroupLsp, Unversioned("EISISLearnedMACGroupLsp::SerializeIn"),
                     F::Member<&R::lspId>("lspId").Archived(1), F::Member<&R::ageSeconds>("ageSeconds").Archived(1),
                     F::Member<&R::lspValue>("lspValue").Archived(1), F::Member<&R::hostName>("hostName").Archived(1),
                     (ListRow<R, &R::groups>("groups")))

// The framework's version word 0x1101001.
EISIS_LEARNED_FIELDS(EISISLearnedMACReachability,
                     (EmProto_eHal::ConfigClass{.readFunction = "EISISLearnedMACReachability::SerializeIn",
                                                .versionWord = R::kVersion,
                                                .resetBeforeRead = true}),
                     F::Member<&R::lspId>("lspId").Archived(1), F::Member<&R::ageSeconds>("ageSeconds").Archived(1),
                     F::Member<&R::hostName>("hostName").Archived(1), F::Member<&R::topology>("topology").Archived(1),
                     F::Member<&R::mac>("mac").Archived(1), F::Member<&R::lspValue>("lspValue").Archived(1))

std::string EISISLearnedRBridge::GetRoleText() const
{
    switch (role) {
    case kBroadcastRoot: return "Broadcast Root";
    case kMulticastRoot: return "Multicast Root";
    case kRBridge: return "RBridge";
    default: return (role & 3) == 3 ? "Broadcast and Multicast Root" : "";
    }
}

EISIS_LEARNED_FIELDS(EISISLearnedRBridge, Unversioned("EISISLearnedRBridge::SerializeIn"),
                     F::Member<&R::vlan>("vlan").Archived(1), F::Member<&R::tableFlag>("tableFlag").Archived(1),
                     F::Member<&R::ageSeconds>("ageSeconds").Archived(1),
                     F::Member<&R::systemId>("systemId").Archived(1), F::Member<&R::lspValue>("lspValue").Archived(1),
                     (ArrayRow<R, &R::values>("values")), F::Member<&R::role>("role").Archived(1),
                     F::Member<&R::valuesPresent>("valuesPresent").Archived(1),
                     F::Member<&R::hostName>("hostName").Archived(1),
                     F::Member<&R::hostNameValue>("hostNameValue").Archived(1),
                     F::Member<&R::hostNameValuePresent>("hostNameValuePresent").Archived(1),
                     F::Member<&R::furtherValue>("furtherValue").Archived(1))

EISIS_LEARNED_FIELDS(EISISLearnedSPBNode, Unversioned("EISISLearnedSPBNode::SerializeIn"),
                     F::Member<&R::ageSeconds>("ageSeconds").Archived(1),
                     F::Member<&R::systemId>("systemId").Archived(1),
                     F::Member<&R::typeValue>("typeValue").Archived(1),
                     F::Member<&R::hostName>("hostName").Archived(1),
                     F::Member<&R::hostNameValue>("hostNameValue").Archived(1),
                     F::Member<&R::secondMac>("secondMac").Archived(1),
                     F::Member<&R::firstHex>("firstHex").Archived(1),
                     F::Member<&R::secondHex>("secondHex").Archived(1), (ArrayRow<R, &R::values>("values")),
                     (ArrayRow<R, &R::flags>("flags")))

EISIS_LEARNED_FIELDS(EISISLearnedRoute, Unversioned("EISISLearnedRoute::SerializeIn"),
                     F::Member<&R::prefix>("prefix").Archived(1), F::Member<&R::metric>("metric").Archived(1))

EISIS_LEARNED_FIELDS(EISISLearnedRouteLsp, Unversioned("EISISLearnedRouteLsp::SerializeIn"),
                     F::Member<&R::lspId>("lspId").Archived(1), F::Member<&R::ageSeconds>("ageSeconds").Archived(1),
                     F::Member<&R::lspValue>("lspValue").Archived(1), F::Member<&R::level>("level").Archived(1),
                     F::Member<&R::hostName>("hostName").Archived(1), (ListRow<R, &R::routes>("routes")))

EISIS_LEARNED_FIELDS(EISISLearnedTRILLPingInfo,
                     (EmProto_eHal::ConfigClass{.readFunction = "EISISLearnedTRILLPingInfo::SerializeIn",
                                                .version = R::kVersion,
                                                .resetBeforeRead = true}),
                     F::Member<&R::sourceNickname>("sourceNickname").Archived(1),
                     F::Member<&R::destinationNickname>("destinationNickname").Archived(1),
                     F::Member<&R::reply>("reply").Archived(1), F::Member<&R::sequence>("sequence").Archived(1),
                     F::Member<&R::type0Value>("type0Value").Archived(1),
                     F::Member<&R::type1Value>("type1Value").Archived(1),
                     F::Member<&R::type3Value>("type3Value").Archived(1),
                     F::Member<&R::type2Value>("type2Value").Archived(1),
                     F::Member<&R::type4Value>("type4Value").Archived(1),
                     F::Member<&R::hopCount>("hopCount").Archived(1),
                     F::Member<&R::roundTripMs>("roundTripMs").Archived(1))

// --- the container ------------------------------------------------------------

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

// The container's lists are counted signed both ways. The lock is held by
// the callers of the walkers.
EISIS_LEARNED_FIELDS(EISISLearnedInfo,
                     (EmProto_eHal::ConfigClass{.readFunction = "EISISLearnedInfo::SerializeIn",
                                                .versioned = false,
                                                .resetBeforeRead = true}),
                     F::Member<&R::m_path>("path").Archived(1), F::Member<&R::m_byte1>("byte1").Archived(1),
                     F::Member<&R::m_byte2>("byte2").Archived(1),
                     (ListRow<R, &R::m_spbNodes, true>("spbNodes")),
                     (ListRow<R, &R::m_ipv4Groups, true>("ipv4Groups")),
                     (ListRow<R, &R::m_ipv6Groups, true>("ipv6Groups")),
                     (ListRow<R, &R::m_macGroups, true>("macGroups")),
                     (ListRow<R, &R::m_macReachability, true>("macReachability")),
                     (ListRow<R, &R::m_rbridges, true>("rbridges")),
                     (ListRow<R, &R::m_ipv4Routes, true>("ipv4Routes")),
                     (ListRow<R, &R::m_ipv6Routes, true>("ipv6Routes")),
                     (ListRow<R, &R::m_macAddresses, true>("macAddresses")),
                     (ListRow<R, &R::m_pings, true>("pings")))

#undef EISIS_LEARNED_FIELDS
