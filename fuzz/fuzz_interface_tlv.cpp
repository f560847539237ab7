// Feeds arbitrary bytes to the interface-table TLV decoders, as the value
// of an "InterfaceList" record from the host: no input may crash, hang or
// read out of bounds; bad input raises the configuration error. The table
// records every change it makes, so the writers run over whatever the
// decoders built.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <boost/shared_ptr.hpp>

#include "eArchive.h"
#include "eInterfaceTable.h"
#include "eInterfaceTableTLV.h"
#include "eProtocolTLVInterfaceTableHooks.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EmProto_EInterfaceTable table;
    boost::shared_ptr<EmProto_ProtocolTLVInterfaceTableHooks> hooks(new EmProto_ProtocolTLVInterfaceTableHooks);
    table.AddHooks(EmProto_ProtocolTLVInterfaceTableHooks::Name(), hooks);
    try {
        ETlvRecordReader reader(static_cast<uint32_t>(size), data, &RegisteredKeyNames());
        ApplyInterfaceListRecords(reader, table);
    } catch (const EmProto_EConfigError&) {
    }
    // What was applied must write and read back, and its form read back as
    // itself (fuzz_support::ArchivedTwiceTheSame).
    std::vector<uint8_t> snapshot;
    table.WriteTlv(snapshot, EmProto_InterfaceKeys::InterfaceTable);
    fuzz_support::ArchivedTwiceTheSame(table);
    return 0;
}
