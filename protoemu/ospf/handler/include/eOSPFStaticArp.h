// Static ARP entries between emulated interfaces of one port: the system's
// arp tool, run with an argument vector (never through a shell). The names
// of system interfaces come from the NSM server; one reaches the tool only
// when it is a plain interface name.
#pragma once

#include <functional>
#include <string>
#include <vector>

class EOSPFStaticArp {
public:
    // Runs a command by its argument vector and returns its wait status (-1
    // when it could not be started).
    using Runner = std::function<int(const std::vector<std::string>& argv)>;

    static constexpr const char* kTool = "arp";
    static constexpr std::size_t kMaxInterfaceName = 15;  // IFNAMSIZ - 1

    // arp -s address hardwareAddress -i interface; -1 without running it
    // when an argument is not fit for the tool.
    static int Add(const std::string& address, const std::string& hardwareAddress, const std::string& interface);
    // arp -d address -i interface.
    static int Delete(const std::string& address, const std::string& interface);

    // A system interface name the tool may be given: 1 to 15 printable
    // characters, not starting with "-" (which the tool would read as an
    // option).
    static bool IsPlainInterfaceName(const std::string& name);
    // Dotted IPv4 text, and hardware addresses as "xx:xx:..." hex pairs.
    static bool IsAddressText(const std::string& text);
    static bool IsHardwareAddressText(const std::string& text);

    // Tests record the calls; null restores the system's tool.
    static void SetRunner(Runner runner);
    static int RunTool(const std::vector<std::string>& argv);
};
