// SRv6 configuration of an emulated IS-IS router (RFC 9352): locators with
// their End SIDs, and the End.X SIDs of its interfaces. Each SID may carry a
// SID Structure sub-sub-TLV and bytes of the host's own sub-sub-TLVs.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eISISFieldRows.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EISISInterface;
class EISISRouter;
class EISISSRv6LocatorEntry;

// The SID Structure and the custom sub-sub-TLV bytes that End and End.X
// SIDs share.
struct EISISSRv6SidExtras {
    static constexpr unsigned kMaxCustomBytes = 255;  // counted in one octet

    bool sidStructureEnabled = false;
    uint8_t locatorBlockLength = 0;
    uint8_t locatorNodeLength = 0;
    uint8_t functionLength = 0;
    uint8_t argumentLength = 0;
    bool customSubTlvsEnabled = false;
    std::vector<uint8_t> customSubTlvBytes;
    uint8_t customSubTlvLength = 0;  // always the size of customSubTlvBytes

    void SetCustomSubTlvBytes(const std::vector<uint8_t>& bytes);
    void SwapExtras(EISISSRv6SidExtras& other);
    void WriteCustomBytes(EmProto_EArchive& ar) const;
    // The count must fit in one octet and in what is left of the archive.
    void ReadCustomBytes(EmProto_EArchive& ar, const char* function);
};

