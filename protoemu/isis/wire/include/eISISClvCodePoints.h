// The code points of the CLVs an IS-IS PDU carries and of the PDU types:
// one row per code. The CLV factory, the CLVs' own codes and emission
// ranks, the names decoded-packet descriptions show, the round-trip test
// and the fuzz target all read these rows.
#pragma once

#include <cstdint>
#include <memory>

#include "eCodePointTable.h"
#include "eISISClv.h"

class EISISMessage;

namespace EISISPduRows {

// The kinds of PDU that carry CLVs, a bit each: a PDU row names its kind,
// a CLV row the kinds that may carry the CLV (IsClvAllowed).
enum ClvCarrier : uint32_t {
    kNoPdu = 0,
    kLanHellos = 1u << 0,
    kPointToPointHellos = 1u << 1,
    kL1Lsps = 1u << 2,
    kL2Lsps = 1u << 3,
    kMGroupPdus = 1u << 4,
    kSequenceNumberPdus = 1u << 5,
};

}  // namespace EISISPduRows

namespace EISISClvRows {

// A CLV row's operations and the kinds of PDU that may carry its CLV.
struct ClvOps : ECodePoint::ElementOps<EISISClvField> {
    uint32_t carriers = EISISPduRows::kNoPdu;
};
using ClvRow = ECodePoint::Row<EISISClvField, ClvOps>;
using ClvTable = ECodePoint::Table<ClvRow>;

// The CLVs of a PDU. Its unknown row carries a CLV raw; the SRv6 locator's
// row is recognised by the configured code (`setting`), the custom CLV's
// by none (the user configures it byte by byte).
const ClvTable& Clvs();

}  // namespace EISISClvRows

namespace EISISPduRows {

struct PduRow {
    uint32_t code;
    const char* name;
    // The level a PDU of the type belongs to: 1 or 2; -1 for the
    // point-to-point hello, whose circuit type says; 0 for none.
    int level;
    // One of the PDUs of the base protocol (hellos, LSPs, sequence-number
    // PDUs), as opposed to the layer-2 and MTU-probe extensions.
    bool standard;
    // An LSP: its checksum is verified when it arrives.
    bool checksummed;
    std::unique_ptr<EISISMessage> (*make)();
    const std::type_info* klass;
    // A whole PDU of the type, its LSP checksum verifying.
    ECodePoint::Sample sample;
    // Its kind among the carriers of CLVs (kNoPdu: it carries none).
    uint32_t carrier;
};

// The row of a PDU type (the low five bits of the type byte); null for a
// type without one.
const PduRow* Find(uint32_t code);
const PduRow* begin();
const PduRow* end();
// The text for a type without a row.
const char* UnnamedText();

}  // namespace EISISPduRows
