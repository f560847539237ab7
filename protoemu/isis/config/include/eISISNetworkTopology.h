// Simulated network topologies behind an emulated IS-IS router (router list
// 44): the nodes of the simulated network, the links between them (kept
// under the node at the near end), the links from the emulated router into
// the network, and the kind-specific settings objects of the topology, of
// each node and of each link.
//
// Links name their far end by system ID only, so a change of the topology's
// start or step of system IDs renumbers the nodes and rewrites every link
// that named an old ID.
//
// The data objects are polymorphic and shared: the link-state database keeps
// a reference while it builds LSPs from them. Each family has a kind word,
// archived first, from which the holder's reader creates the matching class
// (Create below; the one table of kinds lives in eISISNetworkTopologyKinds).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eIPAddress.h"
#include "eIsisLspId.h"
#include "eUniqueIDMap.h"

class EmProto_EArchive;
class EISISRouter;
class EISISNetworkTopology;
class EISISNetworkTopologyNode;

// The handle of a holder's data object, never null. A copy holds a clone
// (the link-state database may still hold the original while it builds
// LSPs from it); a swap exchanges the objects. Archived as the object's
// kind word and its own archive; the reader makes the object of that kind.
template <class D>
class EISISTopologyDataHandle {
public:
    explicit EISISTopologyDataHandle(std::shared_ptr<D> data) : m_data(std::move(data)) {}
    EISISTopologyDataHandle(const EISISTopologyDataHandle& other) : m_data(other.m_data->Clone()) {}
    EISISTopologyDataHandle& operator=(const EISISTopologyDataHandle& other)
    {
        if (this != &other) m_data = other.m_data->Clone();
        return *this;
    }
    void Swap(EISISTopologyDataHandle& other) { m_data.swap(other.m_data); }

    const std::shared_ptr<D>& Get() const { return m_data; }
    // A null handle keeps the current object.
    void Set(std::shared_ptr<D> data)
    {
        if (data) m_data = std::move(data);
    }
    D* operator->() const { return m_data.get(); }
    D& operator*() const { return *m_data; }

    void SerializeOut(EmProto_EArchive& ar) const { m_data->SerializeOut(ar); }
    void SerializeIn(EmProto_EArchive& ar)
    {
        std::shared_ptr<D> data = D::Create(ar.GetSigned());
        data->SerializeIn(ar);
        m_data = std::move(data);
    }

private:
    std::shared_ptr<D> m_data;
};

// ---- topology data ----

class EISISNetworkTopologyData {
public:
    enum Kind : int32_t { kKindPlain = 0, kKindL2 = 1, kKindSpb = 2, kKindL3 = 3 };
    enum Field : uint32_t {
        kFieldEnabled = 1,
        kFieldStartSystemId = 2,
        kFieldSystemIdIncrement = 3,
        kFieldHostNameEnabled = 4,
        kFieldHostName = 5,
    };
    static constexpr int kVersion = 0;
    static constexpr size_t kMaxHostNameLength = 255;  // one octet of length in the host-name CLV (RFC 5301)

    // List words of the topology's component paths: router path, 44 and the
    // topology ID; then 1 and a node ID or 2 and a router link ID; below a
    // node, 9 and a link ID.
    static constexpr uint32_t kTopologyList = 44;
    static constexpr uint32_t kNodeList = 1;
    static constexpr uint32_t kRouterLinkList = 2;
    static constexpr uint32_t kNodeLinkList = 9;

    EISISNetworkTopologyData();
    virtual ~EISISNetworkTopologyData() = default;

    // A data object of kind `kind` with its defaults. An unknown kind is the
    // serialise error of the topology's reader.
    static std::shared_ptr<EISISNetworkTopologyData> Create(int32_t kind);

    // Copies the members of this class (never the router, nor the kind
    // word, which belongs to the class).
    virtual void Assign(const EISISNetworkTopologyData& other) { CopyFrom(other); }
    // A new object of the same class with every member but the router.
    virtual std::shared_ptr<EISISNetworkTopologyData> Clone() const;
    virtual void CopyFrom(const EISISNetworkTopologyData& other)
    {
        if (&other != this) Fields().Assign(*this, other);
    }
    // Every member but the router and the kind word.
    virtual void Swap(EISISNetworkTopologyData& other) { Fields().Swap(*this, other); }
    // Fields 1 to 5; false for an empty path or another ID. The derived
    // kinds offer an ID to this table first.
    virtual bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                             EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    // Kind word, version, topology ID, enabled; the derived kinds follow
    // with their own part.
    virtual void SerializeOut(EmProto_EArchive& ar) const
    {
        ar.PutSigned(m_kind);
        Fields().Write(*this, ar);
    }
    // The kind word was read by the holder.
    virtual void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISNetworkTopologyData>& Fields();

