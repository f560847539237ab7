// Field tables of the configuration classes. A class declares one constexpr
// row per field (its member or accessors, the name its design gives it, the
// archive versions that carry it, its edit id and clamp, what copies, swaps
// and resets do with it) and one class row (the version words it writes and
// reads, its base part, the texts of its errors). The walkers of
// ConfigFields give the class's SerializeOut, SerializeIn, copy, Assign,
// Swap, Reset, ProcessEdit and listing their bodies; a class writes by hand
// only its real quirks, as hooks beside its rows: a block read only under a
// condition (When), a derived value (View), a word of an old version or a
// record kept only to stay in step (Hook), an edit that reads two values or
// appends (OnEdit, Edited), its own form of a member (Through).
//
//   static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
//       F::Member<&R::m_count>("count").Archived(1).Edit(2).Clamp(R::kCountRule),
//       ...
//   };
//
// Archive order is row order. A version reads the rows whose versions
// [since, until] hold it, so a class whose newer versions put their
// additions in front lists them first; rows whose `until` lies below the
// written version are legacy words, read and never written. A member's
// default is its initializer, or the row's Default: a row that carries one
// gives it to a new object (the constructor calls Defaults) and to Reset,
// so the two agree by construction; Reset takes every other reset row from
// a new object.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "eArchive.h"
#include "eArchiveCounts.h"
#include "eConfigComponent.h"

namespace EmProto_eHal {

inline constexpr unsigned kLatestVersion = 0xFFFF;

// A plain edit rule: 0 stores `zero` (when it is not 0 itself), then the
// value is held within min..max. Setters that follow the same rule use the
// same constant.
struct FieldClamp {
    uint32_t min = 0;
    uint32_t max = std::numeric_limits<uint32_t>::max();
    uint32_t zero = 0;

    constexpr bool IsSet() const { return min != 0 || max != std::numeric_limits<uint32_t>::max() || zero != 0; }
    template <class T>
    constexpr T operator()(T value) const
    {
        if constexpr (std::is_signed_v<T>) {
            // A negative value is below every rule's minimum, not a large
            // unsigned number.
            int64_t v = static_cast<int64_t>(value);
            if (v == 0 && zero != 0) v = zero;
            if (v < static_cast<int64_t>(min)) v = min;
            if (v > static_cast<int64_t>(max)) v = max;
            return static_cast<T>(v);
        }
        uint64_t v = static_cast<uint64_t>(value);
        if (v == 0 && zero != 0) v = zero;
        if (v < min) v = min;
        if (v > max) v = max;
        return static_cast<T>(v);
    }
};

// What the walkers do with a row besides archiving and editing it.
enum FieldUse : uint16_t {
    kFieldCopied = 1u << 0,   // taken by the copy constructor and Assign
    kFieldSwapped = 1u << 1,  // exchanged by Swap
    kFieldReset = 1u << 2,    // back to its default on Reset
    kFieldListed = 1u << 3,   // shown in the name = value listing
    kFieldStored = kFieldCopied | kFieldSwapped | kFieldReset | kFieldListed,
    kFieldReadSets = 1u << 4,  // the archive reader hands the value to the setter
    kFieldNested = 1u << 5,    // an edit path going on past the row's id goes to the member's own ProcessEdit
};

// The base part of a class's archive.
enum class ConfigBase : uint8_t {
    kNone,
    kComponent2,  // the ConfigComponent2 placeholder prefix: written with placeholders, read and dropped
    kComponent,   // the ConfigComponent prefix: enabled flag, name and local ID
};

// What an edit of an id that no row has does.
enum class ConfigUnknownEdit : uint8_t {
    kRefuse,  // false, nothing read
    kError,   // the serialise error with the class's edit function and "Unknown ID"
};

// An older version word read as a given version.
struct ConfigLegacyWord {
    unsigned word;
    unsigned version;
};

// The class row.
struct ConfigClass {
    const char* readFunction = "";  // named by the error on an unaccepted version word
    const char* readError = kSerializeErrorText;  // and the text it gives
    int version = 1;                // written first, as a signed token
    // The word written for `version` when the class tags its version words
    // (0x23320003 for version 4); the older words are then legacy words
    // and no plain number is accepted.
    int versionWord = 0;
    // False: the archive carries no version word at all; `version`'s rows
    // are written and read.
    bool versioned = true;
    unsigned oldest = 1;            // versions oldest..version are read
    std::span<const ConfigLegacyWord> legacy{};
    ConfigBase base = ConfigBase::kNone;
    unsigned baseSince = 1;  // the first version carrying the base part
    bool baseFirst = false;  // the base part comes before the version word
    bool resetBeforeRead = false;
    ConfigUnknownEdit unknownEdit = ConfigUnknownEdit::kRefuse;
    const char* editFunction = "";  // named by kError
    // The class's own source, for the printed error: where the class row
    // is written.
    const char* file = __builtin_FILE();
    unsigned line = __builtin_LINE();
};

template <class C>
using EditSelection = std::span<C* const>;

// What a row's member or accessors give the walkers; generated per row.
template <class C>
struct FieldOps {
    void (*write)(const C&, EmProto_EArchive&);
    void (*read)(C&, EmProto_EArchive&);     // stored as read
    void (*readSet)(C&, EmProto_EArchive&);  // handed to the setter
    bool (*edit)(EditSelection<C>, FieldIterator next, FieldIterator last, EmProto_EArchive&, const FieldClamp&,
                 bool nested);
    void (*copy)(C&, const C&);
    void (*swap)(C&, C&);
    void (*text)(const C&, std::string&);
    void (*setDefault)(C&, int64_t);  // stores a number, flag or enumerator given as the row's default
    uint8_t editBits;  // the width of a numeric edit value, 0 for any other
};

// One row. The modifiers return the row changed; a row starts from
// ConfigRows<C>::Member, View or Hook.
template <class C>
struct ConfigField {
    using WriteHook = void (*)(const C&, EmProto_EArchive&);
    using ReadHook = void (*)(C&, EmProto_EArchive&);
    // The edit of the selection; `next` is the path after the row's id.
    using EditHook = bool (*)(EditSelection<C>, FieldIterator next, FieldIterator last, EmProto_EArchive&);
    using Condition = bool (*)(const C&);

