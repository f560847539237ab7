// EMCGMGroupRange: a run of multicast groups a host joins (GroupCount
// groups from GroupFrom, IncrementStep apart), how its reports pack them,
// whether it includes or excludes its sources, and its source ranges. The
// base of the IGMPv3 and MLD group ranges; the source list's factory, given
// by the derived class, decides which source class the list makes.
//
// EMCGMAddressWalker: the addresses of a range one after another.
#pragma once

#include <cstdint>
#include <memory>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMCGMChild.h"
#include "eIPAddress.h"
#include "eMCGMSourceRange.h"
#include "eUniqueIDMap.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EMCGMHost;

using EMCGMSourceRangeList = EmProto_eHal::EUniqueIDMapComponent2<EMCGMSourceRange>;

class EMCGMGroupRange : public EmProto_eHal::ConfigComponent2,
                        public EMCGMChild<EMCGMHost, kMcgmGroupRangeList> {
public:
    // The host as given, null included.
    void SetHost(const EMCGMHost* owner) { StoreOwner(owner); }
    // The form its list calls with the list's parent: null keeps the host,
    // a component of another class leaves none.
    void SetHost(const EmProto_eHal::ConfigComponent2* parent);
    static constexpr void (EMCGMGroupRange::*kListParentSetter)(const EmProto_eHal::ConfigComponent2*) =
        &EMCGMGroupRange::SetHost;

    using SourceListFactory = EFactory<EMCGMSourceRangeList>;

    static constexpr int kVersion = 3;
    static constexpr uint32_t kSourceList = 7;
    enum Field : uint32_t {
        kFieldPackingFlag = 1,
        kFieldGroupFrom = 2,
        kFieldGroupCount = 3,
        kFieldIncrementStep = 4,
        kFieldRecordsPerFrame = 5,
        kFieldSourceMode = 6,
        kFieldSourceListTag = 7,  // not a field: the edit is not handled
        kFieldUpdateRequired = 8,
        kFieldSourcesPerRecord = 9,
    };
    // The records of a report and the sources of a record fit one frame.
    static constexpr EmProto_eHal::FieldClamp kPerFrameRule{.max = 1500};
    // An IPv4 range holds at most this many groups.
    static constexpr uint32_t kMaxIPv4Groups = 0x0FFFFFFF;
    // A group range's sources and their records fit this many bytes of a
    // report: 48 + 8 n for IPv4 sources, 60 + 20 n for IPv6 ones.
    static constexpr uint32_t kSourceListBytes = 8192;

    // The sources a null factory makes are plain MCGM source ranges.
    explicit EMCGMGroupRange(std::unique_ptr<SourceListFactory> sources = nullptr);
    // Every field but the parent; the source list copied deep by a list of
    // the other's factory.
    EMCGMGroupRange(const EMCGMGroupRange& other);
    // Every field but the parent and the local ID's owner; the sources deep,
    // made by this range's own list.
    EMCGMGroupRange& operator=(const EMCGMGroupRange& other);
    ~EMCGMGroupRange() override;

    // An empty path and fields 0 and 7 are not handled (false); a field the
    // class does not know is the serialise error "Unknown ID".
    virtual bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                             EmProto_EArchive& ar);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    // Versions 1 to 3; any other is the serialise error.
    virtual void SerializeIn(EmProto_EArchive& ar);


    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const EmProto_EIPAddress& GetGroupFrom() const { return m_groupFrom; }
    // Stores the address, then limits the group count again.
    void SetGroupFrom(const EmProto_EIPAddress& from);
    uint32_t GetGroupCount() const { return m_groupCount; }
    // An IPv4 multicast range is held below 240.0.0.0 and to at most
    // 0x0FFFFFFF groups; any other range takes the count as given.
    void SetGroupCount(uint32_t count);
    uint32_t GetIncrementStep() const { return m_incrementStep; }
    // Stores the step, then limits the group count again.
    void SetIncrementStep(uint32_t step);
    uint32_t GetRecordsPerFrame() const { return m_recordsPerFrame; }
    void SetRecordsPerFrame(uint32_t n) { m_recordsPerFrame = kPerFrameRule(n); }
    uint32_t GetSourcesPerRecord() const { return m_sourcesPerRecord; }
    void SetSourcesPerRecord(uint32_t n) { m_sourcesPerRecord = kPerFrameRule(n); }
    uint32_t GetSourceMode() const { return m_sourceMode; }
    void SetSourceMode(uint32_t mode) { m_sourceMode = mode; }
    bool GetPackingFlag() const { return m_packingFlag; }
    void SetPackingFlag(bool on) { m_packingFlag = on; }
    bool GetUpdateRequired() const { return m_updateRequired; }
    void SetUpdateRequired(bool on) { m_updateRequired = on; }

    // IPv4: 224.0.0.0 to 239.255.255.255; IPv6: first byte 0xFF; any other
    // family: false.
    static bool IsMulticastAddress(const EmProto_EIPAddress& address);
    bool IsGroupFromMulticast() const { return IsMulticastAddress(m_groupFrom); }
    // False when GroupFrom is not multicast; else whether the last group is.
    bool IsLastGroupMulticast() const;
    // GroupFrom advanced by (GroupCount - 1) x IncrementStep: 128 bits wide
    // for IPv6, 32 otherwise.
    EmProto_EIPAddress GetLastGroup() const;
    bool Overlaps(const EMCGMGroupRange& other) const;
    // Whether the source mode is all that differs from `other`.
    bool IsOnlySourceModeChanged(const EMCGMGroupRange& other) const;

    EMCGMSourceRangeList& GetSourceList() { return *m_sources; }
    const EMCGMSourceRangeList& GetSourceList() const { return *m_sources; }
    // The new source range's local ID (a copy is inserted); 0 when the
    // group range's report would grow past kSourceListBytes or the list
    // refused it.
    uint32_t AddSourceRange(const EMCGMSourceRange& range);
    // The source range at `index` in ID order; null past the end.
    EMCGMSourceRange* GetSourceRangeAt(unsigned index);
    const EMCGMSourceRange* GetSourceRangeAt(unsigned index) const;

    static const EmProto_eHal::ConfigFields<EMCGMGroupRange>& Fields();