    int32_t GetKind() const { return m_kind; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    const EIsisRouterId& GetStartSystemId() const { return m_startSystemId; }
    void SetStartSystemId(const EIsisRouterId& id) { m_startSystemId = id; }
    const EIsisRouterId& GetSystemIdIncrement() const { return m_systemIdIncrement; }
    // An all-zero step would give every node the same system ID: it stores 1.
    void SetSystemIdIncrement(const EIsisRouterId& step);
    // The derived kinds archive the host-name settings and the system-ID
    // start and step around their own members; the step is read as
    // archived, even an all-zero one.
    void StoreSystemIdIncrement(const EIsisRouterId& step) { m_systemIdIncrement = step; }
    bool GetHostNameEnabled() const { return m_hostNameEnabled; }
    void SetHostNameEnabled(bool on) { m_hostNameEnabled = on; }
    const std::string& GetHostName() const { return m_hostName; }
    void SetHostName(const std::string& name) { m_hostName = name.substr(0, kMaxHostNameLength); }
    const EISISRouter* GetRouter() const { return m_router; }
    void SetRouter(const EISISRouter* router) { m_router = router; }
    uint32_t GetTopologyId() const { return m_topologyId; }
    void SetTopologyId(uint32_t id) { m_topologyId = id; }

    // The router's path, 44 and the topology ID.
    void GetComponentId(EmProto_EComponentId& path) const;

    // Path recognisers: each checks the exact length and the list words
    // (position 3 is always 44); the companions give the path's last word
    // when the test holds and 0 otherwise.
    static bool IsTopologyComponentId(const EmProto_EComponentId& path);
    static bool IsNodeComponentId(const EmProto_EComponentId& path);
    static bool IsLinkComponentId(const EmProto_EComponentId& path);
    static bool IsNodeLinkComponentId(const EmProto_EComponentId& path);
    static uint32_t GetTopologyIdFromComponentId(const EmProto_EComponentId& path);
    static uint32_t GetNodeIdFromComponentId(const EmProto_EComponentId& path);
    static uint32_t GetLinkIdFromComponentId(const EmProto_EComponentId& path);
    static uint32_t GetNodeRangeIdFromComponentId(const EmProto_EComponentId& path);

protected:
    explicit EISISNetworkTopologyData(int32_t kind) : m_kind(kind) {}
    // Copies leave the router to their owner.
    EISISNetworkTopologyData(const EISISNetworkTopologyData& other) : m_kind(other.m_kind)
    {
        Fields().Assign(*this, other);
    }
    EISISNetworkTopologyData& operator=(const EISISNetworkTopologyData& other)
    {
        CopyFrom(other);
        return *this;
    }
    // Every member of this class but the kind and the router to its default.
    void ResetBase() { Fields().Reset(*this); }

private:
    int32_t m_kind = kKindPlain;
    bool m_enabled = false;
    EIsisRouterId m_startSystemId;
    EIsisRouterId m_systemIdIncrement{0, 1};
    bool m_hostNameEnabled = false;
    std::string m_hostName;
    const EISISRouter* m_router = nullptr;  // not owned; set by the owning topology
    uint32_t m_topologyId = 0;
};

// ---- node data ----

class EISISNetworkTopologyNodeData {
public:
    enum Kind : int32_t { kKindPlain = 0, kKindSpb = 1, kKindTrill = 2, kKindL3 = 3 };
    enum Field : uint32_t { kFieldSystemId = 1, kFieldEnabled = 4 };
    static constexpr int kVersion = 1;

    EISISNetworkTopologyNodeData();
    virtual ~EISISNetworkTopologyNodeData() = default;

    // A data object of kind `kind`; an unknown kind is the serialise error
    // of the node's reader.
    static std::shared_ptr<EISISNetworkTopologyNodeData> Create(int32_t kind);

    // A copy without the back pointer.
    virtual std::shared_ptr<EISISNetworkTopologyNodeData> Clone() const;
    virtual bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                             EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    // The kind word, then this class's part; the derived kinds follow with
    // their own.
    virtual void SerializeOut(EmProto_EArchive& ar) const
    {
        ar.PutSigned(m_kind);
        Fields().Write(*this, ar);
    }
    virtual void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISNetworkTopologyNodeData>& Fields();

