// EPIMSMInterface: one PIM-SM interface of an emulated router: its Hello and
// LAN prune settings (RFC 7761 section 4.3), the port interface it runs on,
// a single-slot bootstrap list and the five range lists. Assert ranges live
// outside its archive and its swap: only their own commands change them.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eInterfaceAccessor.h"
#include "ePIMSMRanges.h"
#include "ePIMSMServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceItem;

namespace ePIMSM {

class EPIMSMRouter;

class EPIMSMInterface : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 14;
    static constexpr uint32_t kListSelector = 1;  // in the router
    static constexpr uint32_t kAccessorSelector = 31;
    static constexpr uint8_t kBootstrapEnabledBit = 0x01;
    static constexpr uint8_t kParam27Bit = 0x02;
    static constexpr uint8_t kParam28Bit = 0x04;
    static constexpr uint8_t kParam29Bit = 0x08;  // counts only while param28's bit is clear
    static constexpr uint16_t kDefaultHelloInterval = 30;
    static constexpr EmProto_eHal::FieldClamp kLanPruneDelayRule{.max = 32767};

    using BootstrapList = EmProto_eHal::EUniqueIDMapComponent2<EPIMSMBootstrap>;
    using MulticastGroupRangeList = EmProto_eHal::EUniqueIDMapComponent2<EPIMSMMulticastGroupRange>;
    using RegisterRangeList = EmProto_eHal::EUniqueIDMapComponent2<EPIMSMRegisterRange>;
    using AssertRangeList = EmProto_eHal::EUniqueIDMapComponent2<EPIMSMAssertRange>;
    using DataMDTRangeList = EmProto_eHal::EUniqueIDMapComponent2<EPIMSMDataMDTRange>;
    using CRPRangeList = EmProto_eHal::EUniqueIDMapComponent2<EPIMSMCRPRange>;

    enum Field : uint32_t {
        kFieldBootstrap = 1,
        kFieldInterfaceId = 5,
        kFieldHelloInterval = 6,
        kFieldHelloHoldTime = 7,
        kFieldLanPruneDelay = 10,
        kFieldOverrideInterval = 11,
        kFieldAddressFamily = 15,
        kFieldUpstreamNeighbor = 19,
        kFieldBootstrapEnabled = 26,
    };

