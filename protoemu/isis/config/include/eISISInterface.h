// EISISInterface: an emulated IS-IS interface on the link-state interface:
// the per-level hello settings (EISISLevelXInfo), circuit authentication,
// the auto-adjust switches with which the adjacency engine follows a
// neighbour, the three-way handshake (RFC 5303), and the link attributes the
// link-state database advertises: traffic engineering (RFC 5305), the
// adjacency SID (RFC 8667), link protection and SRLGs, the link MSD
// (RFC 8491), SRv6 End.X SIDs (RFC 9352, list 19) and the flexible-algorithm
// application attributes (RFC 9350, list 20).
//
// EISISInterfaceList holds a router's interfaces; its factory makes every
// item an EISISInterface.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eISISFlexAlgo.h"
#include "eISISSRv6.h"
#include "eLSInterface.h"
#include "eLSList.h"
#include "eTrafficEngineeringData.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class ELSRouter;
class EISISInterface;

// The settings of one level of an interface. The owner is the interface
// that holds the level info for its whole life: copying, assigning and
// swapping move the four values only.
class EISISLevelXInfo {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kVersionOlder = 0x1101002;  // carries a value the interface turns into its TE metric
    static constexpr uint32_t kVersionBare = 0x1101001;
    static constexpr int32_t kMaxPriority = 127;  // 7 bits in the LAN hello (ISO 10589 9.5)
    // Narrow metrics are 6 bits (ISO 10589 9.8), wide ones 24 (RFC 5305 3).
    static constexpr uint32_t kMaxNarrowMetric = 63;
    static constexpr uint32_t kMaxWideMetric = 0xFFFFFF;

    enum Field : uint32_t { kFieldPriority = 1, kFieldHelloInterval = 2, kFieldHoldingTime = 3, kFieldMetric = 4 };

    EISISLevelXInfo() = default;
    EISISLevelXInfo(const EISISLevelXInfo& other) { Fields().Assign(*this, other); }
    EISISLevelXInfo& operator=(const EISISLevelXInfo& other) { return EmProto_eHal::AssignRows(*this, other); }
    virtual ~EISISLevelXInfo() = default;

    void Reset() { Fields().Reset(*this); }
    void Swap(EISISLevelXInfo& other) { Fields().Swap(*this, other); }
    bool operator==(const EISISLevelXInfo& other) const;
    bool operator!=(const EISISLevelXInfo& other) const { return !(*this == other); }

    int32_t GetPriority() const { return m_priority; }
    void SetPriority(int32_t priority);
    int32_t GetHelloInterval() const { return m_helloInterval; }
    void SetHelloInterval(int32_t seconds) { m_helloInterval = seconds; }
    int32_t GetHoldingTime() const { return m_holdingTime; }
    void SetHoldingTime(int32_t seconds) { m_holdingTime = seconds; }
    // The metric as the owner's router can advertise it (CapMetric).
    uint32_t GetMetric() const;
    uint32_t GetStoredMetric() const { return m_metric; }
    void SetMetric(uint32_t metric) { m_metric = metric; }

    const EISISInterface* GetOwner() const { return m_owner; }
    void SetOwner(const EISISInterface* owner) { m_owner = owner; }

    // A metric capped for the metric style of `router`: 63 under narrow
    // metrics, 0xFFFFFF under wide ones; unchanged without an IS-IS router.
    static uint32_t CapMetric(uint32_t metric, const ELSRouter* router);

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Read(ar); }
    static const EmProto_eHal::ConfigFields<EISISLevelXInfo>& Fields();
    // Reads the level info; returns the older value the 0x1101002 form
    // carries, 0 for the other forms.
    uint32_t Read(EmProto_EArchive& ar);

private:
    int32_t m_priority = 0;
    int32_t m_helloInterval = 10;  // seconds
    int32_t m_holdingTime = 30;    // seconds
    uint32_t m_metric = 10;
    const EISISInterface* m_owner = nullptr;  // not owned
};

