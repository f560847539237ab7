// EOSPFLSDBInterface: the link-state database of one OSPF interface engine.
// It keeps its own copies of the router's and the interface's
// configuration (taken at engine start, so a running engine never reads
// the tree without the server lock), the designated routers of the
// interface, the LSAs the emulated router originates (each in a local
// object), the LSAs it learns, the flood list and the pending
// acknowledgements, and six timers. It is no event listener: the engine
// hands it the command events 0x5000 to 0x5FFE and the timer events of its
// timers, all on the engine's dispatcher thread; it takes no lock.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eOSPFBgpLsExport.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFNetworkRange.h"
#include "eOSPFRouteRange.h"
#include "eOSPFSRMappingServerMapping.h"
#include "eOSPFBierSubDomain.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eOSPFInterface.h"
#include "eOSPFLSAKey.h"
#include "eOSPFLearnedConfig.h"
#include "eOSPFPacketEventData.h"
#include "eOSPFRouter.h"
#include "eOSPFRouterOrigin.h"
#include "eOSPFUserLSA.h"
#include "eStateMachineEvent.h"

class EOSPFStateMachine;
class EOSPFInterfaceStateMachine;
class EOSPFNeighborStateMachineList;
class EOSPFNeighborStateMachine;
class EEventIsValidObject;
class EOSPFSRTlv;
class EOSPFServer;

class EOSPFLSDBInterface {
public:
    // --- tracking of local objects ------------------------------------------
    class EBaseTrackingInfo {
    public:
        virtual ~EBaseTrackingInfo() = default;
        virtual void Reset(bool isActive)
        {
            counter = 0;
            active = isActive;
        }
        uint32_t counter = 0;  // LSA instances seen so far
        bool active = false;
    };

    class EESTrackingInfo : public EBaseTrackingInfo {
    public:
        enum State : int32_t { kNone = 0, kAgedOut = 1, kReadvertised = 2, kActivating = 3, kDeactivating = 4 };
        int32_t state = kNone;
        EmProto_EBlob readvertiseStart;
        int32_t readvertiseCount = 0;
        int32_t sequence = 0;  // 0: no reply wanted
        bool blocking = false;
    };

    class ECPDPTrackingInfo : public EBaseTrackingInfo {
    public:
        void Reset(bool isActive) override
        {
            EBaseTrackingInfo::Reset(isActive);
            startReported = false;
        }
        bool startReported = false;
        std::string name;
    };

    class ETrackingInfo {
    public:
        ETrackingInfo() = default;
        ETrackingInfo(const ETrackingInfo& other);
        ETrackingInfo& operator=(const ETrackingInfo&) = delete;
        virtual ~ETrackingInfo() = default;
        std::unique_ptr<EESTrackingInfo> es;
        std::unique_ptr<ECPDPTrackingInfo> cpdp;
    };

    class ELocalUserLSA;

    // One notification produced while the interface sends a local LSA.
    struct ETrackingOption {
        enum Kind : uint8_t { kCPDP = 0, kES = 1 };
        enum Type : int32_t {
            kEnableStart = 2,
            kEnableEnd = 3,
            kDisableStart = 4,
            kDisableEnd = 5,
            kEnableStartEnd = 6,
            kDisableStartEnd = 7,
            kReadvertiseDone = 3,
            kAgeOutDone = 5,
        };
        uint8_t kind = kCPDP;
        std::string name;
        int32_t sequence = 0;
        int32_t type = 0;
        ELocalUserLSA* object = nullptr;  // not owned
    };

    // One locally originated LSA or family of LSAs, or a learned LSA.
    class ELocalUserLSA {
    public:
        ELocalUserLSA() = default;
        explicit ELocalUserLSA(const EOSPFLSAHeader& header);
        ELocalUserLSA(const EOSPFUserLSA& lsa, uint32_t time);
        ELocalUserLSA(const ELocalUserLSA& other);
        ELocalUserLSA& operator=(const ELocalUserLSA& other);
        virtual ~ELocalUserLSA();

        void Swap(ELocalUserLSA& other);
        void Clear();
        void ReplaceAdvertisedCopy(const EOSPFUserLSA& lsa);

        virtual bool IsActive() const;
        // The event-service option due when an instance of the given age is
        // sent; 0 when none (the sequence is not touched then).
        virtual int32_t GetESTrackingOption(uint16_t age, int32_t& sequence);
        // A completed readvertisement takes effect: the advertised copy
        // covers the readvertisement target.
        virtual void ApplyReadvertisement();

        uint32_t GetSequence() const;
        void SetSequence(uint32_t n);
        const EOSPFLSAHeader* GetHeader() const;
        // The LSA of the advertised copy; none without one.
        EOSPFLSABase* GetLSA() const;
        uint8_t GetLSType() const;
        bool HasCopy() const { return copy != nullptr; }

        void SetActive(bool state, const EOSPFUserLSA* lsa);
        void MarkPending();
        void MarkFlush();
        void SetCPDPTracking(bool on);
        void SetTrackingName(const std::string& name);
        void SetESState(int32_t state);
        void SetESSequence(int32_t n);
        void SetReadvertiseTarget(const EmProto_EBlob& start, int32_t count);
        void ConsumeTrackingOption(const ETrackingOption& option);

        uint32_t collectionCounter = 0;
        uint32_t installTime = 0;  // database clock, seconds
        std::unique_ptr<EOSPFLSAHeader> header;
        std::unique_ptr<EOSPFUserLSA> copy;
        uint32_t sequence = 0;
        uint32_t groupId = 0;
        bool pending = false;
        bool flush = false;
        bool sent = false;
        bool resent = false;
        // Past MaxSequenceNumber: the instance goes out with MaxAge first
        // and restarts at InitialSequenceNumber once no neighbour holds it
        // for retransmission (RFC 2328 12.1.6).
        bool wrapping = false;
        std::unique_ptr<ETrackingInfo> tracking;
    };

