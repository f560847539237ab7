// What has been learned on a port: discovered-information records (each
// with a list of addresses, a single-address part and an address-list part
// carrying DHCP TLVs) and a neighbour cache that maps an IP neighbour,
// qualified by the VLAN tags and ATM circuit of the interface it was seen
// on, to its MAC address, a preference and the time it was learned.
//
// Every change to the table, a record or a part is announced beforehand to
// EmProto_EDiscoveredTableHooks, like the interface table's changes. The
// table holds no lock; its owner serialises every call.
#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <list>
#include <map>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "eComponentId.h"
#include "eConfigFields.h"
#include "eDHCPTLV.h"
#include "eIPAddress.h"
#include "eInterfaceModelRows.h"
#include "eMACAddress.h"
#include "eProtocolName.h"
#include "eUniqueIDMap.h"

class EmProto_EArchive;
class EmProto_EDiscoveredTable;
class EmProto_EDiscoveredInfo;
class EmProto_EDiscoveredNeighbor;
class EmProto_EInterfaceItem;
class SingleAddressPart;
class AddressListPart;

// The slot order is fixed; the notifications of slots 10, 11 and 13 to 17
// are fired by nothing and carry no arguments.
class EmProto_EDiscoveredTableHooks {
public:
    virtual ~EmProto_EDiscoveredTableHooks() = default;
    virtual void OnTableReplaced(const EmProto_EDiscoveredTable& table, const EmProto_EDiscoveredTable& newTable) = 0;
    virtual void OnInfoAdded(const EmProto_EDiscoveredInfo& info) = 0;
    virtual void OnInfoRemoved(const EmProto_EDiscoveredInfo& info) = 0;
    virtual void OnInfoReplaced(const EmProto_EDiscoveredInfo& info, const EmProto_EDiscoveredInfo& newInfo) = 0;
    virtual void OnInfoEnabled(const EmProto_EDiscoveredInfo& info) = 0;
    virtual void OnInfoDisabled(const EmProto_EDiscoveredInfo& info) = 0;
    virtual void OnInfoAddressAdded(const EmProto_EDiscoveredInfo& info, const EmProto_EIPAddress& address) = 0;
    virtual void OnInfoAddressRemoved(const EmProto_EDiscoveredInfo& info, const EmProto_EIPAddress& address) = 0;
    virtual void OnNotification10() = 0;
    virtual void OnNotification11() = 0;
    virtual void OnNeighborReplaced(const EmProto_EDiscoveredNeighbor& neighbor,
                                    const EmProto_EDiscoveredNeighbor& newNeighbor) = 0;
    virtual void OnNotification13() = 0;
    virtual void OnNotification14() = 0;
    virtual void OnNotification15() = 0;
    virtual void OnNotification16() = 0;
    virtual void OnNotification17() = 0;
    virtual void OnSingleAddressPartReplaced(const SingleAddressPart& part, const SingleAddressPart& newPart) = 0;
    virtual void OnAddressListPartReplaced(const AddressListPart& part, const AddressListPart& newPart) = 0;
};

class EmProto_EIgnoreDiscoveredTableHooks : public EmProto_EDiscoveredTableHooks {
public:
    static EmProto_EIgnoreDiscoveredTableHooks& Instance();

    void OnTableReplaced(const EmProto_EDiscoveredTable&, const EmProto_EDiscoveredTable&) override {}
    void OnInfoAdded(const EmProto_EDiscoveredInfo&) override {}
    void OnInfoRemoved(const EmProto_EDiscoveredInfo&) override {}
    void OnInfoReplaced(const EmProto_EDiscoveredInfo&, const EmProto_EDiscoveredInfo&) override {}
    void OnInfoEnabled(const EmProto_EDiscoveredInfo&) override {}
    void OnInfoDisabled(const EmProto_EDiscoveredInfo&) override {}
    void OnInfoAddressAdded(const EmProto_EDiscoveredInfo&, const EmProto_EIPAddress&) override {}
    void OnInfoAddressRemoved(const EmProto_EDiscoveredInfo&, const EmProto_EIPAddress&) override {}
    void OnNotification10() override {}
    void OnNotification11() override {}
    void OnNeighborReplaced(const EmProto_EDiscoveredNeighbor&, const EmProto_EDiscoveredNeighbor&) override {}
    void OnNotification13() override {}
    void OnNotification14() override {}
    void OnNotification15() override {}
    void OnNotification16() override {}
    void OnNotification17() override {}
    void OnSingleAddressPartReplaced(const SingleAddressPart&, const SingleAddressPart&) override {}
    void OnAddressListPartReplaced(const AddressListPart&, const AddressListPart&) override {}
};

