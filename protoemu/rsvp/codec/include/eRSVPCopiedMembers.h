// Members whose copy is their own rule, so that the states holding them
// copy member by member: an owned object a copy copies by its class's rule,
// and a member a copy starts anew and an assignment leaves as it is.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace ERSVP {

// An owning pointer; a copy of its holder calls `Copy(to, from)` with the
// source's object (null for none).
template <class T, auto Copy>
class CopiedPtr : public std::unique_ptr<T> {
    using Base = std::unique_ptr<T>;

public:
    CopiedPtr() = default;
    CopiedPtr(Base&& object) noexcept : Base(std::move(object)) {}
    CopiedPtr(const CopiedPtr& other) : Base() { Copy(*this, other.get()); }
    CopiedPtr(CopiedPtr&&) noexcept = default;
    CopiedPtr& operator=(const CopiedPtr& other)
    {
        if (this != &other) Copy(*this, other.get());
        return *this;
    }
    CopiedPtr& operator=(CopiedPtr&&) noexcept = default;
    CopiedPtr& operator=(Base&& object) noexcept
    {
        Base::operator=(std::move(object));
        return *this;
    }
    CopiedPtr& operator=(std::nullptr_t) noexcept
    {
        Base::reset();
        return *this;
    }
};

// A copy of the holder starts with a new T; an assignment of the holder
// keeps the target's own (a timer that measures a period of its holder).
template <class T>
struct NotCopied : T {
    NotCopied() = default;
    NotCopied(const NotCopied&) : T() {}
    NotCopied& operator=(const NotCopied&) { return *this; }
    using T::operator=;
};

}  // namespace ERSVP