protected:
    // Every field but the parent and the source list; the sources deep into
    // this range's own list.
    void AssignRange(const EMCGMGroupRange& other);

private:
    EmProto_EIPAddress m_groupFrom;
    uint32_t m_groupCount = 1;
    uint32_t m_incrementStep = 1;
    uint32_t m_recordsPerFrame = 0;
    uint32_t m_sourcesPerRecord = 0;
    uint32_t m_sourceMode = 1;               // 0 include, 1 exclude
    std::unique_ptr<SourceListFactory> m_sourceFactory;  // owned; makes m_sources
    std::unique_ptr<EMCGMSourceRangeList> m_sources;     // owned; parent: this range
    bool m_enabled = false;
    bool m_packingFlag = false;
    bool m_updateRequired = false;  // cleared when a link request enables the range; not archived
};

// The addresses of a range: the first, then each step, until the count is
// used up.
class EMCGMAddressWalker {
public:
    // The step is 128 bits wide for an IPv6 first address, 32 otherwise.
    EMCGMAddressWalker(const EmProto_EIPAddress& first, uint32_t count, uint32_t step);

    const EmProto_EIPAddress& Current() const { return m_current; }
    const EmProto_EIPAddress& First() const { return m_first; }
    uint32_t Remaining() const { return m_count; }
    // Moves to the next address; false, and nothing moved, when fewer than
    // two addresses remain.
    bool Next();

private:
    EmProto_EIPAddress m_current;
    uint32_t m_count;
    uint32_t m_step;
    EmProto_EIPAddress m_first;
    unsigned m_width;  // 128 or 32
};
