// What the fuzz targets share: a loading archive over the input, reading
// one value of a type with the serialise error taken as a clean rejection of
// the input, and the input as a reused receive buffer holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eCommandLog.h"
#include "eTrace.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define FUZZ_SUPPORT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define FUZZ_SUPPORT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef FUZZ_SUPPORT_POISON
#define FUZZ_SUPPORT_POISON(p, n) ((void)(p), (void)(n))
#define FUZZ_SUPPORT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace fuzz_support {

constexpr unsigned kTail = 64;

// A tracer that drops what it is given: the traces are built (their text
// is code under test too) and go nowhere.
struct DiscardTracer : EmProto_ETracer {
    void Text(const char*) override {}
    void CpfText(const std::string&, int, const char*) override {}
    void EventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*) override {}
    void CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                     const char*) override
    {
    }
    void NamedOutput(const std::string&) override {}
};

// The oracle of a codec that writes what it read: `reencode` decodes the
// bytes it is given and encodes the result again (nothing when the decoder
// refuses them). Our encoding of what we accepted must decode, and encode
// to the same bytes once more: a length we count one way and write another,
// or a field we read but do not write, shows as a second encoding that
// differs from the first.
// SameBytesAgain: the same, given the first encoding (of what a decoder
// read from the input its own way).
template <class Reencode>
void SameBytesAgain(const std::optional<EmProto_EBlob>& first, Reencode reencode)
{
    if (!first) return;
    const std::optional<EmProto_EBlob> second = reencode(*first);
    if (!second) {
        std::fprintf(stderr, "fuzz oracle: our encoding of %u bytes does not decode: %s\n", first->GetSize(),
                     first->ToHexString(true).c_str());
        __builtin_trap();
    }
    if (second->GetSize() != first->GetSize() ||
        (first->GetSize() != 0 && std::memcmp(second->GetData(), first->GetData(), first->GetSize()) != 0)) {
        std::fprintf(stderr, "fuzz oracle: the second encoding (%u bytes) differs from the first (%u bytes)\n",
                     second->GetSize(), first->GetSize());
        std::fprintf(stderr, "  first:  %s\n  second: %s\n", first->ToHexString(true).c_str(),
                     second->ToHexString(true).c_str());
        __builtin_trap();
    }
}

template <class Reencode>
void SameBytesTwice(const EmProto_EBlob& input, Reencode reencode)
{
    SameBytesAgain(reencode(input), reencode);
}

// The bytes an encoder wrote: the first `length` of `blob` (an encoder that
// writes into spare capacity leaves the size as it was). An encoder that
// counts bytes it had no room for has not written them.
inline EmProto_EBlob Written(const EmProto_EBlob& blob, uint32_t length)
{
    if (length > blob.GetCapacity() && length > blob.GetSize()) {
        std::fprintf(stderr, "fuzz oracle: an encoder counts %u bytes in a buffer of %u\n", length,
                     blob.GetCapacity());
        __builtin_trap();
    }
    EmProto_EBlob out;
    if (length != 0) out.Assign(blob.GetData(), length);
    return out;
}

// A loading archive over the input whose buffer has spare capacity behind the
// data, filled with plausible tokens and, under the address sanitizer,
// poisoned: a reader that looks past what is left is caught.
class TailedReader {
public:
    TailedReader(const uint8_t* data, size_t size)
    {
        m_ar.SetMode(EmProto_EArchive::kModeLoading);
        m_ar.SetBuffer(static_cast<unsigned>(size), data, false);
        EmProto_EBlob& buffer = m_ar.GetBuffer();
        m_size = buffer.GetSize();
        buffer.SetCapacity(m_size + kTail, true);
        std::memset(buffer.GetData() + m_size, '9', kTail);
        FUZZ_SUPPORT_POISON(buffer.GetData() + m_size, kTail);
    }
    ~TailedReader() { FUZZ_SUPPORT_UNPOISON(m_ar.GetBuffer().GetData() + m_size, kTail); }
    EmProto_EArchive& Archive() { return m_ar; }

private:
    EmProto_EArchive m_ar;
    unsigned m_size = 0;
};

