// BIER info sub-CLV of IPv4 and IPv6 prefix entries with its MPLS
// encapsulation sub-sub-CLV (RFC 8401). The info sub-type is the
// configured code point (EISISSubClvCodePoints), taken when an object is
// made; a received one is read whatever its type byte says. Sub-sub-CLVs
// other than well-formed MPLS encapsulations are kept as received.
#pragma once

#include <cstdint>
#include <vector>

#include "eISISClvPrefix.h"
#include "eISISSubClvCodePoints.h"
#include "eISISSubClvRows.h"

class EISISSubClvBierMPLSEncap : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::BierSubCode<EISISSubClvBierMPLSEncap>(); }
    uint32_t GetLength() const override { return 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint8_t maxSetIdentifier = 0;
    EISISUInt24 bslAndLabel;  // bit-string length code in the top 4 bits, the first label below
};

template <class Base>
class EISISSubClvBierInfoOf : public Base {
public:
    EISISSubClvBierInfoOf() : type(EISISSubClvCodePoints::Current().bierInfoType) {}
    uint32_t GetType() const override { return type; }
    uint32_t GetLength() const override
    {
        return 5 + 6 * static_cast<uint32_t>(encapsulations.size()) + static_cast<uint32_t>(otherSubSubClvs.size());
    }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t type;
    uint8_t bar = 0;
    uint8_t ipa = 0;
    uint8_t subDomainId = 0;
    uint16_t bfrId = 0;
    std::vector<EISISSubClvBierMPLSEncap> encapsulations;
    std::vector<uint8_t> otherSubSubClvs;  // raw, as received
};

class EISISSubClvIPv4BierInfo : public EISISSubClvBierInfoOf<ESubClvExIPEReachability> {};
class EISISSubClvIPv6BierInfo : public EISISSubClvBierInfoOf<ESubClvIPv6Reachability> {};
