#include "eISISServer.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISRouterList.h"

namespace {

constexpr const char* kServerReaderName = "EISISServer::SerializeIn";
constexpr const char* kServerReaderError = "EmProto_EArchive:: Server SerializeError()";
// The reader names its version error by the unit and line the host's logs
// have always shown for it.
constexpr const char* kReaderFile = "isis/eISISServer";
constexpr int kReaderLine = 324;

constexpr uint32_t kVersionMode = 0x1101002;
constexpr uint32_t kVersionRateLimit = 0x1101004;
constexpr uint32_t kVersionSpbMacs = 0x1101005;
constexpr uint32_t kVersionSrFormat = 0x1101006;
constexpr uint32_t kVersionSrTypes = 0x1101007;
constexpr uint32_t kVersionSrv6Cap = 0x1101008;
constexpr uint32_t kVersionBier = 0x1101009;
constexpr uint32_t kVersionMsd = 0x110100A;
constexpr uint32_t kVersionFlexAlgo = 0x110100B;
// Three words once reserved after the SRv6 capability code; written as 1.
constexpr unsigned kReservedWords = 3;

const char* const kDefaultTrillIsisMac = "01:80:C2:00:00:41";
const char* const kDefaultDceIsisMac = "01:80:C2:00:00:40";
const char* const kDefaultSpbMac = "09:00:2B:00:00:05";

const EmProto_EMACAddress& GroupLow()
{
    static const EmProto_EMACAddress mac("01:00:00:00:00:00");
    return mac;
}
const EmProto_EMACAddress& SpbLow()
{
    static const EmProto_EMACAddress mac("00:00:00:00:00:00");
    return mac;
}
const EmProto_EMACAddress& SpbHigh()
{
    static const EmProto_EMACAddress mac("0F:FF:FF:FF:FF:FF");
    return mac;
}
const EmProto_EMACAddress& AllOnes()
{
    static const EmProto_EMACAddress mac("FF:FF:FF:FF:FF:FF");
    return mac;
}

// Only group addresses are destinations of IS-IS PDUs; out-of-range ones
// are pulled to the nearer bound.
void SetBounded(EmProto_EMACAddress& member, const EmProto_EMACAddress& mac, const EmProto_EMACAddress& low,
                const EmProto_EMACAddress& high)
{
    if (!mac.IsMulticast()) return;
    if (mac < low) {
        member = low;
    } else if (high < mac) {
        member = high;
    } else {
        member = mac;
    }
}


}  // namespace

EISISServer::EISISServer() : ELSServer(ELSRouterListFactory::Holder(new EISISRouterListFactory()))
{
    EISISServer::Reset();
}

EISISServer::EISISServer(const EISISServer& other)
    : ELSServer(other, ELSRouterListFactory::Holder(new EISISRouterListFactory())),
      m_rateControlInterval(other.m_rateControlInterval),
      m_rateControlCount(other.m_rateControlCount),
      m_serverFlags(other.m_serverFlags),
      m_trillIsisMac(other.m_trillIsisMac),
      m_dceIsisMac(other.m_dceIsisMac),
      m_spbHelloMac(other.m_spbHelloMac),
      m_spbIsisMac(other.m_spbIsisMac),
      m_legacyFlag(other.m_legacyFlag),
      m_emulationMode(other.m_emulationMode),
      m_layer2Nlpid(other.m_layer2Nlpid),
      m_types(other.m_types)
{
}

EISISServer::~EISISServer() = default;

void EISISServer::Reset()
{
    m_rateControlInterval = 0;
    m_rateControlCount = 0;
    m_legacyFlag = false;
    m_emulationMode = kModeIsis;
    m_serverFlags.reset();
    m_serverFlags.set(kFlagUnicastP2PHello);
    m_trillIsisMac = EmProto_EMACAddress(kDefaultTrillIsisMac);
    m_dceIsisMac = EmProto_EMACAddress(kDefaultDceIsisMac);
    m_spbHelloMac = EmProto_EMACAddress(kDefaultSpbMac);
    m_spbIsisMac = EmProto_EMACAddress(kDefaultSpbMac);
    m_layer2Nlpid = kNlpidLayer2;
    m_types = TypeCodes();
    ELSServer::Reset();
}

