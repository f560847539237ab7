// ELDPRouter: an emulated LDP router of a port: the settings the LDP daemon
// receives for it and the seven lists below it (interfaces, advertising,
// requesting and include-IP FEC ranges, L2 interface ranges, mLDP leaf and
// root ranges). An L2 interface range knows the router only through the
// holder interface of the VPN library, which knows nothing of LDP; this
// library links the VPN library, never the reverse.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "eComponentId.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLDPAdvertisingFecRange.h"
#include "eLDPIncludeIpFecRange.h"
#include "eLDPInterface.h"
#include "eLDPMulticastLeafRange.h"
#include "eLDPMulticastRootRange.h"
#include "eLDPRequestingFecRange.h"
#include "eLDPRouterId.h"
#include "eLDPServerHooks.h"
#include "eUniqueIDMapComponent.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2InterfaceRangeHolder.h"

class EmProto_EArchive;
class EmProto_EMultiComponentId;
class ELDPServer;

class ELDPRouter : public EVPN::ConfigL2InterfaceRangeHolder {
public:
    static constexpr int kVersion = 14;
    static constexpr uint32_t kListId = 1;  // the router list's tag in the LDP root
    static constexpr EmProto_eHal::FieldClamp kValue12Rule{.min = 50, .max = 1000};
    static constexpr uint8_t kKeepAliveIntervalSet = 0x01;
    static constexpr uint8_t kKeepAliveHoldTimeSet = 0x02;
    // The interface references carry their own names.
    static constexpr uint8_t kOwnInterfaceNames = 4;
    // A name of an interface reference: at most 29 characters.
    static constexpr size_t kMaxInterfaceName = 29;
    enum PriorEnableState : uint32_t { kPriorNone = 0, kPriorEnabled = 1, kPriorDisabled = 2 };

    using InterfaceList = EmProto_eHal::EUniqueIDMapComponent2<ELDPInterface>;
    using AdvertisingFecRangeList = EmProto_eHal::EUniqueIDMapComponent2<ELDPAdvertisingFecRange>;
    using RequestingFecRangeList = EmProto_eHal::EUniqueIDMapComponent2<ELDPRequestingFecRange>;
    using InterfaceRangeList = EmProto_eHal::EUniqueIDMapComponent2<EVPN::ConfigL2InterfaceRange>;
    using IncludeIpFecRangeList = EmProto_eHal::EUniqueIDMapComponent2<ELDPIncludeIpFecRange>;
    using MulticastLeafRangeList = EmProto_eHal::EUniqueIDMapComponent2<ELDPMulticastLeafRange>;
    using MulticastRootRangeList = EmProto_eHal::EUniqueIDMapComponent2<ELDPMulticastRootRange>;

    enum Field : uint32_t {
        kFieldRouterId = 4,
        kFieldFlag5 = 5,
        kFieldL2ParamFlag = 7,
        kFieldFlag8 = 8,
        kFieldExplicitIncludeFlag = 10,
        kFieldFlag11 = 11,
        kFieldValue12 = 12,
        kFieldFlag13 = 13,
        kFieldValue14 = 14,
        kFieldValue15 = 15,
        kFieldValue16 = 16,
        kFieldInterfaceFlag = 17,
        kFieldInterfaceId = 18,
        kFieldFlag21 = 21,
        kFieldFlag22 = 22,
        kFieldFlag23 = 23,
        kFieldFlag24 = 24,
        kFieldFlag25 = 25,
    };