    EPIMSMInterface();
    // Every field but the parent; the assert ranges too.
    EPIMSMInterface(const EPIMSMInterface& other);
    EPIMSMInterface& operator=(const EPIMSMInterface& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EPIMSMInterface() override;
    void Swap(EPIMSMInterface& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }
    static const EmProto_eHal::ConfigFields<EPIMSMInterface>& Fields();

    uint32_t GetLocalId() const { return m_localId; }
    // Tells the hooks, then stores.
    bool SetLocalId(uint32_t id);
    const EPIMSMRouter* GetParent() const { return m_parent; }
    const EPIMSMRouter* SetParent(const EmProto_eHal::ConfigComponent2* parent);
    const EPIMSMServerHooksHolder* GetServerHooks() const;
    void GetIDPath(EmProto_EComponentId& path) const;

    bool IsEnabled() const { return m_enabled; }
    bool SetEnabled(bool on);

    int32_t GetAddressFamily() const { return m_addressFamily; }
    // Passes the family to every range but the assert ranges and to the
    // bootstrap.
    bool SetAddressFamily(int32_t family);
    uint16_t GetHelloInterval() const { return m_helloInterval; }
    uint16_t GetHelloHoldTime() const { return m_helloHoldTime; }
    bool SetHelloInterval(uint16_t interval);
    bool SetHelloHoldTime(uint16_t holdTime);
    bool SetHelloIntervalAndHoldTime(uint16_t interval, uint16_t holdTime);
    uint16_t GetLanPruneDelay() const { return m_lanPruneDelay; }
    bool SetLanPruneDelay(uint16_t delay);
    uint16_t GetOverrideInterval() const { return m_overrideInterval; }
    bool SetOverrideInterval(uint16_t interval);
    const EmProto_EIPAddress& GetUpstreamNeighborAddress() const { return m_upstreamNeighborAddress; }
    bool SetUpstreamNeighborAddress(const EmProto_EIPAddress& address);
    int32_t GetGenIdMode() const { return m_genIdMode; }
    void SetGenIdMode(int32_t v) { m_genIdMode = v; }
    uint8_t GetParam8() const { return m_param8; }
    void SetParam8(uint8_t v) { m_param8 = v; }
    uint16_t GetParam9() const { return m_param9; }
    void SetParam9(uint16_t v) { m_param9 = v; }
    bool GetParam12() const { return m_param12; }
    void SetParam12(bool v) { m_param12 = v; }
    uint8_t GetParam13() const { return m_param13; }
    void SetParam13(uint8_t v) { m_param13 = v; }
    bool GetParam16() const { return m_param16; }
    void SetParam16(bool v) { m_param16 = v; }
    bool GetParam17() const { return m_param17; }
    void SetParam17(bool v) { m_param17 = v; }
    bool GetParam18() const { return m_param18; }
    void SetParam18(bool v) { m_param18 = v; }
    bool GetParam20() const { return m_param20; }
    void SetParam20(bool v) { m_param20 = v; }
    bool GetParam22() const { return m_param22; }
    void SetParam22(bool v) { m_param22 = v; }
    uint32_t GetParam23() const { return m_param23; }
    void SetParam23(uint32_t v) { m_param23 = v; }
    bool GetParam24() const { return m_param24; }
    void SetParam24(bool v) { m_param24 = v; }
    bool GetParam25() const { return m_param25; }
    void SetParam25(bool v) { m_param25 = v; }
    uint8_t GetFlags() const { return m_flags; }
    bool GetParam27() const { return (m_flags & kParam27Bit) != 0; }
    void SetParam27(bool on) { SetFlag(kParam27Bit, on); }
    bool GetParam28() const { return (m_flags & kParam28Bit) != 0; }
    void SetParam28(bool on) { SetFlag(kParam28Bit, on); }
    bool IsParam29() const { return (m_flags & (kParam28Bit | kParam29Bit)) == kParam29Bit; }
    void SetParam29(bool on) { SetFlag(kParam29Bit, on && !GetParam28()); }

    // The accessor then names only this interface-table id; the hooks are
    // told first.
    bool SetInterfaceId(uint32_t id);
    uint32_t GetInterfaceTableId() const;
    EInterfaceAccessorImpl<EPIMSMInterface>& GetInterfaceAccessor() { return m_interfaceAccessor; }
    const EInterfaceAccessorImpl<EPIMSMInterface>& GetInterfaceAccessor() const { return m_interfaceAccessor; }
    const EmProto_EInterfaceItem* GetInterfaceItem() const;
    // 0 link layer or none, 1 routed, 2 GRE.
    int GetInterfaceType() const;
    // Null with the default accessor kind and no port interface.
    const char* GetInterfaceDescription() const;

    bool IsBootstrapEnabled() const { return (m_flags & kBootstrapEnabledBit) != 0; }
    // On: a default bootstrap is installed when there is none. Off keeps the
    // bootstrap.
    bool SetBootstrapEnabled(bool on);
    const EPIMSMBootstrap* GetBootstrap() const;
    EPIMSMBootstrap* GetBootstrap();
    bool SetBootstrap(const EPIMSMBootstrap& bootstrap);
    bool RemoveBootstrap();
    BootstrapList& GetBootstrapList() { return m_bootstrapList; }
    const BootstrapList& GetBootstrapList() const { return m_bootstrapList; }

#define EPIMSM_RANGE_LIST(X, member)                                                   \
    X##List& Get##X##s() { return member; }                                            \
    const X##List& Get##X##s() const { return member; }                                \
    uint32_t Add##X##Copy(const EPIMSM##X& range);                                     \
    bool Remove##X(uint32_t id) { return member.EraseByID(id); }                       \
    bool Replace##X(uint32_t id, const EPIMSM##X& range);                              \
    EPIMSM##X* Find##X(uint32_t id) { return member.GetByID(id); }                     \
    const EPIMSM##X* Find##X(uint32_t id) const { return member.GetByID(id); }         \
    const EPIMSM##X* Get##X##At(uint32_t index) const;
    EPIMSM_RANGE_LIST(MulticastGroupRange, m_multicastGroupRangeList)
    EPIMSM_RANGE_LIST(RegisterRange, m_registerRangeList)
    EPIMSM_RANGE_LIST(AssertRange, m_assertRangeList)
    EPIMSM_RANGE_LIST(DataMDTRange, m_dataMdtRangeList)
    EPIMSM_RANGE_LIST(CRPRange, m_crpRangeList)
#undef EPIMSM_RANGE_LIST
    void GetMulticastGroupRangeIds(EmProto_EMultiComponentId& out) const;
    void GetRegisterRangeIds(EmProto_EMultiComponentId& out) const;
    void GetDataMDTRangeIds(EmProto_EMultiComponentId& out) const;
    void GetCRPRangeIds(EmProto_EMultiComponentId& out) const;

    // False for an empty path, the list selectors and ids past 29: the
    // command then goes to the interface accessor.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 1 to 14; the assert ranges stay.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

private:
    template <class Call>
    void Notify(Call call) const;
    void SetFlag(uint8_t bit, bool on) { m_flags = static_cast<uint8_t>(on ? m_flags | bit : m_flags & ~bit); }
    bool PassFamilyToChildren(int32_t family);
    static bool EditBootstrap(EmProto_eHal::EditSelection<EPIMSMInterface> selection,
                              EmProto_eHal::FieldIterator next, EmProto_eHal::FieldIterator last,
                              EmProto_EArchive& ar);
    static void DropUnenabledBootstrap(EPIMSMInterface& iface, EmProto_EArchive& ar);
    static void ReadOldTableId(EPIMSMInterface& iface, EmProto_EArchive& ar);
    static void WriteOldTableId(const EPIMSMInterface& iface, EmProto_EArchive& ar);
    static void AfterTail(EPIMSMInterface& iface, EmProto_EArchive& ar);
    void EditParam29(bool on) { SetParam29(on); }

    uint32_t m_localId = 0;
    const EPIMSMRouter* m_parent = nullptr;  // not owned
    int32_t m_addressFamily = 1;
    uint32_t m_param23 = 0;
    BootstrapList m_bootstrapList;
    EmProto_EIPAddress m_upstreamNeighborAddress;
    DataMDTRangeList m_dataMdtRangeList;
    CRPRangeList m_crpRangeList;
    MulticastGroupRangeList m_multicastGroupRangeList;
    RegisterRangeList m_registerRangeList;
    AssertRangeList m_assertRangeList;
    int32_t m_genIdMode = 2;
    uint16_t m_helloInterval = kDefaultHelloInterval;
    uint16_t m_helloHoldTime = 105;
    uint16_t m_param9 = 5;
    uint16_t m_lanPruneDelay = 500;
    uint16_t m_overrideInterval = 2500;
    bool m_enabled = false;
    uint8_t m_param8 = 0;
    bool m_param20 = false;
    bool m_param12 = true;
    uint8_t m_param13 = 0;
    bool m_param16 = false;
    bool m_param24 = false;
    bool m_param17 = true;
    bool m_param18 = true;
    bool m_param22 = true;
    bool m_param25 = false;
    uint8_t m_flags = kParam27Bit | kParam28Bit | kParam29Bit;
    EInterfaceAccessorImpl<EPIMSMInterface> m_interfaceAccessor;
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EPIMSMInterface& i)
{
    i.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, EPIMSMInterface& i)
{
    i.SerializeIn(ar);
    return ar;
}

}  // namespace ePIMSM
