#include "eBGPConfigPrefixSID.h"

#include "eArchive.h"

namespace EBGP {

const EmProto_eHal::ConfigFields<eBGPConfigPrefixSID>& eBGPConfigPrefixSID::Fields()
{
    using R = eBGPConfigPrefixSID;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::eBGPConfigPrefixSID::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigPrefixSID",
        .line = 94,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_sidCount>("sidCount").Archived(1),
        F::Member<&R::m_sidList>("sidList").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void eBGPConfigPrefixSID::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void eBGPConfigPrefixSID::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

}  // namespace EBGP