    const char* name = "";
    const FieldOps<C>* ops = nullptr;  // null for a hook row
    uint32_t editId = 0;               // 0: not edited
    uint16_t since = 0;                // 0: not archived
    uint16_t until = kLatestVersion;
    uint16_t uses = 0;
    bool editZero = false;  // the edit id is 0, which the class's paths use
    FieldClamp clamp{};
    WriteHook write = nullptr;  // the row's archive form: the member's, or its own
    ReadHook read = nullptr;
    EditHook edit = nullptr;  // its own edit instead of one read and store
    Condition when = nullptr;  // archived only while it holds (for what the rows read before)
    bool hasDefault = false;   // the row carries the value of a new object
    int64_t defaultValue = 0;

    constexpr bool HasDefault() const { return hasDefault && ops != nullptr && ops->setDefault != nullptr; }

    constexpr bool IsArchived() const { return since != 0; }
    constexpr bool Carries(unsigned version) const { return since != 0 && since <= version && version <= until; }

    // Carried by versions first..last (the newest when last is left out).
    constexpr ConfigField Archived(unsigned first, unsigned last = kLatestVersion) const
    {
        // A constant row that archives a value without an archive form
        // does not compile.
        if (ops != nullptr && (write == nullptr || read == nullptr)) throw "no archive form";
        ConfigField f = *this;
        f.since = static_cast<uint16_t>(first);
        f.until = static_cast<uint16_t>(last);
        return f;
    }
    constexpr ConfigField Edit(uint32_t id) const
    {
        ConfigField f = *this;
        f.editId = id;
        return f;
    }
    // Edit id 0, for a class whose field ids start at 0 (Edit(0) leaves a
    // row unedited).
    constexpr ConfigField EditZero() const
    {
        ConfigField f = *this;
        f.editId = 0;
        f.editZero = true;
        return f;
    }
    constexpr bool IsEdited() const { return editId != 0 || editZero; }
    constexpr ConfigField Clamp(FieldClamp rule) const
    {
        ConfigField f = *this;
        f.clamp = rule;
        return f;
    }
    constexpr ConfigField ReadThroughSetter() const
    {
        ConfigField f = With(kFieldReadSets);
        if (ops != nullptr) f.read = ops->readSet;
        return f;
    }
    constexpr ConfigField Nested() const { return With(kFieldNested); }
    // Neither copied, swapped nor reset: the object keeps its own (a
    // parent).
    constexpr ConfigField Kept() const { return Without(kFieldCopied | kFieldSwapped | kFieldReset); }
    // Copied, but kept through Swap and through a Reset (a class whose
    // reset is a swap with a new object).
    constexpr ConfigField StaysOnSwap() const { return Without(kFieldSwapped | kFieldReset); }
    // Neither copied nor swapped, but reset (a value derived from other
    // rows that a copy computes anew).
    constexpr ConfigField NotCopied() const { return Without(kFieldCopied | kFieldSwapped); }
    // Copied and swapped, but a Reset leaves it as it is.
    constexpr ConfigField NotReset() const { return Without(kFieldReset); }
    constexpr ConfigField Unlisted() const { return Without(kFieldListed); }
    // A second edit id of a field another row holds.
    constexpr ConfigField EditOnly() const { return Without(kFieldStored); }
    constexpr ConfigField Through(WriteHook w, ReadHook r) const
    {
        ConfigField f = *this;
        f.write = w;
        f.read = r;
        return f;
    }
    constexpr ConfigField OnEdit(EditHook hook) const
    {
        ConfigField f = *this;
        f.edit = hook;
        return f;
    }
    // A conditional block: written and read only while `condition` holds
    // of the object, as far as the archive has been read.
    constexpr ConfigField When(Condition condition) const
    {
        ConfigField f = *this;
        f.when = condition;
        return f;
    }

private:
    constexpr ConfigField With(uint16_t use) const
    {
        ConfigField f = *this;
        f.uses = static_cast<uint16_t>(f.uses | use);
        return f;
    }
    constexpr ConfigField Without(uint16_t use) const
    {
        ConfigField f = *this;
        f.uses = static_cast<uint16_t>(f.uses & ~use);
        return f;
    }
};

namespace ConfigFieldDetail {

template <class T>
concept Writable = !std::is_pointer_v<T> && requires(EmProto_EArchive& ar, const T& v) { ar << v; };
template <class T>
concept Readable = !std::is_pointer_v<T> && requires(EmProto_EArchive& ar, T& v) { ar >> v; };
template <class T>
concept Number = std::is_integral_v<T> && !std::is_same_v<T, bool>;
// What a row's Default can give: numbers, flags and enumerators.
template <class T>
concept DefaultValue = std::is_integral_v<T> || std::is_enum_v<T>;

// The value's text in a listing.
void AppendBytes(std::string& out, const EmProto_EArchive& ar);

template <class T>
void AppendText(std::string& out, const T& v)
{
    if constexpr (std::is_pointer_v<T>) {
        out += v != nullptr ? "set" : "null";
    } else if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (Number<T>) {
        out += std::to_string(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out += '"' + v + '"';
    } else if constexpr (std::is_base_of_v<ConfigComponent, T> && Writable<T>) {
        // A node of the tree (a child list among them) by its archive: its
        // ToString tells only the component part, not what it holds.
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        ar << v;
        AppendBytes(out, ar);
    } else if constexpr (requires { { v.ToString() } -> std::convertible_to<std::string>; }) {
        out += v.ToString();
    } else if constexpr (requires { std::begin(v); requires Number<std::decay_t<decltype(*std::begin(v))>>; }) {
        out += '{';
        for (auto it = std::begin(v); it != std::end(v); ++it) {
            if (it != std::begin(v)) out += ", ";
            out += std::to_string(*it);
        }
        out += '}';
    } else if constexpr (Writable<T>) {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        ar << v;
        AppendBytes(out, ar);
    } else {
        out += '-';
    }
}

template <class F>
struct Callable : Callable<decltype(&F::operator())> {};
template <class K, class R, class A>
struct Callable<R (K::*)(A) const> {
    using Result = R;
    using Arg = A;
};
template <class K, class R, class A, class B>
struct Callable<R (K::*)(A, B) const> {
    using Result = R;
    using Arg = B;
};
template <class K, class R>
struct Callable<R (K::*)() const> {
    using Result = R;
};
template <class K, class R, class A>
struct Callable<R (K::*)(A)> {
    using Result = R;
    using Arg = A;
};
template <class K, class R, class A, class B>
struct Callable<R (K::*)(A, B)> {
    using Result = R;
    using Arg = B;
};
template <class R, class A>
struct Callable<R (*)(A)> {
    using Result = R;
    using Arg = A;
};
template <class R, class A, class B>
struct Callable<R (*)(A, B)> {
    using Result = R;
    using Arg = B;
};

// The value a getter gives and the value a setter takes.
template <auto G>
using GetterValue = std::decay_t<typename Callable<decltype(G)>::Result>;
template <auto S>
using SetterValue = std::decay_t<typename Callable<decltype(S)>::Arg>;

// A member of the class.
template <auto M>
struct Member;
template <class C, class T, T C::*M>
struct Member<M> {
    using Value = T;
    static constexpr bool kStored = true;
    static constexpr bool kGettable = true;
    static const T& Get(const C& c) { return c.*M; }
    static T& Ref(C& c) { return c.*M; }
};

// A value the class derives from its members, through a getter and a
// setter (member functions or functions of the object); the getter takes
// `Args` and the setter `Args` and the value.
template <auto G, auto S, auto... Args>
struct View {
    using Value = GetterValue<G>;
    static constexpr bool kStored = false;
    static constexpr bool kGettable = true;
    template <class C>
    static Value Get(const C& c)
    {
        return std::invoke(G, c, Args...);
    }
    template <class C, class V>
    static void Set(C& c, const V& v)
    {
        std::invoke(S, c, Args..., v);
    }
};

// A value of a member object, through that object's own getter and setter
// (the range a class wraps and extends).
template <auto M>
struct MemberType;
template <class C, class T, T C::*M>
struct MemberType<M> {
    using Type = T;
};

template <auto M, auto G, auto S>
struct Inner {
    // G: a getter of the member object's class, or one of its data members.
    using Value = std::decay_t<std::invoke_result_t<decltype(G), const typename MemberType<M>::Type&>>;
    static constexpr bool kStored = false;
    static constexpr bool kGettable = true;
    template <class C>
    static Value Get(const C& c)
    {
        return std::invoke(G, c.*M);
    }
    template <class C, class V>
    static void Set(C& c, const V& v)
    {
        std::invoke(S, c.*M, v);
    }
};

// A value only an edit hands to a setter.
template <auto S>
struct SetOnly {
    using Value = SetterValue<S>;
    static constexpr bool kStored = false;
    static constexpr bool kGettable = false;
};

template <class C, class Access, class A, class E, auto S>
struct Ops {
    using T = typename Access::Value;
    static constexpr bool kHasSetter = !std::is_null_pointer_v<std::remove_cv_t<decltype(S)>>;

    static void Store(C& c, const E& v)
    {
        if constexpr (requires { Access::Set(c, v); }) {
            Access::Set(c, v);
        } else if constexpr (kHasSetter) {
            std::invoke(S, c, v);
        } else if constexpr (Access::kStored && std::is_same_v<E, T>) {
            Access::Ref(c) = v;
        } else if constexpr (Access::kStored) {
            Access::Ref(c) = static_cast<T>(v);
        }
    }
    static void Write(const C& c, EmProto_EArchive& ar)
        requires Access::kGettable
    {
        if constexpr (std::is_same_v<A, T>) {
            ar << Access::Get(c);
        } else {
            ar << static_cast<A>(Access::Get(c));
        }
    }
    static void Read(C& c, EmProto_EArchive& ar)
    {
        if constexpr (!Access::kStored) {
            ReadSet(c, ar);
        } else if constexpr (std::is_same_v<A, T>) {
            ar >> Access::Ref(c);
        } else {
            A v{};
            ar >> v;
            Access::Ref(c) = static_cast<T>(v);
        }
    }
    static void ReadSet(C& c, EmProto_EArchive& ar)
    {
        A v{};
        ar >> v;
        if constexpr (std::is_same_v<A, E>) {
            Store(c, v);
        } else {
            Store(c, static_cast<E>(v));
        }
    }
    static bool Edit(EditSelection<C> selection, FieldIterator next, FieldIterator last, EmProto_EArchive& ar,
                     const FieldClamp& clamp, bool nested)
    {
        if constexpr (Access::kStored && requires(T& t, FieldIterator i, EmProto_EArchive& a) {
                          t.ProcessEdit(i, i, a);
                      }) {
            if (nested && next != last) {
                const bool done = Access::Ref(*selection.front()).ProcessEdit(next, last, ar);
                for (C* c : selection.subspan(1)) Access::Ref(*c) = Access::Get(*selection.front());
                return done;
            }
        }
        if constexpr (Access::kStored && !kHasSetter && !Number<E> && std::is_same_v<E, T>) {
            // Read in place, as the member reads itself; the others take a
            // copy.
            ar >> Access::Ref(*selection.front());
            for (C* c : selection.subspan(1)) Access::Ref(*c) = Access::Get(*selection.front());
        } else {
            E v{};
            ar >> v;
            // A row without a rule keeps its value whole: the rule's
            // default bounds are 32 bits wide.
            if constexpr (Number<E>) {
                if (clamp.IsSet()) v = clamp(v);
            }
            for (C* c : selection) Store(*c, v);
        }
        return true;
    }
    static void SetDefault(C& c, int64_t v)
    {
        if constexpr (Access::kStored) {
            Access::Ref(c) = static_cast<T>(v);
        } else {
            Store(c, static_cast<E>(v));
        }
    }
    static void Copy(C& to, const C& from) { Access::Ref(to) = Access::Get(from); }
    static void Swap(C& a, C& b)
    {
        if constexpr (requires(T& x, T& y) { x.Swap(y); }) {
            Access::Ref(a).Swap(Access::Ref(b));
        } else {
            using std::swap;
            swap(Access::Ref(a), Access::Ref(b));
        }
    }
    static void Text(const C& c, std::string& out)
        requires Access::kGettable
    {
        AppendText(out, Access::Get(c));
    }

    static constexpr FieldOps<C> Make()
    {
        FieldOps<C> ops{};
        if constexpr (Writable<A> && Access::kGettable) ops.write = &Write;
        if constexpr (Readable<A> && (Access::kStored || kHasSetter)) {
            ops.read = &Read;
            // A value without a default (a member built from its owner's
            // family) is only ever read in place.
            if constexpr (std::is_default_constructible_v<A>) ops.readSet = &ReadSet;
        }
        if constexpr (Readable<E> && (Access::kStored || kHasSetter)) ops.edit = &Edit;
        if constexpr (Access::kStored && std::is_copy_assignable_v<T>) {
            ops.copy = &Copy;
            ops.swap = &Swap;
        }
        if constexpr (Access::kGettable) ops.text = &Text;
        if constexpr (DefaultValue<T> && (Access::kStored || (kHasSetter && DefaultValue<E>))) {
            ops.setDefault = &SetDefault;
        }
        if constexpr (Number<E>) ops.editBits = static_cast<uint8_t>(8 * sizeof(E));
        return ops;
    }
    static constexpr FieldOps<C> kOps = Make();
};

}  // namespace ConfigFieldDetail

// A row of a member or a view, still open to the modifiers that change how
// its value is carried (which come first in a row).
template <class C, class Access, class A, class E, auto S = nullptr>
struct ConfigFieldOf : ConfigField<C> {
    constexpr explicit ConfigFieldOf(ConfigField<C> f) : ConfigField<C>(f)
    {
        this->ops = &ConfigFieldDetail::Ops<C, Access, A, E, S>::kOps;
        this->write = this->ops->write;
        this->read = this->ops->read;
    }
    // Edits (and a reader told so) hand the value to this setter.
    template <auto Set>
    constexpr auto Setter() const
    {
        return ConfigFieldOf<C, Access, A, ConfigFieldDetail::SetterValue<Set>, Set>(*this);
    }
    // Written and read as a T (an 8-bit member read as the low 8 bits of a
    // token, a setter fed a narrower archive value).
    template <class T>
    constexpr auto ArchiveAs() const
    {
        return ConfigFieldOf<C, Access, T, E, S>(*this);
    }
    // An edit reads a T.
    template <class T>
    constexpr auto EditAs() const
    {
        return ConfigFieldOf<C, Access, A, T, S>(*this);
    }
    // The value of a new object and of a Reset (a number, a flag or an
    // enumerator, stored as given: no setter rule applies). A value the
    // member cannot hold does not compile.
    template <class V>
    constexpr ConfigFieldOf Default(V value) const
    {
        using T = typename Access::Value;
        static_assert(ConfigFieldDetail::DefaultValue<T> && ConfigFieldDetail::DefaultValue<V>,
                      "a row's default is a number, a flag or an enumerator");
        if (static_cast<V>(static_cast<T>(value)) != value) throw "the default does not fit the member";
        ConfigFieldOf f = *this;
        f.hasDefault = true;
        f.defaultValue = static_cast<int64_t>(value);
        // A view's default stands for the part of the members it shows, so
        // a Reset gives it back too (unless the row is kept).
        f.uses = static_cast<uint16_t>(f.uses | kFieldReset);
        return f;
    }
};

// Where rows start.
template <class C>
struct ConfigRows {
    // A member: copied, swapped, reset and listed unless a modifier says
    // otherwise.
    template <auto M>
    static constexpr auto Member(const char* name)
    {
        using Access = ConfigFieldDetail::Member<M>;
        using T = typename Access::Value;
        ConfigField<C> f;
        f.name = name;
        f.uses = kFieldStored;
        return ConfigFieldOf<C, Access, T, T>(f);
    }
    // A value derived from the members: read, edited and listed through
    // its accessors, copied with the members it comes from. `Args` go in
    // front of the getter's and the setter's own (the index of a part).
    template <auto Get, auto Set, auto... Args>
    static constexpr auto View(const char* name)
    {
        using Access = ConfigFieldDetail::View<Get, Set, Args...>;
        ConfigField<C> f;
        f.name = name;
        f.uses = kFieldListed;
        return ConfigFieldOf<C, Access, typename Access::Value, ConfigFieldDetail::SetterValue<Set>, Set>(f);
    }
    // A value of the member object `M`, read, edited and listed through
    // that object's own accessors; the member's row copies it.
    template <auto M, auto Get, auto Set>
    static constexpr auto Inner(const char* name)
    {
        using Access = ConfigFieldDetail::Inner<M, Get, Set>;
        ConfigField<C> f;
        f.name = name;
        f.uses = kFieldListed;
        return ConfigFieldOf<C, Access, typename Access::Value, ConfigFieldDetail::SetterValue<Set>, Set>(f);
    }
    // A field an edit hands to `Set` and nothing else reads (a value
    // parsed into a member's parts).
    template <auto Set>
    static constexpr auto Edited(const char* name)
    {
        using Access = ConfigFieldDetail::SetOnly<Set>;
        using V = typename Access::Value;
        ConfigField<C> f;
        f.name = name;
        return ConfigFieldOf<C, Access, V, V, Set>(f);
    }
    // A quirk at its place in the archive: reads (and writes) what `read`
    // (and `write`) do; nothing when they are null.
    static constexpr ConfigField<C> Hook(const char* name, typename ConfigField<C>::ReadHook read,
                                         typename ConfigField<C>::WriteHook write = nullptr)
    {
        ConfigField<C> f;
        f.name = name;
        f.read = read;
        f.write = write;
        return f;
    }
};

// Archive forms of a row that its member's own form does not say, for
// Through and Hook.

// The count word of a counted list: an unsigned 32-bit count (read with
// the archive's size check) or a signed one (a count of zero or less
// reads as none).
enum class ConfigCountWord : uint8_t { kUnsigned32, kSigned32 };
// A read adds the items to those held, or replaces them once the whole
// list is read.
enum class ConfigListRead : uint8_t { kAppend, kReplace };

// A list member (or a map: each key, then its value) written as its
// count and its items. `Error` names the
// text a damaged count fails with; `Add`, when given, is the class's own
// way to take one item read (for kAppend): Add(item), or Add(index, item)
// for a list whose items go to their positions.
template <class C, auto List, ConfigCountWord Word, const char* const* Error,
          ConfigListRead Read = ConfigListRead::kAppend, auto Add = nullptr>
struct ConfigCountedList {
    static void Write(const C& c, EmProto_EArchive& ar)
    {
        const auto& items = c.*List;
        if constexpr (Word == ConfigCountWord::kSigned32)
            ar << static_cast<int32_t>(items.size());
        else
            ar << static_cast<uint32_t>(items.size());
        if constexpr (requires { typename std::remove_cvref_t<decltype(items)>::mapped_type; }) {
            for (const auto& [key, value] : items) ar << key << value;
        } else {
            for (const auto& item : items) ar << item;
        }
    }
    static void ReadItems(C& c, EmProto_EArchive& ar)
    {
        using Items = std::remove_cvref_t<decltype(c.*List)>;
        const unsigned count =
            Word == ConfigCountWord::kSigned32 ? EmProto_GetSignedCount(ar, *Error) : ar.GetCount(*Error);
        Items fresh;
        Items& into = Read == ConfigListRead::kReplace ? fresh : c.*List;
        for (unsigned i = 0; i < count; ++i) {
            if constexpr (requires { typename Items::mapped_type; }) {
                // A map: each key and its value; a key read twice keeps the later value.
                typename Items::key_type key{};
                typename Items::mapped_type value;
                ar >> key >> value;
                into[key] = value;
            } else {
                typename Items::value_type item{};
                ar >> item;
                if constexpr (std::is_invocable_v<decltype(Add), C&, int, const decltype(item)&>)
                    (c.*Add)(static_cast<int>(i), item);  // placed at its position
                else if constexpr (Read == ConfigListRead::kAppend && !std::is_null_pointer_v<decltype(Add)>)
                    (c.*Add)(item);
                else
                    into.push_back(std::move(item));
            }
        }
        if constexpr (Read == ConfigListRead::kReplace) (c.*List).swap(fresh);
    }
};

// A word the archive still carries but nothing reads: skipped on a read,
// written as zero.
enum class ConfigPlaceholderWord : uint8_t { kSigned, kUnsigned };
template <class C, ConfigPlaceholderWord Word>
struct ConfigPlaceholder {
    static void Skip(C&, EmProto_EArchive& ar)
    {
        if constexpr (Word == ConfigPlaceholderWord::kSigned)
            ar.GetSigned();
        else
            ar.GetUnsigned();
    }
    static void Zero(const C&, EmProto_EArchive& ar)
    {
        if constexpr (Word == ConfigPlaceholderWord::kSigned)
            ar.PutSigned(0);
        else
            ar.PutUnsigned(0);
    }
};

// A value stored as a signed type word and its bytes (with their length):
// `Get(c)` gives the type and the bytes written, `Set(c, type, bytes)`
// takes what is read.
template <class C, auto Get, auto Set>
struct ConfigTypedBytes {
    static void Write(const C& c, EmProto_EArchive& ar)
    {
        const auto [type, bytes] = Get(c);
        ar << static_cast<int32_t>(type);
        ar << bytes;
    }
    static void ReadBytes(C& c, EmProto_EArchive& ar)
    {
        const int32_t type = ar.GetSigned();
        EmProto_EBlob bytes;
        ar >> bytes;
        Set(c, type, bytes);
    }
};

// A value kept in the archive form of another type T: `Give(c)` gives the
// T written, `Take(c, value)` takes the T read (for a form only read, the
// writer is not used).
template <class C, class T, auto Give, auto Take>
struct ConfigStoredAs {
    static void Write(const C& c, EmProto_EArchive& ar) { ar << Give(c); }
    static void ReadValue(C& c, EmProto_EArchive& ar)
    {
        T value{};
        ar >> value;
        Take(c, value);
    }
};

// A list of typed bytes: a count, then each item's type word and bytes.
// `Get(item)` gives those of an item written; `Add(c, type, bytes)` takes
// each one read (and may skip it), after what is held.
template <class C, auto List, ConfigCountWord Word, const char* const* Error, auto Get, auto Add>
struct ConfigTypedBytesList {
    static void Write(const C& c, EmProto_EArchive& ar)
    {
        const auto& items = c.*List;
        if constexpr (Word == ConfigCountWord::kSigned32)
            ar << static_cast<int32_t>(items.size());
        else
            ar << static_cast<uint32_t>(items.size());
        for (const auto& item : items) {
            const auto [type, bytes] = Get(item);
            ar << static_cast<int32_t>(type);
            ar << bytes;
        }
    }
    static void ReadItems(C& c, EmProto_EArchive& ar)
    {
        const unsigned count =
            Word == ConfigCountWord::kSigned32 ? EmProto_GetSignedCount(ar, *Error) : ar.GetCount(*Error);
        for (unsigned i = 0; i < count; ++i) {
            const int32_t type = ar.GetSigned();
            EmProto_EBlob bytes;
            ar >> bytes;
            Add(c, type, bytes);
        }
    }
};

// The walkers of one class. What each walk visits is listed once, when the
// table is made, so a walk calls only the rows it needs.
template <class C>
class ConfigFields {
public:
    using AfterRead = void (*)(C&, unsigned version);
    static constexpr size_t kMaxRows = 160;

