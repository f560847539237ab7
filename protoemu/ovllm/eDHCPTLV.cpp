#include "eDHCPTLV.h"

#include "eArchive.h"
#include "eConfigFields.h"

const EmProto_eHal::ConfigFields<EmProto_EDHCPTLV>& EmProto_EDHCPTLV::Fields()
{
    using R = EmProto_EDHCPTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EmProto_EDHCPTLV::SerializeIn",
                                                      .version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_type>("type").Archived(1),
        // A word after the type, written as 1 and read and dropped.
        F::Hook(
            "word", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
            [](const R&, EmProto_EArchive& ar) { ar << 1u; })
            .Archived(1),
        F::Member<&R::m_value>("value").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void WriteDhcpTlvList(EmProto_EArchive& ar, const EmProto_EDHCPTLVList& tlvs)
{
    ar << static_cast<unsigned>(tlvs.size());
    for (const EmProto_EDHCPTLV& tlv : tlvs) ar << tlv;
}

void AppendDhcpTlvList(EmProto_EArchive& ar, EmProto_EDHCPTLVList& tlvs, const char* function)
{
    const unsigned count = ar.GetCount(function);
    for (unsigned i = 0; i < count; ++i) {
        EmProto_EDHCPTLV tlv;
        ar >> tlv;
        tlvs.push_back(tlv);
    }
}