// The archive of a value, as the port writes it back to its host.
template <typename T>
EmProto_EBlob Archived(const T& value)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << value;
    EmProto_EBlob bytes;
    out.GetBlob(bytes);
    return bytes;
}

// A value of T read from an archive and written again; nothing when the
// archive does not read.
template <typename T>
std::optional<EmProto_EBlob> Rearchived(const EmProto_EBlob& bytes)
{
    EmProto_EArchive in;
    in.SetMode(EmProto_EArchive::kModeLoading);
    in.SetBuffer(bytes, false);
    try {
        T again{};
        in >> again;
        return Archived(again);
    } catch (const EmProto_ESerializeError&) {
        return std::nullopt;
    }
}

// The archive oracle: what we write of a value we read must read, and our
// form reads back as itself. A value read from outside may hold a state the
// form cannot carry (an ID generator with no free ID is written as a fresh
// one), so the first write need not be the one that repeats: the second,
// written from our own form, must be.
template <typename T>
void ArchivedTwiceTheSame(const T& value)
{
    const std::optional<EmProto_EBlob> second = Rearchived<T>(Archived(value));
    if (!second) {
        std::fprintf(stderr, "fuzz oracle: our archive of a value does not read\n");
        __builtin_trap();
    }
    SameBytesAgain(second, Rearchived<T>);
}

// A property of what was read that must hold: a fuzzer stops on its
// violation as on a crash.
inline void Require(bool condition)
{
    if (!condition) std::abort();
}

// What the target's own setup needs (a memory context, an allocation, the
// configuration or object every input is read against): without it a
// target would return at once on every input and pass having tested
// nothing, so its failure ends the run like a crash and says what failed.
// Not for the input itself: an input that does not read is a clean return.
inline void Require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "fuzz target setup failed: %s\n", what);
    std::abort();
}

// Every item of a configuration list is filed under its own ID and points
// at the list's owner.
template <typename List, typename Owner>
void CheckChildren(const List& list, const Owner* owner)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        Require(list.GetItem(it)->GetId() == it->first);
        Require(list.GetItem(it)->GetParent() == owner);
    }
}

// A list node of the configuration trees: its owner, and every item filed
// under its own local ID with the node as parent; `each` looks at each item.
template <typename List, typename Owner, typename Each>
void CheckListNode(const List& list, const Owner* owner, Each each)
{
    Require(list.GetParent() == owner);
    for (auto it = list.Begin(); it != list.End(); ++it) {
        Require(list.GetItem(it)->GetLocalId() == it->first);
        Require(list.GetItem(it)->GetParent() == &list);
        each(*list.GetItem(it));
    }
}

