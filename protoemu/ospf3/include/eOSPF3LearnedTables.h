// The learned-information table a CPF port gets of ospf6d's learned LSAs:
// one row per LSA header of a learned-LSA block, "headerLsaTable".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace EmProto_eHal {
class ECPFEmLearnedInfoDB;
}

inline constexpr const char* kOSPF3HeaderLsaTable = "headerLsaTable";

// The rows of the block's LSA headers, within its `length` bytes; `last`
// is the block's last flag.
std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> EOSPF3HeaderLsaTable(const uint8_t* block, std::size_t length,
                                                                        bool& last);
