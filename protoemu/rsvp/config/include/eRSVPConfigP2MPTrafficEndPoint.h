// P2MP traffic end points: the addresses behind the head and behind the
// tails of a point-to-multipoint tunnel. A head range keeps a list of head
// end points (list 54 of its path), a tail range a list of tail end points
// (list 38). They travel with the configuration; the signalling reads none
// of them.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eRSVPConfigRows.h"
class ERSVPConfigSenderRange;
class ERSVPConfigDestinationRange;

class ERSVPConfigTrafficEndPoint
    : public ERSVPConfigRows::ArchivedRows<ERSVPConfigTrafficEndPoint, EmProto_eHal::ConfigComponent2> {
public:
    static constexpr int kVersion = 2;
    // What the field edits of both kinds set.
    enum EditField : uint32_t {
        kEditFamily = 1,
        kEditStart = 2,
        kEditCount = 3,
        kEditHeadFlag = 4,  // head end points only
    };

    ERSVPConfigTrafficEndPoint() = default;
    ERSVPConfigTrafficEndPoint(const ERSVPConfigTrafficEndPoint&) = default;
    ERSVPConfigTrafficEndPoint& operator=(const ERSVPConfigTrafficEndPoint&) = default;
    ~ERSVPConfigTrafficEndPoint() override = default;

    uint32_t GetLocalId() const { return m_localId; }
    uint32_t SetLocalId(uint32_t id) { return m_localId = id; }

    EmProto_EIPAddress GetStart() const { return m_range.GetStart(); }
    void SetStart(const EmProto_EIPAddress& start) { m_range.SetStart(start); }
    unsigned short GetFamily() const { return m_range.GetStart().GetFamily(); }
    // The start becomes the all-zero address of the family.
    void SetFamily(unsigned short family);
    uint32_t GetCount() const { return m_range.GetCount(); }
    void SetCount(uint32_t count) { m_range.SetCount(count); }
    const EmProto_EIPAddressRange& GetRange() const { return m_range; }
    // A count of 0 is stored as 1.
    void SetRange(const EmProto_EIPAddressRange& range);

    // The archive's base part: version, the component part, the local ID,
    // the range.
    static const EmProto_eHal::ConfigFields<ERSVPConfigTrafficEndPoint>& Fields();

private:
    uint32_t m_localId = 0;
    EmProto_EIPAddressRange m_range;
};

class ERSVPConfigHeadTrafficEndPoint
    : public ERSVPConfigRows::EditedRows<ERSVPConfigHeadTrafficEndPoint, ERSVPConfigTrafficEndPoint> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kListKind = 54;

    ERSVPConfigHeadTrafficEndPoint() = default;
    ERSVPConfigHeadTrafficEndPoint(const ERSVPConfigHeadTrafficEndPoint&) = default;
    ERSVPConfigHeadTrafficEndPoint& operator=(const ERSVPConfigHeadTrafficEndPoint&) = default;
    ~ERSVPConfigHeadTrafficEndPoint() override = default;

    const ERSVPConfigSenderRange* GetParent() const { return m_parent; }
    void SetParent(const ERSVPConfigSenderRange* parent) { m_parent = parent; }
    // Null changes nothing; anything but a head range leaves no parent.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetComponentId(EmProto_EComponentId& path) const;

    bool GetHeadFlag() const { return m_headFlag; }
    void SetHeadFlag(bool on) { m_headFlag = on; }
    // With a parent: the larger of the count and the number of the parent's
    // head addresses, so an end point never has fewer addresses than its
    // head range. Without a parent nothing changes.
    void SetCount(uint32_t count);

    static const EmProto_eHal::ConfigFields<ERSVPConfigHeadTrafficEndPoint>& Fields();

private:
    const ERSVPConfigSenderRange* m_parent = nullptr;  // the owning head range; not owned
    bool m_headFlag = false;
};

class ERSVPConfigTailTrafficEndPoint
    : public ERSVPConfigRows::EditedRows<ERSVPConfigTailTrafficEndPoint, ERSVPConfigTrafficEndPoint> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kListKind = 38;

    ERSVPConfigTailTrafficEndPoint() = default;
    ERSVPConfigTailTrafficEndPoint(const ERSVPConfigTailTrafficEndPoint&) = default;
    ERSVPConfigTailTrafficEndPoint& operator=(const ERSVPConfigTailTrafficEndPoint&) = default;
    ~ERSVPConfigTailTrafficEndPoint() override = default;

    const ERSVPConfigDestinationRange* GetParent() const { return m_parent; }
    void SetParent(const ERSVPConfigDestinationRange* parent) { m_parent = parent; }
    // Null changes nothing; anything but a tail range leaves no parent.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetComponentId(EmProto_EComponentId& path) const;

    static const EmProto_eHal::ConfigFields<ERSVPConfigTailTrafficEndPoint>& Fields();

private:
    const ERSVPConfigDestinationRange* m_parent = nullptr;  // the owning tail range; not owned
};
