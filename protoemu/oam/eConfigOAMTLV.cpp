#include "eConfigOAMTLV.h"

#include <algorithm>

#include "eArchive.h"
#include "eOAMArchiveRead.h"

namespace OAM {

namespace {

uint64_t Read64(EmProto_EArchive& ar) { return ar.GetUnsigned64(); }

template <typename T>
T Clamp(T value, T low, T high)
{
    return std::min(std::max(value, low), high);
}

void ReadVersion(EmProto_eHal::ConfigComponent& component, EmProto_EArchive& ar, const char* reader)
{
    component.ConfigComponent::SerializeIn(ar);
    if (ar.GetSigned() != 1) EMPROTO_SERIALIZE_ERROR(reader);
}

void WriteVersion(const EmProto_eHal::ConfigComponent& component, EmProto_EArchive& ar)
{
    component.ConfigComponent::SerializeOut(ar);
    ar.PutSigned(1);
}

void EditEnabled(EmProto_eHal::ConfigComponent& component, EmProto_EArchive& ar)
{
    component.SetEnabled(Read<bool>(ar));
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

ConfigOAMLinkErrSymbPeriodEventTLV& ConfigOAMLinkErrSymbPeriodEventTLV::operator=(
    const ConfigOAMLinkErrSymbPeriodEventTLV& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_window = other.m_window;
        m_threshold = other.m_threshold;
        m_erroredSymbols = other.m_erroredSymbols;
    }
    return *this;
}

void ConfigOAMLinkErrSymbPeriodEventTLV::Reset()
{
    m_window = 10;
    m_threshold = 1;
    m_erroredSymbols = 0;
}

bool ConfigOAMLinkErrSymbPeriodEventTLV::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                     EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldWindow: m_window = Clamp<uint64_t>(Read64(ar), 1, 0xFFFF); return true;
    case kFieldEnabled: EditEnabled(*this, ar); return true;
    case kFieldThreshold: m_threshold = std::min<uint64_t>(Read64(ar), 0xFFFF); return true;
    case kFieldErroredSymbols: m_erroredSymbols = std::min<uint64_t>(Read64(ar), 0xFFFFFFFFu); return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigOAMLinkErrSymbPeriodEventTLV::SerializeOut(EmProto_EArchive& ar) const
{
    WriteVersion(*this, ar);
    ar.PutUnsigned64(m_window);
    ar.PutUnsigned64(m_threshold);
    ar.PutUnsigned64(m_erroredSymbols);
}

void ConfigOAMLinkErrSymbPeriodEventTLV::SerializeIn(EmProto_EArchive& ar)
{
    ReadVersion(*this, ar, "OAM::ConfigOAMLinkErrSymbPeriodEventTLV::SerializeIn");
    m_window = Read64(ar);
    m_threshold = Read64(ar);
    m_erroredSymbols = Read64(ar);
}

// ---- errored frame ----

ConfigOAMLinkErrFrameEventTLV& ConfigOAMLinkErrFrameEventTLV::operator=(const ConfigOAMLinkErrFrameEventTLV& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_threshold = other.m_threshold;
        m_erroredFrames = other.m_erroredFrames;
        m_window = other.m_window;
    }
    return *this;
}

void ConfigOAMLinkErrFrameEventTLV::Reset()
{
    m_threshold = 1;
    m_erroredFrames = 1;
    m_window = 10;
}

bool ConfigOAMLinkErrFrameEventTLV::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                                EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldEnabled: EditEnabled(*this, ar); return true;
    case kFieldWindow: m_window = Clamp<uint16_t>(Read<uint16_t>(ar), 10, 600); return true;
    case kFieldThreshold: m_threshold = std::min<uint32_t>(Read<uint32_t>(ar), 0xFFFF); return true;
    case kFieldErroredFrames: m_erroredFrames = Read<uint32_t>(ar); return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigOAMLinkErrFrameEventTLV::SerializeOut(EmProto_EArchive& ar) const
{
    WriteVersion(*this, ar);
    ar << m_threshold << m_erroredFrames << m_window;
}

void ConfigOAMLinkErrFrameEventTLV::SerializeIn(EmProto_EArchive& ar)
{
    ReadVersion(*this, ar, "OAM::ConfigOAMLinkErrFrameEventTLV::SerializeIn");
    ar >> m_threshold >> m_erroredFrames >> m_window;
}

// ---- errored frame period ----

ConfigOAMLinkErrFramePeriodEventTLV& ConfigOAMLinkErrFramePeriodEventTLV::operator=(
    const ConfigOAMLinkErrFramePeriodEventTLV& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_window = other.m_window;
        m_threshold = other.m_threshold;
        m_erroredFrames = other.m_erroredFrames;
    }
    return *this;
}

