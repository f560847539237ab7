// The drop-AIS filter of the port's filter device, which the MPLS-TP and
// MPLS OAM handlers put on while they run: the port card then drops the
// alarm indication frames (RFC 6427) of the LSPs it emulates in hardware.
// Putting it on opens the device, binds it to the port and sets the drop-AIS
// flag, then the enable-all flag, each by reading the device's flags and
// writing them back; the first step the device refuses traces its line,
// closes the device and leaves the filter off (the handler's software
// filter then takes over). Taking it off clears both flags and closes the
// device. The device is reached through EmProto_FilterDevice, which tests
// replace.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class EmProto_EInterfaceItem;

namespace EmProto_DaemonKit {

class EAisFilterDevice {
public:
    static constexpr uint32_t kEnableAll = 0x1;
    static constexpr uint32_t kDropAis = 0x2000000;

    // One trace line of the sequence at its level.
    using Say = std::function<void(int level, const char* text)>;
    struct Lines {
        int failureLevel;  // a refused step's line
        int successLevel;  // "Filter FILTER_ENABLE_DROP_AIS succeeded\n"
        // Written at the failure level when the device does not open;
        // null: nothing.
        const char* openFailure = nullptr;
    };

    // True when both flags are set; the device stays open until Remove.
    // The port number is bound when `bind` holds and it is above 0.
    bool Install(int portNumber, bool bind, const Lines& lines, const Say& say);
    // Clears both flags and closes the device; nothing when it is closed.
    void Remove();
    void Close();
    int Descriptor() const { return m_descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;  // the open device, -1 while closed (0 is a device like any other)
};

// Without the device's filter the port's "filter" command takes the
// associated channel's packets of pseudowires (RFC 5586): EtherType 0x8847,
// two label stack entries, the second at the bottom of the stack, then the
// first nibble 0001 of the channel header. These are its arguments, the
// command's name first: the pattern matched at the EtherType behind an
// Ethernet header of `l2HeaderLength` bytes, put on (`action` 6) or taken
// off (0); port 0 names no port.
std::vector<std::string> PwAchFilterCommand(uint32_t portNumber, uint32_t l2HeaderLength, int action);
// The Ethernet header in front of an item's packets: 14 bytes, and 4 for
// each VLAN tag while its VLANs are enabled.
uint32_t EthernetHeaderLength(const EmProto_EInterfaceItem& item);

}  // namespace EmProto_DaemonKit