    constexpr ConfigFields(const ConfigClass& cls, std::span<const ConfigField<C>> rows, AfterRead after = nullptr)
        : m_class(cls), m_rows(rows), m_afterRead(after)
    {
        if (rows.size() > kMaxRows) throw "too many rows";
        const unsigned written = static_cast<unsigned>(cls.version);
        for (size_t i = 0; i < rows.size(); ++i) {
            const ConfigField<C>& row = rows[i];
            const bool stored = row.ops != nullptr && row.ops->swap != nullptr;
            if (row.Carries(written) && row.write != nullptr) m_written.Add(i);
            if (row.Carries(written) && row.read != nullptr) m_readNow.Add(i);
            if (row.IsArchived() && row.read != nullptr) m_archived.Add(i);
            if (stored && (row.uses & kFieldCopied) != 0) m_copied.Add(i);
            if (stored && (row.uses & kFieldSwapped) != 0) m_swapped.Add(i);
            if (row.HasDefault() && (row.uses & kFieldReset) != 0) {
                m_resetDefault.Add(i);
            } else if (stored && (row.uses & kFieldReset) != 0) {
                m_reset.Add(i);
            }
            if (row.HasDefault()) m_defaulted.Add(i);
        }
    }

    const ConfigClass& Class() const { return m_class; }
    std::span<const ConfigField<C>> Rows() const { return m_rows; }