void ConfigOAMLinkErrFramePeriodEventTLV::Reset()
{
    m_window = 10;
    m_threshold = 1;
    m_erroredFrames = 1;
}

bool ConfigOAMLinkErrFramePeriodEventTLV::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                      EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldEnabled: EditEnabled(*this, ar); return true;
    case kFieldWindow: m_window = Clamp<uint32_t>(Read<uint32_t>(ar), 1, 0xFFFF); return true;
    case kFieldThreshold: m_threshold = std::min<uint32_t>(Read<uint32_t>(ar), 0xFFFF); return true;
    case kFieldErroredFrames: m_erroredFrames = std::min<uint32_t>(Read<uint32_t>(ar), 0xFFFF); return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigOAMLinkErrFramePeriodEventTLV::SerializeOut(EmProto_EArchive& ar) const
{
    WriteVersion(*this, ar);
    ar << m_window << m_threshold << m_erroredFrames;
}

void ConfigOAMLinkErrFramePeriodEventTLV::SerializeIn(EmProto_EArchive& ar)
{
    ReadVersion(*this, ar, "OAM::ConfigOAMLinkErrFramePeriodEventTLV::SerializeIn");
    ar >> m_window >> m_threshold >> m_erroredFrames;
}

// ---- errored frame seconds summary ----

ConfigOAMLinkErrFrameSecSumEventTLV& ConfigOAMLinkErrFrameSecSumEventTLV::operator=(
    const ConfigOAMLinkErrFrameSecSumEventTLV& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_window = other.m_window;
        m_threshold = other.m_threshold;
        m_erroredFrameSeconds = other.m_erroredFrameSeconds;
    }
    return *this;
}

void ConfigOAMLinkErrFrameSecSumEventTLV::Reset()
{
    m_window = 600;
    m_threshold = 1;
    m_erroredFrameSeconds = 1;
}

bool ConfigOAMLinkErrFrameSecSumEventTLV::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                      EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldEnabled: EditEnabled(*this, ar); return true;
    case kFieldWindow: m_window = Clamp<uint16_t>(Read<uint16_t>(ar), 100, 9000); return true;
    case kFieldThreshold: m_threshold = Read<uint16_t>(ar); return true;
    case kFieldErroredFrameSeconds: m_erroredFrameSeconds = Read<uint16_t>(ar); return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigOAMLinkErrFrameSecSumEventTLV::SerializeOut(EmProto_EArchive& ar) const
{
    WriteVersion(*this, ar);
    ar << m_window << m_threshold << m_erroredFrameSeconds;
}

void ConfigOAMLinkErrFrameSecSumEventTLV::SerializeIn(EmProto_EArchive& ar)
{
    ReadVersion(*this, ar, "OAM::ConfigOAMLinkErrFrameSecSumEventTLV::SerializeIn");
    ar >> m_window >> m_threshold >> m_erroredFrameSeconds;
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

void OrgSpecificValue::WriteValue(EmProto_EArchive& ar) const
{
    ar << m_oui[0] << m_oui[1] << m_oui[2] << m_length;
    m_value.SerializeOut(ar);
}

void OrgSpecificValue::ReadValue(EmProto_EArchive& ar)
{
    ar >> m_oui[0] >> m_oui[1] >> m_oui[2] >> m_length;
    m_value.SerializeIn(ar);
}

bool OrgSpecificValue::EditOUI(EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    blob.SerializeIn(ar);
    CopyOUI(blob, m_oui);
    return true;
}

ConfigOrgSpecEventTLV::ConfigOrgSpecEventTLV()
{
    const uint8_t zero = 0;
    SetValue(EmProto_EBlob(&zero, 1));
}

ConfigOrgSpecEventTLV& ConfigOrgSpecEventTLV::operator=(const ConfigOrgSpecEventTLV& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        static_cast<OrgSpecificValue&>(*this) = other;
    }
    return *this;
}

