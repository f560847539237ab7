// The values of the base-VID and I-SID ranges of simulated SPBM nodes
// (IEEE 802.1aq; RFC 6329, sections 16.1 and 16.2): the node ranges of an
// SPBM grid and those of an SPB simulated topology keep the same values,
// take the same edits and archive them in the same layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eConfigVlan.h"
#include "eConfigComponent.h"
#include "eMACAddress.h"

class EmProto_EArchive;

// 802.1Q tag words: TPID in bits 16-31, priority in 13-15, drop-eligible
// bit 12, VLAN ID in 0-11.
namespace EISISSPBTag {

constexpr uint32_t kMaxPriority = 7;
constexpr uint32_t kMaxVlanId = 4095;
constexpr uint32_t kDefaultTpid = 0x8100;

inline uint32_t WithPriority(uint32_t tag, uint32_t priority)
{
    const uint32_t p = priority > kMaxPriority ? kMaxPriority : priority;
    return (tag & ~(0x7u << 13)) | (p << 13);
}

inline uint32_t WithTpid(uint32_t tag, uint32_t tpid)
{
    return (tag & 0xFFFFu) | ((tpid & 0xFFFFu) << 16);
}

}  // namespace EISISSPBTag

// The VLAN tags an I-SID range keeps (edits 17 to 21).
struct EISISSPBIsidSettings {
    EISISSPBIsidSettings();

    // The tag edits change nothing while VLANs are off; a TPID other than
    // the 802.1Q and 802.1ad ones stores 0x8100.
    bool EditTag(uint32_t id, uint32_t value);

    bool vlanEnabled = true;
    EmProto_eHal::ConfigVlan vlanTags;
};

// One I-SID range of a node base-VID range.
struct EISISSPBNodeIsidValues {
    static constexpr int kVersion = 5;
    static constexpr uint32_t kMaxIsid = 0xFFFFFF;  // 24-bit I-SID

    // Edits 7 to 12 and 15 carry VLAN IDs; 9 and 15 may be 0.
    uint32_t* VlanField(uint32_t field);
    const uint32_t* VlanField(uint32_t field) const;
    uint32_t GetVlanId(uint32_t field) const;
    void SetVlanId(uint32_t field, uint32_t vlan);
    void SetIsid(uint32_t value) { isid = value > kMaxIsid ? kMaxIsid : value; }
    void SetIsid2(uint32_t value) { isid2 = value > kMaxIsid ? kMaxIsid : value; }
    // Mode 1 sets both bits, any other mode clears them.
    void SetTrMode(uint32_t mode);

    // Edits 0 to 15, 17 to 23; false, without reading, for any other ID.
    bool Edit(uint32_t id, EmProto_EArchive& ar);
    // The version word and the values; each version adds its group in
    // front of the older ones.
    void Write(EmProto_EArchive& ar, uint32_t localId) const;
    // False for a version outside 1 to 5, before reading past it.
    bool Read(EmProto_EArchive& ar, uint32_t& localId);

    bool enabled = true;
    bool tBit = false;
    bool rBit = false;
    uint32_t isid = 1;
    uint32_t isid2 = 0;
    uint32_t vlanId7 = 1, vlanId8 = 1, vlanId9 = 1, vlanId10 = 1, vlanId11 = 1, vlanId12 = 1;
    uint32_t vlanId15 = 1;
    EmProto_EMACAddress mac13;
    EmProto_EMACAddress mac14{"00:00:00:00:00:01"};
    EmProto_EMACAddress mac22{"00:00:00:00:00:01"};
    EmProto_EMACAddress mac23;
    uint8_t trMode = 0;
    uint8_t byte6 = 0;
    EISISSPBIsidSettings settings;
};

// One base VID of a node topology range, without its I-SID ranges.
struct EISISSPBNodeBaseVidValues {
    static constexpr int kVersion = 4;
    static constexpr uint32_t kDefaultVlanTag = 0x81000001;  // TPID 0x8100, VLAN ID 1

    void SetBaseVid(uint32_t vid) { baseVid = static_cast<uint16_t>(vid > EISISSPBTag::kMaxVlanId ? 4095 : vid); }
    // The I-SID a new range gets: one that asks for a number (I-SID 1)
    // takes the next one.
    uint32_t NumberIsid(uint32_t isid);

    // Edits 1 to 4, 6 and 7; false, without reading, for any other ID.
    bool Edit(uint32_t id, EmProto_EArchive& ar);
    // The version word and everything but the I-SID ranges, newest first.
    void Write(EmProto_EArchive& ar, uint32_t localId) const;
    bool Read(EmProto_EArchive& ar, uint32_t& localId);

    uint32_t vlanTag = kDefaultVlanTag;
    uint32_t nextIsid = 1;
    bool enabled = true;
    bool uFlag = true;
    EmProto_EMACAddress mac;
    uint8_t ectAlgorithmIndex = 0;
    uint16_t baseVid = 1;
};

// The MCID texts of an SPB instance (IEEE 802.1Q, 13.8): configuration name
// and digest, and the auxiliary ones; set, they keep their first 32 or 16
// characters.
struct EISISSPBMcidTexts {
    static constexpr size_t kNameLength = 32;
    static constexpr size_t kDigestLength = 16;

    void SetName(const std::string& text) { name = text.substr(0, kNameLength); }
    void SetDigest(const std::string& text) { digest = text.substr(0, kDigestLength); }
    void SetAuxName(const std::string& text) { auxName = text.substr(0, kNameLength); }
    void SetAuxDigest(const std::string& text) { auxDigest = text.substr(0, kDigestLength); }
    // Text 0 to 3 (name, digest, aux name, aux digest) read and set.
    void Edit(unsigned index, EmProto_EArchive& ar);
    void Write(EmProto_EArchive& ar) const;
    // `cut`: through the setters; else as read.
    void Read(EmProto_EArchive& ar, bool cut);

    std::string name;
    std::string digest;
    std::string auxName;
    std::string auxDigest;
};
