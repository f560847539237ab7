// A port filter manager for tests: each request a handler or root makes
// becomes one line, "add udp 3784 4784" or "isis on".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eFilterManager.h"

// Turns each filter call into one line of text and appends it to calls, which a test can then
// compare with the requests it expects. The add and remove methods go through List, which writes
// the verb and then the values; the on/off methods go through Switch. Lines stay in call order and
// repeats are kept, so a port added twice shows twice. Nothing here filters packets or works out
// which filters are in force.
class RecordingFilterManager : public EFilterManagerBase {
public:
    void AddUDPPorts(int count, const uint16_t* ports) override { List("add udp", count, ports); }
    void AddTCPPorts(int count, const uint16_t* ports) override { List("add tcp", count, ports); }
    void AddICMPTypes(int count, const uint8_t* types) override { List("add icmp", count, types); }
    void AddICMPv6Types(int count, const uint8_t* types) override { List("add icmpv6", count, types); }
    void AddIPProtocols(int count, const uint8_t* protocols) override { List("add ip", count, protocols); }
    void AddMACTypes(int count, const uint16_t* etherTypes) override { List("add mac", count, etherTypes); }
    void AddPIMTypes(int count, const uint8_t* types) override { List("add pim", count, types); }
    void RemovePIMTypes(int count, const uint8_t* types) override { List("remove pim", count, types); }
    void RemoveUDPPorts(int count, const uint16_t* ports) override { List("remove udp", count, ports); }
    void RemoveTCPPorts(int count, const uint16_t* ports) override { List("remove tcp", count, ports); }
    void RemoveICMPTypes(int count, const uint8_t* types) override { List("remove icmp", count, types); }
    void RemoveICMPv6Types(int count, const uint8_t* types) override { List("remove icmpv6", count, types); }
    void RemoveIPProtocols(int count, const uint8_t* protocols) override { List("remove ip", count, protocols); }
    void RemoveMACTypes(int count, const uint16_t* etherTypes) override { List("remove mac", count, etherTypes); }
    void EnableISIS(bool on) override { Switch("isis", on); }
    void EnableTrillISIS(bool on) override { Switch("trill isis", on); }
    void EnableTrillDataISIS(bool on) override { Switch("trill data", on); }
    void EnableAVB(bool on) override { Switch("avb", on); }
    void EnableSTP(bool on) override { Switch("stp", on); }
    void EnableEverything(bool on) override { Switch("everything", on); }
    // Adds a line like the others and leaves the earlier ones in place; a test that wants a fresh
    // start clears calls itself.
    void Reset() override { calls.push_back("reset"); }

    std::vector<std::string> calls;

private:
    template <typename T>
    void List(const char* what, int count, const T* values)
    {
        std::string line = what;
        // std::to_string widens a uint8_t to int, so protocol 89 is written as "89" and not as the
        // character Y. A count of 0 or less leaves values untouched and records the bare verb,
        // such as "add udp".
        for (int i = 0; i < count; ++i) line += " " + std::to_string(values[i]);
        calls.push_back(line);
    }
    void Switch(const char* what, bool on) { calls.push_back(std::string(what) + (on ? " on" : " off")); }
};