    // The version word, the base part and every row the written version
    // carries.
    void Write(const C& c, EmProto_EArchive& ar) const
    {
        if (m_class.baseFirst) WriteBase(c, ar);
        if (m_class.versioned) ar << (m_class.versionWord != 0 ? m_class.versionWord : m_class.version);
        if (!m_class.baseFirst && WrittenVersion() >= m_class.baseSince) WriteBase(c, ar);
        for (uint8_t i : m_written.Items()) {
            const ConfigField<C>& row = m_rows[i];
            if (row.when == nullptr || row.when(c)) row.write(c, ar);
        }
    }

    // The form of an older version the class still reads: that version
    // word and the rows it carries. For a class whose newest form is
    // needed only by values an older form cannot hold, so that the others
    // keep the bytes their readers know. Not for a class that tags its
    // version words.
    void WriteVersion(const C& c, EmProto_EArchive& ar, unsigned version) const
    {
        if (m_class.baseFirst) WriteBase(c, ar);
        if (m_class.versioned) ar << static_cast<int>(version);
        if (!m_class.baseFirst && version >= m_class.baseSince) WriteBase(c, ar);
        for (const ConfigField<C>& row : m_rows) {
            if (row.Carries(version) && row.write != nullptr && (row.when == nullptr || row.when(c))) {
                row.write(c, ar);
            }
        }
    }

