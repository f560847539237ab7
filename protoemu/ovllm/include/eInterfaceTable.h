// EmProto_EInterfaceTable: the per-port list of emulated interfaces, three
// port-wide interface settings, the hooks through which the port's
// protocols follow every change, and the application of recorded
// configuration commands. EInterfaceFilter describes a class of interfaces
// (kind, address family, VLAN, GRE and ATM properties) that the table can
// match.
//
// ID paths below the table (its own id, the first element, may hold any
// value):  t,1 the interface list;  t,1,id an interface;  t,1,id,6 its IPv4
// settings;  t,1,id,25 its DHCP and t,1,id,26 its DHCPv6 properties;
// t,1,id,1 its IPv6 list;  t,1,id,1,v6id one IPv6 item.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEvent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eIgnoreInterfaceTableHooks.h"
#include "eInterfaceItem.h"
#include "eInterfaceModelRows.h"
#include "eInterfaceTableHooks.h"
#include "eProtocolName.h"
#include "eUniqueIDMap.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EInterfaceTable;

// The interface list: the table's map of interfaces, keyed by their ids,
// whose items have the table as parent.
class EmProto_EInterfaceList : public EmProto_eHal::EUniqueIDMapComponent2<EmProto_EInterfaceItem> {
public:
    using Base = EmProto_eHal::EUniqueIDMapComponent2<EmProto_EInterfaceItem>;

    explicit EmProto_EInterfaceList(const EmProto_eHal::ConfigComponent2* parent) : Base(parent) {}
    EmProto_EInterfaceList(const EmProto_EInterfaceList& other, const EmProto_eHal::ConfigComponent2* parent)
        : Base(other, parent)
    {
    }
    EmProto_EInterfaceList& operator=(const EmProto_EInterfaceList& other) = default;
};

// Receives the event of every applied command.
class EmProto_EConfigEventListener {
public:
    virtual ~EmProto_EConfigEventListener() = default;
    virtual void OnConfigEvent(const EmProto_eHal::EmProto_ConfigEvent& event) = 0;
};

class EInterfaceFilter;

