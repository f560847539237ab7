// What the SPB and SPBM range classes share: a parent (the object whose
// list holds the range), a local ID in that list, the path built from the
// parent's, and the tag-word edits some of them keep.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigChildRef.h"
#include "eConfigComponent.h"
#include "eISISParentRef.h"
#include "eISISSPBNodeRangeValues.h"

template <class Parent>
class EISISSPBRange : public EmProto_eHal::ConfigComponent2 {
public:
    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const Parent* GetParent() const { return m_parent; }
    // A null component keeps the parent; a component of another class
    // leaves the range without one.
    const Parent* SetParent(const EmProto_eHal::ConfigComponent2* parent)
    {
        if (parent != nullptr) m_parent = dynamic_cast<const Parent*>(parent);
        return m_parent;
    }

protected:
    EISISSPBRange() = default;
    // Copies never take the parent.
    EISISSPBRange(const EISISSPBRange& other) = default;
    EISISSPBRange& operator=(const EISISSPBRange& other) = default;

    // The parent's path (none without a parent), the list and the ID.
    void ItemPath(uint32_t list, EmProto_EComponentId& path) const
    {
        EConfigChildRef<Parent>::MakeComponentId(m_parent, list, m_localId, path);
    }

    uint32_t m_localId = 0;
    EISISParentRef<Parent> m_parent;  // set by the parent's list
};