void EISISServer::Swap(ELSServer& other)
{
    ELSServer::Swap(other);
    auto* server = dynamic_cast<EISISServer*>(&other);
    if (server == nullptr) return;
    std::swap(m_rateControlInterval, server->m_rateControlInterval);
    std::swap(m_rateControlCount, server->m_rateControlCount);
    std::swap(m_serverFlags, server->m_serverFlags);
    m_trillIsisMac.Swap(server->m_trillIsisMac);
    m_dceIsisMac.Swap(server->m_dceIsisMac);
    m_spbHelloMac.Swap(server->m_spbHelloMac);
    m_spbIsisMac.Swap(server->m_spbIsisMac);
    std::swap(m_legacyFlag, server->m_legacyFlag);
    std::swap(m_emulationMode, server->m_emulationMode);
    std::swap(m_layer2Nlpid, server->m_layer2Nlpid);
    std::swap(m_types, server->m_types);
}

void EISISServer::Assign(const ELSServer& other)
{
    if (&other == this) return;
    if (const auto* server = dynamic_cast<const EISISServer*>(&other)) {
        EISISServer copy(*server);
        EISISServer::Swap(copy);
    } else {
        ELSServer::Assign(other);
    }
}

void EISISServer::SetRateControlCount(uint32_t count)
{
    m_rateControlCount = std::min(count, kMaxRateControlCount);
}

void EISISServer::SetTrillIsisMac(const EmProto_EMACAddress& mac) { SetBounded(m_trillIsisMac, mac, GroupLow(), AllOnes()); }
void EISISServer::SetDceIsisMac(const EmProto_EMACAddress& mac) { SetBounded(m_dceIsisMac, mac, GroupLow(), AllOnes()); }
void EISISServer::SetSpbHelloMac(const EmProto_EMACAddress& mac) { SetBounded(m_spbHelloMac, mac, SpbLow(), SpbHigh()); }
void EISISServer::SetSpbIsisMac(const EmProto_EMACAddress& mac) { SetBounded(m_spbIsisMac, mac, SpbLow(), SpbHigh()); }

void EISISServer::SetEmulationMode(uint8_t mode)
{
    if (mode == m_emulationMode) return;
    m_emulationMode = mode;
    // The NLPID and the hello flag belong to the port, not to a router: set
    // them once, also while the port has no router yet.
    switch (mode) {
    case kModeIsis: m_serverFlags.set(kFlagUnicastP2PHello); break;
    case kModeDce:
    case kModeTrill:
        m_layer2Nlpid = kNlpidLayer2;
        m_serverFlags.reset(kFlagUnicastP2PHello);
        break;
    case kModeSpb:
        m_layer2Nlpid = kNlpidSpb;
        m_serverFlags.reset(kFlagUnicastP2PHello);
        break;
    default: break;
    }
    ELSRouterList& routers = GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        auto* router = dynamic_cast<EISISRouter*>(routers.GetItem(it));
        if (router == nullptr) continue;
        router->SetEmulationFlags(mode);
        switch (mode) {
        case kModeIsis: router->PrepareLayer3(); break;
        case kModeDce: router->PrepareDce(true); break;
        case kModeSpb: router->PrepareSpb(true); break;
        case kModeTrill: router->PrepareTrill(false); break;
        default: break;
        }
    }
}

EISISRouterList* EISISServer::GetISISRouterList() { return dynamic_cast<EISISRouterList*>(&GetRouterList()); }

const EISISRouterList* EISISServer::GetISISRouterList() const
{
    return dynamic_cast<const EISISRouterList*>(&GetRouterList());
}

void EISISServer::GetServerPath(std::vector<uint32_t>& path) const
{
    path.clear();
    path.push_back(kRootId);
}