// --- the two parts of a record -------------------------------------------------

class SingleAddressPart : public EmProto_ERowsArchive<SingleAddressPart>, public EmProto_ERowsSwap<SingleAddressPart> {
public:
    SingleAddressPart() = default;
    // Copies every field but the back link.
    SingleAddressPart(const SingleAddressPart& other);
    SingleAddressPart& operator=(const SingleAddressPart& other);
    void Assign(const SingleAddressPart& other);
    // Back to the defaults, not announced.
    void Reset();

    void SetOwner(EmProto_EDiscoveredInfo* owner) { m_owner = owner; }
    EmProto_EDiscoveredTableHooks& GetHooks() const;

    const EmProto_EIPAddress& GetFirstAddress() const { return m_firstAddress; }
    void SetFirstAddress(const EmProto_EIPAddress& a) { m_firstAddress.Set(a.GetAddressBytes(), a.GetFamily()); }
    uint32_t GetFirstValue() const { return m_firstValue; }
    void SetFirstValue(uint32_t v) { m_firstValue = v; }
    const EmProto_EIPAddress& GetSecondAddress() const { return m_secondAddress; }
    void SetSecondAddress(const EmProto_EIPAddress& a) { m_secondAddress.Set(a.GetAddressBytes(), a.GetFamily()); }
    uint32_t GetSecondValue() const { return m_secondValue; }
    void SetSecondValue(uint32_t v) { m_secondValue = v; }
    uint32_t GetThirdValue() const { return m_thirdValue; }
    void SetThirdValue(uint32_t v) { m_thirdValue = v; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool v) { m_flag = v; }
    EmProto_EDHCPTLVList& GetTLVs() { return m_tlvs; }
    const EmProto_EDHCPTLVList& GetTLVs() const { return m_tlvs; }

    bool operator==(const SingleAddressPart& other) const;

    static const EmProto_eHal::ConfigFields<SingleAddressPart>& Fields();

private:
    EmProto_EIPAddress m_firstAddress;
    uint32_t m_firstValue = 0;
    EmProto_EIPAddress m_secondAddress;
    uint32_t m_secondValue = 0;
    EmProto_EDHCPTLVList m_tlvs;
    uint32_t m_thirdValue = 0;
    bool m_flag = false;
    EmProto_EDiscoveredInfo* m_owner = nullptr;  // never copied or swapped
};

// Assign and Reset (to the defaults) are announced.
class AddressListPart
    : public EmProto_ERowsArchive<AddressListPart>,
      public EmProto_ERowsSwap<AddressListPart>,
      public EmProto_ERowsAnnounced<AddressListPart, &EmProto_EDiscoveredTableHooks::OnAddressListPartReplaced> {
public:
    AddressListPart() = default;
    AddressListPart(const AddressListPart& other);
    AddressListPart& operator=(const AddressListPart& other);

    void SetOwner(EmProto_EDiscoveredInfo* owner) { m_owner = owner; }
    EmProto_EDiscoveredTableHooks& GetHooks() const;

    uint32_t GetFirstValue() const { return m_firstValue; }
    void SetFirstValue(uint32_t v) { m_firstValue = v; }
    uint32_t GetSecondValue() const { return m_secondValue; }
    void SetSecondValue(uint32_t v) { m_secondValue = v; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool v) { m_flag = v; }
    EmProto_EDHCPTLVList& GetTLVs() { return m_tlvs; }
    const EmProto_EDHCPTLVList& GetTLVs() const { return m_tlvs; }
    void SetTLVs(const EmProto_EDHCPTLVList& tlvs) { m_tlvs = tlvs; }
    std::list<EmProto_EIPAddress>& GetAddresses() { return m_addresses; }
    const std::list<EmProto_EIPAddress>& GetAddresses() const { return m_addresses; }
    void SetAddresses(const std::list<EmProto_EIPAddress>& addresses) { m_addresses = addresses; }

    bool operator==(const AddressListPart& other) const;

    static const EmProto_eHal::ConfigFields<AddressListPart>& Fields();

private:
    uint32_t m_firstValue = 0;
    uint32_t m_secondValue = 0;
    bool m_flag = false;
    EmProto_EDHCPTLVList m_tlvs;
    std::list<EmProto_EIPAddress> m_addresses;
    EmProto_EDiscoveredInfo* m_owner = nullptr;  // never copied or swapped
};