    ELDPRouter();
    // Every member but the parent and the prior enable state; every list a
    // deep copy belonging to the new router.
    ELDPRouter(const ELDPRouter& other);
    ELDPRouter& operator=(const ELDPRouter& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~ELDPRouter() override;
    // Every member but the parent and the prior enable state; the lists'
    // items follow their lists.
    void Swap(ELDPRouter& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }

    uint32_t GetId() const { return m_localId; }
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const ELDPServer* GetParent() const { return m_parent; }
    // The LDP router that holds an L2 interface range; null when the
    // holder is none (or there is no holder).
    // Inline, the exact type first: a push asks this for every VC range,
    // and one type comparison is far cheaper than a call and a walk of the
    // class hierarchy.
    static const ELDPRouter* Of(const EVPN::ConfigL2InterfaceRangeHolder* holder)
    {
        if (holder == nullptr) return nullptr;
        if (typeid(*holder) == typeid(ELDPRouter)) return static_cast<const ELDPRouter*>(holder);
        return OfOtherType(holder);
    }
    // The maps' hook: null keeps the parent, a component that is no LDP
    // root stores null.
    const ELDPServer* SetParent(const EmProto_eHal::ConfigComponent2* parent);
    const ELDPServerHooksHolder* GetServerHooks() const;

    // The root's path (0) when the router has one, the list's tag, the ID.
    void GetIDPath(std::vector<uint32_t>& path) const override;
    void GetIDPath(EmProto_EComponentId& path) const;
    void GetL2InterfaceRangePath(const EVPN::ConfigL2InterfaceRange& range, EmProto_EComponentId& path) const;

    bool IsEnabled() const { return m_enabled; }
    // Tells the hooks, then records whether the router was enabled.
    void SetEnabled(bool on);
    uint32_t GetPriorEnableState() const { return m_priorEnableState; }
    void ClearPriorEnableState() { m_priorEnableState = kPriorNone; }
    bool IsEnableUnchanged() const;

    // 0: no router id; such a router is never sent to the daemon.
    uint32_t GetRouterId() const { return m_routerId.Get(); }
    void SetRouterId(uint32_t id) { m_routerId.Set(id); }
    bool HasRouterId() const { return m_routerId.Get() != 0; }
    bool GetFlag5() const { return m_flag5; }
    void SetFlag5(bool on) { m_flag5 = on; }
    bool GetL2ParamFlag() const { return m_l2ParamFlag; }
    void SetL2ParamFlag(bool on) { m_l2ParamFlag = on; }
    bool GetFlag8() const { return m_flag8; }
    void SetFlag8(bool on) { m_flag8 = on; }
    bool GetExplicitIncludeFlag() const { return m_explicitIncludeFlag; }
    void SetExplicitIncludeFlag(bool on) { m_explicitIncludeFlag = on; }
    bool GetFlag11() const { return m_flag11; }
    void SetFlag11(bool on) { m_flag11 = on; }
    bool GetFlag13() const { return m_flag13; }
    void SetFlag13(bool on) { m_flag13 = on; }
    bool GetFlag21() const { return m_flag21; }
    void SetFlag21(bool on) { m_flag21 = on; }
    bool GetFlag22() const { return m_flag22; }
    void SetFlag22(bool on) { m_flag22 = on; }
    bool GetFlag23() const { return m_flag23; }
    void SetFlag23(bool on) { m_flag23 = on; }
    bool GetFlag24() const { return m_flag24; }
    void SetFlag24(bool on) { m_flag24 = on; }
    bool GetFlag25() const { return m_flag25; }
    void SetFlag25(bool on) { m_flag25 = on; }
    void SetInterfaceFlag(bool on) { m_interfaceFlag = on; }
    uint32_t GetValue12() const { return m_value12; }
    // Held within 50..1000; false when the value was changed.
    bool SetValue12(uint32_t value);
    uint32_t GetValue14() const { return m_value14; }
    bool SetValue14(uint32_t value);
    uint32_t GetValue15() const { return m_value15; }
    bool SetValue15(uint32_t value);
    uint32_t GetValue16() const { return m_value16; }
    void SetValue16(uint32_t value) { m_value16 = value; }
    uint32_t GetArchivedValue1() const { return m_archivedValue1; }
    uint32_t GetArchivedValue2() const { return m_archivedValue2; }

    uint32_t GetKeepAliveInterval() const { return m_keepAliveInterval; }
    void SetKeepAliveInterval(uint32_t seconds);
    uint32_t GetKeepAliveHoldTime() const { return m_keepAliveHoldTime; }
    void SetKeepAliveHoldTime(uint32_t seconds);
    uint8_t GetKeepAliveSetMask() const { return m_keepAliveSetMask; }
    const EmProto_EIPAddress& GetAddressA() const { return m_addressA; }
    void SetAddressA(const EmProto_EIPAddress& address) { m_addressA = address; }
    const EmProto_EIPAddress& GetAddressB() const { return m_addressB; }
    void SetAddressB(const EmProto_EIPAddress& address) { m_addressB = address; }
    bool GetSecondInterfaceFlag() const { return m_secondInterfaceFlag; }
    uint32_t GetMessageMode() const { return m_messageMode; }
    const std::array<uint8_t, 4>& GetMessageBytes() const { return m_messageBytes; }
    bool GetMessageFlag() const { return m_messageFlag; }
    bool GetMessageBytesFlag() const { return m_messageBytesFlag; }
    uint32_t GetMessageByteMode() const { return m_messageByteMode; }

    bool GetInterfaceFlag() const { return m_interfaceFlag; }
    // The id of the port's interface; the names again come from the table.
    void SetInterface(uint32_t id);
    // The id with a name of its own (at most 29 characters), as the second
    // reference's.
    void SetInterface(uint32_t id, const char* name);
    void SetSecondInterface(uint32_t id, const char* name);
    bool HasInterfaceNames() const { return (m_interfaceNameFlags & kOwnInterfaceNames) != 0; }
    // The name is the reference's own, else the description of the port's
    // interface of that id (null without one).
    void GetInterface(uint32_t& id, const char*& name) const;
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    const char* GetInterfaceName() const;
    // Only while the references carry their own names; the outputs are left
    // alone otherwise.
    void GetSecondInterface(uint32_t& id, const char*& name) const;
    uint32_t GetSecondInterfaceId() const { return HasInterfaceNames() ? m_secondInterfaceId : 0; }
    const char* GetSecondInterfaceName() const { return HasInterfaceNames() ? m_secondInterfaceName.c_str() : nullptr; }

    InterfaceList& GetInterfaces() { return m_interfaces; }
    const InterfaceList& GetInterfaces() const { return m_interfaces; }
    uint32_t AddInterface(const ELDPInterface& iface);
    bool ModifyInterface(uint32_t id, const ELDPInterface& iface) { return m_interfaces.ModifyByID(id, iface); }
    // Tells the hooks, whether or not the id is held, then erases it.
    bool RemoveInterface(uint32_t id);
    AdvertisingFecRangeList& GetAdvertisingFecRanges() { return m_advertisingFecRanges; }
    const AdvertisingFecRangeList& GetAdvertisingFecRanges() const { return m_advertisingFecRanges; }
    uint32_t AddAdvertisingFecRange(const ELDPAdvertisingFecRange& range);
    bool ModifyAdvertisingFecRange(uint32_t id, const ELDPAdvertisingFecRange& range)
    {
        return m_advertisingFecRanges.ModifyByID(id, range);
    }
    bool RemoveAdvertisingFecRange(uint32_t id) { return m_advertisingFecRanges.EraseByID(id); }
    RequestingFecRangeList& GetRequestingFecRanges() { return m_requestingFecRanges; }
    const RequestingFecRangeList& GetRequestingFecRanges() const { return m_requestingFecRanges; }
    uint32_t AddRequestingFecRange(const ELDPRequestingFecRange& range);
    bool ModifyRequestingFecRange(uint32_t id, const ELDPRequestingFecRange& range)
    {
        return m_requestingFecRanges.ModifyByID(id, range);
    }
    bool RemoveRequestingFecRange(uint32_t id) { return m_requestingFecRanges.EraseByID(id); }
    InterfaceRangeList& GetL2InterfaceRanges() { return m_l2InterfaceRanges; }
    const InterfaceRangeList& GetL2InterfaceRanges() const { return m_l2InterfaceRanges; }
    // The names of the VPN model's holder.
    InterfaceRangeList& GetInterfaceRanges() { return m_l2InterfaceRanges; }
    const InterfaceRangeList& GetInterfaceRanges() const { return m_l2InterfaceRanges; }
    const EVPN::ConfigL2InterfaceRange* FindL2InterfaceRange(uint32_t id) const { return m_l2InterfaceRanges.GetByID(id); }
    uint32_t AddL2InterfaceRange(const EVPN::ConfigL2InterfaceRange& range);
    bool RemoveL2InterfaceRange(uint32_t id) { return m_l2InterfaceRanges.EraseByID(id); }
    bool ModifyL2InterfaceRange(uint32_t id, const EVPN::ConfigL2InterfaceRange& range)
    {
        return m_l2InterfaceRanges.ModifyByID(id, range);
    }
    uint32_t GetL2InterfaceRangeCount() const { return m_l2InterfaceRanges.Size(); }
    const EVPN::ConfigL2InterfaceRange* GetL2InterfaceRangeAt(uint32_t index) const;
    void ClearL2InterfaceRanges() { m_l2InterfaceRanges.Clear(); }
    IncludeIpFecRangeList& GetIncludeIpFecRanges() { return m_includeIpFecRanges; }
    const IncludeIpFecRangeList& GetIncludeIpFecRanges() const { return m_includeIpFecRanges; }
    const ELDPIncludeIpFecRange* FindIncludeIpFecRange(uint32_t id) const { return m_includeIpFecRanges.GetByID(id); }
    uint32_t AddIncludeIpFecRange(const ELDPIncludeIpFecRange& range);
    bool RemoveIncludeIpFecRange(uint32_t id) { return m_includeIpFecRanges.EraseByID(id); }
    bool ModifyIncludeIpFecRange(uint32_t id, const ELDPIncludeIpFecRange& range)
    {
        return m_includeIpFecRanges.ModifyByID(id, range);
    }
    MulticastLeafRangeList& GetMulticastLeafRanges() { return m_multicastLeafRanges; }
    const MulticastLeafRangeList& GetMulticastLeafRanges() const { return m_multicastLeafRanges; }
    uint32_t AddMulticastLeafRange(const ELDPMulticastLeafRange& range);
    bool ModifyMulticastLeafRange(uint32_t id, const ELDPMulticastLeafRange& range)
    {
        return m_multicastLeafRanges.ModifyByID(id, range);
    }
    bool RemoveMulticastLeafRange(uint32_t id) { return m_multicastLeafRanges.EraseByID(id); }
    MulticastRootRangeList& GetMulticastRootRanges() { return m_multicastRootRanges; }
    const MulticastRootRangeList& GetMulticastRootRanges() const { return m_multicastRootRanges; }
    uint32_t AddMulticastRootRange(const ELDPMulticastRootRange& range);
    bool ModifyMulticastRootRange(uint32_t id, const ELDPMulticastRootRange& range)
    {
        return m_multicastRootRanges.ModifyByID(id, range);
    }
    bool RemoveMulticastRootRange(uint32_t id) { return m_multicastRootRanges.EraseByID(id); }

    // The paths of every item of a list, in ID order.
    void GetAdvertisingFecRangeIds(EmProto_EMultiComponentId& out) const;
    void GetRequestingFecRangeIds(EmProto_EMultiComponentId& out) const;
    void GetL2InterfaceRangeIds(EmProto_EMultiComponentId& out) const;
    void GetIncludeIpFecRangeIds(EmProto_EMultiComponentId& out) const;
    void GetMulticastLeafRangeIds(EmProto_EMultiComponentId& out) const;
    void GetMulticastRootRangeIds(EmProto_EMultiComponentId& out) const;

    // One edited field (the first id); false, nothing read, for an empty
    // path or an id the router does not edit (its lists among them).
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Resets, then reads versions 1 to 14 as they are.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ELDPRouter>& Fields();

private:
    // Of for a holder of a class derived from the router's.
    static const ELDPRouter* OfOtherType(const EVPN::ConfigL2InterfaceRangeHolder* holder);
    template <class Call>
    void Notify(Call call) const;
    void SetOwnName(std::string& name, const char* given);

    uint32_t m_localId = 0;
    const ELDPServer* m_parent = nullptr;  // not owned
    InterfaceList m_interfaces;
    AdvertisingFecRangeList m_advertisingFecRanges;
    RequestingFecRangeList m_requestingFecRanges;
    ELdpRouterId m_routerId;
    InterfaceRangeList m_l2InterfaceRanges;
    uint32_t m_archivedValue1 = 0;  // archived only
    uint32_t m_archivedValue2 = 0;
    IncludeIpFecRangeList m_includeIpFecRanges;
    uint32_t m_value12 = 50;
    uint32_t m_value14 = 120000;
    uint32_t m_value15 = 120000;
    uint32_t m_value16 = 0;  // archived and edited, not sent
    uint32_t m_priorEnableState = kPriorNone;
    bool m_flag5 = true;
    bool m_l2ParamFlag = true;  // the L2 interface and VC ranges are sent while it is on
    bool m_enabled = false;
    bool m_flag8 = false;
    bool m_explicitIncludeFlag = false;  // the include-IP FEC ranges are sent while it is on
    bool m_flag11 = false;
    bool m_flag22 = false;
    bool m_flag13 = false;
    uint8_t m_keepAliveSetMask = 0;
    uint8_t m_interfaceNameFlags = 0;
    bool m_interfaceFlag = false;
    uint32_t m_interfaceId = 0;  // an interface of the port's table
    std::string m_interfaceName;
    bool m_secondInterfaceFlag = false;
    EmProto_EIPAddress m_addressA;
    uint32_t m_secondInterfaceId = 0;
    std::string m_secondInterfaceName;
    EmProto_EIPAddress m_addressB;
    MulticastLeafRangeList m_multicastLeafRanges;
    MulticastRootRangeList m_multicastRootRanges;
    bool m_flag21 = false;
    bool m_flag23 = false;
    bool m_flag24 = false;
    bool m_flag25 = false;
    // Neither archived nor edited: the router message carries them when
    // their mask bits are set, the root's values otherwise.
    uint32_t m_keepAliveInterval = 60;
    uint32_t m_keepAliveHoldTime = 180;
    // The router message's own members; nothing in the model sets them.
    uint32_t m_messageMode = 0;
    std::array<uint8_t, 4> m_messageBytes{1, 0, 1, 1};
    bool m_messageFlag = false;
    bool m_messageBytesFlag = false;
    uint32_t m_messageByteMode = 0;
};