class EISISInterface : public ELSInterface {
public:
    static constexpr int kVersion = 18;
    static constexpr uint32_t kVersionBare = 0x1101001;
    static constexpr uint32_t kVersionOlder = 0x1101002;
    static constexpr int32_t kDefaultMacLength = 6;
    // The blob is resized to the length, so a length from the host is
    // bounded before anything is allocated for it.
    static constexpr int32_t kMaxMacLength = 255;
    static constexpr unsigned kMsdEntries = 6;
    static constexpr uint32_t kDefaultAdjSid = 9001;
    static constexpr uint32_t kSRv6AdjSidList = EISISSRv6AdjSID::kListIndex;
    static constexpr uint32_t kFlexAlgoAppsList = EISISInterfaceFlexAlgoApps::kListIndex;

    // Levels: bit 0 level 1, bit 1 level 2.
    static constexpr int32_t kLevel1 = 1;
    static constexpr int32_t kLevel2 = 2;
    static constexpr int32_t kLevel12 = 3;
    enum AuthType : int32_t { kAuthNone = 0, kAuthPassword = 1, kAuthMD5 = 2 };

    // Field IDs of the IS-IS level of an edit (path element 1, behind 0).
    enum Field : uint32_t {
        kFieldLevelInfo = 1,
        kFieldMacAddress = 2,
        kFieldMacLength = 3,
        kFieldLevel = 4,
        kFieldTE = 5,
        kFieldAutoAdjustMtu = 6,
        kFieldAutoAdjustArea = 7,
        kFieldAutoAdjustProtocols = 8,
        kFieldAuthType = 9,
        kFieldAcceptedPasswords = 10,
        kFieldAuthKey = 11,
        kFieldBfdRegistration = 12,
        kFieldOverrideHoldTime = 13,
        kFieldNeighborHoldTime = 14,
        kFieldNetworkType = 15,
        kFieldThreeWayHandshake = 16,
        kFieldExtendedCircuitId = 17,
        kFieldAlternateMetric = 18,
    };

    using SRv6AdjSidList = EmProto_eHal::EUniqueIDMapComponent2<EISISSRv6AdjSID>;
    using FlexAlgoAppsList = EmProto_eHal::EUniqueIDMapComponent2<EISISInterfaceFlexAlgoApps>;

    // One maximum SID depth of the link (RFC 8491 section 3).
    struct MsdEntry {
        bool enabled = false;
        uint32_t value = 0;
        bool operator==(const MsdEntry&) const = default;
    };