    // A configured route range: one LSA object filled in per prefix, and
    // with segment routing or BIER one Extended Prefix LSA per prefix.
    class ELocalRouteRange : public ELocalUserLSA {
    public:
        ELocalRouteRange(uint32_t routerId, const EOSPFRouteRange& range, uint32_t time);
        ELocalRouteRange(const ELocalRouteRange& other);
        ELocalRouteRange& operator=(const ELocalRouteRange& other);
        ~ELocalRouteRange() override;
        void Swap(ELocalRouteRange& other);

        bool IsActive() const override { return range.IsEnabled(); }
        int32_t GetESTrackingOption(uint16_t age, int32_t& sequence) override;
        void ApplyReadvertisement() override;

        void BuildLSAs();
        bool Covers(const EOSPFLSAHeader& header) const;
        EOSPFLSABase* GetLSAAt(uint32_t index, uint16_t age, const EmProto_EIPAddress& forwarding);
        EOSPFLSABase* GetLSAForHeader(const EOSPFLSAHeader& header, const EmProto_EIPAddress& forwarding,
                                      int32_t age);
        bool CoversExtPrefix(const EOSPFLSAHeader& header) const;
        EOSPFLSAOpaqueArea* BuildExtPrefixLSA(uint32_t index, uint16_t age);
        EOSPFLSAOpaqueArea* GetExtPrefixLSAAt(uint32_t index, uint16_t age);
        EOSPFLSAOpaqueArea* GetExtPrefixLSAForHeader(const EOSPFLSAHeader& header, uint16_t age);
        void SetEnabled(bool state, const EOSPFRouteRange* configured = nullptr);
        int32_t GetCPDPTrackingOption(const EOSPFLSAHeader& header, std::string& name);
        // Gives the range a fresh Extended Prefix LSA: first prefix, first
        // opaque instance and count, built for prefix 0 with age 1.
        void MakeExtPrefixLSA(int32_t firstInstance, int32_t count);
        uint32_t RouteCount() const { return range.GetCount(); }
        // Only the first `count` routes, or the routes from `first` on.
        void CutToFirst(uint32_t count);
        void StartAtRoute(uint32_t first);
        bool operator<(const ELocalRouteRange& other) const { return range < other.range; }

        EOSPFLSABase* current = nullptr;  // one of the three below
        std::unique_ptr<EOSPFLSASummaryIP> summaryLsa;
        std::unique_ptr<EOSPFLSAExternalAS> externalLsa;
        std::unique_ptr<EOSPFLSANSSA> nssaLsa;
        uint32_t advertisingRouter = 0;  // wire order
        EOSPFRouteRange range;
        std::unique_ptr<EOSPFLSAOpaqueArea> extPrefixLsa;
        int32_t firstOpaqueInstance = 0;
        uint32_t firstPrefix = 0;  // host order
        uint32_t prefixLength = 0;
        int32_t opaqueCount = 0;
        bool bierOn = false;
        bool srOn = false;
    };

    // A simulated grid behind an unconnected interface; its LSAs are made
    // one at a time in three work objects.
    class ELocalNetworkRange : public ELocalUserLSA {
    public:
        ELocalNetworkRange(uint32_t routerId, const EmProto_EIPAddress& interfaceAddress,
                           const EOSPFNetworkRange& configured, uint32_t entryPrefixLength, uint32_t time,
                           uint32_t limit);
        ELocalNetworkRange(const ELocalNetworkRange& other);
        ~ELocalNetworkRange() override;

        bool IsActive() const override { return true; }
        void SetIdBitLength(uint32_t localId);
        bool Contains(const EOSPFLSAHeader& header) const;
        bool AddRouterAddressTLV(const EOSPFNetworkRange::ERouterEntry& gridRouter, EOSPFLSAOpaqueArea& lsa) const;
        bool BuildRouterLinks(int32_t routerIndex, EOSPFLSARouter& lsa) const;
        bool BuildNetworkAttachments(uint32_t linkStateId, EOSPFLSANetwork& lsa) const;
        bool AddAttachedRouters(const EOSPFNetworkRange::ESubnet& subnet, EOSPFLSANetwork& lsa) const;
        // The n-th generated LSA, or the one a header names; none beyond.
        EOSPFLSABase* GetLSAAt(uint32_t n, uint16_t age);
        EOSPFLSABase* GetLSAForHeader(const EOSPFLSAHeader& header, uint16_t age);

        std::unique_ptr<EOSPFLSARouter> routerLsa;
        std::unique_ptr<EOSPFLSANetwork> networkLsa;
        std::unique_ptr<EOSPFLSAOpaqueArea> teLsa;
        EOSPFNetworkRange range;
        uint32_t entryPrefixLength = 0;
        uint32_t entryMetric = 0;
        uint32_t interfaceLocalId = 0;
        uint32_t idBitLength = 1;

    private:
        EOSPFLSABase* BuildTELinkLSA(int32_t index, uint16_t age);
        EOSPFLSABase* BuildTERouterLSA(int32_t index, uint16_t age);
        EOSPFLSABase* BuildRouterLSA(int32_t index, uint16_t age);
        EOSPFLSABase* BuildNetworkLSA(int32_t subnet, uint16_t age);
        void Stamp(EOSPFLSABase& lsa, uint8_t type, uint32_t id, uint32_t advertising, uint16_t age) const;
    };

    // One segment-routing mapping-server mapping (RFC 8665 section 4).
    class ELocalSRMappingServerMapping : public ELocalUserLSA {
    public:
        ELocalSRMappingServerMapping(uint32_t routerId, const EOSPFSRMappingServerMapping& configured, uint32_t time);
        ELocalSRMappingServerMapping(const ELocalSRMappingServerMapping& other);
        bool IsActive() const override { return mapping.IsEnabled(); }
        EOSPFLSAOpaqueArea* BuildLSA(uint16_t age);
        void SetEnabled(bool state, const EOSPFSRMappingServerMapping* configured = nullptr);
        bool Covers(const EOSPFLSAHeader& header) const;

        uint32_t advertisingRouter = 0;
        EOSPFSRMappingServerMapping mapping;
        std::unique_ptr<EOSPFLSAOpaqueArea> extPrefixLsa;
        int32_t opaqueInstance = 0;
    };

