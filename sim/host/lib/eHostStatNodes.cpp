#include "eHostStatNodes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace EmProto_SimHost {

namespace statnodes {

struct FiledNode {
    const EStatNode::NodeRecord* record;  // the library's, handed over until the node is removed
    std::string path;
    // The value area, shared with the readings that took the node.
    std::shared_ptr<const uint64_t[]> area;
    const unsigned char* values;  // the area's bytes
    std::vector<EStatNode::Descriptor> table;
};

struct FiledStatNodes {
    std::mutex lock;  // guards nodes and replaced
    std::vector<FiledNode> nodes;
    // Nodes another of the same path took the place of: the library may
    // still hold their records, which the host keeps with their areas.
    std::vector<FiledNode> replaced;
};

FiledStatNodes& TheStatNodes()
{
    static FiledStatNodes* filed = new FiledStatNodes();  // read until the process ends
    return *filed;
}

// The reader's side of the node's busy window: the library writes a node
// only while it holds the window, so a copy taken inside is whole.
class BusyWindow {
public:
    explicit BusyWindow(const unsigned char* values)
        : m_busy(*reinterpret_cast<uint32_t*>(const_cast<unsigned char*>(values)))
    {
        uint32_t idle = 0;
        while (!m_busy.compare_exchange_weak(idle, 1)) idle = 0;
    }
    ~BusyWindow() { m_busy.store(0); }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    std::atomic_ref<uint32_t> m_busy;
};

StatNodeView Read(const FiledNode& node)
{
    StatNodeView view{node.path, {}};
    BusyWindow window(node.values);
    size_t at = EStatNode::kValuesOffset;
    for (const EStatNode::Descriptor& d : node.table) {
        StatValue value;
        value.name.assign(d.name, strnlen(d.name, sizeof d.name));
        if (d.type == EStatNode::kTypeText) {
            value.text = true;
            // A length word, then the NUL-padded text.
            const auto* text = reinterpret_cast<const char*>(node.values + at + 4);
            value.value.assign(text, strnlen(text, d.maxTextLength));
        } else {
            std::memcpy(&value.counter, node.values + at, sizeof value.counter);
        }
        at += EStatNode::SlotSize(d);
        view.values.push_back(std::move(value));
    }
    return view;
}

}  // namespace statnodes

using namespace statnodes;

int CreateStatNode(EStatNode::NodeRecord* record, const EStatNode::Descriptor* table)
{
    if (record == nullptr || table == nullptr) return -1;
    std::size_t size = EStatNode::kValuesOffset;
    for (uint32_t i = 0; i < record->statCount; ++i) size += EStatNode::SlotSize(table[i]);
    std::shared_ptr<uint64_t[]> area(new uint64_t[(size + 7) / 8]());
    record->values = area.get();
    record->path[sizeof record->path - 1] = '\0';
    FiledNode node{record, std::string(record->path), area, reinterpret_cast<const unsigned char*>(area.get()),
                   std::vector<EStatNode::Descriptor>(table, table + record->statCount)};
    FiledStatNodes& filed = TheStatNodes();
    std::lock_guard<std::mutex> guard(filed.lock);
    for (FiledNode& known : filed.nodes) {
        if (known.path == node.path) {
            filed.replaced.push_back(std::move(known));
            known = std::move(node);
            return 0;
        }
    }
    filed.nodes.push_back(std::move(node));
    return 0;
}

int RemoveStatNode(const EStatNode::NodeRecord* record)
{
    FiledStatNodes& filed = TheStatNodes();
    std::lock_guard<std::mutex> guard(filed.lock);
    for (auto* list : {&filed.nodes, &filed.replaced}) {
        const auto at =
            std::find_if(list->begin(), list->end(), [&](const FiledNode& node) { return node.record == record; });
        if (at == list->end()) continue;
        list->erase(at);
        return 0;
    }
    return -1;
}

std::vector<StatNodeView> StatNodesUnder(const std::string& prefix)
{
    std::vector<FiledNode> chosen;
    {
        FiledStatNodes& filed = TheStatNodes();
        std::lock_guard<std::mutex> guard(filed.lock);
        for (const FiledNode& node : filed.nodes) {
            if (node.path.rfind(prefix, 0) == 0) chosen.push_back(node);
        }
    }
    std::vector<StatNodeView> out;
    for (const FiledNode& node : chosen) out.push_back(Read(node));
    return out;
}

const StatValue* FindStat(const StatNodeView& node, const std::string& name)
{
    for (const StatValue& value : node.values) {
        if (value.name == name) return &value;
    }
    return nullptr;
}

}  // namespace EmProto_SimHost
