// The frames of remote EID ranges (code 5) and of an external MS/MR that
// the range tests share.
#pragma once

#include "locsepd_test_support.h"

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

inline Bytes RemoteDelete(uint32_t table, uint32_t index)
{
    Bytes p(OV_LISP_RMT_DISABLE_LEN, 0);
    Put32(p, OV_LISP_RMT_ROUTER, 1);
    Put32(p, OV_LISP_RMT_TABLE, table);
    Put32(p, OV_LISP_RMT_INDEX, index);
    return Msg(OV_LISP_MSG_REMOTE_EID_RANGE, OV_LISP_SUB_DISABLE, p);
}

inline Bytes ExternalMsMr(uint32_t table)
{
    Bytes p(OV_LISP_MSMR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_MSMR_ROUTER, 1);
    Put32(p, OV_LISP_MSMR_TABLE, table);
    Put32(p, OV_LISP_MSMR_INDEX, 5);
    p[OV_LISP_MSMR_FLAGS] = OV_LISP_MSMR_F_EXTERNAL;
    Put32(p, OV_LISP_MSMR_ADDR, 0xc0000209);
    return Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, p);
}

}  // namespace locsepd_test
