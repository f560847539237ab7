// The parent pointer of a configuration item, which belongs to the object
// alone: a copy (made or moved) starts without one, and an assignment (by
// copy or by move) leaves the object the parent it had, so a swap that goes
// through moves leaves each side its own too. An item holding one can take
// the default copy operations; its owner's map gives copies their parent.
// An item whose assignment from another object leaves it without a parent
// (until its owner's map gives it one again) holds a
// EISISParentRef<Parent, EISISOnAssign::kClearParent>: an assignment from
// itself still keeps the parent.
#pragma once

#include <string>

enum class EISISOnAssign { kKeepParent, kClearParent };

template <class Parent, EISISOnAssign OnAssign = EISISOnAssign::kKeepParent>
class EISISParentRef {
public:
    EISISParentRef() = default;
    EISISParentRef(const EISISParentRef&) noexcept {}
    EISISParentRef& operator=(const EISISParentRef& other) noexcept
    {
        if (OnAssign == EISISOnAssign::kClearParent && &other != this) m_parent = nullptr;
        return *this;
    }
    ~EISISParentRef() = default;

    EISISParentRef& operator=(const Parent* parent) noexcept
    {
        m_parent = parent;
        return *this;
    }

    operator const Parent*() const noexcept { return m_parent; }
    const Parent* operator->() const noexcept { return m_parent; }

    // The listing's form of a pointer.
    std::string ToString() const { return m_parent != nullptr ? "set" : "null"; }

private:
    const Parent* m_parent = nullptr;  // not owned
};
