// The entries of the port, queue, queue-configuration, port-description,
// table, switch-description and vendor statistics replies, and the session
// records that frame them.
//
// Every entry decoder is told how many bytes it may read: an entry that
// does not fit, or whose OpenFlow version is neither 1.0 (1) nor 1.3 (4),
// decodes to nothing and returns 0. Fields are converted to host order in
// place, as everywhere in this reply format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "eBlob.h"
#include "eComponentId.h"
#include "eMACAddress.h"
#include "eOpenFlowLearnedInfo.h"

namespace OpenFlow {

// A text of a fixed-size field: up to its first NUL, or the whole field.
std::string FixedText(const uint8_t* at, size_t width);

class PortStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    void Clear() override { *this = PortStatLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length, uint8_t version);

    uint32_t portNo = 0;
    uint64_t rxPackets = 0, txPackets = 0, rxBytes = 0, txBytes = 0, rxDropped = 0, txDropped = 0;
    uint64_t rxErrors = 0, txErrors = 0, rxFrameErrors = 0, rxOverErrors = 0, rxCrcErrors = 0, collisions = 0;
    uint32_t durationSec = 0;
    uint32_t durationNsec = 0;
};

class QueueStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    void Clear() override { *this = QueueStatLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length, uint8_t version);

    uint32_t queueId = 0;
    uint32_t portNo = 0;
    uint64_t txBytes = 0;
    uint64_t txPackets = 0;
    uint64_t txErrors = 0;
    uint32_t durationSec = 0;
    uint32_t durationNsec = 0;
};

// One property of one queue.
class QueueConfigLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    enum Property : uint16_t { kMinRate = 1, kMaxRate = 2, kExperimenter = 0xFFFF };

    void Clear() override { *this = QueueConfigLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length, uint8_t version);
    std::string GetPropertyText() const;

    uint32_t queueId = 0;
    uint16_t property = 0;
    uint16_t rate = 0;
    EmProto_EBlob experimenterData;
    uint32_t experimenterId = 0;
    uint32_t experimenterDataLength = 0;
    uint32_t portNo = 0;
};

// One port description, the OpenFlow 1.3 port structure for either version.
class PortFeaturesLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 64;

    // The name stays.
    void Clear() override;
    int Decode(uint8_t* data, size_t length);
    std::string GetConfigText() const;
    std::string GetStateText() const;
    std::string GetCurrText() const;
    std::string GetAdvertisedText() const;
    std::string GetSupportedText() const;
    std::string GetPeerText() const;

    std::string name;
    EmProto_EMACAddress hwAddr;
    uint32_t portNo = 0, config = 0, state = 0, curr = 0, advertised = 0, supported = 0, peer = 0;
    uint32_t currSpeed = 0, maxSpeed = 0;
};

class TableStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    void Clear() override { *this = TableStatLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length, uint8_t version);

    uint8_t tableId = 0;
    uint32_t wildcards = 0;
    uint32_t maxEntries = 0;
    uint32_t activeCount = 0;
    std::string name;
    uint64_t lookupCount = 0;
    uint64_t matchedCount = 0;
};

class DescriptionStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 1056;

    void Clear() override { *this = DescriptionStatLearnedInfoRecord(); }
    int Decode(const uint8_t* data, size_t length);

    std::string mfrDesc, hwDesc, swDesc, serialNum, dpDesc;
};

// The experimenter reply of a session, chunk after chunk.
class VendorStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    void Clear() override { *this = VendorStatLearnedInfoRecord(); }
    // Appends the chunk the (converted) descriptor announces; its length,
    // or 0 when fewer bytes are given.
    int Decode(const uint8_t* chunk, size_t length, const uint8_t* descriptor);

    EmProto_EBlob data;
    uint32_t vendorId = 0;
    uint32_t dataLength = 0;
    uint32_t experimenterType = 0;
};

// Where a kind's session descriptor keeps its fields, as offsets in the
// reply (the descriptor starts at reply offset 12, converted by the
// message before the session sees it).
struct StatSessionLayout {
    uint8_t countAt;      // 0: exactly one entry
    uint8_t countWidth;   // 2 or 4
    uint8_t newSessionAt; // 0: every part starts with the session header
    uint8_t versionAt;
};

// The descriptor layouts of the kinds here: counted entries (A), one
// entry with a header on every part (B), counted entries behind a 32-bit
// queue value (E), counted port descriptions (F), vendor chunks (G).
inline constexpr StatSessionLayout kStatLayoutA{24, 2, 26, 27};
inline constexpr StatSessionLayout kStatLayoutB{0, 0, 0, 24};
inline constexpr StatSessionLayout kStatLayoutE{28, 2, 30, 31};
inline constexpr StatSessionLayout kStatLayoutF{24, 2, 26, 27};
inline constexpr StatSessionLayout kStatLayoutG{0, 0, 30, 31};

// The session of a statistics kind whose replies carry a count of fixed
// or version-sized entries, or a single entry.
class StatSessionRecordBase : public SessionLearnedInfoRecordBase {
protected:
    // Step 1 of every session part: the session header and the key when
    // the part starts the session. The bytes used (16 or 0), or -1 when a
    // starting part is shorter than its header.
    int StartPart(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor,
                  const StatSessionLayout& layout);
    uint32_t EntryCount(const uint8_t* descriptor, const StatSessionLayout& layout) const;