    int32_t GetKind() const { return m_kind; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    const EIsisRouterId& GetSystemId() const { return m_systemId; }
    void SetSystemId(const EIsisRouterId& id) { m_systemId = id; }
    EISISNetworkTopologyNode* GetNode() const { return m_node; }
    void SetNode(EISISNetworkTopologyNode* node) { m_node = node; }

    // The path of the node it belongs to; empty without one.
    void GetComponentId(EmProto_EComponentId& path) const;

protected:
    explicit EISISNetworkTopologyNodeData(int32_t kind) : m_kind(kind) {}
    // Copies leave the back pointer to the node that takes them; the kind
    // goes along (the derived kinds copy whole).
    EISISNetworkTopologyNodeData(const EISISNetworkTopologyNodeData& other) : m_kind(other.m_kind)
    {
        Fields().Assign(*this, other);
    }
    EISISNetworkTopologyNodeData& operator=(const EISISNetworkTopologyNodeData& other)
    {
        m_kind = other.m_kind;
        return EmProto_eHal::AssignRows(*this, other);
    }

private:
    int32_t m_kind = kKindPlain;
    bool m_enabled = false;
    EIsisRouterId m_systemId;
    EISISNetworkTopologyNode* m_node = nullptr;  // the holding node; not owned
};

// ---- link data ----

class EISISNetworkTopologyLinkNodeData {
public:
    enum Kind : int32_t { kKindPlain = 0, kKindL3 = 3 };
    static constexpr int kVersion = 1;

    EISISNetworkTopologyLinkNodeData() = default;
    virtual ~EISISNetworkTopologyLinkNodeData() = default;

    // A data object of kind `kind`; an unknown kind is the serialise error
    // of the link's reader.
    static std::shared_ptr<EISISNetworkTopologyLinkNodeData> Create(int32_t kind);

    virtual std::shared_ptr<EISISNetworkTopologyLinkNodeData> Clone() const;
    // The plain kind takes no field.
    virtual bool ProcessEdit(EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator, EmProto_EArchive&)
    {
        return false;
    }
    // The kind word and the version; the derived kinds follow with their
    // own part.
    virtual void SerializeOut(EmProto_EArchive& ar) const
    {
        ar.PutSigned(m_kind);
        ar.PutSigned(kVersion);
    }
    virtual void SerializeIn(EmProto_EArchive& ar);

    int32_t GetKind() const { return m_kind; }

protected:
    explicit EISISNetworkTopologyLinkNodeData(int32_t kind) : m_kind(kind) {}
    EISISNetworkTopologyLinkNodeData(const EISISNetworkTopologyLinkNodeData&) = default;
    EISISNetworkTopologyLinkNodeData& operator=(const EISISNetworkTopologyLinkNodeData&) = default;

private:
    int32_t m_kind = kKindPlain;
};

// ---- the kinds of the topology and node data ----

// A kind of topology or node data: the family's part, then the kind's own
// rows (Self::Fields()), in the archive and in the edits alike. A topology
// kind reads into its defaults, the family's part included; a node kind
// reads over what it holds.
template <class Self, class Family>
class EISISTopologyDataKind : public Family {
public:
    static constexpr bool kReadsIntoDefaults = std::is_same_v<Family, EISISNetworkTopologyData>;
    static constexpr bool kAdoptsLists = false;

