// EBGPRouteRange: the route range of a neighbour range of the older BGP
// configuration: a route range with a local ID and the owning neighbour
// range, which gives it its ID path, its peer defaults and its next hop.
#pragma once

#include <cstdint>
#include <vector>

#include "eRouteRange.h"
#include "eUniqueIDMap.h"

class EBGPNeighborRange;

class EBGPRouteRange : public EmProto_ERouteRange {
public:
    static constexpr int kVersion = 0x1101002;
    static constexpr int kVersionEnabled = 0x1101001;

    EBGPRouteRange();
    EBGPRouteRange(const EBGPRouteRange& other);
    EBGPRouteRange& operator=(const EBGPRouteRange& other);
    ~EBGPRouteRange() override = default;

    virtual void Reset();
    virtual void Assign(const EBGPRouteRange& other);
    // The whole range when the source is a BGP route range, else its route
    // range part only.
    void AssignRouteRange(const EmProto_ERouteRange& other);

    uint32_t GetID() const { return m_id; }
    bool SetID(uint32_t id)
    {
        m_id = id;
        return true;
    }
    void SetParent(const EBGPNeighborRange* parent) { m_parent = parent; }
    const EBGPNeighborRange* GetParent() const { return m_parent; }
    void GetIDPath(std::vector<uint32_t>& path) const;

    EBGPAttribute* FindAttributeOfType(uint8_t code) { return GetAttributes().FindAttributeOfType(code); }
    EBGPAttribute* GetAttributeByID(uint32_t id) { return GetAttributes().GetByID(id); }
    void SetPrependAsMode(uint32_t mode) { GetRouteConfig().SetPrependAsMode(mode); }

    static bool ApplyFieldEdit(const std::vector<EmProto_ERouteRange*>& ranges, const std::vector<uint32_t>& path,
                               EmProto_EArchive& ar);

    // NEXT_HOP := the peer's address when the route settings say so.
    void SetNextHopFromNeighbor(const EBGPNeighborRange& neighbor);
    // Internal or external peer defaults by the neighbour's kind, then the
    // next hop.
    void ApplyNeighborDefaults(const EBGPNeighborRange& neighbor);
    // Puts the local AS into the AS_PATH as the route settings' prepend mode
    // says.
    void PrependLocalAs(uint16_t asNumber);

    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_id = 0;
    const EBGPNeighborRange* m_parent = nullptr;
};

// The route ranges of a neighbour range.
using EBGPRouteRangeMap = EmProto_EUniqueIDMap<EBGPRouteRange, const EBGPNeighborRange*>;