bool ConfigOrgSpecEventTLV::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                        EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldEnabled: EditEnabled(*this, ar); return true;
    case kFieldOUI: return EditOUI(ar);
    case kFieldLength: m_length = Read<uint8_t>(ar); return true;
    case kFieldValue: {
        EmProto_EBlob value;
        value.SerializeIn(ar);
        SetValue(value);
        return true;
    }
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigOrgSpecEventTLV::SerializeOut(EmProto_EArchive& ar) const
{
    WriteVersion(*this, ar);
    WriteValue(ar);
}

void ConfigOrgSpecEventTLV::SerializeIn(EmProto_EArchive& ar)
{
    ReadVersion(*this, ar, "OAM::ConfigOrgSpecEventTLV::SerializeIn");
    ReadValue(ar);
}

ConfigOrgSpecInfoTLV& ConfigOrgSpecInfoTLV::operator=(const ConfigOrgSpecInfoTLV& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        static_cast<OrgSpecificValue&>(*this) = other;
    }
    return *this;
}

bool ConfigOrgSpecInfoTLV::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                       EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldOUI: return EditOUI(ar);
    case kFieldLength: m_length = Read<uint8_t>(ar); return true;
    case kFieldValue: {
        EmProto_EBlob value;
        value.SerializeIn(ar);
        // An empty value clears the length but keeps the stored bytes.
        if (value.IsEmpty()) {
            m_length = 0;
        } else {
            SetValue(value);
        }
        return true;
    }
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigOrgSpecInfoTLV::SerializeOut(EmProto_EArchive& ar) const
{
    WriteVersion(*this, ar);
    WriteValue(ar);
}

void ConfigOrgSpecInfoTLV::SerializeIn(EmProto_EArchive& ar)
{
    ReadVersion(*this, ar, "OAM::ConfigOrgSpecInfoTLV::SerializeIn");
    ReadValue(ar);
}

ConfigOrgSpecTLV::ConfigOrgSpecTLV() { SetEnabled(true); }

ConfigOrgSpecTLV& ConfigOrgSpecTLV::operator=(const ConfigOrgSpecTLV& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        static_cast<OrgSpecificValue&>(*this) = other;
    }
    return *this;
}

bool ConfigOrgSpecTLV::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                   EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldOUI: return EditOUI(ar);
    case kFieldLength: m_length = Read<uint8_t>(ar); return true;
    case kFieldValue: {
        EmProto_EBlob value;
        value.SerializeIn(ar);
        SetValue(value);
        return true;
    }
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigOrgSpecTLV::SerializeOut(EmProto_EArchive& ar) const
{
    WriteVersion(*this, ar);
    WriteValue(ar);
}

void ConfigOrgSpecTLV::SerializeIn(EmProto_EArchive& ar)
{
    ReadVersion(*this, ar, "OAM::ConfigOrgSpecTLV::SerializeIn");
    ReadValue(ar);
}

// ---- variable container ----

ConfigVarRespContainerTLV::ConfigVarRespContainerTLV()
{
    const uint8_t zero = 0;
    m_value = EmProto_EBlob(&zero, 1);
}

ConfigVarRespContainerTLV& ConfigVarRespContainerTLV::operator=(const ConfigVarRespContainerTLV& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_branch = other.m_branch;
        m_widthByte = other.m_widthByte;
        m_leaf = other.m_leaf;
        m_value = other.m_value;
    }
    return *this;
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

bool ConfigVarRespContainerTLV::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                            EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldBranch: m_branch = Read<uint8_t>(ar); return true;
    case kFieldLeaf: m_leaf = Read<uint16_t>(ar); return true;
    case kFieldIndication: SetIndication(Read<bool>(ar)); return true;
    case kFieldWidth: {
        const uint8_t width = Read<uint8_t>(ar);
        const uint8_t indication = m_widthByte & kIndicationBit;
        m_widthByte = static_cast<uint8_t>((width & kIndicationBit) != 0 ? indication : (indication | width));
        return true;
    }
    case kFieldValue: {
        EmProto_EBlob value;
        value.SerializeIn(ar);
        SetValue(value);
        return true;
    }
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigVarRespContainerTLV::SerializeOut(EmProto_EArchive& ar) const
{
    WriteVersion(*this, ar);
    ar << m_branch << m_leaf << m_widthByte;
    m_value.SerializeOut(ar);
}

void ConfigVarRespContainerTLV::SerializeIn(EmProto_EArchive& ar)
{
    ReadVersion(*this, ar, "OAM::ConfigVarRespContainerTLV::SerializeIn");
    ar >> m_branch >> m_leaf >> m_widthByte;
    m_value.SerializeIn(ar);
}

}  // namespace OAM
