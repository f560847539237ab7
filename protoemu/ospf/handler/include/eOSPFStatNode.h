// EOSPFStatNode: the live OSPF counters a port publishes to the host's
// statistics engine as statistic nodes: one node per port, one per emulated
// router and one per neighbour of a router. The library fills a node record
// and a table of statistic descriptors, the host lays out the node's value
// area and hands its address back in the record; from then on the library
// writes the values in place, each write between the host's busy-spin and
// busy-clear calls. Nodes are never deleted: the host may read a record for
// as long as the process lives.
//
// The host's statistics engine is imported by name (StatApi_CreateNode,
// StatApi_BusySpin, StatApi_BusyClear); a host without it gets no nodes.
#pragma once

#include <cstdint>
#include <string>

class EOSPFStatNode {
public:
    enum Kind : int { kPortNode = 0, kRouterNode = 1, kNeighborNode = 2 };

    static constexpr int kSessionStatCount = 43;
    static constexpr int kRouterStatCount = 22;
    static constexpr int kNeighborStatCount = 22;
    static constexpr int kPortStatCount = 47;
    // Port node: the four port statistics, then one aggregate per session
    // statistic (index 4 + session index).
    enum PortStat : int {
        kSessionsConfigured = 0,
        kFullNeighbors = 1,
        kSessionFlaps = 2,
        kRateControlBlocked = 3,
        kFirstAggregate = 4,
    };
    // The neighbour node's first statistic is its state text; its counters
    // are the session statistics from kFirstNeighborSession on.
    static constexpr int kFirstNeighborSession = kRouterStatCount;

    // Statistic descriptor of the host's table.
    enum StatType : uint8_t { kTypeCounter64 = 2, kTypeText = 4 };
    static constexpr unsigned kNameSize = 48;
    static constexpr unsigned kTextSize = 32;
#pragma pack(push, 1)
    struct Descriptor {
        uint8_t type;
        uint8_t counter;  // 1 for a counter, 0 for the text
        uint16_t zero;
        char name[kNameSize];
        uint32_t maxTextLength;  // kTextSize for the text, 0 for counters
        uint32_t reserved;
    };
#pragma pack(pop)
    static_assert(sizeof(Descriptor) == 60, "statistic descriptor is 60 bytes");

    // The record that creates a node. The host stores the address of the
    // node's value area in `values`: a pointer of this machine, which on a
    // 64-bit host takes four bytes of the reserved area behind it.
    static constexpr uint32_t kRecordMagic = 1000;
    static constexpr uint32_t kRecordKind = 90110;
    static constexpr unsigned kPathSize = 128;
#pragma pack(push, 4)
    struct NodeRecord {
        uint32_t magic;
        char path[kPathSize];
        uint32_t statCount;
        uint32_t kind;
        int32_t minusOne;
        void* values;
        uint8_t reserved[76 - sizeof(void*)];
    };
#pragma pack(pop)
    static_assert(sizeof(NodeRecord) == 220, "node record is 220 bytes");

    // Layout of the value area as the host builds it from the table.
    static constexpr unsigned kValuesOffset = 16;
    static constexpr unsigned kCounterSize = 8;
    static constexpr unsigned kTextSlotSize = 40;  // u32 32, 32 text bytes, 4 bytes

    EOSPFStatNode() = default;
    EOSPFStatNode(const EOSPFStatNode&) = delete;
    EOSPFStatNode& operator=(const EOSPFStatNode&) = delete;
    // The record stays with the host; see the file comment.
    ~EOSPFStatNode() = default;

    void SetEnabled(bool on) { m_enabled = on; }
    bool IsEnabled() const { return m_enabled; }
    bool HasNode() const { return m_values != nullptr; }
    const NodeRecord* GetRecord() const { return m_record; }

    // 0 created, -1 disabled or refused by the host.
    int CreatePortNode(uint32_t port);
    int CreateRouterNode(uint32_t port, const std::string& routerId);
    int CreateNeighborNode(uint32_t port, const std::string& routerId, const std::string& neighborId);
    int ResetPortCounters();
    int ResetRouterCounters();
    int ResetNeighborNode();

    // In-place updates; nothing while disabled or without a node. `index`
    // is the position in the node's own table.
    void AddToCounter(int index, int64_t n);
    void SetCounter(int index, int64_t value);
    void SetText(const std::string& text);
    // Reads back a value (tests and the host stand-in).
    int64_t GetCounter(int index) const;
    std::string GetText() const;

    // The node paths: "OvRouter/Port%d/OSPF" (no port segment for port 0)
    // and "%s/%s" with the kind's suffix.
    static std::string NodePath(uint32_t port, const std::string& suffix);
    // The session index of a per-session statistic name, -1 for any other.
    static int FindSessionStatIndex(const std::string& name);
    static const char* GetSessionStatName(int index);
    // The three descriptor tables, in table order.
    static const Descriptor* GetTable(Kind kind, int& count);

    // The port node of a port number: created when the port's OSPF handler
    // first starts (the port keeps it from then on).
    static EOSPFStatNode& ForPort(uint32_t port);

private:
    int Create(Kind kind, uint32_t port, const std::string& suffix);
    unsigned Offset(int index) const;
    int Count() const;

    NodeRecord* m_record = nullptr;     // handed to the host, never freed
    unsigned char* m_values = nullptr;  // the host's value area
    Kind m_kind = kPortNode;
    bool m_enabled = false;
};
