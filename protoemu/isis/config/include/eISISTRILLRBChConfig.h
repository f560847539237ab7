// EISISTRILLRBChConfig: the RBridge channel settings of a router's TRILL OAM
// pings (RFC 7178): the channel ethertype and the header flags the echo
// requests carry.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"

class EmProto_EArchive;

class EISISTRILLRBChConfig : public EISISFieldRows<EISISTRILLRBChConfig, EISISNoRowBase, kRowArchive | kRowEdit> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint16_t kDefaultEthertype = 0x22F5;  // RBridge channel, RFC 7178

    EISISTRILLRBChConfig() = default;
    EISISTRILLRBChConfig(const EISISTRILLRBChConfig&) = default;
    EISISTRILLRBChConfig& operator=(const EISISTRILLRBChConfig&) = default;
    virtual ~EISISTRILLRBChConfig() = default;

    bool GetUseTrillOptions() const { return useTrillOptions; }
    void SetUseTrillOptions(bool on) { useTrillOptions = on; }
    bool GetChannelFlag15() const { return channelFlag15; }
    void SetChannelFlag15(bool on) { channelFlag15 = on; }
    bool GetChannelFlag13() const { return channelFlag13; }
    void SetChannelFlag13(bool on) { channelFlag13 = on; }
    uint16_t GetChannelEthertype() const { return channelEthertype; }
    void SetChannelEthertype(uint16_t ethertype) { channelEthertype = ethertype; }


    static const EmProto_eHal::ConfigFields<EISISTRILLRBChConfig>& Fields();

    // Echo requests carry a one-word TRILL options area (RFC 7780 section 8).
    bool useTrillOptions = true;
    bool channelFlag15 = false;
    bool channelFlag13 = false;
    uint16_t channelEthertype = kDefaultEthertype;
};
