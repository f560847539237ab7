// The frames of remote EID ranges (code 5) and of an external MS/MR that
// the range tests share.
#pragma once

#include "locsepd_test_support.h"

#include <algorithm>
#include <string>

namespace locsepd_test {

inline Bytes RemoteAdd(uint32_t table, uint32_t index, uint32_t addr, uint8_t len, uint32_t count, uint8_t flags = 0,
                uint32_t query = 0)
{
    Bytes p(OV_LISP_RMT_ENABLE_LEN, 0);
    Put32(p, OV_LISP_RMT_ROUTER, 1);
    Put32(p, OV_LISP_RMT_TABLE, table);
    Put32(p, OV_LISP_RMT_INDEX, index);
    p[OV_LISP_RMT_FLAGS] = flags;
    p[OV_LISP_RMT_PLEN] = len;
    Put32(p, OV_LISP_RMT_ADDR, addr);
    Put32(p, OV_LISP_RMT_COUNT, count);
    Put32(p, OV_LISP_RMT_RESOLVE, 10);
    Put32(p, OV_LISP_RMT_QUERY, query);
    return Msg(OV_LISP_MSG_REMOTE_EID_RANGE, OV_LISP_SUB_ENABLE, p);
}

// A delete names its range by router, table and index alone, so the index must be the one given to
// RemoteAdd; no address or count is compared.
inline Bytes RemoteDelete(uint32_t table, uint32_t index)
{
    Bytes p(OV_LISP_RMT_DISABLE_LEN, 0);
    Put32(p, OV_LISP_RMT_ROUTER, 1);
    Put32(p, OV_LISP_RMT_TABLE, table);
    Put32(p, OV_LISP_RMT_INDEX, index);
    return Msg(OV_LISP_MSG_REMOTE_EID_RANGE, OV_LISP_SUB_DISABLE, p);
}

// Local range 1 of router 1's table 2.
inline Bytes LocalRangeAdd(uint8_t flags, uint8_t len, uint32_t addr, uint32_t count, uint32_t period, uint32_t interval,
                           uint32_t refresh, uint32_t max_records = 10)
{
    // The three indexes are fixed because LocatorAdd below names the same router, table and range;
    // changing one here means changing it there as well.
    Bytes p(OV_LISP_LCL_ENABLE_LEN, 0);
    Put32(p, OV_LISP_LCL_ROUTER, 1);
    Put32(p, OV_LISP_LCL_TABLE, 2);
    Put32(p, OV_LISP_LCL_INDEX, 1);
    p[OV_LISP_LCL_FLAGS] = flags;
    p[OV_LISP_LCL_PLEN] = len;
    Put32(p, OV_LISP_LCL_ADDR, addr);
    Put32(p, OV_LISP_LCL_COUNT, count);
    Put32(p, OV_LISP_LCL_TTL, 3);
    Put32(p, OV_LISP_LCL_QR_PERIOD, period);
    Put32(p, OV_LISP_LCL_QR_INTERVAL, interval);
    Put32(p, OV_LISP_LCL_REFRESH, refresh);
    Put32(p, OV_LISP_LCL_MAX_RECORDS, max_records);
    return Msg(OV_LISP_MSG_LOCAL_EID_RANGE, OV_LISP_SUB_ENABLE, p);
}

// Locator 1 (198.51.100.1, reachable, unless told otherwise) of that
// local range, its address given as the library sends it.
inline Bytes LocatorAdd(uint32_t addr = 0xc6336401, uint8_t flags = OV_LISP_LOC_F_REACHABLE, uint8_t priority = 0,
                        uint8_t weight = 0, uint8_t mc_priority = 0, uint32_t index = 1)
{
    Bytes loc(OV_LISP_LOC_ENABLE_LEN, 0);
    Put32(loc, OV_LISP_LOC_ROUTER, 1);
    Put32(loc, OV_LISP_LOC_TABLE, 2);
    Put32(loc, OV_LISP_LOC_RANGE, 1);
    // Only the locator's own index varies, so several locators can be put on the one local range
    // by counting it up.
    Put32(loc, OV_LISP_LOC_INDEX, index);
    loc[OV_LISP_LOC_FLAGS] = flags;
    Put32(loc, OV_LISP_LOC_ADDR, addr);
    loc[OV_LISP_LOC_PRIORITY] = priority;
    loc[OV_LISP_LOC_WEIGHT] = weight;
    loc[OV_LISP_LOC_MC_PRIORITY] = mc_priority;
    return Msg(OV_LISP_MSG_LOCATOR, OV_LISP_SUB_ENABLE, loc);
}

// MS/MR 5 of the table (192.0.2.9 and no key unless told otherwise).
inline Bytes ExternalMsMr(uint32_t table, uint32_t addr = 0xc0000209, const std::string& key = "")
{
    Bytes p(OV_LISP_MSMR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_MSMR_ROUTER, 1);
    Put32(p, OV_LISP_MSMR_TABLE, table);
    Put32(p, OV_LISP_MSMR_INDEX, 5);
    p[OV_LISP_MSMR_FLAGS] = OV_LISP_MSMR_F_EXTERNAL;
    Put32(p, OV_LISP_MSMR_ADDR, addr);
    // Keys longer than OV_LISP_KEY_LEN are cut. The length field carries the capped number, so it
    // states the bytes really copied and the copy never takes more than that many.
    const size_t n = std::min(key.size(), size_t(OV_LISP_KEY_LEN));
    Put32(p, OV_LISP_MSMR_KEY_LEN, uint32_t(n));
    memcpy(&p[OV_LISP_MSMR_KEY], key.data(), n);
    return Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, p);
}

}  // namespace locsepd_test