// An End.X SID of an interface (RFC 9352 8.1, 8.2).
class EISISSRv6AdjSID : public EISISFieldRows<EISISSRv6AdjSID, EmProto_eHal::ConfigComponent2, kRowItemWalks>,
                        public EISISSRv6SidExtras {
public:
    static constexpr int kVersion = 0x1101003;
    static constexpr uint32_t kListIndex = 19;

    EISISSRv6AdjSID() = default;
    // A copy belongs to no interface until its map gives it one.
    EISISSRv6AdjSID(const EISISSRv6AdjSID& other) : EISISFieldRows(other) { Fields().Assign(*this, other); }
    EISISSRv6AdjSID& operator=(const EISISSRv6AdjSID& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EISISSRv6AdjSID() override;

    static const EmProto_eHal::ConfigFields<EISISSRv6AdjSID>& Fields();

    uint32_t GetLocalId() const { return localId; }
    bool SetLocalId(uint32_t id)
    {
        localId = id;
        return true;
    }
    const EISISInterface* GetInterface() const { return m_interface; }
    void SetInterface(const EISISInterface* iface) { m_interface = iface; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetInterfacePath(EmProto_EComponentId& path) const;
    static bool IsAdjSidPath(const EmProto_EComponentId& path);

    // B 0x80, S 0x40, P 0x20, with the extra bits.
    uint8_t GetFlags() const;

    EmProto_EIPAddress sid;
    bool flagB = false;
    bool flagS = false;
    bool flagP = false;
    uint8_t extraFlags = 0;
    uint8_t algorithm = 0;
    uint8_t weight = 0;
    uint16_t endpointBehavior = 0;
    uint32_t localId = 0;

private:
    const EISISInterface* m_interface = nullptr;  // not owned; set by the interface's map
};

// An End SID of a locator (RFC 9352 7.2).
class EISISSRv6EndSID : public EISISFieldRows<EISISSRv6EndSID, EmProto_eHal::ConfigComponent2, kRowItemWalks>,
                        public EISISSRv6SidExtras {
public:
    static constexpr int kVersion = 0x1101003;
    static constexpr uint32_t kListIndex = 14;

    EISISSRv6EndSID() = default;
    // A copy belongs to no locator until its map gives it one.
    EISISSRv6EndSID(const EISISSRv6EndSID& other) : EISISFieldRows(other) { Fields().Assign(*this, other); }
    EISISSRv6EndSID& operator=(const EISISSRv6EndSID& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EISISSRv6EndSID() override;

    static const EmProto_eHal::ConfigFields<EISISSRv6EndSID>& Fields();

    uint32_t GetLocalId() const { return localId; }
    bool SetLocalId(uint32_t id)
    {
        localId = id;
        return true;
    }
    const EISISSRv6LocatorEntry* GetLocator() const { return m_locator; }
    void SetLocator(const EISISSRv6LocatorEntry* locator) { m_locator = locator; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetPath(EmProto_EComponentId& path) const;
    static bool IsEndSidPath(const EmProto_EComponentId& path);

    uint8_t flags = 0;
    uint16_t endpointBehavior = 0;
    EmProto_EIPAddress sid;
    uint32_t localId = 0;

private:
    const EISISSRv6LocatorEntry* m_locator = nullptr;  // not owned; set by the locator's map
};

using EISISSRv6EndSIDList = EmProto_eHal::EUniqueIDMapComponent2<EISISSRv6EndSID>;

// A locator of the router with its End SIDs (RFC 9352 7.1).
class EISISSRv6LocatorEntry : public EISISFieldRows<EISISSRv6LocatorEntry, EmProto_eHal::ConfigComponent2, kRowItemWalks> {
public:
    static constexpr int kVersion = 0x1101002;
    static constexpr uint32_t kListIndex = 77;
    static constexpr uint8_t kFlagD = 0x80;

    EISISSRv6LocatorEntry() : m_endSids(this) {}
    // A copy belongs to no router until its map gives it one; its End SIDs
    // are its own, and so are the attached ones.
    EISISSRv6LocatorEntry(const EISISSRv6LocatorEntry& other) : EISISFieldRows(other), m_endSids(this)
    {
        Fields().Assign(*this, other);
        TakeAttached(other);
    }
    EISISSRv6LocatorEntry& operator=(const EISISSRv6LocatorEntry& o) { return EISISItemCopy::Assigned(*this, o); }
    ~EISISSRv6LocatorEntry() override;

    virtual void Reset()
    {
        Fields().Reset(*this);
        m_attachedEndSids.clear();
    }
    // The End SID objects change maps, so the attached lists follow them.
    virtual void Swap(EISISSRv6LocatorEntry& other)
    {
        Fields().Swap(*this, other);
        m_attachedEndSids.swap(other.m_attachedEndSids);
    }
    static const EmProto_eHal::ConfigFields<EISISSRv6LocatorEntry>& Fields();

    uint32_t GetLocalId() const { return localId; }
    bool SetLocalId(uint32_t id)
    {
        localId = id;
        return true;
    }
    const EISISRouter* GetRouter() const { return m_router; }
    void SetRouter(const EISISRouter* router) { m_router = router; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetPath(EmProto_EComponentId& path) const;
    static bool IsLocatorPath(const EmProto_EComponentId& path);

    EISISSRv6EndSIDList& GetEndSids() { return m_endSids; }
    const EISISSRv6EndSIDList& GetEndSids() const { return m_endSids; }
    // The new ID, 0 when none was inserted.
    uint32_t AddEndSidCopy(const EISISSRv6EndSID& sid);
    bool ModifyEndSid(uint32_t id, const EISISSRv6EndSID& sid) { return m_endSids.ModifyByID(id, sid); }
    bool RemoveEndSid(uint32_t id);
    const EISISSRv6EndSID* FindEndSid(uint32_t id) const { return m_endSids.GetByID(id); }

    // End SIDs the link-state database has attached, in arrival order; the
    // locator is advertised once endSidCount of them are there.
    const std::vector<const EISISSRv6EndSID*>& GetAttachedEndSids() const { return m_attachedEndSids; }
    void AttachEndSid(const EISISSRv6EndSID* sid) { m_attachedEndSids.push_back(sid); }
    bool IsReadyToAdvertise() const { return endSidCount != 0 && m_attachedEndSids.size() == endSidCount; }

    // D 0x80 with the extra bits; the Loc-Size octets of the locator with
    // the bits past Loc-Size cleared.
    uint8_t GetFlags() const;
    EmProto_EBlob GetLocatorOctets() const;

    uint32_t metric = 0;
    uint8_t algorithm = 0;
    bool flagD = false;
    uint8_t extraFlags = 0;
    uint32_t locatorLength = 0;
    EmProto_EIPAddress locator;
    bool advertisePrefix = false;
    uint32_t prefixLength = 0;
    uint32_t prefixMetric = 0;
    uint32_t prefixUpDown = 0;
    uint32_t prefixExternal = 0;
    uint32_t endSidCount = 0;
    uint32_t localId = 0;
    std::list<EmProto_EComponentId> associatedPaths;

private:
    // Attached End SIDs of another locator, as this locator's End SIDs of
    // the same IDs.
    void TakeAttached(const EISISSRv6LocatorEntry& other);
    static void WriteEndSids(const EISISSRv6LocatorEntry& l, EmProto_EArchive& ar);
    static void ReadEndSids(EISISSRv6LocatorEntry& l, EmProto_EArchive& ar);
    static void AfterRead(EISISSRv6LocatorEntry& l, unsigned version);

    const EISISRouter* m_router = nullptr;  // not owned; set by the router's map
    EISISSRv6EndSIDList m_endSids;          // parent: this locator
    std::vector<const EISISSRv6EndSID*> m_attachedEndSids;  // into m_endSids
};
