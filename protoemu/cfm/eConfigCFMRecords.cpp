/*
 * Describes two records for the archive: a custom TLV, whose value is kept fitted to its length,
 * and an old request record made mostly of word arrays. The TLV can also be edited field by field,
 * with its setters keeping length and value together; the request record has archive rows only.
 */
#include "eConfigCFMRecords.h"

#include "eArchive.h"

namespace CFM {

namespace {

using EmProto_eHal::ConfigBase;
using EmProto_eHal::ConfigClass;

// Writes the words in index order with no count in front, so the array's size is part of the
// archive format.
template <auto M>
void WriteWords(const CProtocolCFMLearnedInfoInput& r, EmProto_EArchive& ar)
{
    for (uint32_t w : r.*M) ar << w;
}

// Takes exactly as many words as the array holds, in the order WriteWords put them; the two must
// change together.
template <auto M>
void ReadWords(CProtocolCFMLearnedInfoInput& r, EmProto_EArchive& ar)
{
    for (uint32_t& w : r.*M) ar >> w;
}

}  // namespace

// --- custom TLV ---

void ConfigCustomTLV::SetLength(uint16_t length)
{
    // The value is fitted to the length as the rule left it, not to the length asked for.
    m_customTlvLength = kLengthRule(length);
    FitBlob(m_customTlvValue, m_customTlvLength);
}

// The length in force governs: a new value is fitted to it and does not change it.
void ConfigCustomTLV::SetValue(const EmProto_EBlob& value)
{
    m_customTlvValue = value;
    FitBlob(m_customTlvValue, m_customTlvLength);
}

const EmProto_eHal::ConfigFields<ConfigCustomTLV>& ConfigCustomTLV::Fields()
{
    using R = ConfigCustomTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = ConfigClass{
        .readFunction = "CFM::ConfigCustomTLV::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
        .line = __LINE__,
    };
    // The length row must come before the value row. In the other order, a value being read would
    // be fitted to the length held before the read.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_customTlvType>("customTlvType").Archived(1).Edit(kFieldType),
        F::Member<&R::m_customTlvFlags>("customTlvFlags").Archived(1).Edit(kFieldFlags),
        F::Member<&R::m_customTlvLength>("customTlvLength").Setter<&R::SetLength>().Archived(1).Edit(kFieldLength),
        F::Member<&R::m_customTlvValue>("customTlvValue").Setter<&R::SetValue>().Archived(1).Edit(kFieldValue),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- the old request record ---

CProtocolCFMLearnedInfoInput::CProtocolCFMLearnedInfoInput()
    : m_head{0, 0, 0, 0, 0x8100, 0x8100, 0x8100, 0},
      m_middle{1, 1, 1, 0, 0, 0},
      m_tail{64, 5000, 0, 0, 0, 2, 2, 2, 3, 3, 0, 0, 0}
{
}

const EmProto_eHal::ConfigFields<CProtocolCFMLearnedInfoInput>& CProtocolCFMLearnedInfoInput::Fields()
{
    using R = CProtocolCFMLearnedInfoInput;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = ConfigClass{
        .readFunction = "CFM::CProtocolCFMLearnedInfoInput::SerializeIn",
        .version = kVersion,
        .line = __LINE__,
    };
    // The three arrays go through the word helpers, the other members directly. The rows have no
    // edit ids.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_head>("head").Through(&WriteWords<&R::m_head>, &ReadWords<&R::m_head>).Archived(1),
        F::Member<&R::m_text>("text").Archived(1),
        F::Member<&R::m_middle>("middle").Through(&WriteWords<&R::m_middle>, &ReadWords<&R::m_middle>).Archived(1),
        F::Member<&R::m_macA>("macA").Archived(1),
        F::Member<&R::m_macB>("macB").Archived(1),
        F::Member<&R::m_tail>("tail").Through(&WriteWords<&R::m_tail>, &ReadWords<&R::m_tail>).Archived(1),
        F::Member<&R::m_byte>("byte").Archived(1),
        F::Member<&R::m_last>("last").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace CFM
