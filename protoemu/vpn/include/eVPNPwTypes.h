// Pseudowire type codes (RFC 4446 section 3.2) and FEC element types
// (RFC 4447 sections 5.2 and 5.3) of the L2 VPN configuration.
#pragma once

#include <cstdint>

namespace EVPN {

enum PwType : uint32_t {
    kPwFrameRelayDlciMartini = 1,
    kPwAtmAal5Sdu = 2,
    kPwAtmTransparentCell = 3,
    kPwEthernetTagged = 4,
    kPwEthernet = 5,
    kPwHdlc = 6,
    kPwPpp = 7,
    kPwAtmNto1Vcc = 9,
    kPwAtmNto1Vpc = 10,
    kPwIpLayer2 = 11,
    kPwSatopE1 = 17,
    kPwSatopT1 = 18,
    kPwSatopE3 = 19,
    kPwSatopT3 = 20,
    kPwCesopsnBasic = 21,
    kPwCesopsnCas = 23,
    kPwFrameRelayDlci = 25,
    kPwSonetSdhCem = 0x8008,
    // Found only in archives of older hosts.
    kPwLegacy = 0xFFFF,
};

enum FecType : uint8_t {
    kFecPwId = 128,             // PWid FEC element
    kFecGeneralizedPwId = 129,  // generalized PWid FEC element
};

// The codes an interface range accepts: 1 to 23, 25 and 0x8008.
constexpr bool IsAcceptedPwType(uint32_t type)
{
    return (type >= 1 && type <= 23) || type == kPwFrameRelayDlci || type == kPwSonetSdhCem;
}

}  // namespace EVPN