    // One BIER sub-domain (RFC 8444).
    class ELocalBierSubDomain : public ELocalUserLSA {
    public:
        ELocalBierSubDomain(uint32_t routerId, const EOSPFBierSubDomain& configured, uint32_t time,
                            const EOSPFRouter* router);
        ELocalBierSubDomain(const ELocalBierSubDomain& other);
        bool IsActive() const override { return active; }
        EOSPFLSAOpaqueArea* BuildLSA(uint16_t age);
        bool Covers(const EOSPFLSAHeader& header) const;

        uint32_t advertisingRouter = 0;
        EOSPFBierSubDomain subDomain;
        // The sub-domain's prefix: the router's BIER prefix settings.
        uint32_t prefix = 0;  // host order
        uint32_t prefixLength = 32;
        bool attachFlag = false;
        bool nodeFlag = false;
        std::unique_ptr<EOSPFLSAOpaqueArea> extPrefixLsa;
        int32_t opaqueInstance = 0;
        bool active = false;
    };

    // Segment-routing data learned from opaque LSAs (RFC 8665).
    struct ESRPrefixSid {
        uint32_t sid = 0xFFFFFFFF;
        uint32_t advertisingRouter = 0;  // host order
        bool vFlag = false;
    };
    struct ESRRange {
        uint32_t sid = 0xFFFFFFFF;
        uint32_t advertisingRouter = 0;  // host order
        uint16_t rangeSize = 0;
        bool vFlag = false;
    };
    struct ESRRouterInfo {
        std::vector<uint32_t> labels;
        std::vector<uint32_t> sizes;
        bool peer = false;
        int32_t peerRouterId = -1;
        int32_t srmsPreference = -1;
    };
    using SRPrefixMap = std::map<uint32_t, std::map<uint8_t, ESRPrefixSid>>;
    using SRRangeMap = std::map<uint32_t, std::map<uint8_t, ESRRange>>;
    using SRRouterMap = std::map<uint32_t, ESRRouterInfo>;
    // Labels resolved for learned prefix SIDs and mapping-server ranges,
    // keyed by (prefix in host order, prefix length).
    struct ESRLabel {
        int32_t label = -1;
        uint8_t bierSubDomain = 0;
        uint16_t bfrId = 0;
        uint8_t maxSi = 0;
        uint32_t bierLabel = 0;
        uint8_t spare = 0;
    };
    struct ESRMappingLabel {
        int32_t label = -1;
        int32_t preference = -1;
    };
    using SRLabelMap = std::map<std::pair<uint32_t, uint8_t>, ESRLabel>;
    using SRMappingLabelMap = std::map<std::pair<uint32_t, uint8_t>, ESRMappingLabel>;

    // Link attributes gathered for one BGP-LS link entry; `bits` says which
    // are present.
    struct ELinkAttributes {
        enum Bit : uint32_t {
            kIgpMetric = 0x0001,
            kTeMetric = 0x0002,
            kMaxBandwidth = 0x0004,
            kMaxReservable = 0x0008,
            kUnreserved = 0x0010,
            kAdminGroup = 0x0020,
            kPseudoNodeToRouter = 0x0080,
            kRouterToPseudoNode = 0x0100,
            kAdjacencySids = 0x0400,
            kSrlg = 0x1000,
            kProtection = 0x2000,
        };
        std::vector<EOSPFBgpLsEntry::AdjacencySid> adjacencySids;
        uint32_t igpMetric = 0;
        uint32_t teMetric = 0;
        float maxBandwidth = 0;
        float maxReservable = 0;
        float unreserved[8] = {};
        uint32_t adminGroup = 0;  // wire order
        uint32_t srlgCount = 0;
        uint32_t srlgs[5] = {};
        uint32_t protection = 0;
    };

    using RouteRangeList = std::list<std::unique_ptr<ELocalRouteRange>>;
    using NetworkRangeList = std::list<std::unique_ptr<ELocalNetworkRange>>;
    using SRMappingList = std::list<std::unique_ptr<ELocalSRMappingServerMapping>>;
    using BierSubDomainList = std::list<std::unique_ptr<ELocalBierSubDomain>>;

    using UserLSAMultimap = std::multimap<EOSPFLSAKey, std::unique_ptr<ELocalUserLSA>, EOSPFLSARangeOrder>;
    using KeyedLSAMap = std::map<EOSPFLSAKey, std::unique_ptr<ELocalUserLSA>, EOSPFLSAKeyOrder>;
    using TrackingOptions = std::list<ETrackingOption>;

    // Command events (engine event kinds 0x5000 to 0x5FFE).
    enum Command : uint16_t {
        kDRChangeDetected = 0x5000,
        kUpdateNeighborID = 0x5001,
        kFloodMarkedLSAs = 0x5002,
        kEnableInterface = 0x5003,
        kDisableInterface = 0x5004,
        kAddInterface = 0x5005,
        kRemoveInterface = 0x5006,
        kEnableRouteRange = 0x5007,
        kDisableRouteRange = 0x5008,
        kAddRouteRange = 0x5009,
        kRemoveRouteRange = 0x500A,
        kEnableUserLSA = 0x500B,
        kDisableUserLSA = 0x500C,
        kAddUserLSA = 0x500D,
        kRemoveUserLSA = 0x500E,
        kAddSRMappingServerMapping = 0x500F,
        kRemoveSRMappingServerMapping = 0x5012,
        kAddBierSubDomain = 0x5013,
        kRemoveBierSubDomain = 0x5014,
        kAddUserLSAGroup = 0x5015,
        kEnableUserLSAGroup = 0x5016,
        kDisableUserLSAGroup = 0x5017,
        kRemoveUserLSAGroup = 0x5018,
        kNeighborDown = 0x5019,
        kBuildNetworkLSA = 0x501A,
        kFlushNetworkLSA = 0x501B,
        // Another engine of the router recorded an instance of the router's
        // own LSAs (EOSPFRouterOrigin): this one takes it.
        kSharedLSAsChanged = 0x5020,
    };
    static constexpr uint16_t kFirstCommand = 0x5000;
    static constexpr uint16_t kLastCommand = 0x5FFE;
    // Timers (identifiers 0x5000 to 0x5005).
    enum Timer : uint32_t {
        kAckTimer = 0x5000,
        kFloodTimer = 0x5001,
        kDRFloodTimer = 0x5002,
        kRefreshTimer = 0x5003,
        kLearnedAgeTimer = 0x5004,
        kRouterLsaCheckTimer = 0x5005,
    };
    // Event-service request kinds answered here.
    enum ESKind : uint32_t {
        kESEnableRouteRange = 7,
        kESEnableUserLSA = 8,
        kESDisableRouteRange = 9,
        kESDisableUserLSA = 10,
    };
    static constexpr uint32_t kDefaultMtu = 1500;
    static constexpr uint32_t kDefaultRefreshSeconds = 120;
    static constexpr int32_t kDefaultMaxAgeSeconds = 3600;
    static constexpr uint16_t kMaxAge = EOSPFLSAHeader::kMaxAge;
    static constexpr uint32_t kLearnedExpirySeconds = 3610;
    static constexpr int kLearnedAgeMs = 10000;
    static constexpr int kAckBatchesPerRun = 500;
    // RFC 2328 13 step 5a: MinLSArrival, as this database keeps it.
    static constexpr uint32_t kArrivalGuardSeconds = 10;