    // Refuses a version word it does not accept with the class's text;
    // rows the version does not carry keep their values.
    void Read(C& c, EmProto_EArchive& ar) const
    {
        if constexpr (std::is_default_constructible_v<C>) {
            if (m_class.resetBeforeRead) Reset(c);
        }
        if (m_class.baseFirst) ReadBase(c, ar);
        const unsigned version = ReadVersion(ar);
        if (!m_class.baseFirst && version >= m_class.baseSince) ReadBase(c, ar);
        const bool written = version == WrittenVersion();
        for (uint8_t i : (written ? m_readNow : m_archived).Items()) {
            const ConfigField<C>& row = m_rows[i];
            if ((written || row.Carries(version)) && (row.when == nullptr || row.when(c))) row.read(c, ar);
        }
        if (m_afterRead != nullptr) m_afterRead(c, version);
    }

    // The rows a copy takes (the copy constructor, after the default one).
    void Assign(C& to, const C& from) const
    {
        if constexpr (std::is_base_of_v<ConfigComponent, C>) {
            if (m_class.base == ConfigBase::kComponent) to.AssignComponentPart(from);
        }
        for (uint8_t i : m_copied.Items()) m_rows[i].ops->copy(to, from);
    }

    void Swap(C& a, C& b) const
    {
        for (uint8_t i : m_swapped.Items()) m_rows[i].ops->swap(a, b);
    }

