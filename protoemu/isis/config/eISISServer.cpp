#include "eISISServer.h"

#include <algorithm>

#include "eArchive.h"
#include "eISISArchiveParts.h"
#include "eISISConfigFields.h"
#include "eISISRouterList.h"

namespace {

constexpr const char* kServerReaderName = "EISISServer::SerializeIn";
constexpr const char* kServerReaderError = "EmProto_EArchive:: Server SerializeError()";
// The reader names its version error by the unit and line the host's logs
// have always shown for it.
constexpr const char* kReaderFile = "isis/eISISServer";
constexpr int kReaderLine = 324;

// Three words once reserved after the SRv6 capability code; written as 1.
constexpr unsigned kReservedWords = 3;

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

using Types = EISISServer::TypeCodes;

using EISISConfigFields::StoreAs;

template <size_t I>
uint8_t ServerExtraType(const Types& t)
{
    return t.extraTypes[I];
}

template <size_t I>
void SetServerExtraType(Types& t, uint8_t type)
{
    t.extraTypes[I] = type;
}

void WriteServerReservedWords(const EISISServer&, EmProto_EArchive& ar)
{
    for (unsigned i = 0; i < kReservedWords; ++i) ar << 1u;
}

void ReadServerReservedWords(EISISServer&, EmProto_EArchive& ar)
{
    for (unsigned i = 0; i < kReservedWords; ++i) ar.GetUnsigned();
}

// The link-state part comes last, in every version.
void WriteServerBase(const EISISServer& server, EmProto_EArchive& ar)
{
    server.ELSServer::SerializeOut(ar);
}

void ReadServerBase(EISISServer& server, EmProto_EArchive& ar)
{
    server.ELSServer::SerializeIn(ar);
}

}  // namespace

