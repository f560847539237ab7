// ERSVP::ConfigLabelTable: per emulated LSP its identity (sender, LSP ID,
// tunnel end point, tunnel ID), its label, its graceful-restart state
// (RFC 3473, section 9), two times and, for a point-to-multipoint LSP, one
// record per S2L sub-LSP (RFC 4875). Each neighbour pair has a client table
// (the LSPs it originates) and a server table (those that end at it); the
// engines fill them while they signal, the handler sends them to clients.
//
// Lock: every table operation holds the table's lock for its duration, and
// entries are read and changed only through the table (FindEntry hands out a
// copy), so engine threads and the handler's thread share a table safely.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "ePortable.h"
#include "eRSVPConfigRows.h"

namespace ERSVP {

class ConfigLabelTable {
public:
    static constexpr int kVersion = 0;
    static constexpr uint32_t kNoLabel = 0xFFFFFFFF;
    // Entries holding this label are left out of the address and label
    // lookups.
    static constexpr uint32_t kHiddenLabel = 1;
    // Clients get tables of at most this many entries.
    static constexpr int kChunkSize = 1500;
    // Element of the owner's path that names the table.
    static constexpr uint32_t kClientTableId = 1;
    static constexpr uint32_t kServerTableId = 2;
    enum State : uint32_t {
        kStateNone = 0,
        kStateRestarting = 1,
        kStateStale = 2,
        kStateRecovered = 3,
    };

    class SubLspKey : public ERSVPConfigRows::ArchivedRows<SubLspKey> {
    public:
        SubLspKey() = default;
        SubLspKey(const EmProto_EIPAddress& destination, const EmProto_EIPAddress& originator, uint16_t subGroupId)
            : m_s2lDestination(destination), m_subGroupOriginator(originator), m_subGroupId(subGroupId)
        {
        }
        bool operator<(const SubLspKey& other) const;
        bool operator==(const SubLspKey& other) const;

        // Archived without a version word of their own, as the key of a
        // sub-LSP record.
        static const EmProto_eHal::ConfigFields<SubLspKey>& Fields();

        const EmProto_EIPAddress& GetS2LDestination() const { return m_s2lDestination; }
        void SetS2LDestination(const EmProto_EIPAddress& address) { m_s2lDestination = address; }
        const EmProto_EIPAddress& GetSubGroupOriginator() const { return m_subGroupOriginator; }
        void SetSubGroupOriginator(const EmProto_EIPAddress& address) { m_subGroupOriginator = address; }
        uint16_t GetSubGroupId() const { return m_subGroupId; }
        void SetSubGroupId(uint16_t id) { m_subGroupId = id; }

    private:
        EmProto_EIPAddress m_s2lDestination;
        EmProto_EIPAddress m_subGroupOriginator;  // from the FILTER_SPEC
        uint16_t m_subGroupId = 0;
    };

    struct SubLspInfo {
        uint32_t setupTime = 0;
        uint32_t upTimeStamp = 0;
        uint8_t active = 0;
        uint8_t status = 0;

        uint8_t GetActive() const { return active; }
        void SetActive(uint8_t value) { active = value; }
        uint8_t GetStatus() const { return status; }
        void SetStatus(uint8_t value) { status = value; }
        bool operator==(const SubLspInfo& other) const = default;

        void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
        void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
        static const EmProto_eHal::ConfigFields<SubLspInfo>& Fields();
    };

    using SubLsps = std::map<SubLspKey, SubLspInfo>;

    class Entry : public ERSVPConfigRows::ArchivedRows<Entry> {
    public:
        Entry() = default;
        // Copies leave out the head range's text: a copy starts with none,
        // an assignment keeps its own.
        Entry(const Entry& other) { Fields().Assign(*this, other); }
        Entry& operator=(const Entry& other) { return EmProto_eHal::AssignRows(*this, other); }