// The archive bytes of a value.
template <typename T>
std::string Written(const T& value)
{
    const EmProto_EBlob bytes = Archived(value);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

// The value read back from its written form: our own form must read
// without error and use the archive up.
template <typename T>
void LoadWritten(const T& value, T& loaded)
{
    const std::string bytes = Written(value);
    EmProto_EArchive in;
    in.SetMode(EmProto_EArchive::kModeLoading);
    in.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
    try {
        in >> loaded;
    } catch (const EmProto_ESerializeError&) {
        std::abort();
    }
    Require(in.AtEnd());
}

// A value read back from its own form reads back to the same bytes. One
// pass comes first: what a read normalises (an ID generator rebuilt from
// the IDs held, children a load adds, bits a class never keeps) is then in
// place.
template <typename T>
void RequireStable(const T& value)
{
    T once;
    LoadWritten(value, once);
    T twice;
    LoadWritten(once, twice);
    Require(Written(twice) == Written(once));
}

// One value of T read from the tailed input: a serialise error is a clean
// refusal; a value read in full must pass `check` and be stable.
template <typename T, typename Check>
void ReadCheckedStable(const uint8_t* data, size_t size, Check check)
{
    TailedReader reader(data, size);
    T value;
    try {
        reader.Archive() >> value;
    } catch (const EmProto_ESerializeError&) {
        return;
    }
    check(value);
    RequireStable(value);
}

// The input as the value of each field path of a new T's edits: a
// serialise error is a clean refusal; what an edit leaves must pass `check`
// and be stable.
template <typename T, typename Check>
void EditCheckedStable(const uint8_t* data, size_t size, const std::vector<std::vector<uint32_t>>& paths, Check check)
{
    for (const std::vector<uint32_t>& path : paths) {
        TailedReader reader(data, size);
        T value;
        try {
            value.ProcessEdit(path.begin(), path.end(), reader.Archive());
        } catch (const EmProto_ESerializeError&) {
            continue;
        }
        check(value);
        RequireStable(value);
    }
}

// The input as the value of every field ID from 0 to `last` of the class.
template <typename T, typename Check>
void EditEveryField(const uint8_t* data, size_t size, uint32_t last, Check check)
{
    std::vector<std::vector<uint32_t>> paths;
    for (uint32_t field = 0; field <= last; ++field) paths.push_back({field});
    EditCheckedStable<T>(data, size, paths, check);
}

// One value of T read from the tailed input and written again, twice the
// same.
template <typename T>
void ReadTailed(const uint8_t* data, size_t size)
{
    TailedReader reader(data, size);
    try {
        T value;
        reader.Archive() >> value;
        ArchivedTwiceTheSame(value);
    } catch (const EmProto_ESerializeError&) {
    }
}

// The serialise error prints its text; keep the fuzzer's own output readable.
inline void QuietStdout()
{
    std::freopen("/dev/null", "w", stdout);
}

inline EmProto_EArchive Reader(const uint8_t* data, size_t size)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(static_cast<unsigned>(size), data, false);
    return ar;
}

struct ReadOptions {
    // A second read goes on where the first stopped, over whatever it left.
    int reads = 1;
    // Archive what was read again, as the port does when it answers with it
    // (twice the same).
    bool writeBack = false;
};

template <typename T>
void ReadOne(const uint8_t* data, size_t size, ReadOptions options = {})
{
    EmProto_EArchive ar = Reader(data, size);
    try {
        T value{};
        for (int i = 0; i < options.reads; ++i) ar >> value;
        if (options.writeBack) ArchivedTwiceTheSame(value);
    } catch (const EmProto_ESerializeError&) {
    }
}

// The input as the data of each command type (2 to 7) on the first object
// below each parent (ID 0 of the root itself, else ID 1), with `fields` as
// its field path: `apply` applies one command to a tree it builds anew, and
// a serialise error is a clean refusal.
template <class Apply>
void ApplyAsEveryCommand(const uint8_t* data, size_t size, const std::vector<std::vector<uint32_t>>& parents,
                         const std::vector<uint32_t>& fields, Apply apply)
{
    for (const auto& parent : parents) {
        for (int type = 2; type <= 7; ++type) {
            ESingleCommand command;
            command.SetType(type);
            command.SetMultiComponentId(
                EmProto_EMultiComponentId(parent, std::vector<uint32_t>{parent.empty() ? 0u : 1u}));
            command.GetDataRef().Assign(data, static_cast<unsigned>(size));
            command.SetPath(fields);
            try {
                apply(command);
            } catch (const EmProto_ESerializeError&) {
            }
        }
    }
}

// How a configuration root's fuzz target draws its commands from the input.
struct CommandShape {
    unsigned pathModulo;        // parent path length below this
    unsigned fixedPrefix;       // leading path elements that are their own index (no byte drawn)
    uint32_t (*pathId)(uint8_t);  // the other path elements, from one byte each
    unsigned fieldCount;        // elements of the field path
    unsigned fieldModulo;       // each below this
};

