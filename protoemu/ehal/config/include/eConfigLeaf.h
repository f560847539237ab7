// What every item of a list of the older configuration trees with a typed
// holder shares: its local ID, its holder, its ID path below the holder, and
// the walks of its field table (Self::Fields()) for the archive, edits, Swap
// and Reset. Self names its list's tag in its holder as kListId and writes
// its rows (whether the holder is copied is its rows' choice), its copy (the
// rows' Assign) and its assignment.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eConfigTree.h"

class EmProto_EArchive;

namespace EmProto_eHal {

template <class Self, class Parent>
class ConfigLeaf : public ConfigComponent2 {
public:
    // The lists' ID accessor and setter, under both names the trees use;
    // a class that does more with its ID hides SetId, and the lists, which
    // call SetLocalId first, reach its own.
    uint32_t GetId() const { return m_localId; }
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    uint32_t GetLocalId() const { return Me().GetId(); }
    bool SetLocalId(uint32_t id) { return Me().SetId(id); }
    const Parent* GetParent() const { return m_parent; }
    // The lists' parent hook: null keeps the parent, a component of another
    // class stores null; what was stored.
    const Parent* SetParent(const ConfigComponent2* parent)
    {
        ConfigTree::StoreParent(m_parent, parent);
        return m_parent;
    }
    // The holder's path (nothing without one), the list's tag, the ID.
    void GetIDPath(EmProto_EComponentId& path) const
    {
        ConfigTree::BuildIDPath(m_parent, Self::kListId, m_localId, path);
    }

    // Every member the rows swap.
    void Swap(Self& other) { Self::Fields().Swap(Me(), other); }
    // Every member the rows reset back to a new object's value.
    void Reset() { Self::Fields().Reset(Me()); }
    // One edited field (the first id); false, nothing read, for an empty
    // path or an id the class does not edit.
    bool ProcessEdit(FieldIterator first, FieldIterator last, EmProto_EArchive& ar)
    {
        return Self::Fields().Edit(Me(), first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Self::Fields().Write(Me(), ar); }
    // An unknown version word is the class's serialise error.
    void SerializeIn(EmProto_EArchive& ar) { Self::Fields().Read(Me(), ar); }

protected:
    ConfigLeaf() = default;
    // The members are Self's rows to copy.
    ConfigLeaf(const ConfigLeaf&) : ConfigComponent2() {}
    ConfigLeaf& operator=(const ConfigLeaf&) { return *this; }
    ~ConfigLeaf() override = default;

    uint32_t m_localId = 0;
    const Parent* m_parent = nullptr;  // not owned

private:
    Self& Me() { return static_cast<Self&>(*this); }
    const Self& Me() const { return static_cast<const Self&>(*this); }
};

}  // namespace EmProto_eHal
