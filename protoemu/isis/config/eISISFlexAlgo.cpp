#include "eISISFlexAlgo.h"

#include <utility>

#include "eArchive.h"
#include "eISISInterface.h"
#include "eISISRouter.h"

// ---- definitions ----

EISISRouterFlexAlgo::EISISRouterFlexAlgo()
{
    EISISRouterFlexAlgo::Reset();
    tlvLength = kFixedLength;
}

EISISRouterFlexAlgo::EISISRouterFlexAlgo(const EISISRouterFlexAlgo& other)
    : EmProto_eHal::ConfigComponent2(other),
      EISISFlexAlgoDefinition(other),
      spareFlag(other.spareFlag),
      localId(other.localId)
{
}

EISISRouterFlexAlgo::~EISISRouterFlexAlgo() = default;

void EISISRouterFlexAlgo::Reset()
{
    ResetDefinition();
    spareFlag = false;
    localId = 0;
    m_router = nullptr;
}

void EISISRouterFlexAlgo::Swap(EISISRouterFlexAlgo& o)
{
    SwapDefinition(o);
    std::swap(spareFlag, o.spareFlag);
    std::swap(localId, o.localId);
}

void EISISRouterFlexAlgo::Assign(const EISISRouterFlexAlgo& other)
{
    if (&other == this) return;
    EISISRouterFlexAlgo copy(other);
    Swap(copy);
}

void EISISRouterFlexAlgo::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_router = dynamic_cast<const EISISRouter*>(parent);
}

void EISISRouterFlexAlgo::GetRouterPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
}

bool EISISRouterFlexAlgo::IsFlexAlgoPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

void EISISRouterFlexAlgo::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << spareFlag << tlvType << receivedLength << flexAlgorithm << metricType << calcType << priority << tlvLength
       << static_cast<uint8_t>(subTlvs.size());
    for (const auto& s : subTlvs) ar << s;
    ar << localId;
}

void EISISRouterFlexAlgo::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "ELSRouter::Flex SerializeIn";
    static constexpr const char* kError = "EmProto_EArchive::Flex SerializeError()";
    EISISRouterFlexAlgo::Reset();
    switch (ar.GetUnsigned()) {
    case 2: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR_TEXT(kFn, kError);
    }
    uint32_t storedLength = 0;
    ar >> spareFlag >> tlvType >> receivedLength >> flexAlgorithm >> metricType >> calcType >> priority >>
        storedLength;
    // The count is one octet and every sub-TLV takes archive bytes.
    const unsigned count = ar.GetUnsigned();
    if (count > 0xFF || count > ar.Remaining()) EMPROTO_SERIALIZE_ERROR_TEXT(kFn, kError);
    for (unsigned i = 0; i < count; ++i) {
        FlexAgSubTlvData sub;
        ar >> sub;
        AddSubTlv(sub);
    }
    tlvLength = storedLength;
    ar >> localId;
}

// ---- interface applications ----

EISISInterfaceFlexAlgoApps::EISISInterfaceFlexAlgoApps(const EISISInterfaceFlexAlgoApps& other)
    : EmProto_eHal::ConfigComponent2(other), localId(other.localId), teData(other.teData)
{
}

EISISInterfaceFlexAlgoApps::~EISISInterfaceFlexAlgoApps() = default;

void EISISInterfaceFlexAlgoApps::Reset()
{
    teData.Clear();
    localId = 0;
    m_interface = nullptr;
}

void EISISInterfaceFlexAlgoApps::Swap(EISISInterfaceFlexAlgoApps& o)
{
    teData.Swap(o.teData);
    std::swap(localId, o.localId);
}

void EISISInterfaceFlexAlgoApps::Assign(const EISISInterfaceFlexAlgoApps& other)
{
    if (&other == this) return;
    EISISInterfaceFlexAlgoApps copy(other);
    Swap(copy);
}

void EISISInterfaceFlexAlgoApps::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_interface = dynamic_cast<const EISISInterface*>(parent);
}

void EISISInterfaceFlexAlgoApps::GetInterfacePath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_interface != nullptr) m_interface->GetComponentId(path);
}

bool EISISInterfaceFlexAlgoApps::IsFlexAlgoAppsPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 7 && path.GetId(5) == kListIndex;
}

void EISISInterfaceFlexAlgoApps::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << teData << localId;
}

void EISISInterfaceFlexAlgoApps::SerializeIn(EmProto_EArchive& ar)
{
    EISISInterfaceFlexAlgoApps::Reset();
    switch (ar.GetUnsigned()) {
    case 18: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 17: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISInterfaceFlexAlgoApps::SerializeIn");
    }
    ar >> teData >> localId;
}
