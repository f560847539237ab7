#include "eBGPNeighborRange.h"
#include "eBGPRouteRange.h"

#include "eArchive.h"

EBGPRouteRange::EBGPRouteRange()
{
    GetAttributes().SetParent(this);
}

EBGPRouteRange::EBGPRouteRange(const EBGPRouteRange& other) : EmProto_ERouteRange(other), m_id(other.m_id)
{
    GetAttributes().SetParent(this);
}

EBGPRouteRange& EBGPRouteRange::operator=(const EBGPRouteRange& other)
{
    if (this != &other) Assign(other);
    return *this;
}

void EBGPRouteRange::Reset()
{
    m_id = 0;
    EmProto_ERouteRange::Reset();
}

void EBGPRouteRange::Assign(const EBGPRouteRange& other)
{
    m_id = other.m_id;
    EmProto_ERouteRange::Assign(other);
}

void EBGPRouteRange::AssignRouteRange(const EmProto_ERouteRange& other)
{
    if (const auto* bgp = dynamic_cast<const EBGPRouteRange*>(&other)) {
        Assign(*bgp);
    } else {
        EmProto_ERouteRange::Assign(other);
    }
}

void EBGPRouteRange::GetIDPath(std::vector<uint32_t>& path) const
{
    path.clear();
    if (m_parent) m_parent->GetIDPath(path);
    path.push_back(m_id);
}

bool EBGPRouteRange::ApplyFieldEdit(const std::vector<EmProto_ERouteRange*>& ranges,
                                    const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    if (path.empty() || path.front() == 0) return false;
    return EmProto_ERouteRange::ApplyFieldEdit(ranges, path, ar);
}

void EBGPRouteRange::SetNextHopFromNeighbor(const EBGPNeighborRange& neighbor)
{
    EBGPAttribute nextHop;
    GetAttribute(EBGPAttribute::kNextHop, nextHop);
    if (GetRouteConfig().GetNextHopValueMode() == 1) {
        nextHop.SetNextHop(neighbor.GetAddress().GetBytes());
        GetRouteConfig().SetNextHopIncrementMode(1);
    }
    // The range's NEXT_HOP is refreshed where it stands, under the ID it
    // has: a refresh is no new attribute, and the IDs of one that came and
    // went on every refresh would climb without end.
    if (const EBGPAttribute* current = FindAttributeOfType(EBGPAttribute::kNextHop)) {
        ModifyAttribute(current->GetID(), nextHop);
        return;
    }
    AddAttribute(nextHop);
}

void EBGPRouteRange::ApplyNeighborDefaults(const EBGPNeighborRange& neighbor)
{
    const int type = neighbor.GetType();
    if (type == EBGPNeighborRange::kInternal) {
        ApplyInternalPeerDefaults();
    } else if (type == EBGPNeighborRange::kExternal) {
        ApplyExternalPeerDefaults();
    }
    SetNextHopFromNeighbor(neighbor);
}

void EBGPRouteRange::PrependLocalAs(uint16_t asNumber)
{
    const uint32_t mode = GetRouteConfig().GetPrependAsMode();
    if (mode == EBGPRouteConfig::kPrependNone) return;
    EBGPAttribute asPath;
    GetAttribute(EBGPAttribute::kAsPath, asPath);

    EBGPASSegment* first = asPath.GetSegment(asPath.GetFirstSegmentID());
    if (mode == EBGPRouteConfig::kPrependFirstSegment && first) {
        first->InsertASNumberFront(asNumber);
    } else {
        EBGPASSegment segment;
        switch (mode) {
        case EBGPRouteConfig::kPrependSequence: segment.SetType(EBGPASSegment::kAsSequence); break;
        case EBGPRouteConfig::kPrependSet: segment.SetType(EBGPASSegment::kAsSet); break;
        case EBGPRouteConfig::kPrependConfedSequence: segment.SetType(EBGPASSegment::kAsConfedSequence); break;
        case EBGPRouteConfig::kPrependConfedSet: segment.SetType(EBGPASSegment::kAsConfedSet); break;
        // With no segment to extend, the local AS starts the path as a
        // sequence of its own.
        case EBGPRouteConfig::kPrependFirstSegment: segment.SetType(EBGPASSegment::kAsSequence); break;
        default: break;
        }
        segment.SetEnabled(true);
        segment.AddASNumber(asNumber);
        asPath.AddSegmentFront(segment);
    }
    AddAttribute(asPath);
}

void EBGPRouteRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_id;
    EmProto_ERouteRange::SerializeOut(ar);
}

void EBGPRouteRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const int version = static_cast<int>(ar.GetUnsigned());
    if (version == kVersion) {
        ar >> m_id;
        EmProto_ERouteRange::SerializeIn(ar);
    } else if (version == kVersionEnabled) {
        bool enabled = false;
        ar >> m_id >> enabled;
        EmProto_ERouteRange::SerializeIn(ar);
        SetEnabled(enabled);
    } else {
        EMPROTO_SERIALIZE_ERROR("EBGPRouteRange::SerializeIn");
    }
}