    // The reset rows take their defaults, or a new object's values.
    void Reset(C& c) const
    {
        for (uint8_t i : m_resetDefault.Items()) m_rows[i].ops->setDefault(c, m_rows[i].defaultValue);
        if (m_reset.Items().empty()) return;
        static const C fresh;
        for (uint8_t i : m_reset.Items()) m_rows[i].ops->copy(c, fresh);
    }

    // Every row that carries a default takes it (a constructor's first
    // step, before anything it sets itself).
    void Defaults(C& c) const
    {
        for (uint8_t i : m_defaulted.Items()) m_rows[i].ops->setDefault(c, m_rows[i].defaultValue);
    }

    // The first id selects the row; its value is read once and applied to
    // every object of the selection.
    bool Edit(EditSelection<C> selection, FieldIterator first, FieldIterator last, EmProto_EArchive& ar) const
    {
        if (first == last || selection.empty()) return false;
        const ConfigField<C>* row = FindEdit(*first);
        if (row == nullptr) {
            if (m_class.unknownEdit == ConfigUnknownEdit::kError) {
                const int line = static_cast<int>(m_class.line);
                EmProto_SerializeError(m_class.file, line, m_class.editFunction, "Unknown ID");
            }
            return false;
        }
        if (row->edit != nullptr) return row->edit(selection, std::next(first), last, ar);
        return row->ops->edit(selection, std::next(first), last, ar, row->clamp, (row->uses & kFieldNested) != 0);
    }
    bool Edit(C& c, FieldIterator first, FieldIterator last, EmProto_EArchive& ar) const
    {
        C* const one[] = {&c};
        return Edit(EditSelection<C>(one), first, last, ar);
    }

