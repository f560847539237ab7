#include "eStatNode.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// The host's statistics engine, resolved from the loading program.
extern "C" int StatApi_CreateNode(void* record, void* table) __attribute__((weak));
extern "C" void StatApi_BusySpin(void* values) __attribute__((weak));
extern "C" void StatApi_BusyClear(void* values) __attribute__((weak));
// 0 once the host no longer reads the record or its value area.
extern "C" int StatApi_RemoveNode(void* record) __attribute__((weak));

namespace {

// The host's reader sees a node change either not at all or whole.
class StatNodeBusyWindow {
public:
    explicit StatNodeBusyWindow(unsigned char* values) : m_values(values)
    {
        if (StatApi_BusySpin != nullptr) StatApi_BusySpin(m_values);
    }
    ~StatNodeBusyWindow()
    {
        if (StatApi_BusyClear != nullptr) StatApi_BusyClear(m_values);
    }
    StatNodeBusyWindow(const StatNodeBusyWindow&) = delete;
    StatNodeBusyWindow& operator=(const StatNodeBusyWindow&) = delete;

private:
    unsigned char* m_values;
};

// Several engines of a port (and their dispatcher threads) write the same
// port node; the host's busy window keeps its reader out but need not keep
// the writers apart (a host may offer none), so every change of a counter
// is atomic by itself. A counter the host placed off an 8-byte boundary
// (a text of odd size before it) cannot take an atomic access; one lock
// serialises the changes of such counters.
bool TakesAtomics(const unsigned char* slot)
{
    return reinterpret_cast<std::uintptr_t>(slot) % std::atomic_ref<uint64_t>::required_alignment == 0;
}

std::mutex& UnalignedCounterLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

EStatNode::Descriptor EStatNode::Counter(const std::string& name)
{
    Descriptor d{};
    d.type = kTypeCounter64;
    d.counter = 1;
    std::strncpy(d.name, name.c_str(), sizeof d.name - 1);
    return d;
}

EStatNode::Descriptor EStatNode::Text(const std::string& name, uint32_t size)
{
    Descriptor d{};
    d.type = kTypeText;
    std::strncpy(d.name, name.c_str(), sizeof d.name - 1);
    d.maxTextLength = size;
    return d;
}

std::string EStatNode::BasePath(uint32_t port, const char* protocol)
{
    char base[64];
    if (port != 0) {
        std::snprintf(base, sizeof base, "OvRouter/Port%u/%s", port, protocol);
    } else {
        std::snprintf(base, sizeof base, "OvRouter/%s", protocol);
    }
    return base;
}

int EStatNode::Create(const Layout& layout, const std::string& path)
{
    if (!m_enabled || layout.table == nullptr || layout.count <= 0) return -1;
    auto* record = static_cast<NodeRecord*>(std::calloc(1, sizeof(NodeRecord)));
    if (record == nullptr) return -1;
    record->magic = kRecordMagic;
    record->statCount = static_cast<uint32_t>(layout.count);
    record->kind = kRecordKind;
    record->minusOne = -1;
    std::snprintf(record->path, sizeof record->path, "%s", path.c_str());
    if (StatApi_CreateNode == nullptr || StatApi_CreateNode(record, const_cast<Descriptor*>(layout.table)) != 0 ||
        record->values == nullptr) {
        std::free(record);
        return -1;
    }
    // A node created again (a router that restarts) keeps its earlier
    // record with the host; the object moves to the new one.
    m_record = record;
    m_values = static_cast<unsigned char*>(record->values);
    m_layout = layout;
    m_offsets.assign(static_cast<std::size_t>(layout.count), 0);
    m_textIndex = -1;
    unsigned at = kValuesOffset;
    for (int i = 0; i < layout.count; ++i) {
        m_offsets[static_cast<std::size_t>(i)] = at;
        at += SlotSize(layout.table[i]);
        if (m_textIndex < 0 && layout.table[i].type == kTypeText) m_textIndex = i;
    }
    return 0;
}

bool EStatNode::HostTakesNodesBack() { return StatApi_RemoveNode != nullptr; }

int EStatNode::Remove()
{
    if (m_record == nullptr) return 0;
    if (StatApi_RemoveNode == nullptr || StatApi_RemoveNode(m_record) != 0) return -1;
    std::free(m_record);
    m_record = nullptr;
    m_values = nullptr;
    m_layout = Layout{nullptr, 0, 0};
    m_offsets.clear();
    m_textIndex = -1;
    return 0;
}

bool EStatNode::IsCounter(int index) const
{
    return index >= 0 && index < m_layout.count && m_layout.table[index].type != kTypeText;
}

void EStatNode::AddToCounter(int index, int64_t n)
{
    if (!m_enabled || m_values == nullptr || !IsCounter(index)) return;
    StatNodeBusyWindow busy(m_values);
    unsigned char* slot = m_values + m_offsets[static_cast<std::size_t>(index)];
    // Unsigned: a counter wraps rather than overflowing into undefined
    // behaviour, and a negative n subtracts.
    const uint64_t delta = static_cast<uint64_t>(n);
    if (TakesAtomics(slot)) {
        std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(slot)).fetch_add(delta, std::memory_order_relaxed);
        return;
    }
    std::lock_guard<std::mutex> guard(UnalignedCounterLock());
    uint64_t value;
    std::memcpy(&value, slot, sizeof value);
    value += delta;
    std::memcpy(slot, &value, sizeof value);
}

