// The library's messages of a LISP site as the live tests and the LISP
// benchmark send them: a keyed EID table, an accept prefix and a site EID
// range of an IPv4 prefix, a local range with its interface locator and a
// remote range (addresses in network order, as the library sends them).
#pragma once

#include "locsepd_frames.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

namespace locsepd_lab {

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

// MS/MR 5 of table 2: the external map server and resolver at `address`
// (IPv4 text), registered with `key`.
inline Bytes ExternalMsMr(const char* address, const std::string& key)
{
    Bytes p(OV_LISP_MSMR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_MSMR_ROUTER, 1);
    Put32(p, OV_LISP_MSMR_TABLE, 2);
    Put32(p, OV_LISP_MSMR_INDEX, 5);
    p[OV_LISP_MSMR_FLAGS] = OV_LISP_MSMR_F_EXTERNAL;
    p[OV_LISP_MSMR_TYPE] = OV_LISP_MSMR_TYPE_MS_MR;
    in_addr a{};
    inet_pton(AF_INET, address, &a);
    memcpy(&p[OV_LISP_MSMR_ADDR], &a, 4);
    Put32(p, OV_LISP_MSMR_KEY_LEN, uint32_t(key.size()));
    memcpy(&p[OV_LISP_MSMR_KEY], key.data(), key.size());
    return Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, p);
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

// Local range 1 of table 2: `count` prefixes of length `plen` from `eids`
// with the interface addresses as locators, at most `max_records` records
// a Map-Register, Map-Notify always wanted, registration passes `interval`
// seconds apart in a quick period of `period` seconds and then every
// `refresh`, proxy Map-Reply asked for when `proxy`.
inline Bytes LocalRange(uint32_t eids, uint8_t plen, uint32_t count, uint32_t period, uint32_t interval,
                        uint32_t refresh, uint32_t max_records, bool proxy)
{
    Bytes p(OV_LISP_LCL_ENABLE_LEN, 0);
    Put32(p, OV_LISP_LCL_ROUTER, 1);
    Put32(p, OV_LISP_LCL_TABLE, 2);
    Put32(p, OV_LISP_LCL_INDEX, 1);
    p[OV_LISP_LCL_FLAGS] =
        uint8_t(OV_LISP_LCL_F_ALL_IF_ADDRS | OV_LISP_LCL_F_NOTIFY_ALWAYS | (proxy ? OV_LISP_LCL_F_PROXY_REPLY : 0));
    p[OV_LISP_LCL_PLEN] = plen;
    Put32(p, OV_LISP_LCL_ADDR, eids);
    Put32(p, OV_LISP_LCL_COUNT, count);
    Put32(p, OV_LISP_LCL_TTL, 1440);
    Put32(p, OV_LISP_LCL_QR_PERIOD, period);
    Put32(p, OV_LISP_LCL_QR_INTERVAL, interval);
    Put32(p, OV_LISP_LCL_REFRESH, refresh);
    Put32(p, OV_LISP_LCL_MAX_RECORDS, max_records);
    return Msg(OV_LISP_MSG_LOCAL_EID_RANGE, OV_LISP_SUB_ENABLE, p);
}

// `eids`/24 x16, at most 10 records a Map-Register (so a pass is two of
// them), passes `interval` seconds apart in a quick period of 30 seconds,
// then every minute.
inline Bytes LocalRange24x16(uint32_t eids, uint32_t interval, bool proxy = false)
{
    return LocalRange(eids, 24, 16, 30, interval, 60, 10, proxy);
}

// The local range's locator 1: `address`, as the library sends a locator
// that names the LISP interface.
inline Bytes InterfaceLocator(const char* address)
{
    Bytes p(OV_LISP_LOC_ENABLE_LEN, 0);
    Put32(p, OV_LISP_LOC_ROUTER, 1);
    Put32(p, OV_LISP_LOC_TABLE, 2);
    Put32(p, OV_LISP_LOC_RANGE, 1);
    Put32(p, OV_LISP_LOC_INDEX, 1);
    p[OV_LISP_LOC_FLAGS] = OV_LISP_LOC_F_REACHABLE | OV_LISP_LOC_F_LOCAL;
    in_addr a{};
    inet_pton(AF_INET, address, &a);
    memcpy(&p[OV_LISP_LOC_ADDR], &a, 4);
    p[OV_LISP_LOC_PRIORITY] = 1;
    p[OV_LISP_LOC_WEIGHT] = 100;
    p[OV_LISP_LOC_MC_PRIORITY] = 255;
    return Msg(OV_LISP_MSG_LOCATOR, OV_LISP_SUB_ENABLE, p);
}

// Remote range 1 of table 2: `count` prefixes of length `plen` from
// `eids`, asked again every `resolve` seconds.
inline Bytes RemoteRange(uint32_t eids, uint8_t plen, uint32_t count, uint32_t resolve)
{
    Bytes p(OV_LISP_RMT_ENABLE_LEN, 0);
    Put32(p, OV_LISP_RMT_ROUTER, 1);
    Put32(p, OV_LISP_RMT_TABLE, 2);
    Put32(p, OV_LISP_RMT_INDEX, 1);
    p[OV_LISP_RMT_PLEN] = plen;
    Put32(p, OV_LISP_RMT_ADDR, eids);
    Put32(p, OV_LISP_RMT_COUNT, count);
    Put32(p, OV_LISP_RMT_RESOLVE, resolve);
    return Msg(OV_LISP_MSG_REMOTE_EID_RANGE, OV_LISP_SUB_ENABLE, p);
}

// `eids`/24 x16.
inline Bytes RemoteRange24x16(uint32_t eids, uint32_t resolve) { return RemoteRange(eids, 24, 16, resolve); }

}  // namespace locsepd_lab