    const ConfigField<C>* FindEdit(uint32_t id) const
    {
        for (const ConfigField<C>& row : m_rows) {
            if (row.editId == id && row.IsEdited() && (row.edit != nullptr || (row.ops != nullptr && row.ops->edit))) {
                return &row;
            }
        }
        return nullptr;
    }

    // One row's value as the listing shows it.
    std::string Text(const ConfigField<C>& row, const C& c) const
    {
        std::string out;
        if (row.ops != nullptr && row.ops->text != nullptr) row.ops->text(c, out);
        return out;
    }
    // "name = value", a line for every listed row.
    std::string List(const C& c) const
    {
        std::string out;
        for (const ConfigField<C>& row : m_rows) {
            if ((row.uses & kFieldListed) == 0 || row.ops == nullptr || row.ops->text == nullptr) continue;
            out += row.name;
            out += " = ";
            row.ops->text(c, out);
            out += '\n';
        }
        return out;
    }

    unsigned WrittenVersion() const { return static_cast<unsigned>(m_class.version); }

private:
    // Row indexes, in row order.
    class RowList {
    public:
        constexpr void Add(size_t i) { m_index[m_count++] = static_cast<uint8_t>(i); }
        std::span<const uint8_t> Items() const { return {m_index.data(), m_count}; }