    EOSPFLSDBInterface();
    EOSPFLSDBInterface(const EOSPFLSDBInterface&) = delete;
    EOSPFLSDBInterface& operator=(const EOSPFLSDBInterface&) = delete;
    virtual ~EOSPFLSDBInterface();

    // --- life cycle ------------------------------------------------------------
    void Init(EOSPFStateMachine* engine, EOSPFInterfaceStateMachine* ism, EOSPFNeighborStateMachineList* list);
    void SetStateMachine(EOSPFStateMachine* engine) { stateMachine = engine; }
    void ApplyRouterConfig(const EOSPFRouter& routerConfig);
    void ApplyInterfaceConfig(const EOSPFInterface& interfaceConfig);
    void Stop();
    // False outside 0x5000 to 0x5FFE or without an engine.
    bool ProcessEvent(EStateMachineEvent& event);
    bool ProcessTimerEvent(EStateMachineEvent& event);
    static std::string GetEventName(uint16_t code);
    void TraceEvent(uint16_t code) const;
    static EmProto_EComponentId GetEventPath(const EStateMachineEvent& event);

    // --- configuration copies and accessors ------------------------------------
    bool HasConfig() const { return router != nullptr && interface != nullptr; }
    const EOSPFRouter* GetRouter() const { return router.get(); }
    const EOSPFInterface* GetInterface() const { return interface.get(); }
    // Replaces the copy's address and mask (a bound interface takes those
    // of the system interface).
    void SetInterfaceAddress(const EmProto_EIPMaskedAddress& address);
    uint32_t GetRouterId() const { return routerId; }  // wire order
    uint32_t GetAreaId() const;                         // wire order
    int32_t GetNetworkType() const;
    const EmProto_EIPMaskedAddress& GetInterfaceMaskedAddress() const { return interfaceAddress; }
    EmProto_EIPAddress GetInterfaceAddress() const;
    uint32_t GetInterfaceAddressWord() const;  // wire order
    uint32_t GetInterfaceMaskWord() const;     // wire order
    uint32_t GetOptions() const;  // configured options OR extraOptions
    uint32_t GetHelloInterval() const;
    uint32_t GetDeadInterval() const;
    uint32_t GetPriority() const;  // 0 unless enableDRouter
    uint32_t GetConfiguredPriority() const;
    uint8_t GetHelloMultiplier() const;
    int32_t GetAuthenticationType() const;
    uint8_t GetKeyId() const;
    std::string GetKey() const;
    bool GetGracefulRestart() const;
    bool GetDiscardLearnedLSAs() const;
    bool GetSupportForRFC3623() const;
    uint8_t GetRestartOptions() const;
    uint32_t GetLSARetransmitTime() const;
    uint32_t GetLSARefreshTime() const;
    // The smaller of the interface's MTU and ackMtuLimit.
    uint32_t GetEffectiveMtu() const;
    uint32_t GetRefreshIntervalSeconds() const { return refreshIntervalSeconds; }
    int32_t GetMaxAgeSeconds() const { return maxAgeSeconds; }
    uint32_t Now() const;  // the database clock
    bool AnyNeighborBeyondExStart() const;

    // --- timers, acknowledgements, replies --------------------------------------
    void SendPendingAcks();
    void QueueAck(const EOSPFLSAHeader& header) { pendingAcks.push_back(header); }
    void RefreshCheck();
    void RefreshIfDue(ELocalUserLSA* object, uint32_t now, uint32_t refresh);
    void ScheduleFlood(int ms);
    // Timer 0x5005: the router-LSA flags are looked at again.
    void ScheduleRouterLsaCheck(int ms) { ScheduleTimer(routerLsaTimer, kRouterLsaCheckTimer, ms); }
    void ScheduleDRFlood(int ms);
    void SendESAck(const EmProto_EComponentId& path, uint32_t kind, const std::string* text);
    void SendESAckBySequence(uint32_t sequence, const std::string* text);

    // --- sequence numbers of local objects ---------------------------------------
    // Gives the object the sequence number after `from`; past 0x7FFFFFFF the
    // object is flushed first (see ELocalUserLSA::wrapping).
    void AdvanceSequence(ELocalUserLSA& object, uint32_t from);
    // Wrapped objects that no neighbour still retransmits restart at
    // 0x80000001.
    void RestartWrappedLSAs();

    // --- flooding ----------------------------------------------------------------
    void CollectFloodHeaders(EOSPFHeaderSet& list);
    void AddUserLSAHeaders(ELocalUserLSA& object, EOSPFHeaderSet& list);
    void AddLearnedLSAHeaders(ELocalUserLSA& entry, EOSPFHeaderSet& list);
    void FloodLocalObjects();
    void FloodLearnedLSAs();
    void RemoveUserLSAHeaders(const ELocalUserLSA& object);
    void ClearFloodList();
    void DropFlushedCopies();

