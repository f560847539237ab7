// The learned-information tables a CPF port gets of ospf6d's learned LSAs:
// one row per LSA header of a learned-LSA block ("headerLsaTable"), or the
// eight tables of the decoded LSAs by kind, "routerLsaTable" to
// "intraAreaPrefixLsaTable". A blank cell is " ".
#pragma once

#include <cstddef>
#include <cstdint>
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
