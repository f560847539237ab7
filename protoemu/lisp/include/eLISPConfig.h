// What the LISP configuration classes share: the family byte and the
// prefix-length limit it sets, option bits, the lists that hold the
// classes, and the way up the tree to the LISP root and its hooks.
//
// Every class is a configuration component (enabled flag, name, local id:
// the index the daemon messages carry) written as a field table: its
// archive is the component part, its own version word, then its rows;
// reading resets every row first. A class's list is an
// EUniqueIDMapComponent whose local id is the list's id in its owner's id
// path, so an object's path is its owner's path, the list id, its own id.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLISPServerAccess.h"
#include "eLISPServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace LISP {

// The family byte of ranges, prefixes and locators: its own numbering, not
// EmProto_EIPAddress's.
enum Family : uint8_t { kFamilyIPv4 = 0, kFamilyIPv6 = 1 };

inline constexpr uint16_t kMaxPrefixIPv4 = 32;
inline constexpr uint16_t kMaxPrefixIPv6 = 128;
// The defaults the family byte gives a prefix run.
inline constexpr uint16_t kDefaultPrefixIPv4 = 24;
inline constexpr uint16_t kDefaultPrefixIPv6 = 64;

// The map-reply record settings of EID tables and of map-server/map-resolver
// addresses.
inline constexpr EmProto_eHal::FieldClamp kNegativeReplyTtlRule{.max = 0xFFFFFFF};
inline constexpr EmProto_eHal::FieldClamp kNegativeReplyReservedRule{.max = 4095};
inline constexpr EmProto_eHal::FieldClamp kNegativeReplyRsvdRule{.max = 15};
inline constexpr EmProto_eHal::FieldClamp kMapVersionRule{.max = 4095};

// The negative map-reply an EID table and a map-server/map-resolver address
// give when the user defines it (the record fields of RFC 6833 section 4.4
// that a reply without locators carries): one block of both archives, each
// value edited alone within its limit.
struct ELISPNegativeReply {
    enum Part : uint8_t { kTtl, kAct, kReserved, kRsvd, kMapVersion };

    uint32_t ttl = 1440;
    uint8_t act = 1;
    uint16_t reserved = 0;
    uint16_t rsvd = 0;
    uint16_t mapVersion = 0;

    uint32_t Get(Part part) const;
    // The value held within the part's limit.
    void Set(Part part, uint32_t value);
    bool operator==(const ELISPNegativeReply&) const = default;
    // ttl, act, reserved, rsvd, mapVersion.
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
};

// A prefix length held within its family's address: 32 for family 0, 128
// for any other.
inline uint16_t LimitPrefixLength(uint16_t length, uint8_t family)
{
    const uint16_t most = family == kFamilyIPv4 ? kMaxPrefixIPv4 : kMaxPrefixIPv6;
    return length > most ? most : length;
}

// "0.0.0.0" for family 0, "::" for any other.
EmProto_EIPAddress ZeroAddress(uint8_t family);
// A new family of an address, or of a prefix run when `prefixLength` is
// given: stored when it differs, with the address zeroed in it and the
// run's length the family's default. False when it was the family already.
bool TakeFamily(uint8_t family, uint8_t& stored, EmProto_EIPAddress& address, uint16_t* prefixLength = nullptr);
// An address from its text (a default of a row).
EmProto_EIPAddress AddressOf(const char* text);

template <class T>
constexpr bool HasOption(T set, T bit)
{
    return (set & bit) != 0;
}
template <class T>
constexpr T WithOption(T set, T bit, bool on)
{
    return static_cast<T>(on ? (set | bit) : (set & ~bit));
}

// The LISP root above a configuration object, through its parents; null
// when the object is in no root's tree.
const ELISPServerAccess* ServerAbove(const EmProto_eHal::ConfigComponent& object);
// The first ancestor of class T; null without one.
template <class T>
const T* AncestorOf(const EmProto_eHal::ConfigComponent& object)
{
    for (const EmProto_eHal::ConfigComponent* p = object.GetParent(); p != nullptr; p = p->GetParent()) {
        if (const auto* found = dynamic_cast<const T*>(p)) return found;
    }
    return nullptr;
}
// The list an object is in; null when it is in none.
template <class T>
EmProto_eHal::EUniqueIDMapComponent<T>* ListOf(const T& object)
{
    // The list owns the object: a caller that may change the object may
    // change its list.
    return const_cast<EmProto_eHal::EUniqueIDMapComponent<T>*>(
        dynamic_cast<const EmProto_eHal::EUniqueIDMapComponent<T>*>(object.GetParent()));
}

// Calls `call` on every hook registered with the root above the object, in
// name order, before the change it announces is stored; nothing without a
// root or a registered hook.
template <class Call>
void TellHooks(const EmProto_eHal::ConfigComponent& object, Call call)
{
    if (const ELISPServerAccess* server = ServerAbove(object)) {
        if (const ELISPHooksHolder* hooks = server->GetHooks()) hooks->Notify(call);
    }
}

// A list node of an owner: its name and id, the owner its parent.
template <class T>
void BindList(EmProto_eHal::EUniqueIDMapComponent<T>& list, const char* name, uint32_t id,
              const EmProto_eHal::ConfigComponent* owner)
{
    list.SetName(name);
    list.SetLocalId(id);
    list.SetParent(owner);
}

// A copy of the item added under the next free id: that id, 0 when the
// list took none.
template <class T>
uint32_t AddCopyTo(EmProto_eHal::EUniqueIDMapComponent<T>& list, const T& item)
{
    return list.GetIDAt(list.AddCopy(item));
}
// The class row of a LISP configuration class: its archive starts with the
// component part, then the version word; reading resets every row first.
// The row's file and line are its caller's, for the printed error.
constexpr EmProto_eHal::ConfigClass LISPClassRow(const char* readFunction, int version,
                                                 const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
{
    return EmProto_eHal::ConfigClass{
        .readFunction = readFunction,
        .version = version,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
        .file = file,
        .line = line,
    };
}

// What every LISP configuration class C shares: its edits, archive and
// assignment walk C's field table (C::Fields()); an edit id the table does
// not know goes to the component, which knows the name (id 1).
template <class C>
class ELISPConfigNode : public EmProto_eHal::ConfigComponent {
public:
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar) override
    {
        return C::Fields().Edit(Self(), first, last, ar) || ConfigComponent::ProcessEdit(first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { C::Fields().Write(Self(), ar); }
    void SerializeIn(EmProto_EArchive& ar) { C::Fields().Read(Self(), ar); }

protected:
    ELISPConfigNode() = default;
    ELISPConfigNode(const ELISPConfigNode&) = default;
    ELISPConfigNode& operator=(const ELISPConfigNode&) = default;
    // The component part and every copied row of the other, child lists as
    // copies of their items.
    C& AssignFrom(const C& other)
    {
        if (&Self() != &other) C::Fields().Assign(Self(), other);
        return Self();
    }

private:
    C& Self() { return static_cast<C&>(*this); }
    const C& Self() const { return static_cast<const C&>(*this); }
};

}  // namespace LISP