// Newer versions write their fields ahead of the older ones, so every older
// form is the tail of this one; the rate control pair of version 4 sits
// where the later ones keep it. The MAC addresses are read through their
// setters, which keep group addresses in their ranges only.
const EmProto_eHal::ConfigFields<EISISServer>& EISISServer::Fields()
{
    using R = EISISServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {
        {0x1101001, 1}, {0x1101002, 2}, {0x1101003, 3}, {0x1101004, 4},  {0x1101005, 5}, {0x1101006, 6},
        {0x1101007, 7}, {0x1101008, 8}, {0x1101009, 9}, {0x110100A, 10}, {0x110100B, 11},
    };
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kServerReaderName,
        .readError = kServerReaderError,
        .version = 12,
        .versionWord = static_cast<int>(kVersion),
        .legacy = kOlder,
        .file = kReaderFile,
        .line = kReaderLine,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_types>("types").Unlisted(),
        F::Member<&R::m_serverFlags>("serverFlags").Unlisted(),
        F::Inner<&R::m_types, ServerExtraType<3>, SetServerExtraType<3>>("extraType3").Archived(12),
        F::Inner<&R::m_types, &Types::flexAlgoDefinitionType, StoreAs<&Types::flexAlgoDefinitionType>::Set>(
            "flexAlgoDefinitionType")
            .Archived(11),
        F::Inner<&R::m_types, ServerExtraType<0>, SetServerExtraType<0>>("extraType0").Archived(11),
        F::Inner<&R::m_types, ServerExtraType<1>, SetServerExtraType<1>>("extraType1").Archived(11),
        F::Inner<&R::m_types, ServerExtraType<2>, SetServerExtraType<2>>("extraType2").Archived(11),
        F::Inner<&R::m_types, ServerExtraType<4>, SetServerExtraType<4>>("extraType4").Archived(11),
        F::Inner<&R::m_types, &Types::nodeMsdType, StoreAs<&Types::nodeMsdType>::Set>("nodeMsdType").Archived(10),
        F::Inner<&R::m_types, &Types::linkMsdType, StoreAs<&Types::linkMsdType>::Set>("linkMsdType").Archived(10),
        F::Inner<&R::m_types, &Types::msdTypes, StoreAs<&Types::msdTypes>::Set>("msdTypes")
            .Through(EISISArchiveParts::WriteEachIn<R, &R::m_types, &Types::msdTypes>,
                     EISISArchiveParts::ReadEachIn<R, &R::m_types, &Types::msdTypes>)
            .Archived(10),
        F::Inner<&R::m_types, &Types::srv6LocatorType, StoreAs<&Types::srv6LocatorType>::Set>("srv6LocatorType")
            .Archived(10),
        F::Inner<&R::m_types, &Types::srv6EndSidType, StoreAs<&Types::srv6EndSidType>::Set>("srv6EndSidType")
            .Archived(10),
        F::Inner<&R::m_types, &Types::srv6EndXSidType, StoreAs<&Types::srv6EndXSidType>::Set>("srv6EndXSidType")
            .Archived(10),
        F::Inner<&R::m_types, &Types::srv6LanEndXSidType, StoreAs<&Types::srv6LanEndXSidType>::Set>(
            "srv6LanEndXSidType")
            .Archived(10),
        F::Inner<&R::m_types, &Types::bierInfoType, StoreAs<&Types::bierInfoType>::Set>("bierInfoType").Archived(9),
        F::Inner<&R::m_types, &Types::srv6CapabilityType, StoreAs<&Types::srv6CapabilityType>::Set>(
            "srv6CapabilityType")
            .Archived(8),
        F::Hook("reservedWords", ReadServerReservedWords, WriteServerReservedWords).Archived(8),
        F::Inner<&R::m_types, &Types::srmsPreferenceType, StoreAs<&Types::srmsPreferenceType>::Set>(
            "srmsPreferenceType")
            .Archived(7),
        F::Inner<&R::m_types, &Types::srlbType, StoreAs<&Types::srlbType>::Set>("srlbType").Archived(7),
        F::Inner<&R::m_types, &Types::srCapabilityFormat, StoreAs<&Types::srCapabilityFormat>::Set>(
            "srCapabilityFormat")
            .Archived(6),
        F::Member<&R::m_spbHelloMac>("spbHelloMac").Setter<&R::SetSpbHelloMac>().Archived(5).ReadThroughSetter(),
        F::Member<&R::m_spbIsisMac>("spbIsisMac").Setter<&R::SetSpbIsisMac>().Archived(5).ReadThroughSetter(),
        F::Member<&R::m_rateControlInterval>("rateControlInterval").Archived(4),
        F::Member<&R::m_rateControlCount>("rateControlCount")
            .Setter<&R::SetRateControlCount>()
            .Archived(4)
            .ReadThroughSetter(),
        F::View<&R::TestServerFlag, &R::SetServerFlag, kFlagUnicastP2PHello>("unicastP2PHello").Archived(3),
        F::Member<&R::m_trillIsisMac>("trillIsisMac").Setter<&R::SetTrillIsisMac>().Archived(3).ReadThroughSetter(),
        F::Member<&R::m_dceIsisMac>("dceIsisMac").Setter<&R::SetDceIsisMac>().Archived(3).ReadThroughSetter(),
        F::Member<&R::m_layer2Nlpid>("layer2Nlpid").Archived(3),
        F::Member<&R::m_emulationMode>("emulationMode").Archived(2),
        F::Member<&R::m_legacyFlag>("legacyFlag").Archived(1),
        F::Hook("linkState", ReadServerBase, WriteServerBase).Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISServer::EISISServer() : ELSServer(ELSRouterListFactory::Holder(new EISISRouterListFactory())) {}

EISISServer::EISISServer(const EISISServer& other)
    : ELSServer(other, ELSRouterListFactory::Holder(new EISISRouterListFactory()))
{
    Fields().Assign(*this, other);
}

EISISServer::~EISISServer() = default;

void EISISServer::Reset()
{
    Fields().Reset(*this);
    ELSServer::Reset();
}

void EISISServer::Swap(ELSServer& other)
{
    ELSServer::Swap(other);
    if (auto* server = dynamic_cast<EISISServer*>(&other)) Fields().Swap(*this, *server);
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

