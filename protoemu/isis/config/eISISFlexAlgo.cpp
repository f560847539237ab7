#include "eISISFlexAlgo.h"



#include "eArchive.h"
#include "eISISArchiveParts.h"
#include "eISISInterface.h"
#include "eISISRouter.h"

// ---- definitions ----

namespace {

constexpr const char* kFlexReader = "ELSRouter::Flex SerializeIn";
constexpr const char* kFlexError = "EmProto_EArchive::Flex SerializeError()";

}  // namespace

void EISISRouterFlexAlgo::WriteSubTlvs(const EISISRouterFlexAlgo& f, EmProto_EArchive& ar)
{
    ar << static_cast<uint8_t>(f.subTlvs.size());
    EISISArchiveParts::WriteEach<EISISRouterFlexAlgo, &EISISRouterFlexAlgo::subTlvs>(f, ar);
}

// The sub-TLVs grow tlvLength as they are added; the archive's own value,
// read before them, stands.
void EISISRouterFlexAlgo::ReadSubTlvs(EISISRouterFlexAlgo& f, EmProto_EArchive& ar)
{
    const uint32_t storedLength = f.tlvLength;
    // The count is one octet and every sub-TLV takes archive bytes.
    const unsigned count = ar.GetUnsigned();
    if (count > 0xFF || count > ar.Remaining()) EMPROTO_SERIALIZE_ERROR_TEXT(kFlexReader, kFlexError);
    for (unsigned i = 0; i < count; ++i) {
        FlexAgSubTlvData sub;
        ar >> sub;
        f.AddSubTlv(sub);
    }
    f.tlvLength = storedLength;
}

const EmProto_eHal::ConfigFields<EISISRouterFlexAlgo>& EISISRouterFlexAlgo::Fields()
{
    using R = EISISRouterFlexAlgo;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kFlexReader,
        .readError = kFlexError,
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").NotCopied(),
        F::Member<&R::spareFlag>("spareFlag").Archived(1),
        F::Member<&R::tlvType>("tlvType").Archived(1),
        F::Member<&R::receivedLength>("receivedLength").Archived(1),
        F::Member<&R::flexAlgorithm>("flexAlgorithm").Archived(1),
        F::Member<&R::metricType>("metricType").Archived(1),
        F::Member<&R::calcType>("calcType").Archived(1),
        F::Member<&R::priority>("priority").Archived(1),
        F::Member<&R::tlvLength>("tlvLength").Archived(1),
        // Kept beside the list by AddSubTlv.
        F::Member<&R::subTlvCount>("subTlvCount"),
        F::Member<&R::subTlvs>("subTlvs").Through(WriteSubTlvs, ReadSubTlvs).Archived(1),
        F::Member<&R::localId>("localId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISRouterFlexAlgo::~EISISRouterFlexAlgo() = default;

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

// ---- interface applications ----

const EmProto_eHal::ConfigFields<EISISInterfaceFlexAlgoApps>& EISISInterfaceFlexAlgoApps::Fields()
{
    using R = EISISInterfaceFlexAlgoApps;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISInterfaceFlexAlgoApps::SerializeIn",
        .version = kVersion,
        .oldest = 17,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 18,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_interface>("interface").NotCopied(),
        F::Member<&R::teData>("teData").Archived(17),
        F::Member<&R::localId>("localId").Archived(17),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISInterfaceFlexAlgoApps::~EISISInterfaceFlexAlgoApps() = default;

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