    // --- lookups -------------------------------------------------------------------
    bool UserLSACovers(const ELocalUserLSA& entry, const EOSPFLSAHeader& header) const;
    ELocalUserLSA* FindCoveringUserLSA(const EOSPFLSAHeader& header);
    ELocalUserLSA* FindOriginatingUserLSA(const EOSPFLSAHeader& header);
    EOSPFLSABase* GetUserLSACopy(const EOSPFLSAHeader& request, const ELocalUserLSA& entry);
    EOSPFLSABase* GetLearnedLSACopy(const EOSPFLSAHeader& header);
    bool IsSelfOriginated(const EOSPFLSAHeader& header) const;
    bool CheckOwnSummaryHeader(const EOSPFLSAHeader& header, bool& reoriginated);
    bool WasResent(const EOSPFLSAHeader& header);
    void UpdateOpaqueOption();
    bool IsAreaBorderRouter() const;
    bool GroupInArea(const EOSPFUserLSAGroup& group) const;
    void AddSummaryHeaders(const ELocalUserLSA& entry, std::vector<EOSPFLSAHeader>& list, bool learned);
    EOSPFLSABase* FindLocalLSACopy(const EOSPFLSAHeader& header);
    EOSPFLSABase* FindRetransmissionLSA(const EOSPFLSAHeader& header);
    EOSPFLSABase* FindLocalLSACopyTracked(const EOSPFLSAHeader& header, TrackingOptions& options);
    EOSPFLSABase* FindFloodLSA(const EOSPFLSAHeader& header, TrackingOptions& options);
    void BuildDatabaseSummary(std::vector<EOSPFLSAHeader>& list);
    const EOSPFInterface* FindInterfaceConfig(uint32_t localId) const;
    static bool IsTopologyLSA(const EOSPFLSABase* lsa);
    static bool HasSameContents(const EOSPFLSABase& a, const EOSPFLSABase& b);
    bool FillLearnedBatch(EOSPFLearnedConfig& set, uint32_t start, uint32_t max) const;
    bool HasLearnedLSAs() const { return !learnedLSAs.empty(); }
    // The learned entry of an LSA identity, or none.
    const ELocalUserLSA* FindLearned(const EOSPFLSAKey& key) const;

    // --- self-originated LSAs --------------------------------------------------------
    void OriginateNetworkLSA();
    void FlushNetworkLSA();
    void OnLSDBChanged(bool topologyChange);
    int HandleSelfOriginatedLSA(const EOSPFLSABase& lsa, bool& scheduled);

    // --- learned LSAs -----------------------------------------------------------------
    bool InstallLearnedLSA(const EOSPFLSABase& lsa);
    bool InstallFloodedLearnedLSA(const EOSPFLSABase& lsa, bool flood);
    void RemoveExpiredLearnedLSAs();

    // --- Link State Update reception ----------------------------------------------------
    void ReceiveUpdate(const EOSPFPacketRef& packet);
    void ReceiveUpdateWithFlooding(const EOSPFPacketRef& packet);
    bool ProcessGraceLSA(EOSPFNeighborStateMachine& neighbor, const EOSPFLSABase& lsa);
    bool FloodReceivedLSA(const EOSPFLSABase& lsa, EOSPFNeighborStateMachine& sender);

    // --- router LSA and interface changes -------------------------------------------------
    void BuildRouterLSA();
    void CheckRouterLSAFlags();
    void BuildTELSAs();
    void SetInterfaceEnabled(const EOSPFInterface& config, bool enable);
    void AddInterface(const EOSPFInterface& config);
    bool RemoveInterface(uint32_t localId);
    void OnDRChange();
    void OnNeighborIdUpdate();
    void ReoriginateRouterLSA();

    // --- the router's own LSAs, shared with its other engines -------------------------------
    // The originator this engine shares with the router's other engines
    // (one of its own when the handler offers none); none before Init.
    EOSPFRouterOrigin* GetRouterOrigin() const { return routerOrigin.get(); }
    // Takes the router's last instances of the LSAs that its engines
    // share, and floods those that changed.
    void AdoptSharedLSAs();


    // --- route ranges ---------------------------------------------------------------
    // Whether a range carries Extended Prefix LSAs (segment routing with the
    // range's prefix SID, or BIER).
    bool RangeUsesExtPrefix(const EOSPFRouteRange& range) const;
    void AddRouteRange(const EOSPFRouteRange& range);
    void SetRouteRangeEnabled(const EOSPFRouteRange& range, const EmProto_EComponentId& path, bool enable);
    bool RemoveRouteRange(const EmProto_EComponentId& path);
    void AgeOutRouteRange(uint32_t count, uint32_t rangeId, const EmProto_EComponentId& path, uint32_t percent,
                          uint32_t sequence);
    void ReadvertiseRouteRangeById(uint32_t count, uint32_t rangeId, const EmProto_EComponentId& path,
                                   const EmProto_EIPAddress& first, uint32_t sequence);
    void ReadvertiseRouteRange(uint32_t count, ELocalRouteRange& entry, const EmProto_EComponentId& path,
                               const EmProto_EIPAddress& first, uint32_t sequence);

    // --- mappings, sub-domains and network ranges -------------------------------------
    void AddSRMapping(const EOSPFSRMappingServerMapping& mapping);
    void RemoveSRMapping(const EmProto_EComponentId& path);
    void AddBierSubDomain(const EOSPFBierSubDomain& subDomain);
    void RemoveBierSubDomain(const EmProto_EComponentId& path);
    void AddNetworkRanges(const EOSPFInterface& config);
    void RemoveNetworkRange(const EOSPFInterface& config);
    void RebuildLocalObjects();
    static uint32_t NetworkRangeRouterLimit(const EOSPFNetworkRange& range);