        EmProto_EIPAddress source;       // tunnel sender
        uint32_t lspId = 0;
        EmProto_EIPAddress destination;  // tunnel end point
        uint32_t tunnelId = 0;
        uint32_t label = kNoLabel;  // received (client table) or assigned (server table)
        uint32_t state = kStateNone;
        uint8_t active = 0;  // 1 while the LSP exists
        uint8_t status = 0;  // why the entry became inactive
        uint32_t setupTime = 0;    // ingress: milliseconds from start to up
        uint32_t upTimeStamp = 0;  // tick when it came up or was last refreshed
        uint32_t sourceExtraA = 0;  // set with the source; copied, not archived
        uint32_t sourceExtraB = 0;
        std::string headRangeText;  // ingress: a text of its head range
        SubLsps subLsps;

        // Also the first sub-LSP's (the one with the smallest key).
        void SetSetupTime(uint32_t ms);
        void SetUpTimeStamp(uint32_t tick);
        void SetStatus(uint8_t value);
        // Back in use (active 1), or a new sub-LSP with active 1, status 0
        // and no times.
        void AddSubLsp(const SubLspKey& key);
        // "Src: " source ":" LSP ID "/Dst: T" destination ":" tunnel ID.
        std::string GetText() const;

        // Archived after its handle, without a version word of its own.
        static const EmProto_eHal::ConfigFields<Entry>& Fields();
    };

    using Entries = std::map<int32_t, Entry>;

    ConfigLabelTable() = default;
    ConfigLabelTable(const ConfigLabelTable& other);
    ConfigLabelTable& operator=(const ConfigLabelTable& other);
    ~ConfigLabelTable();

    void SetComponentId(const EmProto_EComponentId& path);
    EmProto_EComponentId GetComponentId() const;
    void SetName(const std::string& name);
    std::string GetName() const;
    // The component path equals the path or one is a prefix of the other.
    bool IsRelatedTo(const EmProto_EComponentId& path) const;

    // --- entries ------------------------------------------------------------------------
    // A new entry with active 1 under the next handle.
    int32_t AllocateEntry();
    // A copy of the entry; false when there is none.
    bool FindEntry(int32_t handle, Entry& out) const;
    void RemoveEntry(int32_t handle);
    // Removes the entry after emptying its sub-LSPs.
    void RemoveEntryAndSubLsps(int32_t handle);
    void MarkEntryInUse(int32_t handle);
    // active 0 and the status, also on the first sub-LSP.
    void SetEntryInactive(int32_t handle, uint8_t status);
    void SetEntryState(int32_t handle, uint32_t state);
    uint32_t GetEntryState(int32_t handle) const;
    // False for an absent entry and for one holding the hidden label.
    bool GetEntryAddresses(int32_t handle, EmProto_EIPAddress& source, EmProto_EIPAddress& destination,
                           uint32_t& label) const;
    // Counts the entries of this table with the source and destination (and
    // not the hidden label); the first match of all the tables the same
    // count and flag are passed to gives the label. True only when this call
    // set the flag.
    bool FindLabel(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination, uint32_t& count,
                   uint32_t& label, bool& found) const;
    int GetEntryCount() const;
    std::vector<int32_t> GetHandles() const;

    // --- by handle --------------------------------------------------------------------------
    void SetSource(int32_t handle, const EmProto_EIPAddress& source, uint32_t lspId);
    void SetSource(int32_t handle, const EmProto_EIPAddress& source, uint32_t lspId, uint32_t extraA,
                   uint32_t extraB);
    void SetDestination(int32_t handle, const EmProto_EIPAddress& destination, uint32_t tunnelId);
    void SetLabel(int32_t handle, uint32_t label);
    // Mirrored into the first sub-LSP.
    void SetSetupTime(int32_t handle, uint32_t ms);
    void SetUpTimeStamp(int32_t handle, uint32_t tick);
    void SetTimes(int32_t handle, uint32_t setupTime, uint32_t upTimeStamp);
    // The status word (the reason of the last flap; mirrored into the first
    // sub-LSP), the entry's activity unchanged.
    void SetStatus(int32_t handle, uint8_t status);
    void SetHeadRangeText(int32_t handle, const std::string& text);
    bool GetSource(int32_t handle, EmProto_EIPAddress& source, uint32_t& lspId) const;
    bool GetDestination(int32_t handle, EmProto_EIPAddress& destination, uint32_t& tunnelId) const;
    // -1 when the entry is absent.
    int64_t GetLabel(int32_t handle) const;
    bool GetTimes(int32_t handle, uint32_t& setupTime, uint32_t& upTimeStamp) const;