    // The family's fields first; false for an ID neither has.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return Family::ProcessEdit(first, last, ar) || Self::Fields().Edit(Me(), first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const override
    {
        Family::SerializeOut(ar);
        Self::Fields().Write(Me(), ar);
    }
    void SerializeIn(EmProto_EArchive& ar) override
    {
        if constexpr (kReadsIntoDefaults) Me().Reset();
        Family::SerializeIn(ar);
        Self::Fields().Read(Me(), ar);
    }
    // Every default back, the family's too; the router stays, and a kind
    // that owns lists (kAdoptsLists) points them back at itself.
    void Reset()
        requires kReadsIntoDefaults
    {
        this->ResetBase();
        Self::Fields().Reset(Me());
        if constexpr (Self::kAdoptsLists) Me().AdoptLists();
    }

protected:
    explicit EISISTopologyDataKind(int32_t kind) : Family(kind) {}
    EISISTopologyDataKind(const EISISTopologyDataKind&) = default;
    EISISTopologyDataKind& operator=(const EISISTopologyDataKind&) = default;

private:
    const Self& Me() const { return static_cast<const Self&>(*this); }
    Self& Me() { return static_cast<Self&>(*this); }
};

// ---- links ----

// A link from a simulated node to the node whose system ID is
// `neighborSystemId`.
class EISISNetworkTopologyLinkNode
    : public EISISFieldRows<EISISNetworkTopologyLinkNode, EISISNoRowBase, kRowArchive | kRowEdit> {
public:
    enum Field : uint32_t {
        kFieldEnabled = 0,
        kFieldNeighborSystemId = 1,
        kFieldLinkAttribute = 2,
        kFieldMetric = 3,
    };
    static constexpr int kVersion = 2;
    static constexpr uint32_t kDefaultMetric = 10;
    static constexpr uint32_t kMaxMetric = 0xFFFFFF;  // 24-bit wide IS metric (RFC 5305 3)

    EISISNetworkTopologyLinkNode();
    // Copies leave the parent to the new owner.
    EISISNetworkTopologyLinkNode(const EISISNetworkTopologyLinkNode& other) : EISISNetworkTopologyLinkNode()
    {
        Fields().Assign(*this, other);
    }
    EISISNetworkTopologyLinkNode& operator=(const EISISNetworkTopologyLinkNode& other)
    {
        return EmProto_eHal::AssignRows(*this, other);
    }
    virtual ~EISISNetworkTopologyLinkNode() = default;

    // The node's path, 9 and the link ID.
    virtual void GetComponentId(EmProto_EComponentId& path) const;

    uint32_t GetID() const { return m_id; }
    void SetID(uint32_t id) { m_id = id; }
    const EISISNetworkTopologyNode* GetNode() const { return m_node; }
    void SetParent(const EISISNetworkTopologyNode* node) { m_node = node; }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    const EIsisRouterId& GetNeighborSystemId() const { return m_neighborSystemId; }
    void SetNeighborSystemId(const EIsisRouterId& id) { m_neighborSystemId = id; }
    uint32_t GetMetric() const { return m_metric; }
    // 0 stores 1, anything above the 24-bit field stores its largest value.
    void SetMetric(uint32_t metric);
    int32_t GetLinkAttribute() const { return m_linkAttribute; }
    void SetLinkAttribute(int32_t value) { m_linkAttribute = value; }
    const std::shared_ptr<EISISNetworkTopologyLinkNodeData>& GetData() const { return m_data.Get(); }
    // A null handle keeps the current data.
    void SetData(std::shared_ptr<EISISNetworkTopologyLinkNodeData> data) { m_data.Set(std::move(data)); }

    static const EmProto_eHal::ConfigFields<EISISNetworkTopologyLinkNode>& Fields();

private:
    bool m_enabled = false;
    EIsisRouterId m_neighborSystemId;
    uint32_t m_metric = kDefaultMetric;
    int32_t m_linkAttribute = 0;
    uint32_t m_id = 0;
    EISISTopologyDataHandle<EISISNetworkTopologyLinkNodeData> m_data;
    const EISISNetworkTopologyNode* m_node = nullptr;  // parent of a link under a node; not owned
};

// A link from the emulated router to a simulated node.
class EISISNetworkTopologyRtrLink : public EISISNetworkTopologyLinkNode {
public:
    EISISNetworkTopologyRtrLink() = default;
    // The topology stays with each side.
    EISISNetworkTopologyRtrLink(const EISISNetworkTopologyRtrLink& other) : EISISNetworkTopologyLinkNode(other) {}
    EISISNetworkTopologyRtrLink& operator=(const EISISNetworkTopologyRtrLink& other)
    {
        EISISNetworkTopologyLinkNode::operator=(other);
        return *this;
    }
    ~EISISNetworkTopologyRtrLink() override = default;

    // The topology's path, 2 and the link ID.
    void GetComponentId(EmProto_EComponentId& path) const override;

    const EISISNetworkTopology* GetTopology() const { return m_topology; }
    void SetParent(const EISISNetworkTopology* topology) { m_topology = topology; }

private:
    const EISISNetworkTopology* m_topology = nullptr;  // not owned
};

// ---- nodes ----

class EISISNetworkTopologyNode : public EISISFieldRows<EISISNetworkTopologyNode, EISISNoRowBase, kRowArchive> {
public:
    using LinkList = EmProto_EUniqueIDMap<EISISNetworkTopologyLinkNode, const EISISNetworkTopologyNode*>;