    // --- lookups of the local objects ---------------------------------------------------
    const EOSPFUserLSAGroup* FindGroupOfUserLSA(const EOSPFUserLSA& lsa) const;
    EOSPFUserLSAGroup* FindUserLSAGroup(const EOSPFUserLSAGroup& group);
    bool FindRouteRangeByConfig(uint32_t localId, RouteRangeList::iterator& out);
    bool HasActiveRouteRangeOfOrigin(uint32_t origin) const;
    bool FindRouteRangeForHeader(const EOSPFLSAHeader& header, RouteRangeList::iterator& out);
    EOSPFLSABase* GetRouteRangeLSAForHeader(const EOSPFLSAHeader& header);
    bool FindActiveRouteRangeForHeader(const EOSPFLSAHeader& header, RouteRangeList::iterator& out);
    bool FindSRMappingByConfig(uint32_t localId, SRMappingList::iterator& out);
    bool FindSRMappingForHeader(const EOSPFLSAHeader& header, SRMappingList::iterator& out);
    bool FindBierSubDomainByConfig(uint32_t localId, BierSubDomainList::iterator& out);
    bool FindBierSubDomainForHeader(const EOSPFLSAHeader& header, BierSubDomainList::iterator& out);
    bool FindNetworkRangeForHeader(const EOSPFLSAHeader& header, NetworkRangeList::iterator& out);
    bool FindActiveNetworkRangeForHeader(const EOSPFLSAHeader& header, NetworkRangeList::iterator& out);
    bool GetLabelForIndex(const EOSPFLSABase& routerInfo, uint32_t index, uint32_t& label) const;
    ELocalUserLSA* FindUserLSAEntry(const EmProto_EComponentId& path);
    ELocalUserLSA* FindUserLSAEntry(uint32_t localId, uint32_t groupId);
    EOSPFLSABase* GetRangeLSACopy(const EOSPFLSAHeader& request, ELocalRouteRange& range);
    EOSPFLSABase* GetSingleLSACopy(const EOSPFLSAHeader& request, ELocalUserLSA& object);
    EOSPFLSABase* GetNetworkRangeLSACopy(const EOSPFLSAHeader& request, ELocalNetworkRange& range);

    // --- user LSAs and their groups ---------------------------------------------------------
    void AgeOutUserLSA(uint32_t count, uint32_t localId, uint32_t groupId, uint32_t percent, uint32_t sequence);
    void ReadvertiseUserLSA(uint32_t count, uint32_t localId, const EmProto_EBlob& linkStateId,
                            const EOSPFUserLSA& configured, uint32_t groupId, uint32_t sequence);
    void NetworkLSADelNeighbors(uint32_t localId, const std::vector<uint32_t>& configured, uint32_t groupId,
                                uint32_t sequence, const std::vector<uint32_t>& indexes);
    void RouterLSADelLinks(uint32_t localId, const std::vector<EOSPFLSARouterInterfaceDescription>& configured,
                           uint32_t groupId, uint32_t sequence, const std::vector<uint32_t>& indexes);
    void ActivateUserLSA(const EOSPFUserLSA& lsa, const EmProto_EComponentId* path);
    void SetUserLSAActive(const EOSPFUserLSA& lsa, uint32_t groupId, bool activate,
                          const EmProto_EComponentId* path, ELocalUserLSA* entry);
    void SetUserLSAGroupActive(const EOSPFUserLSAGroup& group, bool activate);
    bool RemoveUserLSAGroup(uint32_t groupId);
    bool RemoveUserLSA(const EmProto_EComponentId& path);

    // --- segment routing ------------------------------------------------------------------------
    bool LearnSegmentRoutingData(const EOSPFLSABase& lsa);
    void CopySegmentRoutingMaps(SRPrefixMap* prefixes, SRRangeMap* ranges, SRRouterMap* routers) const;
    bool CollectSRTopologyLSAs(uint32_t routerId, std::list<std::unique_ptr<EOSPFLSAOpaqueArea>>& out) const;
    bool GetRouterSRGB(uint32_t routerId, std::vector<uint32_t>& labels, std::vector<uint32_t>& sizes,
                       int32_t& preference) const;
    bool GetNextHopSRGB(uint32_t routerId, std::vector<uint32_t>& labels, std::vector<uint32_t>& sizes,
                        int32_t& preference) const;
    void ResolveSRLabels(SRLabelMap& prefixSids, bool& conflict, SRMappingLabelMap& mappings) const;
    void OriginateSRRouterInformationLSA();
    void OriginateSRExtendedPrefixLSA();
    void OriginateSRExtendedLinkLSA();

    // --- BGP-LS -----------------------------------------------------------------------------------
    enum ExportKind : int { kExportLearned = 1, kExportLocal = 2, kExportExtendedLink = 3 };
    bool ExportDatabaseToBGPLS(const EEventData* request);
    bool ExportLocalLSAToBGPLS(ELocalUserLSA& entry, int kind, bool advertise);
    bool ExportEntryLSAs(ELocalUserLSA& entry, int kind, bool full, const EEventData* request, bool advertise);
    bool ExportLSAToBGPLS(const EOSPFLSABase& lsa, int kind, bool full, const EEventData* request, bool advertise);
    bool ExportNodeEntry(uint32_t routerId, uint32_t pseudoNode, const void* attributes, uint32_t bits,
                         const EEventData* request, bool advertise);
    void AddNodeSRAttributes(const std::vector<std::unique_ptr<EOSPFSRTlv>>& tlvs);
    bool ExportLinkEntry(uint32_t localRouter, uint32_t remoteRouter, uint32_t localAddress, uint32_t remoteAddress,
                         ELinkAttributes& attributes, uint32_t bits, const EEventData* request, bool advertise);
    void AddAdjacencySIDs(const std::vector<std::unique_ptr<EOSPFSRTlv>>& subTlvs);
    EOSPFBgpLsEntry& ExportPrefixEntry(uint32_t advertisingRouter, uint32_t area, uint32_t prefix,
                                       const std::string& maskText, uint8_t routeType);
    EOSPFBgpLsEntry& ExportPrefixEntry(uint32_t advertisingRouter, uint32_t area, uint32_t prefix, uint32_t mask,
                                       uint8_t routeType, uint32_t metric);
    void ExportPrefixSIDEntries(uint32_t advertisingRouter, const std::vector<std::unique_ptr<EOSPFSRTlv>>& tlvs,
                                const EEventData* request, bool advertise);
    // The request record of a full export, or none (a change).
    bool ExportRouteRangePrefixes(const EOSPFRouteRange* range, bool advertise, const EEventData* request = nullptr);
    bool ExportRouteRangePrefixesIfAllowed(const EOSPFRouteRange* range, bool advertise);
    void ExportAllRouteRanges(const EEventData* request);
    // The entries that an LSA of ours or a learned one yields now, gathered
    // instead of sent.
    std::vector<EOSPFBgpLsEntry> GatherBgpLsEntries(ELocalUserLSA& entry, int kind);
    // An LSA replaced by a new instance: what left it is withdrawn, what is
    // new or changed in it advertised, and nothing else sent.
    void ExportBgpLsChange(const std::vector<EOSPFBgpLsEntry>& before, const std::vector<EOSPFBgpLsEntry>& after);
    // Our own router, Router Information, Extended Prefix and Extended Link
    // LSAs: a full export sends what one yields and keeps it; a new instance
    // sends the difference to what the export last had from it.
    bool ExportOwnLsa(ELocalUserLSA& entry, const EEventData* request);
    void ExportOwnLsaChange(ELocalUserLSA& entry);
    int OwnExportKind(const ELocalUserLSA& entry) const;
    static uint8_t RouteRangeRouteType(const EOSPFRouteRange& range);
    static uint32_t PrefixLengthFromMaskText(const std::string& mask);
    uint32_t FindFarEndAddress(uint32_t farRouter, uint32_t localRouter, int kind) const;
    EOSPFBgpLsExport& GetBgpLs() { return bgpLs; }

