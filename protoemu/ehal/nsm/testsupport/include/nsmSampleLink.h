// The link message the NSM codec's goldens and its measurements share.
#pragma once

#include <cstdint>

#include "eNSMCodec.h"

namespace nsmsample {

// Every TLV the library writes, a 6-byte hardware address and a short
// system name: interface 7 ("eth1") of system interface 3.
inline nsm_msg_link SampleLink()
{
    nsm_msg_link link{};
    link.system_ifindex = 3;
    link.id = 7;
    ov_nsm_set_interface_name(link.name, "eth1");
    link.attr1 = 0xAAAA0001;
    link.attr2 = 0xBBBB0002;
    link.presence = kNsmLinkValue1 | kNsmLinkValue2 | kNsmLinkValue | kNsmLinkHardware | kNsmLinkSystemName;
    link.flags = 1500;
    link.value2 = 1000000;
    link.value3 = 1;
    link.hw_type = 1;
    link.hw_len = 6;
    for (int i = 0; i < 6; ++i) link.hw_addr[i] = static_cast<uint8_t>(0x10 + i);
    ov_nsm_link_set_system_name(link, "eth1");
    return link;
}

}  // namespace nsmsample
