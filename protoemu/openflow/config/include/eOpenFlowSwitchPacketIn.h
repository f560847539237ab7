// OpenFlow::ConfigOpenFlowSwitchPacketIn: one kind of packet-in an emulated
// switch sends to its controllers: the packet, two ranges giving each
// packet a value, and further settings. The OpenFlow daemon receives its
// archive text and makes the messages; the client's triggers start, stop
// and pause them.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMVConfigRange.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowPacketContent.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowSwitchPacketIn : public RowsComponent<ConfigOpenFlowSwitchPacketIn> {
public:
    static constexpr int kVersion = 5;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowSwitchPacketIn::SerializeIn";
    // The highest OpenFlow 1.3 port number.
    static constexpr MVINDEX kMaxPort = 0xFFFFFF00u;
    enum Field : uint32_t {
        kFieldText = 101,
        kFieldPacket = 102,
        kFieldWord = 103,
        kFieldRangeA = 104,
        kFieldFlag1 = 105,
        kFieldFlag2 = 106,
        kFieldRangeB = 107,
        kFieldByte = 108,
    };

    ConfigOpenFlowSwitchPacketIn();
    ConfigOpenFlowSwitchPacketIn(const ConfigOpenFlowSwitchPacketIn& other) : RowsComponent(other)
    {
        Fields().Assign(*this, other);
    }
    OPENFLOW_CONFIG_ROWS_ASSIGN(ConfigOpenFlowSwitchPacketIn)
    ~ConfigOpenFlowSwitchPacketIn() override = default;

    // 101 to 108; any other id is the base's (1: the name). A range that
    // leaves its bounds is not taken and the edit still succeeds.
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 1 to 5, over what the object holds; the packet is always
    // replaced. Versions 1 and 2 count range A from the packet's field
    // text 1000.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchPacketIn>& Fields();

    const EOpenFlowPacketContent& GetPacket() const { return packet; }
    // A content built from the blob form replaces the packet.
    void SetPacket(const EmProto_EBlob& blob) { packet.SetFromBlob(blob); }
    // Range A: one value per packet, within 0..0xFFFFFFFF; range B within
    // 1..0xFFFFFF00. A range outside its bounds is not taken.
    void SetRangeA(const MVConfigRange& range);
    void SetRangeB(const MVConfigRange& range);
    const MVConfigRange& GetRangeA() const { return packetInRangeA; }
    const MVConfigRange& GetRangeB() const { return packetInRangeB; }
    const std::string& GetText() const { return packetInText; }
    void SetText(const std::string& text) { packetInText = text; }
    uint32_t GetWord() const { return packetInWord; }
    void SetWord(uint32_t word) { packetInWord = word; }
    bool GetFlag1() const { return packetInFlag1; }
    void SetFlag1(bool on) { packetInFlag1 = on; }
    bool GetFlag2() const { return packetInFlag2; }
    void SetFlag2(bool on) { packetInFlag2 = on; }
    uint8_t GetByte() const { return packetInByte; }
    void SetByte(uint8_t value) { packetInByte = value; }

private:
    friend struct PacketInRows;
    // Edit 102: the packet, then one value of range A per packet.
    void EditPacket(const EmProto_EBlob& blob);
    static void WritePacket(const ConfigOpenFlowSwitchPacketIn& p, EmProto_EArchive& ar);
    static void ReadPacket(ConfigOpenFlowSwitchPacketIn& p, EmProto_EArchive& ar);
    static void AfterRead(ConfigOpenFlowSwitchPacketIn& p, unsigned version);

    std::string packetInText;
    EOpenFlowPacketContent packet;
    uint32_t packetInWord = 1;
    MVConfigRange packetInRangeA;
    bool packetInFlag1 = false;
    bool packetInFlag2 = false;
    MVConfigRange packetInRangeB;
    uint8_t packetInByte = 0;
};

}  // namespace OpenFlow
