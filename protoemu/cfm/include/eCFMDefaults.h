// The identifiers every CFM object falls back to: the names of an MA and an
// MD left empty, the MEG ID of a point put back to format 0, and the bytes
// of the optional TLVs of a new point or trunk.
#pragma once

namespace CFM {

inline constexpr const char* kCFMDefaultMAName = "Orva-0";
inline constexpr const char* kCFMDefaultMDName = "Orvacom-0";
inline constexpr const char* kCFMDefaultMPIdentifier = "Orva-00001";
inline constexpr const char* kCFMZeroBytesHex = "00 00 00 00 00 00";
// "Management Addr Domain" in ASCII.
inline constexpr const char* kCFMMgmtAddrDomainHex =
    "4d 61 6e 61 67 65 6d 65 6e 74 20 41 64 64 72 20 44 6f 6d 61 69 6e";
inline constexpr const char* kCFMDefaultTLVMac = "01:02:03:03:04:05";
// "Data" in ASCII.
inline constexpr const char* kCFMDataHex = "44 61 74 61";

}  // namespace CFM
