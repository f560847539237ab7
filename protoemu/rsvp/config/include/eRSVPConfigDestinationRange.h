// ERSVPConfigDestinationRange: the tunnel tail range, a block of RSVP
// sessions over one neighbour pair toward one set of tail addresses: plain
// RSVP IPv4 sessions (RFC 2205), point-to-point LSP tunnels (RFC 3209) or a
// point-to-multipoint LSP tunnel (RFC 4875), whose heads (ingress) or tails
// (egress) the port emulates. Its LSPs are numbered by tail address and
// tunnel ID (or, for plain sessions, destination port and protocol ID), the
// last varying fastest. Its children are the head ranges (list 1), the P2MP
// leaf ranges (list 37) and the tail traffic end points (list 38).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eFlapInfo.h"
#include "eIPAddress.h"
#include "eRSVPConfigCustomTLV.h"
#include "eRSVPConfigEROItem.h"
#include "eRSVPConfigP2MPTrafficEndPoint.h"
#include "eRSVPConfigRROItem.h"
#include "eRSVPConfigRows.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPConfigTunnelLeafRange.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class ERSVPConfigNeighborPair;

class ERSVPConfigDestinationRange
    : public ERSVPConfigRows::EditedRows<ERSVPConfigDestinationRange, EmProto_eHal::ConfigComponent2> {
public:
    static constexpr int kVersion = 13;
    // Older words: 0x23220000 carries only the common block, 0x23220001 also
    // the label block, 0x23220002 also the Resv-RRO switch.
    static constexpr unsigned kVersionLegacy = 0x23220000;
    static constexpr unsigned kVersionLegacy1 = 0x23220001;
    static constexpr unsigned kVersionLegacy2 = 0x23220002;

    enum SessionType : int32_t {
        kSessionIPv4 = 0,  // SESSION C-Type 1: one session per address, port and protocol
        kSessionP2P = 1,   // point-to-point LSP tunnel
        kSessionP2MP = 2,  // point-to-multipoint LSP tunnel: one P2MP ID
    };
    enum Role : int32_t {
        kRoleIngress = 0,
        kRoleEgress = 1,
    };
    enum ReservationStyle : int32_t {
        kStyleFixedFilter = 1,
        kStyleSharedExplicit = 2,
    };
    enum DutHopMode : int32_t {
        kDutHopNone = 0,
        kDutHopLoose = 1,
        kDutHopStrict = 2,
    };
    // Bits of p2mpRouteOptions.
    enum P2mpRouteOption : unsigned {
        kP2mpHeadInPathRro = 0,       // an ingress appends the head address to its Path RRO
        kP2mpLeafInResvRro = 1,       // an egress appends the leaf address to its Resv RRO and SRRO
        kP2mpOwnAddressFirst = 2,     // a P2MP RRO or SRRO starts with the port's own address
        kP2mpResvRro = 3,             // an egress sends an RRO in its Resv
        kP2mpResvSrro = 4,            // an egress sends a P2MP SRRO in its Resv
    };
    static constexpr uint8_t kDefaultP2mpRouteOptions = 0xEF;
    static constexpr uint32_t kMaxLabel = 0xFFFFF;

    using SenderRangeList = EmProto_eHal::EUniqueIDMapComponent2<ERSVPConfigSenderRange>;
    using LeafRangeList = EmProto_eHal::EUniqueIDMapComponent2<ERSVPConfigTunnelLeafRange>;
    using TailEndPointList = EmProto_eHal::EUniqueIDMapComponent2<ERSVPConfigTailTrafficEndPoint>;

    // Starts with one default tail traffic end point.
    ERSVPConfigDestinationRange();
    // Every field but the parent and the flap settings: a copy starts with
    // no parent and the default flap settings, an assignment keeps its own.
    // A copy handed to the engine so never points into the live tree, whose
    // pair a delete command frees.
    ERSVPConfigDestinationRange(const ERSVPConfigDestinationRange& other);
    ERSVPConfigDestinationRange& operator=(const ERSVPConfigDestinationRange& other)
    {
        return EmProto_eHal::AssignRows(*this, other);
    }
    ~ERSVPConfigDestinationRange() override;

    // --- identity ----------------------------------------------------------------
    uint32_t GetLocalId() const { return m_localId; }
    ERSVPConfigDestinationRange& SetLocalId(uint32_t id)
    {
        m_localId = id;
        return *this;
    }
    const ERSVPConfigNeighborPair* GetParent() const { return m_parent; }
    // Null changes nothing; anything but a neighbour pair leaves no parent.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    // The pair's path, then the local ID.
    void GetComponentId(EmProto_EComponentId& path) const;
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // --- LSP indexing -----------------------------------------------------------------
    int32_t GetLSPCount() const;
    // The tail address of the LSP: false past the count.
    bool GetDestinationAddress(int32_t index, EmProto_EIPAddress& out) const;
    // An egress answers 0 (any tunnel) for every index.
    bool GetTunnelId(int32_t index, uint16_t& out) const;
    bool GetDestinationPort(int32_t index, uint16_t& out) const;
    bool GetProtocolId(int32_t index, uint8_t& out) const;
    // The head range of an ingress LSP index, which then holds the index
    // within that head range; null past the last head range.
    const ERSVPConfigSenderRange* FindSenderRangeForLsp(int32_t& index) const;

    // --- kind and numbering --------------------------------------------------------------
    int32_t GetSessionType() const { return m_sessionType; }
    // A new type also moves the start address: 0.0.0.1 (a P2MP ID) for type
    // 2, 0.0.0.0 otherwise.
    void SetSessionType(int32_t type);
    int32_t GetRole() const { return m_role; }
    void SetRole(int32_t role) { m_role = role; }
    const EmProto_EIPAddressRange& GetTailAddresses() const { return m_tailAddresses; }
    void SetTailAddresses(const EmProto_EIPAddressRange& range) { m_tailAddresses = range; }
    uint16_t GetFirstTunnelId() const { return m_firstTunnelId; }
    uint16_t GetLastTunnelId() const { return m_lastTunnelId; }
    // Keeps the count (as 16-bit values keep it); the last stops at 0xFFFF.
    void SetFirstTunnelId(uint16_t id);
    void SetLastTunnelId(uint16_t id) { m_lastTunnelId = id; }
    // A count of 0 is taken as 1; the last stops at 0xFFFF.
    void SetTunnelIdCount(uint16_t count);
    int32_t GetTunnelIdCount() const;
    uint16_t GetFirstDestinationPort() const { return m_firstDestinationPort; }
    void SetFirstDestinationPort(uint16_t port) { m_firstDestinationPort = port; }
    uint16_t GetLastDestinationPort() const { return m_lastDestinationPort; }
    void SetLastDestinationPort(uint16_t port) { m_lastDestinationPort = port; }
    uint8_t GetFirstProtocolId() const { return m_firstProtocolId; }
    void SetFirstProtocolId(uint8_t id) { m_firstProtocolId = id; }
    uint8_t GetLastProtocolId() const { return m_lastProtocolId; }
    void SetLastProtocolId(uint8_t id) { m_lastProtocolId = id; }

    // --- reservation, routes, timing, label ------------------------------------------------
    int32_t GetReservationStyle() const { return m_reservationStyle; }
    void SetReservationStyle(int32_t style) { m_reservationStyle = style; }
    int32_t GetStyleFromReservation() const { return m_styleFromReservation; }
    void SetStyleFromReservation(int32_t value) { m_styleFromReservation = value; }
    bool GetSendEro() const { return m_sendEro; }
    void SetSendEro(bool on) { m_sendEro = on; }
    bool GetSendRro() const { return m_sendRro; }
    void SetSendRro(bool on) { m_sendRro = on; }
    bool GetResvRroFromPath() const { return m_resvRroFromPath; }
    void SetResvRroFromPath(bool on) { m_resvRroFromPath = on; }
    bool GetRequestResvConf() const { return m_requestResvConf; }
    void SetRequestResvConf(bool on) { m_requestResvConf = on; }
    // The prefix length is capped at 32.
    void SetDutHop(int32_t mode, uint32_t prefixLength);
    void GetDutHop(int32_t& mode, int32_t& prefixLength) const
    {
        mode = m_dutHopMode;
        prefixLength = m_dutHopPrefixLength;
    }
    uint32_t GetRefreshInterval() const { return m_refreshInterval; }
    void SetRefreshInterval(uint32_t ms) { m_refreshInterval = ms; }
    uint16_t GetTimeoutMultiplier() const { return m_timeoutMultiplier; }
    void SetTimeoutMultiplier(uint16_t multiplier) { m_timeoutMultiplier = multiplier; }
    uint32_t GetFixedLabel() const { return m_fixedLabel; }
    // 0 to 3 and 16 to 0xFFFFF as given (RFC 3032 reserves 4 to 15: those
    // become 0), anything above 0xFFFFF as 0xFFFFF.
    void SetFixedLabel(uint32_t label);
    bool GetUseFixedLabel() const { return m_useFixedLabel; }
    void SetUseFixedLabel(bool on) { m_useFixedLabel = on; }
    bool GetP2mpRouteOption(unsigned bit) const;
    void SetP2mpRouteOption(unsigned bit, bool on);
    uint8_t GetP2mpRouteOptions() const { return m_p2mpRouteOptions; }
    bool GetAnnounceToOam() const { return m_announceToOam; }
    void SetAnnounceToOam(bool on) { m_announceToOam = on; }
    uint32_t GetAuxValue() const { return m_auxValue; }
    void SetAuxValue(uint32_t value) { m_auxValue = value; }
    const EmProto_EFlapInfo& GetFlapSettings() const { return m_flapSettings; }
    void SetFlapSettings(const EmProto_EFlapInfo& flap) { m_flapSettings = flap; }
    const std::vector<uint32_t>& GetInterfaceIds() const { return m_interfaceIds; }
    void SetInterfaceIds(const std::vector<uint32_t>& ids) { m_interfaceIds = ids; }
    const std::string& GetOamText() const { return m_oamText; }
    void SetOamText(const std::string& text) { m_oamText = text; }
    uint32_t GetOamValue() const { return m_oamValue; }
    void SetOamValue(uint32_t value) { m_oamValue = value; }

    // --- ERO and RRO items -----------------------------------------------------------------------
    const ERSVPConfigEROItems& GetEroItems() const { return m_eroItems; }
    unsigned GetEroItemCount() const { return static_cast<unsigned>(m_eroItems.size()); }
    bool GetEroItem(int32_t position, ERSVPConfigEROItem& out) const;
    void AddEroItem(const ERSVPConfigEROItem& item) { m_eroItems.push_back(item); }
    bool SetEroItem(int32_t position, const ERSVPConfigEROItem& item);
    bool RemoveEroItem(int32_t position);
    void ClearEroItems() { m_eroItems.clear(); }
    const ERSVPConfigRROItems& GetRroItems() const { return m_rroItems; }
    unsigned GetRroItemCount() const { return static_cast<unsigned>(m_rroItems.size()); }
    bool GetRroItem(int32_t position, ERSVPConfigRROItem& out) const;
    void AddRroItem(const ERSVPConfigRROItem& item) { m_rroItems.push_back(item); }
    bool SetRroItem(int32_t position, const ERSVPConfigRROItem& item);
    bool RemoveRroItem(int32_t position);
    void ClearRroItems() { m_rroItems.clear(); }

    // --- custom objects --------------------------------------------------------------------------
    const ERSVP::ConfigCustomTLVList& GetResvObjects() const { return m_resvObjects; }
    void SetResvObjects(const ERSVP::ConfigCustomTLVList& objects) { m_resvObjects = objects; }
    const ERSVP::ConfigCustomTLVList& GetResvTearObjects() const { return m_resvTearObjects; }
    void SetResvTearObjects(const ERSVP::ConfigCustomTLVList& objects) { m_resvTearObjects = objects; }
    const ERSVP::ConfigCustomTLVList& GetPathErrObjects() const { return m_pathErrObjects; }
    void SetPathErrObjects(const ERSVP::ConfigCustomTLVList& objects) { m_pathErrObjects = objects; }
    const ERSVP::ConfigCustomTLVList& GetResvErrObjects() const { return m_resvErrObjects; }
    void SetResvErrObjects(const ERSVP::ConfigCustomTLVList& objects) { m_resvErrObjects = objects; }

    // --- head ranges: every add, replacement and erasure keeps senderLspTotal ------------------
    const SenderRangeList& GetSenderRanges() const { return m_senderRanges; }
    int32_t GetSenderLspTotal() const { return m_senderLspTotal; }
    void ClearSenderRanges();
    unsigned GetSenderRangeCount() const { return m_senderRanges.GetCount(); }
    uint32_t AddSenderRange(const ERSVPConfigSenderRange& range);
    bool CopySenderRangeAt(unsigned position, ERSVPConfigSenderRange& out) const;
    unsigned GetSenderRangePosition(uint32_t id) const;
    bool ReplaceSenderRangeAt(unsigned position, const ERSVPConfigSenderRange& range);
    bool ReplaceSenderRange(uint32_t id, const ERSVPConfigSenderRange& range);
    bool ReplaceOrAddSenderRange(uint32_t id, const ERSVPConfigSenderRange& range);
    bool EraseSenderRange(uint32_t id);
    const ERSVPConfigSenderRange* GetSenderRange(uint32_t id) const { return m_senderRanges.GetByID(id); }
    // A change that moves the range's LSP count goes through ReplaceSenderRange.
    ERSVPConfigSenderRange* GetSenderRange(uint32_t id) { return m_senderRanges.GetByID(id); }

    // --- leaf ranges and tail end points (see eRSVPConfigLists.h) ----------------------------------
    LeafRangeList& GetLeafRanges() { return m_leafRanges; }
    const LeafRangeList& GetLeafRanges() const { return m_leafRanges; }
    TailEndPointList& GetTailEndPoints() { return m_tailEndPoints; }
    const TailEndPointList& GetTailEndPoints() const { return m_tailEndPoints; }

    // --- fields archived and read by nothing else ---------------------------------------------------
    uint32_t GetV9Value() const { return m_v9Value; }
    const std::string& GetV8Text() const { return m_v8Text; }

    static const EmProto_eHal::ConfigFields<ERSVPConfigDestinationRange>& Fields();
    // The object lists are applied whenever they were read.
    static constexpr uint32_t kAppliedOnceRead[] = {32, 33, 34, 35};

private:
    // Sender LSP count of a stored head range (0 for none).
    int32_t SenderCountOf(const ERSVPConfigSenderRange* range) const { return range ? range->GetLSPCount() : 0; }
    // Whether the index is an LSP of the range.
    bool HasIndex(int32_t index) const { return index >= 0 && index < GetLSPCount(); }
    // LSPs per tail address of an ingress range of the given type.
    int64_t PerAddress() const;

    const ERSVPConfigNeighborPair* m_parent = nullptr;  // the owning pair; not owned, not archived
    uint32_t m_localId = 0;
    int32_t m_sessionType = kSessionP2P;
    int32_t m_role = kRoleIngress;  // other values create no LSP
    int32_t m_reservationStyle = kStyleSharedExplicit;  // other values send no STYLE
    int32_t m_styleFromReservation = 0;
    EmProto_EIPAddressRange m_tailAddresses;  // for P2MP: the P2MP ID
    ERSVPConfigEROItems m_eroItems;
    int32_t m_dutHopMode = kDutHopLoose;
    int32_t m_dutHopPrefixLength = 32;
    ERSVPConfigRROItems m_rroItems;
    uint32_t m_auxValue = 0;
    uint32_t m_refreshInterval = 30000;  // milliseconds, sent in TIME_VALUES
    SenderRangeList m_senderRanges;
    int32_t m_senderLspTotal = 0;  // the sum of the head ranges' LSP counts
    EmProto_EFlapInfo m_flapSettings;  // not archived
    uint32_t m_fixedLabel = 0;
    std::vector<uint32_t> m_interfaceIds;  // read by the port's interface requirements
    ERSVP::ConfigCustomTLVList m_resvObjects;
    ERSVP::ConfigCustomTLVList m_resvTearObjects;
    ERSVP::ConfigCustomTLVList m_pathErrObjects;
    ERSVP::ConfigCustomTLVList m_resvErrObjects;
    LeafRangeList m_leafRanges;
    uint16_t m_firstDestinationPort = 1;
    uint16_t m_lastDestinationPort = 1;
    uint16_t m_firstTunnelId = 1;
    uint16_t m_lastTunnelId = 1;
    uint16_t m_timeoutMultiplier = 3;  // state lifetime = refreshInterval x this
    uint8_t m_firstProtocolId = 1;
    uint8_t m_lastProtocolId = 1;
    bool m_sendEro = false;
    bool m_sendRro = false;
    bool m_resvRroFromPath = true;
    bool m_requestResvConf = false;
    bool m_enabled = false;
    bool m_useFixedLabel = false;
    uint8_t m_p2mpRouteOptions = kDefaultP2mpRouteOptions;
    bool m_announceToOam = false;
    TailEndPointList m_tailEndPoints;
    uint32_t m_v9Value = 30;
    std::string m_v8Text;
    bool m_v8FlagA = false;
    bool m_v8FlagB = false;
    uint8_t m_v10Value = 1;
    uint8_t m_v11Byte = 0;
    bool m_v11Flag = false;
    uint32_t m_v12Value = 0;
    uint32_t m_v11Value = 0;
    bool m_v11FlagA = false;
    bool m_v11FlagB = false;
    std::string m_oamText;  // not archived
    uint32_t m_oamValue = 0;  // not archived
};