void EStatNode::SetCounter(int index, int64_t value)
{
    if (!m_enabled || m_values == nullptr || !IsCounter(index)) return;
    StatNodeBusyWindow busy(m_values);
    unsigned char* slot = m_values + m_offsets[static_cast<std::size_t>(index)];
    if (TakesAtomics(slot)) {
        std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(slot)).store(static_cast<uint64_t>(value),
                                                                             std::memory_order_relaxed);
        return;
    }
    std::lock_guard<std::mutex> guard(UnalignedCounterLock());
    std::memcpy(slot, &value, sizeof value);
}

void EStatNode::SetText(const std::string& text)
{
    if (!m_enabled || m_values == nullptr || m_textIndex < 0) return;
    const uint32_t size = m_layout.table[m_textIndex].maxTextLength;
    StatNodeBusyWindow busy(m_values);
    unsigned char* slot = m_values + m_offsets[static_cast<std::size_t>(m_textIndex)];
    std::memcpy(slot, &m_layout.textWord, sizeof m_layout.textWord);
    std::vector<char> field(size, '\0');
    if (size != 0) std::memcpy(field.data(), text.data(), text.size() < size ? text.size() : size - 1);
    std::memcpy(slot + sizeof m_layout.textWord, field.data(), size);
}

void EStatNode::ResetCounters()
{
    for (int i = 0; i < m_layout.count && m_enabled && m_values != nullptr; ++i) {
        if (IsCounter(i)) SetCounter(i, 0);
    }
}

int64_t EStatNode::GetCounter(int index) const
{
    if (m_values == nullptr || !IsCounter(index)) return 0;
    unsigned char* slot = m_values + m_offsets[static_cast<std::size_t>(index)];
    if (TakesAtomics(slot)) {
        return static_cast<int64_t>(
            std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(slot)).load(std::memory_order_relaxed));
    }
    std::lock_guard<std::mutex> guard(UnalignedCounterLock());
    int64_t value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

std::string EStatNode::GetText() const
{
    if (m_values == nullptr || m_textIndex < 0) return std::string();
    const uint32_t size = m_layout.table[m_textIndex].maxTextLength;
    const char* text = reinterpret_cast<const char*>(m_values + m_offsets[static_cast<std::size_t>(m_textIndex)] + 4);
    return std::string(text, strnlen(text, size));
}
