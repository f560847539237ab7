// What the TRILL OAM tests share: the system IDs of the routers they run.
#pragma once

#include "eIsisLspId.h"

namespace trilloamtest {

inline const EIsisRouterId kRA(0x02000000, 0x000A);
inline const EIsisRouterId kRB(0x02000000, 0x000B);

}  // namespace trilloamtest
