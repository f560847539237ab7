#include "eTrafficEngineeringData.h"

#include <algorithm>

#include "eArchive.h"
#include "eWireBytes.h"

namespace {

const EIEEFloat kZeroBandwidth;

}  // namespace

void EmProto_ETrafficEngineeringData::Swap(EmProto_ETrafficEngineeringData& other)
{
    std::swap(*this, other);
}

EmProto_EBlob EmProto_ETrafficEngineeringData::GetAdminGroupBytes() const
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(m_adminGroup >> 24),
                                    static_cast<unsigned char>(m_adminGroup >> 16),
                                    static_cast<unsigned char>(m_adminGroup >> 8),
                                    static_cast<unsigned char>(m_adminGroup)};
    return EmProto_EBlob(bytes, 4);
}

void EmProto_ETrafficEngineeringData::SetAdminGroupFromBytes(const EmProto_EBlob& bytes)
{
    if (bytes.GetSize() >= 4) m_adminGroup = EmProto_Wire::Load32(bytes.GetData());
}

const EIEEFloat& EmProto_ETrafficEngineeringData::GetUnreservedBandwidth(unsigned int priority) const
{
    return priority < kPriorities ? m_unreserved[priority] : kZeroBandwidth;
}

void EmProto_ETrafficEngineeringData::SetUnreservedBandwidth(unsigned int priority, const EIEEFloat& value)
{
    if (priority < kPriorities) m_unreserved[priority] = value;
}

unsigned int EmProto_ETrafficEngineeringData::EncodedEntrySize(const Entry& entry)
{
    switch (entry.type) {
    case 14: return 2 + 4 * entry.number1;
    case 16: return 7;
    case 34: return 10;
    default: return 6;
    }
}

void EmProto_ETrafficEngineeringData::AddEntry(const Entry& entry)
{
    m_entries.push_back(entry);
    m_subTlvLength += EncodedEntrySize(entry);
}

bool EmProto_ETrafficEngineeringData::ApplyFieldEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    switch (path[0]) {
    case kFieldTEMetric: m_teMetric = ar.GetUnsigned(); return true;
    case kFieldAdminGroup: m_adminGroup = ar.GetUnsigned(); return true;
    case kFieldMaxBandwidth: ar >> m_maxBandwidth; return true;
    case kFieldMaxReservableBandwidth: ar >> m_maxReservableBandwidth; return true;
    case kFieldUnreservedBandwidth: {
        if (path.size() < 2) return false;
        EIEEFloat value;
        ar >> value;
        SetUnreservedBandwidth(path[1], value);
        return true;
    }
    default: return false;
    }
}

void EmProto_ETrafficEngineeringData::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << m_optionFlagB;
    ar << m_optionFlagA;
    ar.PutUnsigned(m_optionValue);
    ar.PutUnsigned(static_cast<unsigned>(m_entries.size()));
    for (const Entry& e : m_entries) {
        ar.PutSigned(e.type);
        ar << e.flag1;
        ar << e.flag2;
        ar.PutUnsigned(e.number1);
        ar.PutUnsigned(e.number2);
        ar << e.value;
        ar << e.bytes;
    }
    ar.PutUnsigned(m_teMetric);
    ar.PutUnsigned(m_adminGroup);
    ar << m_maxBandwidth;
    ar << m_maxReservableBandwidth;
    for (const EIEEFloat& value : m_unreserved) ar << value;
}

void EmProto_ETrafficEngineeringData::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EmProto_ETrafficEngineeringData::SerializeIn";
    Clear();
    const unsigned version = ar.GetUnsigned();
    if (version < 1 || version > 5) EMPROTO_SERIALIZE_ERROR(kFn);
    if (version >= 5) ar >> m_optionFlagB;
    if (version >= 4) {
        ar >> m_optionFlagA;
        m_optionValue = ar.GetUnsigned();
    }
    if (version >= 3) {
        const unsigned count = ar.GetCount(kFn);
        for (unsigned i = 0; i < count; ++i) {
            Entry e;
            e.type = ar.GetSigned();
            ar >> e.flag1;
            ar >> e.flag2;
            e.number1 = ar.GetUnsigned();
            e.number2 = ar.GetUnsigned();
            ar >> e.value;
            ar >> e.bytes;
            AddEntry(e);
        }
    }
    m_teMetric = ar.GetUnsigned();
    if (version == 1) {
        EmProto_EBlob group;
        ar >> group;
        m_adminGroup = group.GetSize() >= 4 ? EmProto_Wire::Load32(group.GetData()) : 0;
    } else {
        m_adminGroup = ar.GetUnsigned();
    }
    ar >> m_maxBandwidth;
    ar >> m_maxReservableBandwidth;
    for (EIEEFloat& value : m_unreserved) ar >> value;
}

void EmProto_ETrafficEngineeringData::Merge(const EmProto_ETrafficEngineeringData& other)
{
    const unsigned int groups = m_adminGroup | other.m_adminGroup;
    if (groups != m_adminGroup) m_adminGroup = groups;
    if (other.m_teMetric < m_teMetric) m_teMetric = other.m_teMetric;
    auto higher = [](EIEEFloat& mine, const EIEEFloat& theirs) {
        if (theirs.ToFloat() > mine.ToFloat()) mine = theirs;
    };
    higher(m_maxBandwidth, other.m_maxBandwidth);
    higher(m_maxReservableBandwidth, other.m_maxReservableBandwidth);
    for (unsigned p = 0; p < kPriorities; ++p) higher(m_unreserved[p], other.m_unreserved[p]);
}
