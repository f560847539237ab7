// EMCGMSourceRange: a run of source addresses of a group range (the
// sources a host's membership reports include or exclude): the first
// address, how many, and the step between them. The base of the IGMPv3 and
// MLD source ranges, which add their own version word.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMCGMChild.h"
#include "eIPAddress.h"

class EmProto_EArchive;
class EMCGMGroupRange;

class EMCGMSourceRange : public EmProto_eHal::ConfigComponent2,
                         public EMCGMChild<EMCGMGroupRange, kMcgmSourceRangeList> {
public:
    // The group range as given, null included.
    void SetGroupRange(const EMCGMGroupRange* owner) { StoreOwner(owner); }
    // The form its list calls with the list's parent: null keeps the group range,
    // a component of another class leaves none.
    void SetGroupRange(const EmProto_eHal::ConfigComponent2* parent);
    static constexpr void (EMCGMSourceRange::*kListParentSetter)(const EmProto_eHal::ConfigComponent2*) =
        &EMCGMSourceRange::SetGroupRange;

    static constexpr int kVersion = 2;
    enum Field : uint32_t { kFieldStart = 1, kFieldCount = 2 };

    EMCGMSourceRange();
    // Every field but the parent.
    EMCGMSourceRange(const EMCGMSourceRange& other);
    EMCGMSourceRange& operator=(const EMCGMSourceRange& other);
    ~EMCGMSourceRange() override;

    // An empty path and field 0 are not handled (false); a field the class
    // does not know is the serialise error "Unknown ID".
    virtual bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                             EmProto_EArchive& ar);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    // Versions 1 and 2; any other is the serialise error.
    virtual void SerializeIn(EmProto_EArchive& ar);

    const EmProto_EIPAddress& GetStart() const { return m_start; }
    void SetStart(const EmProto_EIPAddress& start) { m_start = start; }
    const EmProto_EIPAddress& GetSourceIncrement() const { return m_sourceIncrement; }
    void SetSourceIncrement(const EmProto_EIPAddress& step) { m_sourceIncrement = step; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = count; }

    // Whether the two runs of Count addresses from Start, one apart, share
    // an address.
    bool Overlaps(const EMCGMSourceRange& other) const;

    static const EmProto_eHal::ConfigFields<EMCGMSourceRange>& Fields();

private:
    EmProto_EIPAddress m_start;
    EmProto_EIPAddress m_sourceIncrement;  // 0.0.0.1; the MLD codec's step between the sources
    uint32_t m_count = 1;
};
