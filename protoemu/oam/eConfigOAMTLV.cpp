#include "eConfigOAMTLV.h"

#include <algorithm>

#include "eArchive.h"

namespace OAM {

namespace {

// Every TLV writes its component part, then version 1.
constexpr EmProto_eHal::ConfigClass TLVClass(const char* readFunction, unsigned line)
{
    return {
        .readFunction = readFunction,
        .version = 1,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .line = line,
    };
}

}  // namespace

bool CopyOUI(const EmProto_EBlob& blob, OUI& oui)
{
    // Only the bytes the blob holds: never stale bytes of its capacity.
    if (blob.GetSize() < oui.size()) return false;
    std::copy(blob.GetData(), blob.GetData() + oui.size(), oui.begin());
    return true;
}

// ---- errored symbol period ----

const EmProto_eHal::ConfigFields<ConfigOAMLinkErrSymbPeriodEventTLV>& ConfigOAMLinkErrSymbPeriodEventTLV::Fields()
{
    using R = ConfigOAMLinkErrSymbPeriodEventTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    // The archive's 64-bit token.
    using Wide = unsigned long long;
    static constexpr EmProto_eHal::ConfigClass kClass =
        TLVClass("OAM::ConfigOAMLinkErrSymbPeriodEventTLV::SerializeIn", __LINE__);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_window>("window")
            .Default(10)
            .ArchiveAs<Wide>()
            .EditAs<Wide>()
            .Archived(1)
            .Edit(kFieldWindow)
            .Clamp({.min = 1, .max = 0xFFFF}),
        F::View<&R::IsEnabled, &R::SetEnabled>("enabled").Edit(kFieldEnabled),
        F::Member<&R::m_threshold>("threshold")
            .Default(1)
            .ArchiveAs<Wide>()
            .EditAs<Wide>()
            .Archived(1)
            .Edit(kFieldThreshold)
            .Clamp({.max = 0xFFFF}),
        F::Member<&R::m_erroredSymbols>("erroredSymbols")
            .Default(0)
            .Setter<&R::SetErroredSymbols>()
            .ArchiveAs<Wide>()
            .EditAs<Wide>()
            .Archived(1)
            .Edit(kFieldErroredSymbols),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigOAMLinkErrSymbPeriodEventTLV::SetErroredSymbols(uint64_t symbols)
{
    m_erroredSymbols = std::min<uint64_t>(symbols, 0xFFFFFFFFu);
}

// ---- errored frame ----

const EmProto_eHal::ConfigFields<ConfigOAMLinkErrFrameEventTLV>& ConfigOAMLinkErrFrameEventTLV::Fields()
{
    using R = ConfigOAMLinkErrFrameEventTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        TLVClass("OAM::ConfigOAMLinkErrFrameEventTLV::SerializeIn", __LINE__);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::View<&R::IsEnabled, &R::SetEnabled>("enabled").Edit(kFieldEnabled),
        F::Member<&R::m_threshold>("threshold").Default(1).Archived(1).Edit(kFieldThreshold).Clamp({.max = 0xFFFF}),
        F::Member<&R::m_erroredFrames>("erroredFrames").Default(1).Archived(1).Edit(kFieldErroredFrames),
        // 1 to 60 seconds in 100 ms units.
        F::Member<&R::m_window>("window").Default(10).Archived(1).Edit(kFieldWindow).Clamp({.min = 10, .max = 600}),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- errored frame period ----

const EmProto_eHal::ConfigFields<ConfigOAMLinkErrFramePeriodEventTLV>& ConfigOAMLinkErrFramePeriodEventTLV::Fields()
{
    using R = ConfigOAMLinkErrFramePeriodEventTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        TLVClass("OAM::ConfigOAMLinkErrFramePeriodEventTLV::SerializeIn", __LINE__);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::View<&R::IsEnabled, &R::SetEnabled>("enabled").Edit(kFieldEnabled),
        F::Member<&R::m_window>("window").Default(10).Archived(1).Edit(kFieldWindow).Clamp({.min = 1, .max = 0xFFFF}),
        F::Member<&R::m_threshold>("threshold").Default(1).Archived(1).Edit(kFieldThreshold).Clamp({.max = 0xFFFF}),
        F::Member<&R::m_erroredFrames>("erroredFrames")
            .Default(1)
            .Archived(1)
            .Edit(kFieldErroredFrames)
            .Clamp({.max = 0xFFFF}),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- errored frame seconds summary ----

const EmProto_eHal::ConfigFields<ConfigOAMLinkErrFrameSecSumEventTLV>& ConfigOAMLinkErrFrameSecSumEventTLV::Fields()
{
    using R = ConfigOAMLinkErrFrameSecSumEventTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        TLVClass("OAM::ConfigOAMLinkErrFrameSecSumEventTLV::SerializeIn", __LINE__);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::View<&R::IsEnabled, &R::SetEnabled>("enabled").Edit(kFieldEnabled),
        // 10 to 900 seconds in 100 ms units.
        F::Member<&R::m_window>("window")
            .Default(600)
            .Archived(1)
            .Edit(kFieldWindow)
            .Clamp({.min = 100, .max = 9000}),
        F::Member<&R::m_threshold>("threshold").Default(1).Archived(1).Edit(kFieldThreshold),
        F::Member<&R::m_erroredFrameSeconds>("erroredFrameSeconds")
            .Default(1)
            .Archived(1)
            .Edit(kFieldErroredFrameSeconds),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- organization specific values ----

void OrgSpecificValue::SetValue(const EmProto_EBlob& value)
{
    m_value = value;
    m_length = static_cast<uint8_t>(value.GetSize());
}

void OrgSpecificValue::ResetValue()
{
    m_oui = kDefaultOUI;
    m_length = 0;
    m_value = EmProto_EBlob();
}

ConfigOrgSpecEventTLV::ConfigOrgSpecEventTLV()
{
    const uint8_t zero = 0;
    SetValue(EmProto_EBlob(&zero, 1));
}

const EmProto_eHal::ConfigFields<ConfigOrgSpecEventTLV>& ConfigOrgSpecEventTLV::Fields()
{
    using R = ConfigOrgSpecEventTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = TLVClass("OAM::ConfigOrgSpecEventTLV::SerializeIn", __LINE__);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::View<&R::IsEnabled, &R::SetEnabled>("enabled").Edit(kFieldEnabled),
        OUIRow<R, &R::m_oui>(kFieldOUI),
        F::Member<&R::m_length>("length").Archived(1).Edit(kFieldLength),
        F::Member<&R::m_value>("value").Setter<&R::SetValue>().Archived(1).Edit(kFieldValue),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

const EmProto_eHal::ConfigFields<ConfigOrgSpecInfoTLV>& ConfigOrgSpecInfoTLV::Fields()
{
    using R = ConfigOrgSpecInfoTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = TLVClass("OAM::ConfigOrgSpecInfoTLV::SerializeIn", __LINE__);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        OUIRow<R, &R::m_oui>(kFieldOUI),
        F::Member<&R::m_length>("length").Archived(1).Edit(kFieldLength),
        F::Member<&R::m_value>("value").Setter<&R::EditValue>().Archived(1).Edit(kFieldValue),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigOrgSpecInfoTLV::EditValue(const EmProto_EBlob& value)
{
    if (value.IsEmpty()) {
        m_length = 0;
    } else {
        SetValue(value);
    }
}

ConfigOrgSpecTLV::ConfigOrgSpecTLV() { SetEnabled(true); }

const EmProto_eHal::ConfigFields<ConfigOrgSpecTLV>& ConfigOrgSpecTLV::Fields()
{
    using R = ConfigOrgSpecTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = TLVClass("OAM::ConfigOrgSpecTLV::SerializeIn", __LINE__);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        OUIRow<R, &R::m_oui>(kFieldOUI),
        F::Member<&R::m_length>("length").Archived(1).Edit(kFieldLength),
        F::Member<&R::m_value>("value").Setter<&R::SetValue>().Archived(1).Edit(kFieldValue),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- variable container ----

ConfigVarRespContainerTLV::ConfigVarRespContainerTLV()
{
    const uint8_t zero = 0;
    m_value = EmProto_EBlob(&zero, 1);
}

const EmProto_eHal::ConfigFields<ConfigVarRespContainerTLV>& ConfigVarRespContainerTLV::Fields()
{
    using R = ConfigVarRespContainerTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        TLVClass("OAM::ConfigVarRespContainerTLV::SerializeIn", __LINE__);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_branch>("branch").Archived(1).Edit(kFieldBranch),
        F::Member<&R::m_leaf>("leaf").Archived(1).Edit(kFieldLeaf),
        F::Member<&R::m_widthByte>("widthByte").Archived(1),
        F::Member<&R::m_value>("value").Setter<&R::SetValue>().Archived(1).Edit(kFieldValue),
        F::View<&R::IsIndication, &R::SetIndication>("indication").Edit(kFieldIndication),
        F::Edited<&R::SetWidth>("width").Edit(kFieldWidth),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

uint8_t ConfigVarRespContainerTLV::GetWidth() const
{
    const uint8_t bits = m_widthByte & kWidthBits;
    return bits != 0 ? bits : static_cast<uint8_t>(m_value.GetSize());
}

void ConfigVarRespContainerTLV::SetIndication(bool indication)
{
    m_widthByte = static_cast<uint8_t>(indication ? (m_widthByte | kIndicationBit) : (m_widthByte & kWidthBits));
}

void ConfigVarRespContainerTLV::SetWidth(uint8_t width)
{
    const uint8_t indication = m_widthByte & kIndicationBit;
    m_widthByte = static_cast<uint8_t>((width & kIndicationBit) != 0 ? indication : (indication | width));
}

void ConfigVarRespContainerTLV::SetValue(const EmProto_EBlob& value)
{
    m_value = value;
    const uint8_t indication = m_widthByte & kIndicationBit;
    if (value.GetSize() < kMaxValue) {
        m_widthByte = static_cast<uint8_t>(indication | value.GetSize());
        return;
    }
    // A variable container carries at most 128 bytes (57.6.3): the value
    // keeps its last 128 and the width field's 0 stands for 128.
    m_value.SetSize(kMaxValue);
    m_widthByte = indication;
}

}  // namespace OAM
