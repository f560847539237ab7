// What the layer-2 node ranges of an L2 grid and of an L2 simulated topology
// share (RFC 7176, section 2.3): the values of a topology range with their
// limits and archive order, and the boolean parameters of an interested-VLAN
// range.
#pragma once

#include <cstdint>

class EmProto_EArchive;

// The seven 16-bit values and the switch of a node topology range.
struct EISISL2TopologyRangeValues {
    static constexpr uint32_t kMaxTopologyId = 4095;  // 12-bit VLAN or topology ID
    static constexpr uint32_t kMax16 = 0xFFFF;
    static constexpr uint32_t kMaxValue6 = 10;

    // Topology (VLAN) 0 is always on.
    void SetEnabled(bool on) { enabled = on || topologyId == 0; }
    void SetTopologyId(uint32_t id);
    void SetCount(uint32_t count);
    void SetValue5(uint32_t value);
    void SetValue6(uint32_t value);
    void SetValue7(uint32_t value);
    void SetValue8(uint32_t value);
    void SetValue9(uint32_t value);

    // The switch, then the seven values in member order, as archived.
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    uint16_t topologyId = 1;
    uint16_t count = 1;
    uint16_t value5 = 1;
    uint16_t value6 = 1;
    uint16_t value7 = 1;
    uint16_t value8 = 0;
    uint16_t value9 = 2;
    bool enabled = false;
};

// Bits 0 to `highest` of an interested-VLAN range's boolean parameters; a
// position above it raises std::runtime_error with `function` and
// "(Bit position referenced is out-of-range.)".
namespace EISISL2BooleanParams {

void Set(uint32_t& params, unsigned bit, bool value, unsigned highest, const char* function);
bool Get(uint32_t params, unsigned bit, unsigned highest, const char* function);
// One boolean per bit, bit 0 first.
void Write(EmProto_EArchive& ar, uint32_t params, unsigned highest);
uint32_t Read(EmProto_EArchive& ar, unsigned highest);

// The archive form of a class's parameter bits, for its field rows.
template <class C, auto M, unsigned Highest>
void WriteBits(const C& c, EmProto_EArchive& ar)
{
    Write(ar, c.*M, Highest);
}

template <class C, auto M, unsigned Highest>
void ReadBits(C& c, EmProto_EArchive& ar)
{
    c.*M = Read(ar, Highest);
}

}  // namespace EISISL2BooleanParams
