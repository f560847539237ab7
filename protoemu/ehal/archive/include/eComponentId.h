// Paths of unique IDs that address objects of a configuration tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EmProto_EArchive;

class EmProto_EComponentId {
public:
    EmProto_EComponentId() = default;
    EmProto_EComponentId(const EmProto_EComponentId& other) = default;
    EmProto_EComponentId(EmProto_EComponentId&& other) noexcept = default;
    explicit EmProto_EComponentId(const std::vector<uint32_t>& ids) : m_ids(ids) {}
    explicit EmProto_EComponentId(const std::string& dotted);
    explicit EmProto_EComponentId(const char* dotted) : EmProto_EComponentId(std::string(dotted ? dotted : "")) {}
    ~EmProto_EComponentId() = default;

    EmProto_EComponentId& operator=(const EmProto_EComponentId& other);
    EmProto_EComponentId& operator=(EmProto_EComponentId&& other) noexcept = default;
    void Assign(const std::vector<uint32_t>& ids) { m_ids = ids; }
    std::vector<uint32_t> GetIds() const { return m_ids; }
    const std::vector<uint32_t>& AsVector() const { return m_ids; }
    void CopyTo(std::vector<uint32_t>& out) const { out = m_ids; }
    unsigned GetLength() const { return static_cast<unsigned>(m_ids.size()); }
    uint32_t GetId(int index) const;
    uint32_t GetLastId() const { return m_ids.empty() ? 0 : m_ids.back(); }
    void SetLastId(uint32_t id);
    void Append(uint32_t id) { m_ids.push_back(id); }
    EmProto_EComponentId operator+(uint32_t id) const;
    void Clear() { m_ids.clear(); }
    // Room for n ids, so that a path built id by id allocates once.
    void Reserve(unsigned n) { m_ids.reserve(n); }
    // Keeps only the ids at the given positions, which increase; a position
    // past the end keeps a 0.
    void KeepPositions(const unsigned* positions, unsigned count);
    bool operator==(const EmProto_EComponentId& other) const { return m_ids == other.m_ids; }
    bool operator!=(const EmProto_EComponentId& other) const { return m_ids != other.m_ids; }
    bool operator<(const EmProto_EComponentId& other) const;

    // 0 unrelated, 1 this is an ancestor of other, 2 equal, 3 other is an
    // ancestor of this.
    int CompareHierarchy(const EmProto_EComponentId& other) const;
    // 1 index past the end; 0 the ID there differs; 2 equal and last;
    // 3 equal and more IDs follow.
    int MatchAt(uint32_t id, unsigned index) const;
    std::string ToString() const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionLegacy = 0x18111111;

private:
    std::vector<uint32_t> m_ids;  // root first; 0 is never a valid ID
};

class EmProto_EMultiComponentId {
public:
    EmProto_EMultiComponentId() = default;
    EmProto_EMultiComponentId(const EmProto_EMultiComponentId& other) = default;
    explicit EmProto_EMultiComponentId(const EmProto_EComponentId& parent) : m_parent(parent.AsVector()) {}
    explicit EmProto_EMultiComponentId(const std::vector<uint32_t>& parent) : m_parent(parent) {}
    EmProto_EMultiComponentId(const EmProto_EComponentId& parent, const std::vector<uint32_t>& ids)
        : m_parent(parent.AsVector()), m_ids(ids) {}
    EmProto_EMultiComponentId(const std::vector<uint32_t>& parent, const std::vector<uint32_t>& ids)
        : m_parent(parent), m_ids(ids) {}
    ~EmProto_EMultiComponentId() = default;

    EmProto_EMultiComponentId& operator=(const EmProto_EMultiComponentId& other) = default;
    void Assign(const EmProto_EMultiComponentId& other) { *this = other; }
    void SetParentId(const EmProto_EComponentId& parent) { m_parent = parent.AsVector(); }
    void GetParentId(EmProto_EComponentId& out) const { out.Assign(m_parent); }
    EmProto_EComponentId GetParentId() const { return EmProto_EComponentId(m_parent); }
    void GetParentPath(std::vector<uint32_t>& out) const { out = m_parent; }
    void SetIds(const std::vector<uint32_t>& ids) { m_ids = ids; }
    void GetIds(std::vector<uint32_t>& out) const { out = m_ids; }
    std::vector<uint32_t> GetIds() const { return m_ids; }
    unsigned GetCount() const { return static_cast<unsigned>(m_ids.size()); }
    void AddId(uint32_t id) { m_ids.push_back(id); }
    bool GetComponentId(unsigned index, EmProto_EComponentId& out) const;
    // Adds the object of a full path below the parent path (the first path
    // added gives the parent): the ID right after the parent's. A path off
    // the parent is refused (false, nothing changed); one that ends within
    // the parent, or whose ID there is 0, adds nothing.
    bool AddComponentId(const EmProto_EComponentId& full);
    void Clear()
    {
        m_parent.clear();
        m_ids.clear();
    }
    bool operator==(const EmProto_EMultiComponentId& other) const
    {
        return m_parent == other.m_parent && m_ids == other.m_ids;
    }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionLegacy = 0x18111111;

private:
    std::vector<uint32_t> m_parent;  // the parent's path
    std::vector<uint32_t> m_ids;     // the addressed children of that parent
};
