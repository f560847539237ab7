// ospf6d's learned-LSA blocks as the decoder reads them, in a buffer whose
// tail is poisoned: every LS type and TLV walk, SID translation through
// ranges an earlier input's router-information LSAs registered (kept across
// inputs, cleared now and then), and the handler's reply path in front of
// it, and the CPF side's tables of the records and of the block's headers.
// No input may crash, hang or read past the block.
#include <cstddef>
#include <cstdint>

#include "ECPFEmLearnedInfoDB.h"
#include "eOSPF3LearnedLSA.h"
#include "eOSPF3LearnedTables.h"
#include "eOSPF3ProtocolHandler.h"
#include "ePort.h"
#include "eTrace.h"
#include "fuzz_support.h"

namespace {

struct LearnedHarness {
    EPort port;
    EOSPF3ProtocolHandler handler{&port, nullptr};
    LearnedHarness()
    {
        port.SetPortNumber(3);
        CreateTrace(EOSPF3ProtocolHandler::kProtocolName, port.GetTracer())->SetLevel(kTraceLowDebug, false);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static LearnedHarness harness;
    if ((data[0] & 0x80) != 0) harness.handler.ClearSrgbRanges();
    fuzz_support::PoisonedCopy block(data + 1, size - 1);
    EOSPF3LearnedLSAMessage message;
    message.handler = &harness.handler;
    const std::size_t used = message.Decode(block.data(), block.size());
    if (used > block.size()) __builtin_trap();
    for (const EOSPF3LearnedRecord& record : message.records) {
        // Every list a record names lies within the message's list of its kind.
        std::size_t list = message.prefixes.size();
        if (record.kind == EOSPF3LSABase::kRouter) list = message.links.size();
        if (record.kind == EOSPF3LSABase::kNetwork) list = message.attachedRouters.size();
        if (record.kind == EOSPF3LSABase::kGrace) list = message.graceTlvs.size();
        if (record.kind == EOSPF3LSABase::kInterAreaRouter) list = 0;
        if (std::size_t{record.first} + record.count > list ||
            (record.kind == EOSPF3LSABase::kRouter &&
             std::size_t{record.router.srgbFirst} + record.router.srgbCount > message.srgbs.size())) {
            __builtin_trap();
        }
    }
    for (const EOSPF3LearnedLSA& object : message.Objects()) {
        if (object.lsa == nullptr) __builtin_trap();
        object.lsa->List();
    }
    // A record's rows read its list and its addresses within the message.
    if (EOSPF3PerKindLsaTables(message) == nullptr) __builtin_trap();
    bool last = false;
    if (EOSPF3HeaderLsaTable(block.data(), block.size(), last) == nullptr) __builtin_trap();
    harness.handler.ProcessLearnedInfoReply(block.data(), block.size());
    return 0;
}