    // --- sub-LSPs ----------------------------------------------------------------------------
    void AddSubLsp(int32_t handle, const SubLspKey& key);
    // Removes the sub-LSP; the entry goes with it when none is left, so any
    // key removes an entry that has no sub-LSPs.
    void RemoveSubLsp(int32_t handle, const SubLspKey& key);
    // With `alsoEntry` the entry's own active and status too (not mirrored).
    void SetSubLspInactive(int32_t handle, const SubLspKey& key, uint8_t status, bool alsoEntry);
    void SetSubLspTimes(int32_t handle, const SubLspKey& key, uint32_t setupTime, uint32_t upTimeStamp);
    void SetSubLsps(int32_t handle, const SubLsps& subLsps);
    bool GetSubLsps(int32_t handle, SubLsps& out) const;

    // --- by position in handle order (past the end: false, -1 or 0) ---------------------------
    bool GetSourceAt(int position, EmProto_EIPAddress& source, uint32_t& lspId) const;
    bool GetDestinationAt(int position, EmProto_EIPAddress& destination, uint32_t& tunnelId) const;
    int64_t GetLabelAt(int position) const;
    uint32_t GetStateAt(int position) const;
    bool GetTimesAt(int position, uint32_t& setupTime, uint32_t& upTimeStamp) const;
    bool GetSubLspsAt(int position, SubLsps& out) const;

    // --- counts, copies, text ------------------------------------------------------------------
    // Each entry counts its sub-LSPs, or 1 without any.
    int GetRecordCount() const;
    // An entry without sub-LSPs counts while active, else its active sub-LSPs.
    int GetActiveCount() const;
    // Takes every entry of the other table, over those of the same handle.
    void Merge(const ConfigLabelTable& other);
    // Tables of at most `chunkSize` entries each, with this table's path, no
    // name and copies of its entries under their handles; with
    // `convertTimes` each up time stamp becomes the milliseconds since it.
    void SplitIntoChunks(std::list<ConfigLabelTable>& out, int chunkSize, bool convertTimes) const;
    // A copy of every entry in handle order.
    void CopyEntries(std::list<Entry>& out, int groupSize) const;
    // Calls `publish` with each entry's text and its label, after the lock
    // is released.
    void PublishStatistics(const std::function<void(const std::string& name, uint32_t value)>& publish) const;
    std::string GetEntryText(int32_t handle) const;
    std::string GetLabelAndEntryText(int32_t handle) const;
    static std::string GetStateText(uint32_t state);

    // Under the table's lock.
    void SerializeOut(EmProto_EArchive& ar) const;
    // Replaces the name, the path and the entries (read whole before the
    // lock is taken); the next handle stays.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigLabelTable>& Fields();

private:
    // The entry under the handle; null when absent. The lock must be held.
    Entry* Find(int32_t handle);
    const Entry* Find(int32_t handle) const;
    const Entry* At(int position) const;

    mutable EmProto_ELock m_lock;  // guards every field below
    int32_t m_nextHandle = 0;
    Entries m_entries;
    EmProto_EComponentId m_componentId;  // the owner's path, then 1 or 2
    std::string m_name;                  // the owner's name, " ClientTable" or " ServerTable"
};

using ConfigLabelTableList = std::list<ConfigLabelTable>;

}  // namespace ERSVP