    static constexpr int kVersion = 15;
    static constexpr unsigned kMsdCount = 5;
    static constexpr unsigned kSidStructureLengths = 4;

    struct LabelRange {
        uint32_t firstLabel = 0;
        uint32_t rangeSize = 0;
        bool operator==(const LabelRange&) const = default;
    };
    struct Msd {
        bool present = false;
        uint8_t value = 0;
        bool operator==(const Msd&) const = default;
    };
    struct MtId {
        bool advertised = false;
        uint16_t topologyId = 0;
        bool operator==(const MtId&) const = default;
    };
    // One End SID of an SRv6 locator (RFC 9352 7.2).
    struct EndSidEntry : EISISFieldRows<EndSidEntry, EISISNoRowBase, kRowArchive> {
        uint8_t flags = 0;
        uint16_t behavior = 0;
        EmProto_EIPAddress sid;
        bool option = false;
        std::vector<uint8_t> byteList;
        bool structurePresent = false;
        uint8_t structureLengths[kSidStructureLengths] = {};

        static const EmProto_eHal::ConfigFields<EndSidEntry>& Fields();
    };
    // One SRv6 locator (RFC 9352 7.1).
    struct LocatorEntry : EISISFieldRows<LocatorEntry, EISISNoRowBase, kRowArchive> {
        uint32_t metric = 0;
        uint8_t algorithm = 0;
        bool downFlag = false;
        uint8_t flags = 0;
        uint32_t prefixLength = 0;
        EmProto_EIPAddress locator;
        bool advertisePrefix = false;
        uint32_t extraValue1 = 0;
        uint32_t prefixMetric = 0;
        uint32_t extraValue2 = 0;
        uint32_t extraValue3 = 0;
        std::vector<EndSidEntry> endSids;

        static const EmProto_eHal::ConfigFields<LocatorEntry>& Fields();
    };

    // A plain data object pointing back here, no links.
    EISISNetworkTopologyNode();
    // Deep: a clone of the data pointed back at the copy, the links copied
    // and re-parented; the topology is left to the new owner.
    EISISNetworkTopologyNode(const EISISNetworkTopologyNode& other) : EISISNetworkTopologyNode()
    {
        Fields().Assign(*this, other);
        AdoptData();
    }
    EISISNetworkTopologyNode& operator=(const EISISNetworkTopologyNode& other)
    {
        EmProto_eHal::AssignRows(*this, other);
        AdoptData();
        return *this;
    }
    ~EISISNetworkTopologyNode() = default;

    // Every member but `enabled` and the topology.
    void Swap(EISISNetworkTopologyNode& other)
    {
        Fields().Swap(*this, other);
        AdoptData();
        other.AdoptData();
    }
    void Reset()
    {
        Fields().Reset(*this);
        AdoptData();
    }