    // --- state -----------------------------------------------------------------------------
    // Router ID of the routers' DR and BDR and their interface addresses
    // (what the Hellos carry).
    uint32_t drRouterId = 0;
    uint32_t bdrRouterId = 0;
    EmProto_EIPAddress drAddress;
    EmProto_EIPAddress bdrAddress;
    // Router ID of the point-to-point neighbour and its address.
    uint32_t neighborRouterId = 0;
    EmProto_EIPAddress neighborAddress;
    EOSPFStateMachine* stateMachine = nullptr;                    // not owned
    EOSPFInterfaceStateMachine* interfaceStateMachine = nullptr;  // not owned
    EOSPFNeighborStateMachineList* neighborList = nullptr;        // not owned
    int32_t maxAgeSeconds = kDefaultMaxAgeSeconds;
    uint32_t ackMtuLimit = kDefaultMtu;
    uint8_t routerLsaFlags = 0;
    bool ackTimerPending = false;
    bool enableDRouter = false;
    uint16_t tlvTypeSettings[2] = {0, 0};
    bool handlerStatsFlag = false;
    std::list<EOSPFLSAHeader> pendingAcks;
    bool routerLsaCheckNeeded = false;
    UserLSAMultimap localUserLSAs;
    KeyedLSAMap flushedLSAs;
    UserLSAMultimap flushedRangeLSAs;
    KeyedLSAMap learnedLSAs;
    std::map<uint32_t, std::set<EOSPFLSAKey, EOSPFLSAKeyOrder>> learnedOpaqueByRouter;
    uint32_t extraOptions = 0;
    ELocalUserLSA routerLsa;
    std::unique_ptr<ELocalUserLSA> networkLsa;
    ELocalUserLSA teLinkLsa;
    ELocalUserLSA teRouterLsa;
    ELocalUserLSA routerInfoLsa;
    ELocalUserLSA extPrefixLsa;
    ELocalUserLSA extLinkLsa;
    int32_t nextOpaqueInstance = 0;
    std::unique_ptr<EOSPFLSABase> sendCopy;
    uint32_t refreshIntervalSeconds = kDefaultRefreshSeconds;
    EOSPFHeaderSet floodList;
    RouteRangeList routeRanges;
    // Withdrawn copies, kept in the order of their configured ranges; an
    // equal copy already there stays.
    std::vector<std::unique_ptr<ELocalRouteRange>> withdrawnRouteRanges;
    NetworkRangeList networkRanges;
    std::vector<std::unique_ptr<ELocalNetworkRange>> withdrawnNetworkRanges;
    SRMappingList srMappings;
    std::vector<std::unique_ptr<ELocalSRMappingServerMapping>> withdrawnSrMappings;  // by opaque instance
    BierSubDomainList bierSubDomains;
    std::vector<std::unique_ptr<ELocalBierSubDomain>> withdrawnBierSubDomains;  // by opaque instance
    // Route-range prefixes (host order) that carry an Extended Prefix LSA;
    // the value is the in-use mark.
    std::map<uint32_t, bool> extPrefixIndex;
    SRPrefixMap srPrefixData;
    SRRangeMap srRangeData;
    SRRouterMap srRouterInfo;
    EOSPFBgpLsExport bgpLs;

private:
    bool ScheduleTimer(EEventIsValidObject*& handle, uint32_t id, int ms);
    void CancelTimer(EEventIsValidObject*& handle);
    void Trace(int level, const std::string& text) const;
    bool IsTraceEnabled(int level) const;
    std::string Prefix() const;
    // Calls fn on every local object, the built-in LSAs included, in
    // collection order (flushed copies not included).
    template <typename Fn>
    void ForEachOriginated(Fn fn);
    void ReceiveCommon(const EOSPFPacketRef& packet, bool full);
    void CountReceivedLSA(const EOSPFLSABase& lsa);
    void SendDatabaseCopy(const EOSPFPacketRef& packet, EOSPFLSABase& copy);
    void InstallGraceLSA(EOSPFNeighborStateMachine& neighbor, const EOSPFLSABase& lsa, bool full);
    bool ContentChangeMatters(const EOSPFLSABase& received, const ELocalUserLSA* held, ELocalUserLSA& replacing);
    void IndexLearned(const ELocalUserLSA& entry);
    void UnindexLearned(const ELocalUserLSA& entry);
    void StoreBuiltInLSA(ELocalUserLSA& entry, const EOSPFLSABase& lsa, bool enabled);
    void AppendOwnLinks(std::vector<EOSPFLSARouterInterfaceDescription>& links) const;
    void AppendSimulatedLinks(const EOSPFInterface& config,
                              std::vector<EOSPFLSARouterInterfaceDescription>& links) const;
    bool ComputeRouterLSAFlags(uint8_t& flags) const;
    void BuildRouterLinks(std::vector<EOSPFLSARouterInterfaceDescription>& links, uint8_t& flags) const;
    bool RouterLSALinksChanged() const;
    void MarkRouterLSAForFlooding();
    EOSPFLSABase* PrepareSendCopy(const EOSPFLSABase& lsa);
    uint16_t CurrentAge(const ELocalUserLSA& object) const;
    void AddRouteRangeHeaders(ELocalRouteRange& range, EOSPFHeaderSet& list);
    void AddSingleLSAHeader(ELocalSRMappingServerMapping& mapping, EOSPFHeaderSet& list);
    void AddSingleLSAHeader(ELocalBierSubDomain& subDomain, EOSPFHeaderSet& list);
    void AddNetworkRangeHeaders(ELocalNetworkRange& range, EOSPFHeaderSet& list);
    void RemoveRangeHeaders(const ELocalRouteRange& range);
    bool RangeHoldsHeader(const ELocalRouteRange& range, const EOSPFLSAHeader& header) const;
    void InsertWithdrawnRange(std::unique_ptr<ELocalRouteRange> copy, bool replace);
    void ApplyTracking(ELocalUserLSA& object, const EmProto_EComponentId& path, std::string& traceTail);
    bool FindPendingRequest(const EmProto_EComponentId& path, uint32_t kind, uint32_t& sequence) const;
    std::unique_ptr<ELocalNetworkRange> MakeNetworkRange(const EOSPFInterface& config,
                                                         const EOSPFNetworkRange& range, const char* limitText);
    ELocalUserLSA* FindUserLSAEntryIn(uint32_t localId, uint32_t groupId, UserLSAMultimap::iterator* where);
    void UserLSACommonTail(ELocalUserLSA& entry, bool exportWithdrawal, ELocalUserLSA* exported);
    bool AnyFullNeighbor() const;
    uint32_t PeerRouterFor(uint32_t advertisingRouter) const;
    void RegenerateBuiltIn(ELocalUserLSA& entry, const EOSPFLSABase& lsa);
    void EmptyBuiltIn(ELocalUserLSA& entry);
    // The slot of a built-in LSA that the router's engines share.
    std::optional<EOSPFRouterOrigin::Slot> SharedSlot(const ELocalUserLSA& entry) const;
    ELocalUserLSA& SharedEntry(EOSPFRouterOrigin::Slot slot);
    // The entry becomes the router's last instance (its flooding state
    // stays); true when that changed it. With the origin's lock held.
    bool SyncShared(ELocalUserLSA& entry, EOSPFRouterOrigin::Slot slot);
    // The entry's instance becomes the router's. With the origin's lock.
    void RecordShared(ELocalUserLSA& entry, EOSPFRouterOrigin::Slot slot);
    // SyncShared, then what taking another engine's instance asks: flood it
    // here, or flush what was withdrawn. With the origin's lock.
    bool TakeShared(ELocalUserLSA& entry, EOSPFRouterOrigin::Slot slot);
    // The received header names the router's current instance of a shared
    // entry (another engine's, come back through a neighbour).
    bool IsSharedInstance(const ELocalUserLSA& entry, const EOSPFLSAHeader& received);
    // The origin's lock when the entry is shared, else an empty guard.
    EOSPFRouterOrigin::Guard LockShared(const ELocalUserLSA& entry);
    void JoinOrigin();
    void LeaveOrigin();
    // The links of this engine's own interface (RFC 2328 12.4.1).
    std::vector<EOSPFLSARouterInterfaceDescription> OwnLinks() const;
    bool RouterHasTEInterface() const;
    void WithdrawTELSA(ELocalUserLSA& entry);
    void SendBgpLsEntry(bool advertise, const EEventData* request);
    void ExportRouterLSA(const EOSPFLSARouter& lsa, int kind, bool full, const EEventData* request, bool advertise);
    void ExportNetworkLSA(const EOSPFLSANetwork& lsa, const EEventData* request, bool advertise);
    bool ExportTELSA(const EOSPFLSAOpaqueLocal& lsa, const EEventData* request, bool advertise);