    // Entries of `Entry` until the count is read or one does not fit. When
    // the kind's layout follows the session's version (`versioned`) and
    // there is none for it, every counted entry occupies 0 bytes and is
    // filed with its constructed values.
    template <class Entry, class DecodeOne>
    int DecodeEntries(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor,
                      const StatSessionLayout& layout, bool versioned, DecodeOne decodeOne);
};

// The versions whose entry layouts the kinds that follow the session's
// version know: OpenFlow 1.0 and 1.3.
constexpr bool HasVersionedLayout(uint8_t version)
{
    return version == kOpenFlowVersion10 || version == kOpenFlowVersion13;
}

template <class Entry, class DecodeOne>
int StatSessionRecordBase::DecodeEntries(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                         const uint8_t* descriptor, const StatSessionLayout& layout, bool versioned,
                                         DecodeOne decodeOne)
{
    const int start = StartPart(data, length, path, descriptor, layout);
    if (start < 0) return 0;
    // The version is the one a starting part just stored, or the start's.
    const bool sized = !versioned || HasVersionedLayout(version);
    size_t used = static_cast<size_t>(start);
    const uint32_t count = EntryCount(descriptor, layout);
    for (uint32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<Entry>();
        if (sized) {
            // An entry that does not fit ends the part.
            const int n = decodeOne(*entry, data + used, length - used);
            if (n <= 0) break;
            used += static_cast<size_t>(n);
        }
        AddEntry(std::move(entry));
    }
    return static_cast<int>(used);
}

// A session whose entries are of one class: a copy is deep, entries of
// another class are skipped; an assignment releases the target's entries
// first. Fields a kind adds are copied with it.
template <class Entry, const StatSessionLayout& Layout>
class StatSessionRecord : public StatSessionRecordBase {
public:
    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor)
    {
        return DecodeCounted(data, length, path, descriptor, Layout);
    }

    StatSessionRecord() = default;
    StatSessionRecord(const StatSessionRecord& other) : StatSessionRecordBase(other) { CopyEntries(other); }
    StatSessionRecord& operator=(const StatSessionRecord& other)
    {
        if (this != &other) {
            StatSessionRecordBase::operator=(other);
            CopyEntries(other);
        }
        return *this;
    }

protected:
    // Entries whose layout follows the session's version, or (for the
    // version-independent kinds) one layout.
    int DecodeCounted(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor,
                      const StatSessionLayout& layout)
    {
        constexpr bool kVersioned = requires(Entry& e, uint8_t* at, size_t n, uint8_t v) { e.Decode(at, n, v); };
        // Entries of 0 bytes are filed up to the count: one, or a 16-bit one.
        static_assert(!kVersioned || Layout.countAt == 0 || Layout.countWidth == 2);
        return DecodeEntries<Entry>(data, length, path, descriptor, layout, kVersioned,
                                    [&](Entry& e, uint8_t* at, size_t n) {
                                        if constexpr (kVersioned) {
                                            return e.Decode(at, n, version);
                                        } else {
                                            return e.Decode(at, n);
                                        }
                                    });
    }

private:
    void CopyEntries(const StatSessionRecord& other)
    {
        for (const auto& e : other.entries) {
            if (const auto* entry = dynamic_cast<const Entry*>(e.get())) AddEntry(std::make_unique<Entry>(*entry));
        }
    }
};

using PortStatSessionLearnedInfoRecord = StatSessionRecord<PortStatLearnedInfoRecord, kStatLayoutA>;
using QueueStatSessionLearnedInfoRecord = StatSessionRecord<QueueStatLearnedInfoRecord, kStatLayoutA>;
using TableStatSessionLearnedInfoRecord = StatSessionRecord<TableStatLearnedInfoRecord, kStatLayoutA>;
using DescriptionStatSessionLearnedInfoRecord = StatSessionRecord<DescriptionStatLearnedInfoRecord, kStatLayoutB>;

#define OPENFLOW_SESSION_DECODE \
    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor)

// One entry per session; every part appends its data chunk to it. Decode
// returns the header bytes plus the chunk's length.
class VendorStatSessionLearnedInfoRecord : public StatSessionRecord<VendorStatLearnedInfoRecord, kStatLayoutG> {
public:
    OPENFLOW_SESSION_DECODE;
};
class QueueConfigSessionLearnedInfoRecord : public StatSessionRecord<QueueConfigLearnedInfoRecord, kStatLayoutE> {
public:
    OPENFLOW_SESSION_DECODE;
    void Clear() override
    {
        StatSessionRecord::Clear();
        queueValue = 0;
    }
    // The 32-bit value at reply offset 24, as received.
    uint32_t queueValue = 0;
};
class PortFeaturesSessionLearnedInfoRecord : public StatSessionRecord<PortFeaturesLearnedInfoRecord, kStatLayoutF> {
public:
    OPENFLOW_SESSION_DECODE;
    // The 16-bit value at reply offset 28, as received; Clear leaves it.
    uint16_t portValue = 0;
};

#undef OPENFLOW_SESSION_DECODE

}  // namespace OpenFlow