class EmProto_EInterfaceTable
    : public EmProto_eHal::ConfigComponent2,
      public EmProto_eHal::CommandPath::RootCommands,
      public EmProto_ERowsSwap<EmProto_EInterfaceTable>,
      public EmProto_ERowsEdit<EmProto_EInterfaceTable>,
      public EmProto_ERowsAnnounced<EmProto_EInterfaceTable, &EmProto_EInterfaceTableHooks::OnTableReplaced> {
public:
    static constexpr int kVersion = 6;
    // The type id of the interface table's configuration.
    static constexpr int32_t kProtocolType = 12;
    static constexpr uint32_t kInterfaceListFieldId = 1;
    static constexpr uint32_t kIPv4FieldId = 6;
    static constexpr uint32_t kIPv6ListFieldId = 1;
    static constexpr uint32_t kDhcpFieldId = 25;
    static constexpr uint32_t kDhcpv6FieldId = 26;

    enum class ResolveMode {
        kExact,   // the path ends at the object
        kPrefix,  // the path may go on below the object
    };
    enum PathClass {
        kPathNone = 0,
        kPathInterface = 1,
        kPathIPv6Item = 2,
        kPathIPv4 = 3,
        kPathInterfaceList = 4,
        kPathIPv6List = 5,
        kPathDhcp = 6,
        kPathDhcpv6 = 7,
    };

    using HooksPtr = boost::shared_ptr<EmProto_EInterfaceTableHooks>;
    using Path = EmProto_EComponentId;

    EmProto_EInterfaceTable();
    // Copies the list and the three settings; no hooks.
    EmProto_EInterfaceTable(const EmProto_EInterfaceTable& other);
    EmProto_EInterfaceTable& operator=(const EmProto_EInterfaceTable& other);
    ~EmProto_EInterfaceTable() override;

    // Assign and Reset announce OnTableReplaced with the new contents, then
    // take them: the list and VpiMaskMode; the DHCP maxima and the hooks
    // stay. Swap exchanges the lists and VpiMaskMode only.
    void Clear() { Reset(); }

    // --- contents and settings ---------------------------------------------
    EmProto_EInterfaceList& GetInterfaces() { return m_interfaces; }
    const EmProto_EInterfaceList& GetInterfaces() const { return m_interfaces; }
    EmProto_EInterfaceItem* GetInterface(uint32_t id) { return m_interfaces.GetByID(id); }
    const EmProto_EInterfaceItem* GetInterface(uint32_t id) const { return m_interfaces.GetByID(id); }
    // A copy under a new id, announced after insertion; 0 when none was added.
    uint32_t AddInterface(const EmProto_EInterfaceItem& item);
    // Announced before erasure.
    bool RemoveInterface(uint32_t id);
    // Assigns a present interface (announced as a replacement); adds a copy
    // under exactly that id otherwise. False only when nothing was stored.
    bool ModifyInterface(uint32_t id, const EmProto_EInterfaceItem& item);

    unsigned int GetVpiMaskMode() const { return m_vpiMaskMode; }
    unsigned int GetDhcpv4MaxRequests() const { return m_dhcpv4MaxRequests; }
    unsigned int GetDhcpv6MaxRequests() const { return m_dhcpv6MaxRequests; }
    void SetVpiMaskMode(unsigned int value);
    void SetDhcpv4MaxRequests(unsigned int value);
    void SetDhcpv6MaxRequests(unsigned int value);

    void GetComponentId(Path& path) const;
    static const EmProto_eHal::EmProto_ETableName& GetTableName();
    static const EmProto_eHal::EProtocolName& GetProtocolName();

    // Edits: 2 VpiMaskMode, 3 DHCPv4 maximum, 4 DHCPv6 maximum, 5 the
    // interface list's id generator.
    static const EmProto_eHal::ConfigFields<EmProto_EInterfaceTable>& Fields();

    // --- hooks ----------------------------------------------------------------
    // The installed hooks, or the shared ignore instance.
    EmProto_EInterfaceTableHooks& GetHooks() const;
    HooksPtr GetHooksShared() const { return m_hooks; }
    const std::string& GetHooksName() const { return m_hooksName; }
    void SetHooks(const std::string& name, const HooksPtr& hooks);
    // A second name turns the installed hooks into a fan-out ("multi").
    void AddHooks(const std::string& name, const HooksPtr& hooks);
    HooksPtr FindHooks(const std::string& name) const;
    void RemoveHooks(const std::string& name);
    void RegisterHooks(const std::string& name, const HooksPtr& hooks) { AddHooks(name, hooks); }
    void UnregisterHooks(const std::string& name) { RemoveHooks(name); }
    // Takes ownership of a released pointer and installs it without the
    // attach and detach calls.
    void AdoptHooks(EmProto_EInterfaceTableHooks* hooks);

    // --- lookups (ascending id order, first match) --------------------------
    const EmProto_EInterfaceItem* FindInterfaceByAddress(const EmProto_EIPAddress& address) const;
    const EmProto_EInterfaceItem* FindFirstUsableIPv4Interface() const;
    const EmProto_EInterfaceItem* FindFirstUsableIPv6Interface() const;
    void CollectAddresses(std::list<EmProto_EIPAddress>& addresses) const;

    EmProto_EInterfaceList* ResolveList(const Path& path, ResolveMode mode);
    EmProto_EInterfaceItem* ResolveInterface(const Path& path, ResolveMode mode);
    EmProto_EIPv4AddressItem* ResolveIPv4(const Path& path, ResolveMode mode);
    EmProto_EDHCPProperties* ResolveDhcp(const Path& path, ResolveMode mode);
    EmProto_EDHCPv6Properties* ResolveDhcpv6(const Path& path, ResolveMode mode);
    EmProto_EIPv6AddressMap* ResolveIPv6List(const Path& path, ResolveMode mode);
    EmProto_EIPv6AddressItem* ResolveIPv6Item(const Path& path, ResolveMode mode);
    const EmProto_EInterfaceList* ResolveList(const Path& path, ResolveMode mode) const;
    const EmProto_EInterfaceItem* ResolveInterface(const Path& path, ResolveMode mode) const;
    const EmProto_EIPv4AddressItem* ResolveIPv4(const Path& path, ResolveMode mode) const;
    const EmProto_EDHCPProperties* ResolveDhcp(const Path& path, ResolveMode mode) const;
    const EmProto_EDHCPv6Properties* ResolveDhcpv6(const Path& path, ResolveMode mode) const;
    const EmProto_EIPv6AddressMap* ResolveIPv6List(const Path& path, ResolveMode mode) const;
    const EmProto_EIPv6AddressItem* ResolveIPv6Item(const Path& path, ResolveMode mode) const;
    EmProto_EInterfaceItem* FindInterface(const Path& path, ResolveMode mode) { return ResolveInterface(path, mode); }
    const EmProto_EInterfaceItem* FindInterface(const Path& path, ResolveMode mode) const
    {
        return ResolveInterface(path, mode);
    }
    // By length and by the second and fourth elements alone.
    static PathClass ClassifyPath(const Path& path);

    // --- filters ----------------------------------------------------------------
    bool MatchesFilter(const EmProto_EInterfaceItem& item, const EInterfaceFilter& filter) const;
    bool MatchesFilterById(uint32_t id, const EInterfaceFilter& filter) const;
    // Empties `ids`, then appends the id of every matching interface.
    unsigned CollectMatching(std::list<uint32_t>& ids, const EInterfaceFilter& filter) const;

    // --- configuration commands -------------------------------------------------
    // Applies one command; the listener (optional) receives the event in
    // every case; `ids` (optional) receives the full path of an added
    // object. A command whose data does not read fails like one that names
    // no object.
    bool ApplyCommand(const ESingleCommand& command, EmProto_EConfigEventListener* listener, Path* ids);
    // `created` is emptied, then given the path an add produced.
    bool ApplyCommand(const ESingleCommand& command, EmProto_EMultiComponentId* created = nullptr);

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Resets the table (announced), then reads versions 1 to 6; one unread
    // byte or none leaves the empty table.
    void SerializeIn(EmProto_EArchive& ar);
    // Appends the whole table as TLV records under the given key.
    void WriteTlv(std::vector<uint8_t>& buffer, const int& keyId) const;

private:
    bool ApplyToTable(const ESingleCommand& command);
    bool ApplyToObjects(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event, Path* ids);
    bool IsInterfaceList(const Path& parent) const;
    bool IsIPv6ListOfInterface(const Path& parent);

    EmProto_EInterfaceList m_interfaces;
    HooksPtr m_hooks;                   // null: announce to the ignore instance
    std::string m_hooksName;            // "multi" for a fan-out
    unsigned int m_vpiMaskMode = 0;
    unsigned int m_dhcpv4MaxRequests = 0;
    unsigned int m_dhcpv6MaxRequests = 0;
};

class EInterfaceFilter : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;

    enum IpModeValue { kIpModeIPv4 = 0, kIpModeIPv6 = 1 };
    enum GreModeValue { kGreModeNone = 0, kGreModeIPv4 = 1, kGreModeIPv6 = 2 };

    EInterfaceFilter() = default;
    EInterfaceFilter(const EInterfaceFilter& other) = default;
    EInterfaceFilter& operator=(const EInterfaceFilter& other);
    ~EInterfaceFilter() override = default;

    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>&) const override {}
    bool IsList() const override { return false; }
    void ResetFields();

    int ipMode = kIpModeIPv4;
    bool vlanEnabled = false;
    int greMode = kGreModeNone;
    bool greChecksum = false;
    bool greKey = false;
    bool matchAtmEncapsulation = false;
    int atmEncapsulation = static_cast<int>(kDefaultAtmEncapsulation);

    static const EmProto_eHal::ConfigFields<EInterfaceFilter>& Fields();
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
};
