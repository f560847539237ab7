// EStatNode: one statistics node of the host's statistics engine, the way
// the in-process engines (OSPF, IS-IS) publish live counters. The library
// fills a node record and a table of statistic descriptors; the host lays
// out the node's value area from the table and hands its address back in
// the record; from then on the library writes the values in place, each
// write between the host's busy-spin and busy-clear calls. A node's record
// stays with the host, which may read it for as long as the process lives,
// until the node is removed (Remove): a host that takes nodes back
// (StatApi_RemoveNode) reads neither the record nor the value area again,
// and only then is the record freed.
//
// The host's statistics engine is imported by name (StatApi_CreateNode,
// StatApi_BusySpin, StatApi_BusyClear, StatApi_RemoveNode); a host without
// it gets no nodes, one without the last keeps every node it was given.
//
// Value area: the host's own 16 bytes, then every statistic in table order,
// a counter in 8 bytes (64 bits, this machine's order), a text in a slot of
// 4 + text size + 4 bytes (a length word, the NUL-padded text, 4 unused).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class EStatNode {
public:
    // Statistic descriptor of the host's table.
    enum StatType : uint8_t { kTypeCounter64 = 2, kTypeText = 4 };
    static constexpr unsigned kNameSize = 48;
#pragma pack(push, 1)
    struct Descriptor {
        uint8_t type;
        uint8_t counter;  // 1 for a counter, 0 for a text
        uint16_t zero;
        char name[kNameSize];
        uint32_t maxTextLength;  // the text's slot size for a text, 0 for counters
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

    static constexpr unsigned kValuesOffset = 16;
    static constexpr unsigned kCounterSize = 8;
    // A text slot's bytes besides its text: the length word and 4 unused.
    static constexpr unsigned kTextSlotExtra = 8;

    // The statistics of one kind of node.
    struct Layout {
        const Descriptor* table;
        int count;
        // The word stored before a text (the host reads it as the text's
        // limit).
        uint32_t textWord;
    };

    // A counter descriptor, and a text descriptor of `size` bytes.
    static Descriptor Counter(const std::string& name);
    static Descriptor Text(const std::string& name, uint32_t size);
    // Bytes the host lays out for a statistic of the table.
    static unsigned SlotSize(const Descriptor& d)
    {
        return d.type == kTypeText ? d.maxTextLength + kTextSlotExtra : kCounterSize;
    }
    // "OvRouter/Port<n>/<protocol>", without the port element for port 0.
    static std::string BasePath(uint32_t port, const char* protocol);

    // The one node of kind `Node` of a port, made at its first use. These
    // nodes are never removed (the host keeps their records), so neither
    // are the objects that hold them.
    template <typename Node>
    static Node& ForPortOf(uint32_t port)
    {
        static std::mutex lock;
        static auto* nodes = new std::map<uint32_t, std::unique_ptr<Node>>();
        std::lock_guard<std::mutex> guard(lock);
        std::unique_ptr<Node>& node = (*nodes)[port];
        if (!node) node = std::make_unique<Node>();
        return *node;
    }

    EStatNode() = default;
    EStatNode(const EStatNode&) = delete;
    EStatNode& operator=(const EStatNode&) = delete;
    // The record stays with the host; see the file comment.
    virtual ~EStatNode() = default;

    void SetEnabled(bool on) { m_enabled = on; }
    bool IsEnabled() const { return m_enabled; }
    bool HasNode() const { return m_values != nullptr; }
    const NodeRecord* GetRecord() const { return m_record; }
    int Count() const { return m_layout.count; }

    // 0 created; -1 when disabled or refused by the host (the node then
    // has none, and every operation does nothing).
    int Create(const Layout& layout, const std::string& path);
    // Takes the node back from the host and frees its record: 0 (also for
    // an object without a node), after which the object has none; -1 when
    // the host cannot take nodes back, and the node stays as it was. No
    // write of the node may run meanwhile.
    int Remove();
    // Whether the host takes nodes back at all (imports StatApi_RemoveNode).
    static bool HostTakesNodesBack();

    // In-place updates; nothing while disabled, without a node, or for an
    // index that is not a counter (texts) or not a statistic of the node.
    void AddToCounter(int index, int64_t n);
    void SetCounter(int index, int64_t value);
    // The first text statistic of the node.
    void SetText(const std::string& text);
    // Every counter 0, texts untouched; stops as soon as the node is
    // disabled or gone.
    void ResetCounters();
    // Reads back a value (tests and the host stand-in).
    int64_t GetCounter(int index) const;
    std::string GetText() const;

private:
    bool IsCounter(int index) const;

    NodeRecord* m_record = nullptr;     // handed to the host, freed only once it gave it back
    unsigned char* m_values = nullptr;  // the host's value area
    Layout m_layout{nullptr, 0, 0};
    std::vector<unsigned> m_offsets;  // of every statistic in the value area
    int m_textIndex = -1;
    bool m_enabled = false;
};

// A hold on a node that its keeper lends to several users at once (the
// IS-IS neighbour nodes, one a system, held by every record of that
// system): the hold's end gives the node back to the keeper, which alone
// frees a node, and only one that nobody holds. `up` is what the holder
// last told the keeper of its own state (an adjacency that is Full), so
// that the keeper can show the state of all holders together and take
// this one's out as it ends.
struct EStatNodeGiveBack {
    void (*give)(EStatNode*, bool up) = nullptr;
    bool up = false;
    void operator()(EStatNode* node) const
    {
        if (give != nullptr) give(node, up);
    }
};
using EStatNodeHold = std::unique_ptr<EStatNode, EStatNodeGiveBack>;
