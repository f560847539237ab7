#include "eISISCustomTLVs.h"

#include <algorithm>
#include <stdexcept>


#include "eArchive.h"
#include "eISISRouter.h"

namespace {

constexpr EmProto_eHal::FieldClamp kTypeRule{0, EISISCustomTLVsBase::kMaxLength};

// `value` cut or padded with zero octets to `length`.
EmProto_EBlob Fitted(const EmProto_EBlob& value, unsigned length)
{
    EmProto_EBlob out;
    out.SetCapacity(length, false);
    out.SetSize(length);
    unsigned char* data = out.GetData();
    const unsigned kept = std::min(length, value.GetSize());
    std::fill(data, data + length, 0);
    if (kept > 0) std::copy(value.GetData(), value.GetData() + kept, data);
    return out;
}

}  // namespace

// ---- CLV ----

const EmProto_eHal::ConfigFields<EISISCustomTLVsBase>& EISISCustomTLVsBase::Fields()
{
    using R = EISISCustomTLVsBase;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISCustomTLVsBase::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
    };
    // The length is read before the value and cuts it; an edit takes the
    // length's low 16 bits before its rule.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::inHellos>("inHellos").Archived(1).Edit(kFieldInHellos),
        F::Member<&R::inRouterLsp>("inRouterLsp").Archived(1).Edit(kFieldInRouterLsp),
        F::Member<&R::inGridLsps>("inGridLsps").Archived(1).Edit(kFieldInGridLsps),
        F::Member<&R::tlvType>("tlvType").EditAs<uint32_t>().Archived(1).Edit(kFieldType).Clamp(kTypeRule),
        F::Member<&R::tlvLength>("tlvLength")
            .Setter<&R::SetLength>()
            .EditAs<uint16_t>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(kFieldLength),
        F::Member<&R::tlvValue>("tlvValue").Setter<&R::SetValue>().ReadThroughSetter().Archived(1).Edit(kFieldValue),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EISISCustomTLVsBase::SetLength(uint32_t length)
{
    tlvLength = static_cast<uint16_t>(std::min(length, kMaxLength));
    tlvValue = Fitted(tlvValue, tlvLength);
}

void EISISCustomTLVsBase::SetValue(const EmProto_EBlob& value)
{
    tlvValue = Fitted(value, tlvLength);
}

bool EISISCustomTLVsBase::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                      EmProto_EArchive& ar)
{
    if (first != last && Fields().FindEdit(*first) == nullptr) {
        throw std::runtime_error("EISISCustomTLVsBase::ProcessEdit(Invalid Id received)");
    }
    return Fields().Edit(*this, first, last, ar);
}

// ---- router entry ----

const EmProto_eHal::ConfigFields<EISISRouterCustomTLVs>& EISISRouterCustomTLVs::Fields()
{
    using R = EISISRouterCustomTLVs;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISRouterCustomTLVs::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").Kept(),
        F::Member<&R::localId>("localId").NotReset().Archived(1),
        F::Member<&R::enabled>("enabled").Archived(1),
        F::Member<&R::tlv>("tlv").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISRouterCustomTLVs::~EISISRouterCustomTLVs() = default;

void EISISRouterCustomTLVs::GetPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(localId);
}

bool EISISRouterCustomTLVs::IsCustomTlvPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

uint32_t EISISRouterCustomTLVs::GetCustomTlvIdFromPath(const EmProto_EComponentId& path)
{
    return IsCustomTlvPath(path) ? path.GetLastId() : 0;
}