    uint32_t GetID() const { return m_id; }
    void SetID(uint32_t id) { m_id = id; }
    const EISISNetworkTopology* GetTopology() const { return m_topology; }
    void SetParent(const EISISNetworkTopology* topology) { m_topology = topology; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool GetSidAnnounced() const { return m_sidAnnounced; }
    void SetSidAnnounced(bool on) { m_sidAnnounced = on; }

    const std::shared_ptr<EISISNetworkTopologyNodeData>& GetData() const { return m_data.Get(); }
    // Takes `data` (a null handle keeps the current one) and points it back
    // at this node.
    void SetData(std::shared_ptr<EISISNetworkTopologyNodeData> data)
    {
        m_data.Set(std::move(data));
        AdoptData();
    }

    LinkList& GetLinks() { return m_links; }
    const LinkList& GetLinks() const { return m_links; }
    // A copy under a new ID; 0 when the map took none.
    uint32_t AddLink(const EISISNetworkTopologyLinkNode& link);

    // The topology's path, 1 and the node ID.
    void GetComponentId(EmProto_EComponentId& path) const;

    // MPLS segment routing.
    bool GetSrEnabled() const { return m_sr.srEnabled; }
    void SetSrEnabled(bool on) { m_sr.srEnabled = on; }
    const EmProto_EBlob& GetNodePrefix() const { return m_sr.nodePrefix; }
    // Stored as exactly 4 bytes (zeros in front, or the last four).
    void SetNodePrefix(const EmProto_EBlob& bytes) { m_sr.nodePrefix = FourBytes(bytes); }
    uint32_t GetNodePrefixLength() const { return m_sr.nodePrefixLength; }
    void SetNodePrefixLength(uint32_t length) { m_sr.nodePrefixLength = length; }
    bool GetSidFlagR() const { return m_sr.sidFlagR; }
    void SetSidFlagR(bool on) { m_sr.sidFlagR = on; }
    bool GetSidFlagN() const { return m_sr.sidFlagN; }
    void SetSidFlagN(bool on) { m_sr.sidFlagN = on; }
    bool GetSidFlagP() const { return m_sr.sidFlagP; }
    void SetSidFlagP(bool on) { m_sr.sidFlagP = on; }
    bool GetSidFlagE() const { return m_sr.sidFlagE; }
    void SetSidFlagE(bool on) { m_sr.sidFlagE = on; }
    bool GetSidFlagV() const { return m_sr.sidFlagV; }
    void SetSidFlagV(bool on) { m_sr.sidFlagV = on; }
    bool GetSidFlagL() const { return m_sr.sidFlagL; }
    void SetSidFlagL(bool on) { m_sr.sidFlagL = on; }
    bool GetSrCapIPv4() const { return m_sr.srCapIPv4; }
    void SetSrCapIPv4(bool on) { m_sr.srCapIPv4 = on; }
    bool GetSrCapIPv6() const { return m_sr.srCapIPv6; }
    void SetSrCapIPv6(bool on) { m_sr.srCapIPv6 = on; }
    // The counts are the lists' sizes, so the archive never promises
    // entries it does not hold.
    uint32_t GetSrgbCount() const { return static_cast<uint32_t>(m_sr.srgbRanges.size()); }
    const std::vector<LabelRange>& GetSrgbRanges() const { return m_sr.srgbRanges; }
    void SetSrgbRanges(const std::vector<LabelRange>& ranges) { m_sr.srgbRanges = ranges; }
    void AddSrgbRange(uint32_t firstLabel, uint32_t rangeSize) { m_sr.srgbRanges.push_back({firstLabel, rangeSize}); }
    const EmProto_EBlob& GetTeRouterId() const { return m_sr.teRouterId; }
    void SetTeRouterId(const EmProto_EBlob& bytes) { m_sr.teRouterId = FourBytes(bytes); }
    bool GetCapabilityDownFlag() const { return m_sr.capabilityDownFlag; }
    void SetCapabilityDownFlag(bool on) { m_sr.capabilityDownFlag = on; }
    bool GetCapabilityFloodFlag() const { return m_sr.capabilityFloodFlag; }
    void SetCapabilityFloodFlag(bool on) { m_sr.capabilityFloodFlag = on; }
    bool GetPrefixDownFlag() const { return m_sr.prefixDownFlag; }
    void SetPrefixDownFlag(bool on) { m_sr.prefixDownFlag = on; }
    bool GetNodeSidEnabled() const { return m_sr.nodeSidEnabled; }
    void SetNodeSidEnabled(bool on) { m_sr.nodeSidEnabled = on; }
    uint32_t GetNodeSidValue() const { return m_sr.nodeSidValue; }
    void SetNodeSidValue(uint32_t value) { m_sr.nodeSidValue = value; }
    const std::list<uint32_t>& GetSrAlgorithms() const { return m_sr.srAlgorithms; }
    void SetSrAlgorithms(const std::list<uint32_t>& algorithms) { m_sr.srAlgorithms = algorithms; }
    void AddSrAlgorithm(uint32_t algorithm) { m_sr.srAlgorithms.push_back(algorithm); }
    bool GetSrlbEnabled() const { return m_sr.srlbEnabled; }
    void SetSrlbEnabled(bool on) { m_sr.srlbEnabled = on; }
    uint8_t GetSrlbFlags() const { return m_sr.srlbFlags; }
    void SetSrlbFlags(uint8_t flags) { m_sr.srlbFlags = flags; }
    uint32_t GetSrlbCount() const { return static_cast<uint32_t>(m_sr.srlbRanges.size()); }
    const std::vector<LabelRange>& GetSrlbRanges() const { return m_sr.srlbRanges; }
    void SetSrlbRanges(const std::vector<LabelRange>& ranges) { m_sr.srlbRanges = ranges; }

    // SRv6.
    bool GetSrv6Enabled() const { return m_sr.srv6Enabled; }
    void SetSrv6Enabled(bool on) { m_sr.srv6Enabled = on; }
    uint16_t GetSrv6CapFlags() const { return m_sr.srv6CapFlags; }
    void SetSrv6CapFlags(uint16_t flags) { m_sr.srv6CapFlags = flags; }
    bool GetSrv6CapOFlag() const { return m_sr.srv6CapOFlag; }
    void SetSrv6CapOFlag(bool on) { m_sr.srv6CapOFlag = on; }
    const EmProto_EBlob& GetSrv6Bytes() const { return m_sr.srv6Bytes; }
    void SetSrv6Bytes(const EmProto_EBlob& bytes) { m_sr.srv6Bytes = bytes; }
    bool GetLinkProtectionEnabled() const { return m_sr.linkProtectionEnabled; }
    void SetLinkProtectionEnabled(bool on) { m_sr.linkProtectionEnabled = on; }
    bool GetLinkProtectionType() const { return m_sr.linkProtectionType; }
    void SetLinkProtectionType(bool on) { m_sr.linkProtectionType = on; }
    bool GetNodeMsdEnabled() const { return m_sr.nodeMsdEnabled; }
    void SetNodeMsdEnabled(bool on) { m_sr.nodeMsdEnabled = on; }
    // Entry `index` (0 to 4); out of range: a value that is not present.
    Msd GetNodeMsd(unsigned index) const { return index < kMsdCount ? m_sr.nodeMsd[index] : Msd(); }
    void SetNodeMsd(unsigned index, const Msd& msd)
    {
        if (index < kMsdCount) m_sr.nodeMsd[index] = msd;
    }
    uint32_t GetLocatorCount() const { return static_cast<uint32_t>(m_sr.locators.size()); }
    const std::vector<LocatorEntry>& GetLocators() const { return m_sr.locators; }
    void SetLocators(const std::vector<LocatorEntry>& locators) { m_sr.locators = locators; }
    uint32_t GetMtCount() const { return static_cast<uint32_t>(m_sr.mtIds.size()); }
    const std::vector<MtId>& GetMtIds() const { return m_sr.mtIds; }
    void SetMtIds(const std::vector<MtId>& ids) { m_sr.mtIds = ids; }
    const EmProto_EIPAddress& GetSrv6Prefix() const { return m_sr.srv6Prefix; }
    void SetSrv6Prefix(const EmProto_EIPAddress& prefix) { m_sr.srv6Prefix = prefix; }
    uint32_t GetSrv6PrefixLength() const { return m_sr.srv6PrefixLength; }
    void SetSrv6PrefixLength(uint32_t length) { m_sr.srv6PrefixLength = length; }
    const std::vector<uint16_t>& GetWorkIds() const { return m_workIds; }
    void SetWorkIds(const std::vector<uint16_t>& ids) { m_workIds = ids; }

    static const EmProto_eHal::ConfigFields<EISISNetworkTopologyNode>& Fields();

private:
    // The archived segment-routing and SRv6 settings, one value so a read
    // starts from the defaults and a copy takes them all.
    struct SrSettings {
        bool srEnabled = false;
        EmProto_EBlob nodePrefix;
        uint32_t nodePrefixLength = 0;
        bool sidFlagR = false;
        bool sidFlagN = false;
        bool sidFlagP = false;
        bool srCapIPv4 = false;
        bool srCapIPv6 = false;
        std::vector<LabelRange> srgbRanges;
        EmProto_EBlob teRouterId;
        bool capabilityDownFlag = false;
        bool capabilityFloodFlag = false;
        bool sidFlagE = false;
        bool sidFlagV = false;
        bool sidFlagL = false;
        bool prefixDownFlag = false;
        bool nodeSidEnabled = true;
        uint32_t nodeSidValue = 0;
        std::list<uint32_t> srAlgorithms;
        bool srlbEnabled = false;
        uint8_t srlbFlags = 0;
        std::vector<LabelRange> srlbRanges;
        bool srv6Enabled = false;
        uint16_t srv6CapFlags = 0;
        bool srv6CapOFlag = false;
        EmProto_EBlob srv6Bytes;
        bool linkProtectionEnabled = false;
        bool linkProtectionType = false;
        bool nodeMsdEnabled = false;
        Msd nodeMsd[kMsdCount];
        std::vector<MtId> mtIds;
        std::vector<LocatorEntry> locators;
        EmProto_EIPAddress srv6Prefix;
        uint32_t srv6PrefixLength = 0;
    };

    static EmProto_EBlob FourBytes(const EmProto_EBlob& bytes);
    // Points the data back at this node.
    void AdoptData() { m_data->SetNode(this); }

    bool m_enabled = false;
    bool m_sidAnnounced = false;
    EISISTopologyDataHandle<EISISNetworkTopologyNodeData> m_data;  // points back here
    LinkList m_links;                                      // parent: this node
    uint32_t m_id = 0;
    const EISISNetworkTopology* m_topology = nullptr;      // not owned
    SrSettings m_sr;
    std::vector<uint16_t> m_workIds;
};

// ---- topologies ----

class EISISNetworkTopology : public EISISFieldRows<EISISNetworkTopology, EISISNoRowBase, kRowArchive> {
public:
    using NodeList = EmProto_EUniqueIDMap<EISISNetworkTopologyNode, const EISISNetworkTopology*>;
    using RouterLinkList = EmProto_EUniqueIDMap<EISISNetworkTopologyRtrLink, const EISISNetworkTopology*>;