    EISISInterface();
    // The copy's configured MAC address is the source's effective one.
    EISISInterface(const EISISInterface& other);
    // Defaults, then Assign: an IS-IS source is copied whole, another one
    // gives its link-state part only.
    explicit EISISInterface(const ELSInterface& other);
    EISISInterface& operator=(const EISISInterface& other) { return EISISItemCopy::Assigned(*this, other); }
    EISISInterface& operator=(const ELSInterface& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EISISInterface() override;

    void Reset() override;
    void Swap(ELSInterface& other) override;
    void Assign(const ELSInterface& other) override
    {
        EISISItemCopy::Assign<EISISInterface, ELSInterface>(*this, other);
    }
    void SerializeOut(EmProto_EArchive& ar) const override { Fields().Write(*this, ar); }
    // Resets, then reads the versions 1 to 18 and the two older forms
    // (0x1101001, 0x1101002) that precede version 1.
    void SerializeIn(EmProto_EArchive& ar) override
    {
        EISISInterface::Reset();
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EISISInterface>& Fields();
    uint32_t GetMetric() const override { return m_level2.GetMetric(); }
    // Both levels and the link-state metric.
    void SetMetric(uint32_t metric) override;

    // The levels; the layer-2 modes run level 1 only.
    int32_t GetLevel() const { return m_levelMask; }
    void SetLevel(int32_t level);
    // DCE and SPB run point-to-point links only; TRILL runs the three-way
    // handshake exactly on point-to-point links.
    void SetNetworkType(int32_t type);
    EISISLevelXInfo& GetLevel1Info() { return m_level1; }
    const EISISLevelXInfo& GetLevel1Info() const { return m_level1; }
    EISISLevelXInfo& GetLevel2Info() { return m_level2; }
    const EISISLevelXInfo& GetLevel2Info() const { return m_level2; }
    void SetLevel1Info(const EISISLevelXInfo& info) { m_level1 = info; }
    void SetLevel2Info(const EISISLevelXInfo& info) { m_level2 = info; }
    uint32_t GetAlternateMetric() const;
    void SetAlternateMetric(uint32_t metric) { m_alternateMetric = metric; }
    uint32_t GetStoredAlternateMetric() const { return m_alternateMetric; }

    // The SNPA: the MAC address of the interface-table item a connected
    // interface runs on, else the configured one.
    EmProto_EBlob GetMacAddress() const;
    const EmProto_EBlob& GetConfiguredMacAddress() const { return m_macAddress; }
    // The blob, sized to the MAC length (zeros in front, or its last bytes).
    void SetMacAddress(const EmProto_EBlob& mac);
    int32_t GetMacAddressLength() const { return m_macLength; }
    // Refused (false, nothing changed) outside 0 to kMaxMacLength.
    bool SetMacAddressLength(int32_t length);

    // Traffic engineering.
    const EmProto_ETrafficEngineeringData& GetTEData() const { return m_teData; }
    EmProto_ETrafficEngineeringData& GetTEData() { return m_teData; }
    void SetTEData(const EmProto_ETrafficEngineeringData& data) { m_teData = data; }
    uint32_t GetTEMetric() const { return m_teData.GetTEMetric(); }
    void SetTEMetric(uint32_t metric) { m_teData.SetTEMetric(metric); }
    uint32_t GetAdminGroup() const { return m_teData.GetAdminGroup(); }
    void SetAdminGroup(uint32_t group) { m_teData.SetAdminGroup(group); }
    void SetAdminGroup(const EmProto_EBlob& bytes) { m_teData.SetAdminGroupFromBytes(bytes); }
    const EIEEFloat& GetMaxBandwidth() const { return m_teData.GetMaxBandwidth(); }
    void SetMaxBandwidth(const EIEEFloat& value) { m_teData.SetMaxBandwidth(value); }
    const EIEEFloat& GetMaxReservableBandwidth() const { return m_teData.GetMaxReservableBandwidth(); }
    void SetMaxReservableBandwidth(const EIEEFloat& value) { m_teData.SetMaxReservableBandwidth(value); }
    const EIEEFloat& GetUnreservedBandwidth(unsigned priority) const
    {
        return m_teData.GetUnreservedBandwidth(priority);
    }
    void SetUnreservedBandwidth(unsigned priority, const EIEEFloat& value)
    {
        m_teData.SetUnreservedBandwidth(priority, value);
    }

    // Circuit authentication of the hellos (RFC 5304). The password and key
    // are kept in archives only, never shown.
    int32_t GetAuthType() const { return m_authType; }
    void SetAuthType(int32_t type) { m_authType = type; }
    const std::vector<std::string>& GetAcceptedPasswords() const { return m_acceptedPasswords; }
    void SetAcceptedPasswords(const std::vector<std::string>& passwords) { m_acceptedPasswords = passwords; }
    const std::string& GetAuthKey() const { return m_authKey; }
    void SetAuthKey(const std::string& key) { m_authKey = key; }

    bool IsAutoAdjustMtu() const { return m_autoAdjustMtu; }
    void SetAutoAdjustMtu(bool on) { m_autoAdjustMtu = on; }
    bool IsAutoAdjustArea() const { return m_autoAdjustArea; }
    void SetAutoAdjustArea(bool on) { m_autoAdjustArea = on; }
    bool IsAutoAdjustProtocols() const { return m_autoAdjustProtocols; }
    void SetAutoAdjustProtocols(bool on) { m_autoAdjustProtocols = on; }
    bool IsBfdRegistration() const { return m_bfdRegistration; }
    void SetBfdRegistration(bool on) { m_bfdRegistration = on; }
    bool IsOverrideHoldTime() const { return m_overrideHoldTime; }
    void SetOverrideHoldTime(bool on) { m_overrideHoldTime = on; }
    int32_t GetNeighborHoldTime() const { return m_neighborHoldTime; }
    void SetNeighborHoldTime(int32_t seconds) { m_neighborHoldTime = seconds; }
    bool IsThreeWayHandshake() const { return m_threeWayHandshake; }
    void SetThreeWayHandshake(bool on) { m_threeWayHandshake = on; }
    uint32_t GetExtendedCircuitId() const { return m_extendedCircuitId; }
    void SetExtendedCircuitId(uint32_t id) { m_extendedCircuitId = id; }

    // The child lists; their items have this interface as parent.
    SRv6AdjSidList& GetSRv6AdjSids() { return m_srv6AdjSids; }
    const SRv6AdjSidList& GetSRv6AdjSids() const { return m_srv6AdjSids; }
    FlexAlgoAppsList& GetFlexAlgoApps() { return m_flexAlgoApps; }
    const FlexAlgoAppsList& GetFlexAlgoApps() const { return m_flexAlgoApps; }
    // The new item's ID, 0 when the list took none.
    uint32_t AddSRv6AdjSid(const EISISSRv6AdjSID& sid);
    EISISSRv6AdjSID* GetSRv6AdjSid(uint32_t id) { return m_srv6AdjSids.GetByID(id); }
    bool ModifySRv6AdjSid(uint32_t id, const EISISSRv6AdjSID& sid) { return m_srv6AdjSids.ModifyByID(id, sid); }
    bool EraseSRv6AdjSid(uint32_t id) { return m_srv6AdjSids.EraseByID(id); }
    // Marks the list as added to even when the add fails.
    uint32_t AddFlexAlgoApp(const EISISInterfaceFlexAlgoApps& app);
    EISISInterfaceFlexAlgoApps* GetFlexAlgoApp(uint32_t id) { return m_flexAlgoApps.GetByID(id); }
    bool ModifyFlexAlgoApp(uint32_t id, const EISISInterfaceFlexAlgoApps& app)
    {
        return m_flexAlgoApps.ModifyByID(id, app);
    }
    bool EraseFlexAlgoApp(uint32_t id) { return m_flexAlgoApps.EraseByID(id); }
    bool IsFlexAlgoAppsAdded() const { return m_flexAlgoAppsAdded; }

    // What the router applies to its interfaces when the emulation mode
    // changes: TRILL, DCE and SPB, then layer-3 IS-IS.
    void SetLayer2Preset(bool pointToPoint);
    void SetLayer2ThreeWayPreset(bool threeWay);
    void SetLayer3Preset();

    // One field edit on every interface of the list (null entries skipped);
    // the value is read once. True when an interface changed.
    static bool ProcessEdit(const std::vector<EISISInterface*>& interfaces, const EmProto_eHal::FieldPath& path,
                            EmProto_EArchive& ar);

    // Advertised by the link-state database; set from archives and by the
    // engine. Defaults come with construction: Reset leaves them, so an
    // older archive keeps what the interface held.
    bool adjSidEnabled = false;
    uint32_t adjSid = kDefaultAdjSid;  // a label with the V flag, else an index
    bool adjSidBFlag = false;
    bool adjSidFFlagEnable = false;  // the F flag is sent when both are set
    bool adjSidFFlag = false;
    bool adjSidVFlag = false;  // also selects a 3-octet label
    bool adjSidLFlag = false;
    bool adjSidSFlag = false;
    bool adjSidPFlag = false;
    uint32_t adjSidWeight = 0;
    bool hellosSuspended = false;  // the hello timer neither sends nor re-arms
    bool linkProtectionEnabled = false;
    uint8_t linkProtectionType = 0;
    bool srlgEnabled = false;
    uint32_t srlgCount = 0;  // the number of srlgValues
    std::vector<uint32_t> srlgValues;
    // Reset by Reset.
    bool srv6Enabled = false;
    bool linkMsdEnabled = false;
    std::array<MsdEntry, kMsdEntries> msd{};  // the database advertises entries 1 to 5
    uint8_t flexAlgoAppCount = 0;   // application entries the database waits for

private:
    void AdoptLists();
    // The archive forms the rows cannot say.
    static void ReadOlderTE(EISISInterface& i, EmProto_EArchive& ar);
    static void ReadLevels(EISISInterface& i, EmProto_EArchive& ar);
    static void WriteLevels(const EISISInterface& i, EmProto_EArchive& ar);
    static void ReadMac(EISISInterface& i, EmProto_EArchive& ar);
    static void WriteMac(const EISISInterface& i, EmProto_EArchive& ar);
    static void ReadSrlgs(EISISInterface& i, EmProto_EArchive& ar);
    static void WriteSrlgs(const EISISInterface& i, EmProto_EArchive& ar);
    static void AfterRead(EISISInterface& i, unsigned version);
    // The server's emulation mode, kModeIsis when the interface is not
    // under an IS-IS router of an IS-IS server.
    uint8_t EmulationMode() const;

    bool m_flexAlgoAppsAdded = false;
    EmProto_ETrafficEngineeringData m_teData;
    int32_t m_levelMask = kLevel2;
    EISISLevelXInfo m_level1;  // owner: this interface
    EISISLevelXInfo m_level2;  // owner: this interface
    int32_t m_macLength = kDefaultMacLength;  // 0 to kMaxMacLength
    EmProto_EBlob m_macAddress;
    int32_t m_authType = kAuthNone;
    std::vector<std::string> m_acceptedPasswords;  // type 1 only
    std::string m_authKey;
    uint32_t m_extendedCircuitId = 1;
    uint32_t m_alternateMetric = 10;
    int32_t m_neighborHoldTime = 30;  // seconds, with m_overrideHoldTime
    bool m_autoAdjustMtu = true;
    bool m_autoAdjustArea = true;
    bool m_autoAdjustProtocols = false;
    bool m_bfdRegistration = false;
    bool m_overrideHoldTime = false;
    bool m_threeWayHandshake = false;
    FlexAlgoAppsList m_flexAlgoApps;  // parent: this interface
    SRv6AdjSidList m_srv6AdjSids;     // parent: this interface
};

class EISISInterfaceFactory : public EFactory<ELSInterface> {
public:
    ELSInterface* Create() override { return new EISISInterface(); }
    ELSInterface* CreateCopy(const ELSInterface& source) override { return new EISISInterface(source); }
    Holder CloneFactory() const override { return Holder(new EISISInterfaceFactory()); }
};

// The interfaces of an IS-IS router (list index 1).
class EISISInterfaceList : public ELSProtocolList<ELSInterface, EISISInterfaceFactory, EISISInterfaceList> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kVersionMap = 0x1101001;  // the map's own word, read as well
    static constexpr const char* kReadFunction = "EISISInterfaceList::SerializeIn";

    using ELSProtocolList::ELSProtocolList;
    static bool IsKnownVersion(uint32_t version)
    {
        return version == static_cast<uint32_t>(kVersion) || version == kVersionMap;
    }

    // True when an interface's effective MAC address equals `mac`.
    bool HasMacAddress(const EmProto_EBlob& mac) const;
};

using EISISInterfaceListFactory = ELSListFactory<ELSInterface, EISISInterfaceFactory, EISISInterfaceList>;
