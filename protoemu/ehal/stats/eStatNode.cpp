#include "eStatNode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The host's statistics engine, resolved from the loading program.
extern "C" int StatApi_CreateNode(void* record, void* table) __attribute__((weak));
extern "C" void StatApi_BusySpin(void* values) __attribute__((weak));
extern "C" void StatApi_BusyClear(void* values) __attribute__((weak));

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

bool EStatNode::IsCounter(int index) const
{
    return index >= 0 && index < m_layout.count && m_layout.table[index].type != kTypeText;
}

void EStatNode::AddToCounter(int index, int64_t n)
{
    if (!m_enabled || m_values == nullptr || !IsCounter(index)) return;
    StatNodeBusyWindow busy(m_values);
    unsigned char* slot = m_values + m_offsets[static_cast<std::size_t>(index)];
    int64_t value;
    std::memcpy(&value, slot, sizeof value);
    value += n;
    std::memcpy(slot, &value, sizeof value);
}

void EStatNode::SetCounter(int index, int64_t value)
{
    if (!m_enabled || m_values == nullptr || !IsCounter(index)) return;
    StatNodeBusyWindow busy(m_values);
    std::memcpy(m_values + m_offsets[static_cast<std::size_t>(index)], &value, sizeof value);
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
    int64_t value;
    std::memcpy(&value, m_values + m_offsets[static_cast<std::size_t>(index)], sizeof value);
    return value;
}

std::string EStatNode::GetText() const
{
    if (m_values == nullptr || m_textIndex < 0) return std::string();
    const uint32_t size = m_layout.table[m_textIndex].maxTextLength;
    const char* text = reinterpret_cast<const char*>(m_values + m_offsets[static_cast<std::size_t>(m_textIndex)] + 4);
    return std::string(text, strnlen(text, size));
}