    private:
        std::array<uint8_t, kMaxRows> m_index{};
        size_t m_count = 0;
    };

    unsigned ReadVersion(EmProto_EArchive& ar) const
    {
        if (!m_class.versioned) return WrittenVersion();
        const unsigned word = ar.GetUnsigned();
        if (m_class.versionWord != 0) {
            if (word == static_cast<unsigned>(m_class.versionWord)) return WrittenVersion();
        } else if (word >= m_class.oldest && word <= WrittenVersion()) {
            return word;
        }
        for (const ConfigLegacyWord& legacy : m_class.legacy) {
            if (legacy.word == word) return legacy.version;
        }
        EmProto_SerializeError(m_class.file, static_cast<int>(m_class.line), m_class.readFunction, m_class.readError);
    }
    void WriteBase(const C& c, EmProto_EArchive& ar) const
    {
        if constexpr (std::is_base_of_v<ConfigComponent2, C>) {
            if (m_class.base == ConfigBase::kComponent2) static_cast<const ConfigComponent2&>(c).SerializeOut(ar);
        }
        if constexpr (std::is_base_of_v<ConfigComponent, C>) {
            if (m_class.base == ConfigBase::kComponent) static_cast<const ConfigComponent&>(c).SerializeOut(ar);
        }
    }
    void ReadBase(C& c, EmProto_EArchive& ar) const
    {
        if constexpr (std::is_base_of_v<ConfigComponent2, C>) {
            if (m_class.base == ConfigBase::kComponent2) static_cast<ConfigComponent2&>(c).SerializeIn(ar);
        }
        if constexpr (std::is_base_of_v<ConfigComponent, C>) {
            if (m_class.base == ConfigBase::kComponent) static_cast<ConfigComponent&>(c).SerializeIn(ar);
        }
    }

    ConfigClass m_class;
    std::span<const ConfigField<C>> m_rows;
    AfterRead m_afterRead;
    RowList m_written;   // written, in order
    RowList m_readNow;   // read from an archive of the written version
    RowList m_archived;  // read from some version
    RowList m_copied;
    RowList m_swapped;
    RowList m_reset;         // from a new object
    RowList m_resetDefault;  // to the row's default
    RowList m_defaulted;
};

// Assignment by the rows a copy takes; nothing on self-assignment.
template <class C>
C& AssignRows(C& to, const C& from)
{
    if (&to != &from) C::Fields().Assign(to, from);
    return to;
}

// Assignment by the rows a copy takes, then the class's `adopt` (which
// names, numbers and parents the parts it embeds); nothing on
// self-assignment.
template <class C>
C& AssignRows(C& to, const C& from, void (C::*adopt)())
{
    if (&to != &from) {
        C::Fields().Assign(to, from);
        (to.*adopt)();
    }
    return to;
}

// Assignment by copy and swap; nothing on self-assignment.
template <class C>
C& CopyAndSwap(C& to, const C& from)
{
    if (&to != &from) {
        C copy(from);
        to.Swap(copy);
    }
    return to;
}

// The ProcessEdit of a ConfigComponent class whose rows hold its own edit
// ids: an empty path answers `emptyDone`, an id no row has goes to the
// component part (field 1, the name).
template <class C>
bool EditComponentFields(C& c, const ConfigFields<C>& fields, FieldIterator first, FieldIterator last,
                         EmProto_EArchive& ar, bool emptyDone = true)
{
    if (first == last) return emptyDone;
    if (fields.FindEdit(*first) != nullptr) return fields.Edit(c, first, last, ar);
    return c.ConfigComponent::ProcessEdit(first, last, ar);
}

}  // namespace EmProto_eHal
