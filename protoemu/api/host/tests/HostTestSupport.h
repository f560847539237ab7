// Driving the library through the tables InitProtocols hands out, and the
// bytes of the records a host writes or reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "eHostBoundary.h"
#include "eKeyNames.h"

namespace hosttest {

using namespace HostBoundary;
using Bytes = std::vector<uint8_t>;

constexpr HostWord kUntouched = 0x5A5A5A5A;

struct Table {
    HostWord words[64];
    explicit Table(HostWord mode)
    {
        for (HostWord& w : words) w = kUntouched;
        words[0] = mode;
    }
    template <typename F>
    F Entry(size_t word) const
    {
        return reinterpret_cast<F>(words[word]);
    }
};

inline uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline void Put32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

inline Bytes Record(uint32_t type, const Bytes& value)
{
    Bytes r;
    Put32(r, type);
    Put32(r, static_cast<uint32_t>(value.size()));
    Append(r, value);
    return r;
}

// The name of a record the library wrote (its type is a key id).
inline std::string KeyNameOf(const Bytes& record)
{
    const EmProto_NameList& names = RegisteredKeyNames();
    const uint32_t type = Be32(record.data());
    return type < names.size() && names[type] != nullptr ? names[type] : "";
}

inline Bytes ValueOf(const Bytes& record) { return Bytes(record.begin() + 8, record.end()); }

// Poll mode, with the entry points by index.
struct PollHost {
    Table table{kPollMode};
    PollHost() { EXPECT_EQ(InitProtocols(table.words), 0); }
    RecordEntry Poll(size_t index) const { return table.Entry<RecordEntry>(kPollEntryWord + index); }
    ClientRecordEntry Message() const { return table.Entry<ClientRecordEntry>(kPollEntryWord + kPlGlobalMessage); }
    uint32_t Open(int32_t ovos)
    {
        HostWord record[] = {0, static_cast<HostWord>(ovos), 0};
        EXPECT_EQ(Poll(kPlOpenPort)(record), 0);
        return static_cast<uint32_t>(record[2]);
    }
    void Close(uint32_t handle)
    {
        HostWord record[] = {0, 0, handle};
        EXPECT_EQ(Poll(kPlClosePort)(record), 0);
    }
    // The host's record names (the types of the records it writes).
    void SetNames(const std::vector<const char*>& names)
    {
        static std::vector<const char*> kept;
        kept = names;
        HostWord record[3] = {0, kept.size(), reinterpret_cast<HostWord>(kept.data())};
        EXPECT_EQ(Poll(kPlSetStatNames)(record), 0);
    }
    // A block of host records for a port; the answer records come back.
    int Tlv(uint32_t handle, const Bytes& block, Bytes* answer = nullptr)
    {
        HostWord record[6] = {0, handle, reinterpret_cast<HostWord>(block.data()), block.size(), 0, 0};
        const int rc = Poll(kPlTlvFromOvOS)(record);
        TakeAnswer(record[5], record[4], answer);
        Poll(kPlFreeTlvResult)(record);
        return rc;
    }
    int GlobalTlv(const Bytes& block, Bytes* answer = nullptr)
    {
        HostWord record[5] = {0, reinterpret_cast<HostWord>(block.data()), block.size(), 0, 0};
        const int rc = Poll(kPlProcessGlobalTlv)(record);
        TakeAnswer(record[4], record[3], answer);
        Poll(kPlFreeGlobalTlvResult)(record);
        return rc;
    }
    // Every record waiting on the port, released afterwards.
    std::vector<Bytes> Drain(uint32_t handle)
    {
        HostWord record[6] = {0, handle, 0, 0, 0, 0};
        EXPECT_EQ(Poll(kPlPollPort)(record), 0);
        std::vector<Bytes> out;
        const auto* sizes = reinterpret_cast<const uint32_t*>(record[4]);
        const auto* data = reinterpret_cast<const uint8_t* const*>(record[5]);
        for (HostWord i = 0; i < record[2]; ++i) out.emplace_back(data[i], data[i] + sizes[i]);
        EXPECT_EQ(Poll(kPlReleasePortOutput)(record), 0);
        return out;
    }
    // The drained records of one name.
    std::vector<Bytes> Drain(uint32_t handle, const std::string& name)
    {
        std::vector<Bytes> out;
        for (Bytes& r : Drain(handle)) {
            if (KeyNameOf(r) == name) out.push_back(std::move(r));
        }
        return out;
    }

private:
    static void TakeAnswer(HostWord data, HostWord length, Bytes* answer)
    {
        if (answer == nullptr) return;
        const auto* p = reinterpret_cast<const uint8_t*>(data);
        answer->assign(p, p + (p != nullptr ? length : 0));
    }
};

}  // namespace hosttest