// Newer versions write their fields ahead of the older ones, so every older
// form is the tail of this one.
void EISISServer::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion);
    ar << m_types.extraTypes[3];
    ar << m_types.flexAlgoDefinitionType << m_types.extraTypes[0] << m_types.extraTypes[1] << m_types.extraTypes[2]
       << m_types.extraTypes[4];
    ar << m_types.nodeMsdType << m_types.linkMsdType;
    for (uint8_t type : m_types.msdTypes) ar << type;
    ar << m_types.srv6LocatorType << m_types.srv6EndSidType << m_types.srv6EndXSidType << m_types.srv6LanEndXSidType;
    ar << m_types.bierInfoType;
    ar << m_types.srv6CapabilityType;
    for (unsigned i = 0; i < kReservedWords; ++i) ar << 1u;
    ar << m_types.srmsPreferenceType << m_types.srlbType;
    ar << m_types.srCapabilityFormat;
    m_spbHelloMac.SerializeOut(ar);
    m_spbIsisMac.SerializeOut(ar);
    ar << m_rateControlInterval << m_rateControlCount;
    ar << m_serverFlags.test(kFlagUnicastP2PHello);
    m_trillIsisMac.SerializeOut(ar);
    m_dceIsisMac.SerializeOut(ar);
    ar << m_layer2Nlpid;
    ar << m_emulationMode;
    ar << m_legacyFlag;
    ELSServer::SerializeOut(ar);
}

void EISISServer::SerializeIn(EmProto_EArchive& ar)
{
    EISISServer::Reset();
    // An empty or all but empty archive leaves the defaults.
    if (ar.Remaining() < 2) return;
    const uint32_t version = ar.GetUnsigned();
    if (version < kVersionOldest || version > kVersion) {
        EmProto_SerializeError(kReaderFile, kReaderLine, kServerReaderName, kServerReaderError);
    }
    if (version <= kVersionMode) {
        if (version == kVersionMode) ar >> m_emulationMode;
        ar >> m_legacyFlag;
        ELSServer::SerializeIn(ar);
        return;
    }
    if (version == kVersionRateLimit) {
        ar >> m_rateControlInterval;
        SetRateControlCount(ar.GetUnsigned());
    }
    if (version >= kVersionSpbMacs) {
        if (version >= kVersion) ar >> m_types.extraTypes[3];
        if (version >= kVersionFlexAlgo) {
            ar >> m_types.flexAlgoDefinitionType >> m_types.extraTypes[0] >> m_types.extraTypes[1] >>
                m_types.extraTypes[2] >> m_types.extraTypes[4];
        }
        if (version >= kVersionMsd) {
            ar >> m_types.nodeMsdType >> m_types.linkMsdType;
            for (uint8_t& type : m_types.msdTypes) ar >> type;
            ar >> m_types.srv6LocatorType >> m_types.srv6EndSidType >> m_types.srv6EndXSidType >>
                m_types.srv6LanEndXSidType;
        }
        if (version >= kVersionBier) ar >> m_types.bierInfoType;
        if (version >= kVersionSrv6Cap) {
            ar >> m_types.srv6CapabilityType;
            for (unsigned i = 0; i < kReservedWords; ++i) ar.GetUnsigned();
        }
        if (version >= kVersionSrTypes) ar >> m_types.srmsPreferenceType >> m_types.srlbType;
        if (version >= kVersionSrFormat) ar >> m_types.srCapabilityFormat;
        SetSpbHelloMac(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar));
        SetSpbIsisMac(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar));
        ar >> m_rateControlInterval;
        SetRateControlCount(ar.GetUnsigned());
    }
    bool unicastHello = true;
    ar >> unicastHello;
    m_serverFlags.set(kFlagUnicastP2PHello, unicastHello);
    SetTrillIsisMac(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar));
    SetDceIsisMac(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar));
    ar >> m_layer2Nlpid;
    ar >> m_emulationMode;
    ar >> m_legacyFlag;
    ELSServer::SerializeIn(ar);
}