// The next command at `at`: type (2 to 7), parent path, up to two IDs
// below 4, field path, and a data archive of the length its byte gives;
// false when fewer than three bytes are left.
inline bool NextCommand(const uint8_t* data, size_t size, size_t& at, const CommandShape& shape,
                        ESingleCommand& command)
{
    if (at + 3 > size) return false;
    command.SetType(2 + data[at++] % 6);
    const unsigned pathLength = data[at++] % shape.pathModulo;
    std::vector<uint32_t> parent;
    for (unsigned i = 0; i < pathLength && at < size; ++i) {
        parent.push_back(i < shape.fixedPrefix ? i : shape.pathId(data[at++]));
    }
    const unsigned idCount = at < size ? data[at++] % 3 : 0;
    std::vector<uint32_t> ids;
    for (unsigned i = 0; i < idCount && at < size; ++i) ids.push_back(data[at++] % 4);
    std::vector<uint32_t> fields;
    for (unsigned i = 0; i < shape.fieldCount && at < size; ++i) fields.push_back(data[at++] % shape.fieldModulo);
    size_t chunk = 0;
    if (at < size) {
        const size_t wanted = data[at++];
        chunk = wanted < size - at ? wanted : size - at;
    }
    command.SetMultiComponentId(EmProto_EMultiComponentId(parent, ids));
    command.SetPath(fields);
    command.GetDataRef().Assign(reinterpret_cast<const char*>(data + at), static_cast<unsigned>(chunk));
    at += chunk;
    return true;
}

// The input at the front of a larger blob, as a reused receive buffer holds
// a frame: the bytes between the blob's size and its capacity are stale
// (kPoisonByte) and, under AddressSanitizer, poisoned, so a decoder that
// reads past the size instead of stopping there is caught at once.
class PoisonedBlob {
public:
    static constexpr unsigned kTail = 64;
    static constexpr unsigned char kPoisonByte = 0xA5;

    PoisonedBlob(const uint8_t* data, size_t size) : m_size(static_cast<unsigned>(size))
    {
        m_blob.SetCapacity(m_size + kTail, false);
        m_blob.Fill(kPoisonByte, 0, m_size + kTail);
        if (m_size != 0) std::memcpy(m_blob.GetData(), data, m_size);
        m_blob.Truncate(m_size);
        FUZZ_SUPPORT_POISON(m_blob.GetData() + m_size, kTail);
    }
    ~PoisonedBlob() { FUZZ_SUPPORT_UNPOISON(m_blob.GetData() + m_size, kTail); }
    PoisonedBlob(const PoisonedBlob&) = delete;
    PoisonedBlob& operator=(const PoisonedBlob&) = delete;

    EmProto_EBlob& Blob() { return m_blob; }
    const EmProto_EBlob& Blob() const { return m_blob; }

private:
    EmProto_EBlob m_blob;
    unsigned m_size;
};

// The input copied into a larger plain buffer whose tail is poisoned, for
// decoders that take a pointer and a length rather than a blob.
class PoisonedCopy {
public:
    static constexpr size_t kTail = 64;

    PoisonedCopy(const uint8_t* data, size_t size) : m_buffer(new uint8_t[size + kTail]), m_size(size)
    {
        if (size != 0) std::memcpy(m_buffer.get(), data, size);
        FUZZ_SUPPORT_POISON(m_buffer.get() + size, kTail);
    }
    ~PoisonedCopy() { FUZZ_SUPPORT_UNPOISON(m_buffer.get() + m_size, kTail); }
    PoisonedCopy(const PoisonedCopy&) = delete;
    PoisonedCopy& operator=(const PoisonedCopy&) = delete;

    uint8_t* data() { return m_buffer.get(); }
    size_t size() const { return m_size; }

private:
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_size;
};

}  // namespace fuzz_support
