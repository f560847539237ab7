// The host TLV form of the LDP values that have one (the learned-label
// records and collections, the learned-labels filter): one row per item, a
// key name and the member it carries. Numbers are 32-bit big-endian values
// (booleans 0 or 1), texts their bytes and a NUL; a reader applies the
// items of a group by key name in any order, an absent item leaving the
// member as it was.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

#include "eKeyNames.h"
#include "eTlvRecord.h"

namespace LDPConfig {

// The key id of a name of the configuration key registry: its position,
// registered when the registry has not run (as in a unit's own tests).
int TlvKeyId(const char* name);

template <class R>
struct TlvItem {
    const char* key;
    uint32_t (*get)(const R&) = nullptr;  // a number
    void (*set)(R&, uint32_t) = nullptr;
    const std::string& (*getText)(const R&) = nullptr;  // a text
    void (*setText)(R&, const std::string&) = nullptr;
};

template <class R>
struct TlvRows {
    // A member carried as a number, cut to its width when read.
    template <auto M>
    static constexpr TlvItem<R> Number(const char* key)
    {
        using T = std::remove_cvref_t<decltype(std::declval<R&>().*M)>;
        TlvItem<R> item{key};
        item.get = [](const R& r) { return static_cast<uint32_t>(r.*M); };
        item.set = [](R& r, uint32_t v) {
            if constexpr (std::is_same_v<T, bool>) {
                r.*M = v != 0;
            } else {
                r.*M = static_cast<T>(v);
            }
        };
        return item;
    }
    template <auto M>
    static constexpr TlvItem<R> Text(const char* key)
    {
        TlvItem<R> item{key};
        item.getText = [](const R& r) -> const std::string& { return r.*M; };
        item.setText = [](R& r, const std::string& text) { r.*M = text; };
        return item;
    }
};

// Every item, in row order, each a record of its own.
template <class R>
void WriteTlvItems(EmProto_TlvBuffer& out, const R& value, std::span<const TlvItem<R>> items)
{
    for (const TlvItem<R>& item : items) {
        const int id = TlvKeyId(item.key);
        if (item.get != nullptr) {
            AppendTlvUInt32(out, id, item.get(value));
        } else {
            AppendTlvString(out, id, item.getText(value));
        }
    }
}

// A text item's value: its bytes up to the first NUL, never past the value.
std::string ReadTlvText(ETlvRecordReader& value);

// The items of one group, applied by name; a number shorter than 4 bytes
// fails the read as every cut record does.
template <class R>
void ReadTlvItems(ETlvRecordReader& group, R& value, std::span<const TlvItem<R>> items)
{
    ETlvRecordHeader header;
    while (group.ReadHeader(header)) {
        ETlvRecordReader item(group.TakeWindow(header.headerLength), &group.Reply(), group.KeyNames());
        for (const TlvItem<R>& row : items) {
            if (std::strcmp(row.key, header.headerName) != 0) continue;
            if (row.set != nullptr) {
                row.set(value, item.ReadUInt32());
            } else {
                row.setText(value, ReadTlvText(item));
            }
            break;
        }
    }
}

}  // namespace LDPConfig
