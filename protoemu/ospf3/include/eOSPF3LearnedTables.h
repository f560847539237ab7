// The learned-information tables a CPF port gets of ospf6d's learned LSAs:
// one row per LSA header of a learned-LSA block ("headerLsaTable"), or the
// eight tables of the decoded LSAs by kind, "routerLsaTable" to
// "intraAreaPrefixLsaTable". A blank cell is " ".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class EOSPF3LearnedLSAMessage;
namespace EmProto_eHal {
class ECPFEmLearnedInfoDB;
class ECPFEmLearnedInfoRow;
class ECPFEmLearnedInfoTableMetadata;
}  // namespace EmProto_eHal

inline constexpr const char* kOSPF3HeaderLsaTable = "headerLsaTable";

// The rows of the block's LSA headers, within its `length` bytes; `last`
// is the block's last flag.
std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> EOSPF3HeaderLsaTable(const uint8_t* block, std::size_t length,
                                                                        bool& last);

// The header columns and those of table type 1 to 8, appended in order;
// nothing for another type.
void EOSPF3BuildLsaTableMetadata(int tableType, EmProto_eHal::ECPFEmLearnedInfoTableMetadata& metadata);
// " " for each of the first `count` names.
void EOSPF3PresetBlankColumns(const char* const* names, std::size_t count, EmProto_eHal::ECPFEmLearnedInfoRow& row);
// The eight tables of the message's records (grace LSAs add no row).
std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> EOSPF3PerKindLsaTables(const EOSPF3LearnedLSAMessage& message);

// The prefix export: the prefixes of the inter-area prefix, AS-external,
// NSSA and intra-area prefix LSAs, in batches of 500. An address is 16
// bytes (the 128-bit number, each 64-bit half in the port processor's
// order, the more significant first); a detail 12 (a reserved word, the
// prefix length, the SID value). Every full batch goes with done false; the
// rest (possibly none) with done = the block's last flag.
inline constexpr uint32_t kOSPF3PrefixBatch = 500;
inline constexpr std::size_t kOSPF3PrefixAddressLength = 16;
inline constexpr std::size_t kOSPF3PrefixDetailLength = 12;
using EOSPF3PrefixBatchSink =
    std::function<void(bool done, uint32_t count, const uint8_t* details, const uint8_t* addresses)>;
void EOSPF3ExportPrefixes(const EOSPF3LearnedLSAMessage& message, const EOSPF3PrefixBatchSink& sink);