// --- a record ------------------------------------------------------------------------

class EmProto_EDiscoveredInfo : public EmProto_ERowsArchive<EmProto_EDiscoveredInfo>,
                                public EmProto_ERowsSwap<EmProto_EDiscoveredInfo> {
public:
    EmProto_EDiscoveredInfo();
    // Copies everything but the parent.
    EmProto_EDiscoveredInfo(const EmProto_EDiscoveredInfo& other);
    // The record's Assign: announced, then taken.
    EmProto_EDiscoveredInfo& operator=(const EmProto_EDiscoveredInfo& other);
    ~EmProto_EDiscoveredInfo() = default;

    // Announce OnInfoReplaced with the new contents, then take them. A
    // record filed in a table keeps its local ID: the table finds it under
    // that ID.
    void Assign(const EmProto_EDiscoveredInfo& other);
    void Reset();
    // Swap exchanges local ID, enabled flag, addresses and the parts'
    // contents.

    const EmProto_EDiscoveredTable* GetParent() const { return m_parent; }
    void SetParent(const EmProto_EDiscoveredTable* parent) { m_parent = parent; }
    uint32_t GetLocalId() const { return m_localId; }
    EmProto_EDiscoveredInfo& SetLocalId(uint32_t id)
    {
        m_localId = id;
        return *this;
    }
    // The local ID alone, for a record in a table; untouched otherwise.
    void GetIDPath(EmProto_EComponentId& path) const;
    EmProto_EDiscoveredTableHooks& GetHooks() const;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Duplicates are kept.
    void AddAddress(const EmProto_EIPAddress& address);
    // The first equal address goes; announced only when there is one.
    void RemoveAddress(const EmProto_EIPAddress& address);
    bool HasAddress(const EmProto_EIPAddress& address) const;
    const EmProto_EIPAddress* GetAddressAt(int index) const;
    const std::vector<EmProto_EIPAddress>& GetAddresses() const { return m_addresses; }

    SingleAddressPart& GetSingleAddressPart() { return m_single; }
    const SingleAddressPart& GetSingleAddressPart() const { return m_single; }
    AddressListPart& GetAddressListPart() { return m_list; }
    const AddressListPart& GetAddressListPart() const { return m_list; }
    void SetSingleAddressPart(const SingleAddressPart& part) { m_single.Assign(part); }
    void SetAddressListPart(const AddressListPart& part) { m_list.Assign(part); }

    static const EmProto_eHal::ConfigFields<EmProto_EDiscoveredInfo>& Fields();

private:
    const EmProto_EDiscoveredTable* m_parent = nullptr;
    uint32_t m_localId = 0;
    bool m_enabled = false;
    std::vector<EmProto_EIPAddress> m_addresses;  // insertion order
    SingleAddressPart m_single;
    AddressListPart m_list;
};

// --- the neighbour cache -----------------------------------------------------------------

class EmProto_EDiscoveredNeighborKey {
public:
    EmProto_EDiscoveredNeighborKey() = default;
    explicit EmProto_EDiscoveredNeighborKey(const EmProto_EIPAddress& address);
    EmProto_EDiscoveredNeighborKey(const EmProto_EIPAddress& address, const std::vector<uint32_t>& tags);
    EmProto_EDiscoveredNeighborKey(const EmProto_EIPAddress& address, unsigned count, const uint32_t* tags);
    EmProto_EDiscoveredNeighborKey(const EmProto_EIPAddress& address, const std::vector<uint32_t>& tags,
                                   uint32_t vpi, uint32_t vci);
    EmProto_EDiscoveredNeighborKey(const EmProto_EIPAddress& address, unsigned count, const uint32_t* tags,
                                   uint32_t vpi, uint32_t vci);
    // The address in the interface's context: its VLAN tags when its VLAN
    // settings are enabled, its VPI and VCI when it is an ATM interface.
    EmProto_EDiscoveredNeighborKey(const EmProto_EInterfaceItem& item, const EmProto_EIPAddress& address);

