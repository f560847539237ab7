#include "eRSVPConfigP2MPTrafficEndPoint.h"

#include <algorithm>

#include "eArchive.h"
#include "eRSVPConfigEdits.h"
#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigSenderRange.h"

namespace {

// The fields both kinds share; false (nothing read) for another field.
template <class EndPoint, class SetCount>
bool EditEndPointField(const std::vector<EndPoint*>& endPoints, uint32_t field, EmProto_EArchive& ar,
                     bool& applied, SetCount setCount)
{
    using F = ERSVPConfigTrafficEndPoint;
    switch (field) {
    case F::kEditFamily: {
        const auto family = static_cast<unsigned short>(ar.GetUnsigned());
        applied = ERSVPConfigEdits::ForEach(endPoints, [&](EndPoint& e) { e.SetFamily(family); });
        return true;
    }
    case F::kEditStart: {
        EmProto_EIPAddress start;
        start.SerializeIn(ar);
        applied = ERSVPConfigEdits::ForEach(endPoints, [&](EndPoint& e) { e.SetStart(start); });
        return true;
    }
    case F::kEditCount: {
        const uint32_t count = ar.GetUnsigned();
        applied = ERSVPConfigEdits::ForEach(endPoints, [&](EndPoint& e) { setCount(e, count); });
        return true;
    }
    default: return false;
    }
}

template <class Parent>
void EndPointPath(const Parent* parent, uint32_t kind, uint32_t localId, EmProto_EComponentId& path)
{
    path.Clear();
    if (parent != nullptr) parent->GetComponentId(path);
    path.Append(kind);
    path.Append(localId);
}

}  // namespace

// --- the common part ----------------------------------------------------------------

void ERSVPConfigTrafficEndPoint::SetFamily(unsigned short family)
{
    EmProto_EIPAddress start;
    start.Reset(family);
    m_range.SetStart(start);
}

void ERSVPConfigTrafficEndPoint::SetRange(const EmProto_EIPAddressRange& range)
{
    m_range = range;
    if (m_range.GetCount() == 0) m_range.SetCount(1);
}

void ERSVPConfigTrafficEndPoint::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ConfigComponent2::SerializeOut(ar);
    ar << m_localId;
    m_range.SerializeOut(ar);
}

void ERSVPConfigTrafficEndPoint::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    if (version == 2) {
        ConfigComponent2::SerializeIn(ar);
    } else if (version != 1) {
        EMPROTO_SERIALIZE_ERROR("ERSVPConfigTrafficEndPoint::SerializeIn");
    }
    ar >> m_localId;
    m_range.SerializeIn(ar);
}

// --- head end points ----------------------------------------------------------------

void ERSVPConfigHeadTrafficEndPoint::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPConfigSenderRange*>(parent);
}

void ERSVPConfigHeadTrafficEndPoint::GetComponentId(EmProto_EComponentId& path) const
{
    EndPointPath(m_parent, kListKind, GetLocalId(), path);
}

void ERSVPConfigHeadTrafficEndPoint::SetCount(uint32_t count)
{
    if (m_parent == nullptr) return;
    ERSVPConfigTrafficEndPoint::SetCount(std::max(count, m_parent->GetHeadAddresses().GetCount()));
}

void ERSVPConfigHeadTrafficEndPoint::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << m_headFlag;
    ERSVPConfigTrafficEndPoint::SerializeOut(ar);
}

void ERSVPConfigHeadTrafficEndPoint::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("ERSVPConfigHeadTrafficEndPoint::SerializeIn");
    }
    ar >> m_headFlag;
    ERSVPConfigTrafficEndPoint::SerializeIn(ar);
}

bool ERSVPConfigHeadTrafficEndPoint::ProcessEdit(const std::vector<ERSVPConfigHeadTrafficEndPoint*>& endPoints,
                                                  const std::vector<uint32_t>& fields, EmProto_EArchive& ar)
{
    if (fields.empty()) return false;
    bool applied = false;
    if (EditEndPointField(endPoints, fields.front(), ar, applied,
                        [](ERSVPConfigHeadTrafficEndPoint& e, uint32_t count) { e.SetCount(count); })) {
        return applied;
    }
    if (fields.front() != kEditHeadFlag) return false;
    bool on = false;
    ar >> on;
    return ERSVPConfigEdits::ForEach(endPoints, [&](ERSVPConfigHeadTrafficEndPoint& e) { e.SetHeadFlag(on); });
}

// --- tail end points ----------------------------------------------------------------

void ERSVPConfigTailTrafficEndPoint::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPConfigDestinationRange*>(parent);
}

void ERSVPConfigTailTrafficEndPoint::GetComponentId(EmProto_EComponentId& path) const
{
    EndPointPath(m_parent, kListKind, GetLocalId(), path);
}

void ERSVPConfigTailTrafficEndPoint::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ERSVPConfigTrafficEndPoint::SerializeOut(ar);
}

void ERSVPConfigTailTrafficEndPoint::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("ERSVPConfigTailTrafficEndPoint::SerializeIn");
    }
    ERSVPConfigTrafficEndPoint::SerializeIn(ar);
}

bool ERSVPConfigTailTrafficEndPoint::ProcessEdit(const std::vector<ERSVPConfigTailTrafficEndPoint*>& endPoints,
                                                  const std::vector<uint32_t>& fields, EmProto_EArchive& ar)
{
    if (fields.empty()) return false;
    bool applied = false;
    EditEndPointField(endPoints, fields.front(), ar, applied,
                    [](ERSVPConfigTailTrafficEndPoint& e, uint32_t count) { e.SetCount(count); });
    return applied;
}
