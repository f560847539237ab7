// ERSVP::ObjectSlot: one object slot of a message or descriptor, holding
// the slot's usual class by value inside its owner, so that reading a
// received object or copying a message costs no allocation per object. An
// object of another class of the slot's family (an ATM LABEL_REQUEST in the
// slot that mostly holds the plain one, an object handed over from a
// decoded list) is kept on the heap; either way the slot owns it and hands
// out a plain pointer, null when the slot is empty, as an owning pointer
// would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace ERSVP {

template <class Base, class Inline = Base>
class ObjectSlot {
    static_assert(std::is_base_of_v<Base, Inline>, "the slot's value must be of its family");
    static_assert(std::has_virtual_destructor_v<Base>, "a heap object is deleted as the family's base");

public:
    using element_type = Base;
    using inline_type = Inline;

    ObjectSlot() noexcept = default;
    ObjectSlot(std::nullptr_t) noexcept {}
    ObjectSlot(const ObjectSlot&) = delete;
    ObjectSlot& operator=(const ObjectSlot&) = delete;
    ObjectSlot(ObjectSlot&& other) noexcept(std::is_nothrow_move_constructible_v<Inline>) { TakeFrom(other); }
    ObjectSlot& operator=(ObjectSlot&& other) noexcept(std::is_nothrow_move_constructible_v<Inline>)
    {
        if (this != &other) {
            reset();
            TakeFrom(other);
        }
        return *this;
    }
    ObjectSlot& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }
    ~ObjectSlot() { reset(); }

    Base* get() const noexcept { return m_object; }
    Base* operator->() const noexcept { return m_object; }
    Base& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    friend bool operator==(const ObjectSlot& slot, std::nullptr_t) noexcept { return slot.m_object == nullptr; }

    // Empties the slot.
    void reset() noexcept
    {
        if (IsInline()) {
            // Built here as exactly an Inline: its own destructor, with no
            // dispatch through the family's.
            Value()->Inline::~Inline();
        } else {
            delete m_object;
        }
        m_object = nullptr;
    }
    // Takes over a heap object (null empties the slot).
    void reset(Base* object) noexcept
    {
        if (object == m_object) return;
        reset();
        m_object = object;
    }
    // A new value of the slot's own class, built in place from `args`
    // (which must not refer to the held object).
    template <class... Args>
    Inline& emplace(Args&&... args)
    {
        reset();
        Inline* value = ::new (static_cast<void*>(m_storage)) Inline(std::forward<Args>(args)...);
        m_object = value;
        return *value;
    }
    // The held object lies in the slot's own storage (a heap object never
    // does), wherever its base part sits in the value.
    bool IsInline() const noexcept
    {
        const auto at = reinterpret_cast<std::uintptr_t>(static_cast<const void*>(m_object));
        const auto storage = reinterpret_cast<std::uintptr_t>(static_cast<const void*>(m_storage));
        // One unsigned compare: an address below the storage (null among
        // them) wraps far past its size.
        return at - storage < sizeof m_storage;
    }

private:
    Inline* Value() noexcept { return std::launder(reinterpret_cast<Inline*>(m_storage)); }
    void TakeFrom(ObjectSlot& other)
    {
        if (other.IsInline()) {
            emplace(std::move(*other.Value()));
            other.reset();
        } else {
            m_object = other.m_object;
            other.m_object = nullptr;
        }
    }

    Base* m_object = nullptr;  // the held object, inside m_storage or on the heap
    alignas(Inline) unsigned char m_storage[sizeof(Inline)];
};

template <class Slot>
inline constexpr bool kIsObjectSlot = false;
template <class Base, class Inline>
inline constexpr bool kIsObjectSlot<ObjectSlot<Base, Inline>> = true;

// Empties each of a message's holders of its own objects: a slot or
// unique pointer by its reset, a list (policy data, sub-LSPs) by its clear
// or Clear. A kind's Reset names its holders once, here.
template <class... Holders>
void EmptyAll(Holders&... holders)
{
    auto empty = [](auto& holder) {
        if constexpr (requires { holder.reset(); }) {
            holder.reset();
        } else if constexpr (requires { holder.clear(); }) {
            holder.clear();
        } else {
            holder.Clear();
        }
    };
    (empty(holders), ...);
}

}  // namespace ERSVP
