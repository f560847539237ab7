// The library's messages of a LISP site as the live tests send them: a
// keyed EID table, an accept prefix and a site EID range of an IPv4 prefix
// (addresses in network order, as the library sends them).
#pragma once

#include "locsepd_test_support.h"

namespace locsepd_test {

// Table 2 of router 1 for one instance id, with `key` when not empty.
inline Bytes KeyedTable(uint32_t instance, const std::string& key, bool sha256 = false)
{
    Bytes p = TableAdd(1, 2, instance, instance);
    if (sha256)
        p[OV_LISP_TBL_AUTH] = OV_LISP_TBL_A_SHA256;
    p[OV_LISP_TBL_KEY_LEN] = uint8_t(key.size());
    memcpy(&p[OV_LISP_TBL_KEY], key.data(), key.size());
    return Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, p);
}

// Accept prefix 1 of table 2: `addr`/`plen`.
inline Bytes AcceptPrefix4(const std::vector<uint8_t>& addr, uint8_t plen)
{
    Bytes p(OV_LISP_MSR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_MSR_ROUTER, 1);
    Put32(p, OV_LISP_MSR_TABLE, 2);
    Put32(p, OV_LISP_MSR_INDEX, 1);
    p[OV_LISP_MSR_PLEN] = plen;
    memcpy(&p[OV_LISP_MSR_ADDR], addr.data(), addr.size());
    Put32(p, OV_LISP_MSR_COUNT, 1);
    return Msg(OV_LISP_MSG_MS_RECORD, OV_LISP_SUB_ENABLE, p);
}

// Site EID range 1: `addr`/`plen` of `instance`, registrations inside it
// accepted. Answered only when refused.
inline Bytes SiteRange4(uint32_t instance, const std::vector<uint8_t>& addr, uint8_t plen)
{
    Bytes p(OV_LISP_SITE_ENABLE_LEN, 0);
    Put32(p, OV_LISP_SITE_INDEX, 1);
    Put32(p, OV_LISP_SITE_IID, instance);
    Put32(p, OV_LISP_SITE_COUNT, 1);
    p[OV_LISP_SITE_FLAGS] = OV_LISP_SITE_F_IPV4 | OV_LISP_SITE_F_ACCEPT_INSIDE;
    p[OV_LISP_SITE_PLEN] = plen;
    memcpy(&p[OV_LISP_SITE_ADDR], addr.data(), addr.size());
    return Msg(OV_LISP_MSG_SITE_EID_RANGE, OV_LISP_SUB_ENABLE, p);
}

}  // namespace locsepd_test
