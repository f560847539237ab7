// An item of a configuration list that knows its parent by the parent's own
// class: its local ID in the list, the parent, and the component path made of
// the parent's path, the list's code and the ID.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "eComponentId.h"
#include "eConfigChildRef.h"
#include "eISISParentRef.h"

template <class Parent>
class EISISComponentObject {
public:
    uint32_t GetId() const { return m_id; }
    bool SetId(uint32_t id)
    {
        m_id = id;
        return true;
    }
    const Parent* GetParent() const { return m_parent; }
    void SetParent(const Parent* parent) { m_parent = parent; }

protected:
    EISISComponentObject() = default;
    explicit EISISComponentObject(uint32_t id) : m_id(id) {}
    // A copy takes the ID, never the parent: the list that holds the copy
    // gives it its own.
    EISISComponentObject(const EISISComponentObject& other) = default;
    EISISComponentObject& operator=(const EISISComponentObject& other) = default;
    ~EISISComponentObject() = default;

    // Without a parent the path holds only the list code and the ID.
    void ItemPath(uint32_t list, EmProto_EComponentId& path) const
    {
        EConfigChildRef<Parent>::MakeComponentId(m_parent, list, m_id, path);
    }

    uint32_t m_id = 0;
    EISISParentRef<Parent> m_parent;  // set by the owning list
};

namespace EISISComponentPath {

// True when `path` has exactly `length` words and the given word at each
// listed position.
inline bool Matches(const EmProto_EComponentId& path, unsigned length,
                    std::initializer_list<std::pair<unsigned, uint32_t>> words)
{
    if (path.GetLength() != length) return false;
    for (const auto& [position, word] : words) {
        if (path.GetId(position) != word) return false;
    }
    return true;
}

// The element's own ID (the last word) of a path that matched, else 0.
inline uint32_t IdIf(const EmProto_EComponentId& path, bool matched)
{
    return matched ? path.GetLastId() : 0;
}

}  // namespace EISISComponentPath