    static constexpr int kVersion = 2;
    static constexpr uint32_t kListIndex = EISISNetworkTopologyData::kTopologyList;

    // Empty maps, a plain data object.
    EISISNetworkTopology();
    // Takes `data` (a null handle: a plain one).
    explicit EISISNetworkTopology(std::shared_ptr<EISISNetworkTopologyData> data);
    // Deep: the maps copied and re-parented, a clone of the data; the copy
    // has no router until its map sets the parent.
    EISISNetworkTopology(const EISISNetworkTopology& other) : EISISNetworkTopology()
    {
        Fields().Assign(*this, other);
        AdoptData();
    }
    EISISNetworkTopology& operator=(const EISISNetworkTopology& other)
    {
        EmProto_eHal::AssignRows(*this, other);
        AdoptData();
        return *this;
    }
    ~EISISNetworkTopology() = default;

    // Every member but the router.
    void Swap(EISISNetworkTopology& other)
    {
        Fields().Swap(*this, other);
        AdoptData();
        other.AdoptData();
    }
    void Reset()
    {
        Fields().Reset(*this);
        AdoptData();
    }

    uint32_t GetID() const { return m_id; }
    // Also the data's topology ID.
    bool SetID(uint32_t id);
    const EISISRouter* GetRouter() const { return m_router; }
    // Also the data's router.
    void SetParent(const EISISRouter* router);
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }

    EISISNetworkTopologyData& GetData() { return *m_data; }
    const EISISNetworkTopologyData& GetData() const { return *m_data; }
    const std::shared_ptr<EISISNetworkTopologyData>& GetDataHandle() const { return m_data.Get(); }
    // Takes `data` (a null handle keeps the current one) and gives it this
    // topology's router and ID.
    void SetData(std::shared_ptr<EISISNetworkTopologyData> data);

    NodeList& GetNodes() { return m_nodes; }
    const NodeList& GetNodes() const { return m_nodes; }
    RouterLinkList& GetRouterLinks() { return m_routerLinks; }
    const RouterLinkList& GetRouterLinks() const { return m_routerLinks; }
    unsigned GetNodeCount() const { return m_nodes.Size(); }

    uint32_t AddNode(const EISISNetworkTopologyNode& node);
    uint32_t AddRouterLink(const EISISNetworkTopologyRtrLink& link);
    // The first node, in node order, whose data has system ID `id`.
    const EISISNetworkTopologyNode* FindNodeBySystemId(const EIsisRouterId& id) const;
    // Appends the nodes whose data is enabled, in node order.
    void GetEnabledNodes(std::list<const EISISNetworkTopologyNode*>& nodes) const;
    // Replaces `nodes` by the nodes the router links name, in link order.
    void GetRouterLinkNodes(std::vector<const EISISNetworkTopologyNode*>& nodes) const;

    // The router's path, 44 and the topology ID.
    void GetComponentId(EmProto_EComponentId& path) const;

    // The data's edits; a handled start or step renumbers the nodes.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    // Gives the nodes system IDs from the data's start, one step apart in
    // node order, and points every link that named a node's old ID at its
    // new one.
    void RenumberSystemIds();

    static const EmProto_eHal::ConfigFields<EISISNetworkTopology>& Fields();

private:
    // Gives the data this topology's router.
    void AdoptData() { m_data->SetRouter(m_router); }

    NodeList m_nodes;               // parent: this topology
    RouterLinkList m_routerLinks;   // parent: this topology
    EISISTopologyDataHandle<EISISNetworkTopologyData> m_data;
    uint32_t m_id = 0;
    const EISISRouter* m_router = nullptr;  // not owned; set by the router's map
    bool m_enabled = false;
};
