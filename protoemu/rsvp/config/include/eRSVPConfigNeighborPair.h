// ERSVPConfigNeighborPair: one emulated RSVP-TE adjacency of the port: the
// emulated router's address and interface, the address of the device under
// test, the hello (RFC 3209, section 5), refresh-reduction (RFC 2961),
// graceful-restart (RFC 3473, section 9), BFD and label-range settings, and
// the tail ranges signalled over it. The engine builds one neighbour per
// enabled pair from a copy of it.
//
// Lock: the interface lookups (GetOurAddress, ResolveOurAddress,
// SetOurAddress, GetInterface, FindInterfaceByHandle) hold the interface-
// table lock of the port's protocol server while `port` is set, and call
// no observer while they hold it; nothing else of a pair is locked (the
// engine works on copies).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eFlapInfo.h"
#include "eIPAddress.h"
#include "eInterfaceItem.h"
#include "eMapHolder.h"
#include "eRSVPConfigCustomTLV.h"
#include "eRSVPConfigDestinationRange.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EPort;
class ERSVPServer;
class ERSVPServerHooks;

class ERSVPConfigNeighborPair
    : public ERSVPConfigRows::EditedRows<ERSVPConfigNeighborPair, EmProto_eHal::ConfigComponent2> {
public:
    static constexpr int kVersion = 14;
    // The oldest word: the common fields only, without the interface handle.
    static constexpr unsigned kVersionLegacy = 0x14220000;
    static constexpr uint32_t kMaxLabel = 0xFFFFF;
    static constexpr uint32_t kMinRestartInterval = 50;
    // The engine takes exactly this restart time as none.
    static constexpr uint32_t kMinRestartTime = 100;
    // The rules of the setters and the field edits.
    static constexpr EmProto_eHal::FieldClamp kLabelRule{.max = kMaxLabel};
    static constexpr EmProto_eHal::FieldClamp kRestartIntervalRule{.min = kMinRestartInterval};
    static constexpr EmProto_eHal::FieldClamp kRestartTimeRule{.min = kMinRestartTime};
    // Bits of gracefulRestartFlags.
    static constexpr uint8_t kHelperMode = 0x01;
    static constexpr uint8_t kRestartingMode = 0x02;

    using TailRangeList = EmProto_eHal::EUniqueIDMapComponent2<ERSVPConfigDestinationRange>;
    using HooksHolder = EmProto_eHal::MapHolder<ERSVPServerHooks>;

    ERSVPConfigNeighborPair();
    ERSVPConfigNeighborPair(const ERSVPConfigNeighborPair& other);
    // Every field but the parent; the address taken is the other's
    // effective one (GetOurAddress).
    ERSVPConfigNeighborPair& operator=(const ERSVPConfigNeighborPair& other);
    ~ERSVPConfigNeighborPair() override;

    // --- identity and tree ----------------------------------------------------------
    uint32_t GetId() const { return m_localId; }
    uint32_t SetId(uint32_t id) { return m_localId = id; }
    // [localId]: pairs sit directly below the root.
    void GetComponentId(EmProto_EComponentId& path) const;
    const ERSVPServer* GetParent() const { return m_parent; }
    // Null changes nothing; anything but the root leaves no parent.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    std::shared_ptr<HooksHolder> GetParentHooks() const;
    // The stored local address, "-", the neighbour's address.
    std::string GetName() const;
    // Whether the compared fields are equal: what the running neighbour is
    // built from, except the hello and refresh-reduction switches, which
    // reach a running neighbour without a rebuild. The local addresses
    // compare as GetOurAddress gives them, the form a copy keeps.
    bool IsEqual(const ERSVPConfigNeighborPair& other) const;

    // --- tail ranges ------------------------------------------------------------------
    TailRangeList& GetTailRanges() { return m_tailRanges; }
    const TailRangeList& GetTailRanges() const { return m_tailRanges; }
    uint32_t AddTailRange(const ERSVPConfigDestinationRange& range);
    bool EraseTailRange(uint32_t id) { return m_tailRanges.EraseByID(id); }
    bool ModifyTailRange(uint32_t id, const ERSVPConfigDestinationRange& range)
    {
        return m_tailRanges.ModifyByID(id, range);
    }
    ERSVPConfigDestinationRange* GetTailRange(uint32_t id) { return m_tailRanges.GetByID(id); }
    const ERSVPConfigDestinationRange* GetTailRange(uint32_t id) const { return m_tailRanges.GetByID(id); }
    bool CopyTailRange(uint32_t id, ERSVPConfigDestinationRange& out) const;
    void ClearTailRanges() { m_tailRanges.Clear(); }
    unsigned GetTailRangeCount() const { return m_tailRanges.GetCount(); }

    // --- addresses and interface ------------------------------------------------------
    // The configured address, or, while it is unset, the address of the
    // interface the handle names.
    void GetOurAddress(EmProto_EIPAddress& out) const;
    // As GetOurAddress; an unset address then takes the result (and the
    // handle of the interface that has it).
    void ResolveOurAddress(EmProto_EIPAddress& out);
    // Stores the address and the handle of the interface that has it (0
    // when none does).
    void SetOurAddress(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetConfiguredOurAddress() const { return m_ourAddress; }
    void GetNeighborAddress(EmProto_EIPAddress& out) const { out = m_neighborAddress; }
    const EmProto_EIPAddress& GetNeighborAddress() const { return m_neighborAddress; }
    void SetNeighborAddress(const EmProto_EIPAddress& address) { m_neighborAddress = address; }
    const EmProto_EInterfaceItem* FindInterfaceByHandle() const;
    // The pair's own interface item in CPF mode; else the table's interface
    // by handle, or by the local address (whose handle is then kept); a
    // routed or GRE interface gives the interface it is connected via.
    const EmProto_EInterfaceItem* GetInterface();
    uint32_t GetInterfaceHandle() const { return m_interfaceHandle; }
    // Observers are told first; the pair's own interface item takes the
    // handle as its owner reference.
    void SetInterfaceHandle(uint32_t handle);
    const std::string& GetInterfaceDescription() const { return m_interfaceDescription; }
    // Also the description of the pair's own interface item.
    void SetInterfaceDescription(const std::string& text);
    const EmProto_EInterfaceItem& GetInterfaceItem() const { return m_interfaceItem; }
    void SetInterfaceItem(const EmProto_EInterfaceItem& item) { m_interfaceItem = item; }

    // --- switches ------------------------------------------------------------------------
    bool IsEnabled() const { return m_enabled; }
    // Observers are told first.
    void SetEnabled(bool enabled);
    bool GetHelloEnabled() const { return m_helloEnabled; }
    void SetHelloEnabled(bool on) { m_helloEnabled = on; }
    bool GetRefreshReductionEnabled() const { return m_refreshReductionEnabled; }
    void SetRefreshReductionEnabled(bool on) { m_refreshReductionEnabled = on; }
    bool GetLearnPeerRRCapable() const { return m_learnPeerRRCapable; }
    void SetLearnPeerRRCapable(bool on) { m_learnPeerRRCapable = on; }
    bool GetKeepLabelHistory() const { return m_keepLabelHistory; }
    void SetKeepLabelHistory(bool on) { m_keepLabelHistory = on; }
    bool GetBfdEnabled() const { return m_bfdEnabled; }
    void SetBfdEnabled(bool on) { m_bfdEnabled = on; }

    // --- hellos, refresh, labels -------------------------------------------------------------
    uint32_t GetHelloInterval() const { return m_helloInterval; }
    void SetHelloInterval(uint32_t ms) { m_helloInterval = ms; }
    uint16_t GetHelloTimeoutMultiplier() const { return m_helloTimeoutMultiplier; }
    void SetHelloTimeoutMultiplier(uint16_t multiplier) { m_helloTimeoutMultiplier = multiplier; }
    uint32_t GetSummaryRefreshInterval() const { return m_summaryRefreshInterval; }
    void SetSummaryRefreshInterval(uint32_t ms) { m_summaryRefreshInterval = ms; }
    uint32_t GetLabelRangeStart() const { return m_labelRangeStart; }
    uint32_t GetLabelRangeEnd() const { return m_labelRangeEnd; }
    // At most 0xFFFFF, the largest 20-bit label.
    void SetLabelRangeStart(uint32_t label);
    void SetLabelRangeEnd(uint32_t label);
    const ERSVP::ConfigCustomTLVList& GetHelloCustomTLVs() const { return m_helloCustomTLVs; }
    void SetHelloCustomTLVs(const ERSVP::ConfigCustomTLVList& tlvs) { m_helloCustomTLVs = tlvs; }
    void GetFlap(EmProto_EFlapInfo& out) const { out = m_flapSettings; }
    void SetFlap(const EmProto_EFlapInfo& flap) { m_flapSettings = flap; }

    // --- graceful restart ------------------------------------------------------------------------
    uint8_t GetGracefulRestartFlags() const { return m_gracefulRestartFlags; }
    bool GetHelperMode() const { return (m_gracefulRestartFlags & kHelperMode) != 0; }
    void SetHelperMode(bool on);
    bool GetRestartingMode() const { return (m_gracefulRestartFlags & kRestartingMode) != 0; }
    void SetRestartingMode(bool on);
    uint32_t GetRestartDuration() const { return m_restartDuration; }
    // At least 50.
    void SetRestartDuration(uint32_t ms);
    uint32_t GetRestartTime() const { return m_restartTime; }
    // At least 100.
    void SetRestartTime(uint32_t ms);
    uint32_t GetRecoveryTime() const { return m_recoveryTime; }
    void SetRecoveryTime(uint32_t ms) { m_recoveryTime = ms; }
    uint32_t GetRestartStartDelay() const { return m_restartStartDelay; }
    // At least 50.
    void SetRestartStartDelay(uint32_t ms);
    uint32_t GetRestartCycleInterval() const { return m_restartCycleInterval; }
    // At least 50.
    void SetRestartCycleInterval(uint32_t ms);
    uint16_t GetRestartCycleCount() const { return m_restartCycleCount; }
    void SetRestartCycleCount(uint16_t count) { m_restartCycleCount = count; }

    // --- stored, archived, copied and compared only ------------------------------------------------
    uint32_t GetOption4() const { return m_option4; }
    void SetOption4(uint32_t value) { m_option4 = value; }
    void GetOption5(EmProto_EIPAddress& address, int32_t& value) const
    {
        address = m_option5Address;
        value = m_option5Value;
    }
    void SetOption5(const EmProto_EIPAddress& address, int32_t value)
    {
        m_option5Address = address;
        m_option5Value = value;
    }
    int32_t GetOption6() const { return m_option6; }
    void SetOption6(int32_t value) { m_option6 = value; }
    uint32_t GetOption15() const { return m_option15; }
    void SetOption15(uint32_t value) { m_option15 = value; }
    uint32_t GetOption19() const { return m_option19; }
    void SetOption19(uint32_t value) { m_option19 = value; }

    // --- runtime: set by the protocol handler ----------------------------------------------------------
    EPort* GetPort() const { return m_port; }
    void SetPort(EPort* port) { m_port = port; }
    void* GetPortContext() const { return m_portContext; }
    void SetPortContext(void* context) { m_portContext = context; }
    bool statisticsOn = false;  // the engine counts per-neighbour statistics while set

    static const EmProto_eHal::ConfigFields<ERSVPConfigNeighborPair>& Fields();
    // The custom TLVs are applied whenever they were read.
    static constexpr uint32_t kAppliedOnceRead[] = {16};

private:
    const EmProto_EInterfaceTable* Table() const;
    // The lookups without taking the lock, for callers that hold it.
    void OurAddressLocked(EmProto_EIPAddress& out) const;
    const EmProto_EInterfaceItem* FindInterfaceByHandleLocked() const;
    // The owner reference of the interface with the address; 0 for none.
    uint32_t HandleOfAddressLocked(const EmProto_EIPAddress& address) const;

    void* m_portContext = nullptr;  // an object of the port; not owned
    EPort* m_port = nullptr;        // not owned
    const ERSVPServer* m_parent = nullptr;  // the owning root; not owned
    uint32_t m_localId = 0;
    uint32_t m_option4 = 0;
    int32_t m_option5Value = 0;
    int32_t m_option6 = 0;
    uint32_t m_helloInterval = 5;  // milliseconds; 0: no hellos
    uint32_t m_labelRangeStart = 1000;
    uint32_t m_labelRangeEnd = 100000;
    uint32_t m_interfaceHandle = 0;  // owner reference in the interface table; 0 unknown
    std::string m_interfaceDescription;
    uint32_t m_option15 = 0;
    uint32_t m_summaryRefreshInterval = 30000;  // milliseconds
    uint32_t m_option19 = 0;
    uint32_t m_restartDuration = 15000;
    uint32_t m_restartTime = 30000;
    uint32_t m_recoveryTime = 30000;  // 0: no recovery period
    uint32_t m_restartStartDelay = 30000;
    uint32_t m_restartCycleInterval = 30000;
    EmProto_EIPAddress m_ourAddress;       // unset: the interface's address
    EmProto_EIPAddress m_neighborAddress;  // the device under test
    EmProto_EIPAddress m_option5Address;
    EmProto_EFlapInfo m_flapSettings;
    TailRangeList m_tailRanges;
    ERSVP::ConfigCustomTLVList m_helloCustomTLVs;  // appended to every Hello
    uint16_t m_helloTimeoutMultiplier = 3;
    uint16_t m_restartCycleCount = 0;
    EmProto_EInterfaceItem m_interfaceItem;  // the interface in CPF mode
    bool m_helloEnabled = false;
    uint8_t m_gracefulRestartFlags = 0;
    bool m_enabled = false;
    bool m_learnPeerRRCapable = false;
    bool m_refreshReductionEnabled = false;
    bool m_keepLabelHistory = false;
    bool m_bfdEnabled = false;
};