    EOSPFBgpLsEntry pendingBgpLs;
    // While set, the entries built go here instead of to the exporter.
    std::vector<EOSPFBgpLsEntry>* gatheredBgpLs = nullptr;
    // The stub links of our router LSA that are routes of our stub ranges
    // (address, mask): the ranges' own export carries them, with their
    // segment-routing attributes, so the router LSA's export leaves them.
    std::set<std::pair<uint32_t, uint32_t>> rangeStubLinks;
    bool gatheringOwnRouterLsa = false;
    // What each of our own LSAs last gave the export (ExportOwnLsa), and
    // the entry the export last had of each NLRI they gave.
    std::map<const ELocalUserLSA*, std::vector<EOSPFBgpLsEntry>> ownBgpLs;
    std::vector<EOSPFBgpLsEntry> ownExported;
    void RecordOwnExport(const EOSPFBgpLsEntry& e);
    std::set<std::pair<uint32_t, uint32_t>> ActiveStubRangeRoutes() const;

    EEventIsValidObject* ackTimer = nullptr;
    EEventIsValidObject* floodTimer = nullptr;
    EEventIsValidObject* drFloodTimer = nullptr;
    EEventIsValidObject* refreshTimer = nullptr;
    EEventIsValidObject* learnedAgeTimer = nullptr;
    EEventIsValidObject* routerLsaTimer = nullptr;
    std::unique_ptr<EOSPFRouter> router;
    std::unique_ptr<EOSPFInterface> interface;
    // None until the interface's configuration comes: IPv4 0.0.0.0 with the
    // /24 mask that a masked address takes from a plain one.
    EmProto_EIPMaskedAddress interfaceAddress{EmProto_EIPAddress()};
    uint32_t routerId = 0;
    // Shared with the router's other engines; it outlives the engine.
    std::shared_ptr<EOSPFRouterOrigin> routerOrigin;
};
