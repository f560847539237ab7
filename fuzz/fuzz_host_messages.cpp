// Feeds arbitrary bytes to the readers of host messages, command logs,
// value pairs, event-scheduler records, unique-ID maps and address tables:
// no input may crash, hang or allocate without bound; bad input raises the
// serialise error.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "eARPTable.h"
#include "eCommandLog.h"
#include "eESData.h"
#include "eGlobalMessage.h"
#include "eIPAddressTable.h"
#include "eMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "eTableMessage.h"
#include "eUniqueIDMap.h"
#include "eValuePair.h"
#include "fuzz_support.h"

namespace {

// Element type for the map in ReadMap. Only the pair passes through the archive; id and parent
// stay out of the item's own serialised form.
struct Item {
    virtual ~Item() = default;
    uint32_t GetLocalId() const { return id; }
    void SetLocalId(uint32_t v) { id = v; }
    void SetParent(const void* p) { parent = p; }
    void SerializeOut(EmProto_EArchive& ar) const { ar << pair; }
    void SerializeIn(EmProto_EArchive& ar) { ar >> pair; }
    uint32_t id = 0;
    const void* parent = nullptr;
    EValuePair pair;
};

using fuzz_support::Reader;

// Keeps the read options the same for each type the switch reads through it. A serialise error
// that gets out of the helper ends in the entry point's catch.
template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    fuzz_support::ReadOne<T>(data, size, {.reads = 2, .writeBack = true});
}

// If SerializeIn throws, the adds below are skipped and the error goes to the entry point's catch,
// so they run only on a map that was read to its end.
void ReadMap(const uint8_t* data, size_t size)
{
    EmProto_EArchive ar = Reader(data, size);
    EmProto_EUniqueIDMap<Item, const void*> map(nullptr);
    map.SerializeIn(ar);
    // Whatever the archive said, a new item never takes an ID in use.
    const unsigned before = map.Size();
    for (int i = 0; i < 4; ++i) {
        auto it = map.AddNew();
        // An add may be refused by returning End, but one that succeeds must grow the map by one:
        // with 5 items read, the third pass (i = 2) must leave 8. The expected size counts passes,
        // so a success after a refused add traps too.
        if (it != map.End() && map.Size() != before + static_cast<unsigned>(i) + 1) {
            __builtin_trap();
        }
    }
}

// Here the input is not an archive: the raw bytes become the data of a table message, and the log
// takes its commands from that.
void AppendCommands(const uint8_t* data, size_t size)
{
    EmProto_eHal::EmProto_ETableMessage table;
    table.SetOperation(1);
    table.SetData(EmProto_EBlob(data, static_cast<unsigned>(size)));
    EmProto_ECommandLog log;
    log.AppendFromMessage(0, table);
}

void TraceRecord(const uint8_t* data, size_t size)
{
    EmProto_EArchive ar = Reader(data, size);
    EmProto_EESData record;
    // A throw here skips ToString, so only a record that was read gets formatted.
    ar >> record;
    std::string text;
    record.ToString(text);
}

}  // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector needs one byte, and without this check the decrement of size would wrap.
    if (size == 0) {
        return 0;
    }
    // Gives 0 to 14, with 14 going to the default: a first byte of 29 reads an address table, 16 a
    // global message. A new case needs a larger modulus, or it is never reached.
    const uint8_t selector = data[0] % 15;
    ++data;
    --size;
    // Only the serialise error counts as a normal refusal; an exception of an unrelated type
    // escapes and libFuzzer reports it as a crash.
    try {
        switch (selector) {
        case 0: ReadOne<EmProto_eHal::EmProto_EMessage>(data, size); break;
        case 1: ReadOne<EmProto_eHal::EmProto_EGlobalMessage>(data, size); break;
        case 2: ReadOne<EmProto_eHal::EmProto_EProtocolMessage>(data, size); break;
        case 3: ReadOne<EmProto_eHal::EmProto_ETableMessage>(data, size); break;
        case 4: ReadOne<EmProto_eHal::EmProto_EOutgoingMessage>(data, size); break;
        case 5: ReadOne<EmProto_eHal::EmProto_EOutgoingGlobalMessage>(data, size); break;
        case 6: ReadOne<EmProto_eHal::EmProto_EOutgoingProtocolMessage>(data, size); break;
        case 7: ReadOne<EmProto_ECommandLog>(data, size); break;
        case 8: AppendCommands(data, size); break;
        case 9: ReadOne<EValuePair>(data, size); break;
        case 10: TraceRecord(data, size); break;
        case 11: ReadMap(data, size); break;
        case 12: ReadOne<EmProto_EUniqueIDGenerator>(data, size); break;
        case 13: ReadOne<EARPTable>(data, size); break;
        default: ReadOne<EmProto_EIPAddressTable>(data, size); break;
        }
    } catch (const EmProto_ESerializeError&) {
    }
    return 0;
}