    void Swap(EmProto_EDiscoveredNeighborKey& other);
    void SetAddress(const EmProto_EIPAddress& address) { m_address.Set(address.GetAddressBytes(), address.GetFamily()); }
    void SetTags(const std::vector<uint32_t>& tags) { m_tags = tags; }
    void SetTags(unsigned count, const uint32_t* tags);
    void SetAtm(uint32_t vpi, uint32_t vci);
    void ClearAtm() { m_atm = false; }

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    const std::vector<uint32_t>& GetTags() const { return m_tags; }
    bool HasAtm() const { return m_atm; }
    uint32_t GetVpi() const { return m_vpi; }
    uint32_t GetVci() const { return m_vci; }

    // ATM keys first (by VPI, then VCI), then fewer tags, then the tags,
    // then the address: one interface context and family lie together, in
    // address order, so a subnet is a contiguous range.
    bool operator<(const EmProto_EDiscoveredNeighborKey& other) const;
    bool operator==(const EmProto_EDiscoveredNeighborKey& other) const
    {
        return !(*this < other) && !(other < *this);
    }

private:
    EmProto_EIPAddress m_address;
    std::vector<uint32_t> m_tags;
    bool m_atm = false;
    uint32_t m_vpi = 0;
    uint32_t m_vci = 0;
};

// The address, "+" and each tag's VLAN id, and for ATM "-" VPI "+" VCI.
std::ostream& operator<<(std::ostream& out, const EmProto_EDiscoveredNeighborKey& key);

class EmProto_EDiscoveredNeighborEntry {
public:
    EmProto_EDiscoveredNeighborEntry() : m_learned(Now()) {}
    explicit EmProto_EDiscoveredNeighborEntry(const EmProto_EMACAddress& mac) : m_mac(mac), m_learned(Now()) {}
    EmProto_EDiscoveredNeighborEntry(const EmProto_EMACAddress& mac, uint32_t preference)
        : m_preference(preference), m_mac(mac), m_learned(Now())
    {
    }
    void Swap(EmProto_EDiscoveredNeighborEntry& other);

    uint32_t GetPreference() const { return m_preference; }
    void SetPreference(uint32_t preference) { m_preference = preference; }
    const EmProto_EMACAddress& GetMac() const { return m_mac; }
    void SetMac(const EmProto_EMACAddress& mac) { m_mac = mac; }
    int32_t GetLearned() const { return m_learned; }
    void SetLearned(int32_t seconds) { m_learned = seconds; }

private:
    static int32_t Now() { return static_cast<int32_t>(std::time(nullptr)); }

    uint32_t m_preference = 0;  // 0: none; preferred entries win the lookups
    EmProto_EMACAddress m_mac;
    int32_t m_learned;  // seconds since the epoch; recorded, never aged
};

// A neighbour as the older model kept it; survives only in the record's
// archive form, where it is read and dropped.
class EmProto_EDiscoveredNeighbor {
public:
    EmProto_EDiscoveredNeighbor() = default;
    EmProto_EDiscoveredNeighbor(const EmProto_EDiscoveredNeighborKey& key, const EmProto_EDiscoveredNeighborEntry& entry)
        : m_key(key), m_entry(entry)
    {
    }
    EmProto_EDiscoveredNeighbor(const EmProto_EDiscoveredNeighbor& other)
        : m_localId(other.m_localId), m_key(other.m_key), m_entry(other.m_entry)
    {
    }
    EmProto_EDiscoveredNeighbor& operator=(const EmProto_EDiscoveredNeighbor& other);
    void Assign(const EmProto_EDiscoveredNeighbor& other);
    void Reset();

    const EmProto_EDiscoveredInfo* GetParent() const { return m_parent; }
    void SetParent(const EmProto_EDiscoveredInfo* parent) { m_parent = parent; }
    uint32_t GetLocalId() const { return m_localId; }
    EmProto_EDiscoveredNeighbor& SetLocalId(uint32_t id)
    {
        m_localId = id;
        return *this;
    }
    EmProto_EDiscoveredTableHooks& GetHooks() const;
    const EmProto_EDiscoveredNeighborKey& GetKey() const { return m_key; }
    const EmProto_EDiscoveredNeighborEntry& GetEntry() const { return m_entry; }

    void SerializeOut(EmProto_EArchive&) const {}
    void SerializeIn(EmProto_EArchive&) {}

private:
    const EmProto_EDiscoveredInfo* m_parent = nullptr;
    uint32_t m_localId = 0;
    EmProto_EDiscoveredNeighborKey m_key;
    EmProto_EDiscoveredNeighborEntry m_entry;
};

// --- the table ---------------------------------------------------------------------------------

class EmProto_EDiscoveredTable {
public:
    using InfoMap = EmProto_EUniqueIDMap<EmProto_EDiscoveredInfo, const EmProto_EDiscoveredTable*>;
    using NeighborCache = std::map<EmProto_EDiscoveredNeighborKey, EmProto_EDiscoveredNeighborEntry>;
    using HooksPtr = boost::shared_ptr<EmProto_EDiscoveredTableHooks>;
    // UpdateNeighbor: the cache changed.
    static constexpr int kNeighborChanged = 2;

    EmProto_EDiscoveredTable();
    // Records cloned with their IDs, the cache copied; no hooks.
    EmProto_EDiscoveredTable(const EmProto_EDiscoveredTable& other);
    EmProto_EDiscoveredTable& operator=(const EmProto_EDiscoveredTable& other);
    ~EmProto_EDiscoveredTable() = default;

    void Swap(EmProto_EDiscoveredTable& other);
    // Announce OnTableReplaced (no OnInfoRemoved), then take the contents.
    void Assign(const EmProto_EDiscoveredTable& other);
    void Clear();

    EmProto_EDiscoveredTableHooks& GetHooks() const;
    void SetHooks(const HooksPtr& hooks) { m_hooks = hooks; }
    HooksPtr GetHooksShared() const { return m_hooks; }
    static const EmProto_eHal::EProtocolName& GetProtocolName();

    const InfoMap& GetInfos() const { return m_infos; }
    // A copy under the record's own local ID, announced when the ID was free.
    void AddInfo(const EmProto_EDiscoveredInfo& info);
    bool RemoveInfo(uint32_t id);
    EmProto_EDiscoveredInfo* GetInfo(uint32_t id) { return m_infos.GetByID(id); }
    const EmProto_EDiscoveredInfo* GetInfo(uint32_t id) const { return m_infos.GetByID(id); }
    const EmProto_EDiscoveredInfo* GetInfoByPath(const EmProto_EComponentId& path) const;
    bool ModifyInfo(uint32_t id, const EmProto_EDiscoveredInfo& info) { return m_infos.ModifyByID(id, info); }

    // --- neighbour cache ---
    const NeighborCache& GetNeighbors() const { return m_neighbors; }
    // Inserts or refreshes; kNeighborChanged when the cache changed (a new
    // key, another MAC, or another non-zero preference over a non-zero
    // one), else 0.
    int UpdateNeighbor(const EmProto_EDiscoveredNeighborKey& key, const EmProto_EDiscoveredNeighborEntry& entry);
    int LearnNeighbor(const EmProto_EInterfaceItem& item, const EmProto_EIPAddress& address,
                      const EmProto_EMACAddress& mac, uint32_t preference);
    bool FindNeighbor(const EmProto_EInterfaceItem& item, const EmProto_EIPAddress& address,
                      const EmProto_EDiscoveredNeighborKey*& keyOut,
                      const EmProto_EDiscoveredNeighborEntry*& entryOut) const;
    // MAC results point into the cache; valid until the entry changes.
    const EmProto_EMACAddress* FindNeighborMac(const EmProto_EInterfaceItem& item,
                                               const EmProto_EIPAddress& address) const;
    const EmProto_EMACAddress* FindNeighborMacWithVlans(const EmProto_EInterfaceItem& vlanItem,
                                                        const EmProto_EInterfaceItem& item,
                                                        const EmProto_EIPAddress& address) const;
    // The neighbour to send IPv4 to from the interface: a preferred one of
    // its subnet, else the lowest of its subnet, else its lowest IPv4
    // neighbour at all.
    const EmProto_EMACAddress* LookupIPv4NeighborMac(const EmProto_EInterfaceItem& item, unsigned int ignored = 0) const;
    bool HasIPv4Neighbor(const EmProto_EInterfaceItem& item, unsigned int ignored = 0) const;
    const EmProto_EMACAddress* LookupIPv6NeighborMac(const EmProto_EInterfaceItem& item, unsigned int ignored,
                                                     EmProto_EIPAddress& addressOut, bool& flagOut,
                                                     bool allowAny) const;
    bool HasIPv6Neighbor(const EmProto_EInterfaceItem& item, unsigned int ignored = 0) const;
    // 0: the IPv4 entries, 1: the IPv6 entries, 2: all; other kinds nothing.
    void ClearNeighbors(int kind);

private:
    InfoMap m_infos;
    HooksPtr m_hooks;  // empty after construction and copy
    NeighborCache m_neighbors;
};
