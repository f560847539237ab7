#include "eHostStaticChunk.h"

#include <functional>
#include <map>

#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eIPAddress.h"

namespace EmProto_SimHost {

// Helpers of the static endpoint options, named apart from those of the
// other protocols' options that share a compilation unit with them.
namespace staticchunk {

using namespace ChunkValue;
using Kind = StaticChunkBuild::Kind;

EmProto_eHal::ConfigComponent* LastObject(StaticChunkBuild& b)
{
    Static::ConfigServer& s = b.server;
    switch (b.kind) {
    case Kind::kLAN: return s.GetLANList().GetByID(b.id);
    case Kind::kATM: return s.GetATMList().GetByID(b.id);
    case Kind::kFR: return s.GetFRList().GetByID(b.id);
    case Kind::kIP: return s.GetIPList().GetByID(b.id);
    case Kind::kGroup: return s.GetInterfaceGroupList().GetByID(b.id);
    case Kind::kNone: break;
    }
    return nullptr;
}

// The field of each kind's traffic group.
uint32_t TrafficGroupField(Kind kind)
{
    switch (kind) {
    case Kind::kLAN: return ConfigLAN::kFieldTrafficGroupId;
    case Kind::kATM: return ConfigATMRange::kFieldTrafficGroupId;
    case Kind::kFR: return ConfigFRRange::kFieldTrafficGroupId;
    case Kind::kIP: return Static::ConfigIPRange::kFieldTrafficGroupId;
    case Kind::kGroup: return Static::ConfigInterfaceGroup::kFieldTrafficGroupId;
    case Kind::kNone: break;
    }
    return 0;
}

bool Text(EmProto_eHal::ConfigComponent& object, uint32_t field, const std::string& text)
{
    return Edit(object, field, [&](EmProto_EArchive& ar) { ar << text; });
}

// "A/B", two numbers each within their bounds.
bool Pair(const std::string& text, uint32_t highA, uint32_t highB, uint32_t& a, uint32_t& b)
{
    const size_t slash = text.find('/');
    return slash != std::string::npos && Number(text.substr(0, slash), 0, highA, a) &&
           Number(text.substr(slash + 1), 0, highB, b);
}

// The options that start an object: the new object's ID, 0 when the value
// is refused.
using Starter = std::function<uint32_t(Static::ConfigServer&, const std::string&)>;

const std::map<std::string, std::pair<Kind, Starter>>& Starters()
{
    static const std::map<std::string, std::pair<Kind, Starter>> starters = {
        {"--lan", {Kind::kLAN,
                   [](Static::ConfigServer& s, const std::string& v) -> uint32_t {
                       EmProto_EMACAddress start;
                       if (!start.FromString(v.c_str())) return 0;
                       ConfigLAN lan;
                       lan.SetEnabled(true);
                       EmProto_EMACAddressRange range = lan.GetMacRange();
                       range.SetStart(start);
                       lan.SetMacRange(range);
                       return s.AddLAN(lan);
                   }}},
        // VPI 0..255 (UNI: 8 bits), VCI 0..65535.
        {"--atm", {Kind::kATM,
                   [](Static::ConfigServer& s, const std::string& v) -> uint32_t {
                       uint32_t vpi = 0;
                       uint32_t vci = 0;
                       if (!Pair(v, 255, 65535, vpi, vci)) return 0;
                       ConfigATMRange atm;
                       atm.SetEnabled(true);
                       atm.SetVpi(vpi);
                       atm.SetVci(vci);
                       return s.AddATMRange(atm);
                   }}},
        // Q.922's ten-bit DLCI.
        {"--fr", {Kind::kFR,
                  [](Static::ConfigServer& s, const std::string& v) -> uint32_t {
                      uint32_t dlci = 0;
                      if (!Number(v, 0, 1023, dlci)) return 0;
                      ConfigFRRange fr;
                      fr.SetEnabled(true);
                      fr.SetDlciStart(dlci);
                      return s.AddFRRange(fr);
                  }}},
        {"--ip", {Kind::kIP,
                  [](Static::ConfigServer& s, const std::string& v) -> uint32_t {
                      uint32_t address = 0;
                      uint32_t length = 0;
                      if (!Prefix(v, address, length)) return 0;
                      const unsigned char bytes[4] = {
                          static_cast<unsigned char>(address >> 24), static_cast<unsigned char>(address >> 16),
                          static_cast<unsigned char>(address >> 8), static_cast<unsigned char>(address)};
                      Static::ConfigIPRange ip;
                      ip.SetEnabled(true);
                      ip.GetRouteRange().SetAddress(EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4));
                      ip.GetRouteRange().SetMasks(length);
                      ip.GetRouteRange().SetEnabled(true);
                      return s.AddIPRange(ip);
                  }}},
        {"--group", {Kind::kGroup,
                     [](Static::ConfigServer& s, const std::string& v) -> uint32_t {
                         Static::ConfigInterfaceGroup group;
                         group.SetEnabled(true);
                         group.SetDescription(v);
                         return s.AddInterfaceGroup(group);
                     }}},
    };
    return starters;
}

template <typename Object>
using ObjectOptions = std::map<std::string, Setter<Object>>;

const ObjectOptions<ConfigLAN>& LanOptions()
{
    static const ObjectOptions<ConfigLAN> options = {
        {"--mac-count",
         [](ConfigLAN& l, const std::string& v) {
             uint32_t n = 0;
             if (!Number(v, 1, 0xFFFFFFFFu, n)) return false;
             EmProto_EMACAddressRange range = l.GetMacRange();
             range.SetCount(n);
             l.SetMacRange(range);
             return true;
         }},
        {"--bmac",
         [](ConfigLAN& l, const std::string& v) {
             EmProto_EMACAddress mac;
             if (!mac.FromString(v.c_str())) return false;
             l.SetBMacAddress(mac);
             return true;
         }},
        // The tags in use from the first of them on.
        {"--vlan-ids",
         [](ConfigLAN& l, const std::string& v) {
             l.SetVlanEnabled(true);
             return Text(l, ConfigLAN::kFieldVlanIds, v);
         }},
        {"--vlan-priorities",
         [](ConfigLAN& l, const std::string& v) { return Text(l, ConfigLAN::kFieldVlanPriorities, v); }},
        {"--tpids", [](ConfigLAN& l, const std::string& v) { return Text(l, ConfigLAN::kFieldTpids, v); }},
    };
    return options;
}

const ObjectOptions<ConfigATMRange>& AtmOptions()
{
    static const ObjectOptions<ConfigATMRange> options = {
        {"--atm-count", NumberField<ConfigATMRange>(ConfigATMRange::kFieldCount, 1, 0xFFFFFFFFu)},
        {"--vpi-step", NumberField<ConfigATMRange>(ConfigATMRange::kFieldVpiIncrement, 0, 255)},
        {"--vci-step", NumberField<ConfigATMRange>(ConfigATMRange::kFieldVciIncrement, 0, 65535)},
        {"--aal5", NumberField<ConfigATMRange>(ConfigATMRange::kFieldAal5Encapsulation, 0, 7)},
        {"--atm-name",
         [](ConfigATMRange& a, const std::string& v) { return Text(a, ConfigATMRange::kFieldAtmName, v); }},
    };
    return options;
}

const ObjectOptions<ConfigFRRange>& FrOptions()
{
    static const ObjectOptions<ConfigFRRange> options = {
        {"--fr-count", NumberField<ConfigFRRange>(ConfigFRRange::kFieldCount, 1, 1024)},
        {"--dlci-step", NumberField<ConfigFRRange>(ConfigFRRange::kFieldDlciIncrement, 0, 1023)},
    };
    return options;
}

const ObjectOptions<Static::ConfigIPRange>& IpOptions()
{
    static const ObjectOptions<Static::ConfigIPRange> options = {
        {"--ip-count",
         [](Static::ConfigIPRange& r, const std::string& v) {
             uint32_t n = 0;
             if (!Number(v, 1, 0xFFFFFFFFu, n)) return false;
             r.GetRouteRange().SetCount(n);
             return true;
         }},
        {"--interface-id", NumberField<Static::ConfigIPRange>(Static::ConfigIPRange::kFieldInterfaceId, 0, 0xFFFFFFFFu)},
    };
    return options;
}

const ObjectOptions<Static::ConfigInterfaceGroup>& GroupOptions()
{
    static const ObjectOptions<Static::ConfigInterfaceGroup> options = {
        // An interface of the group: item N of the port's interface table.
        {"--member",
         [](Static::ConfigInterfaceGroup& g, const std::string& v) {
             uint32_t n = 0;
             if (!Number(v, 0, 0xFFFFFFFFu, n)) return false;
             Static::ConfigInterface item;
             item.SetEnabled(true);
             item.SetInterfaceId(n);
             return g.AddInterface(item) != 0;
         }},
    };
    return options;
}

// The option of the kind's table, applied to the last object when it is of
// that kind; "" when the table has no such option (`found` false).
template <typename Object>
std::string ApplyKindOption(StaticChunkBuild& b, Kind kind, const char* start, const ObjectOptions<Object>& options,
                            const std::string& option, const std::string& value, bool& found)
{
    const auto setter = options.find(option);
    if (setter == options.end()) return "";
    found = true;
    auto* object = b.kind == kind ? dynamic_cast<Object*>(LastObject(b)) : nullptr;
    if (object == nullptr) return option + " applies to " + start + ": give " + start + " first";
    return setter->second(*object, value) ? "" : "bad value for " + option + ": " + value;
}

}  // namespace staticchunk

std::string StaticChunkOption(StaticChunkBuild& b, const std::string& option, const std::string& value)
{
    using namespace staticchunk;
    if (const auto start = Starters().find(option); start != Starters().end()) {
        const uint32_t id = start->second.second(b.server, value);
        if (id == 0) return "bad value for " + option + ": " + value;
        b.kind = start->second.first;
        b.id = id;
        return "";
    }
    if (option == "--traffic-group" || option == "--state") {
        EmProto_eHal::ConfigComponent* object = LastObject(b);
        if (object == nullptr) return option + " applies to an object: give --lan, --atm, --fr, --ip or --group first";
        bool on = false;
        uint32_t n = 0;
        if (option == "--state") {
            if (!Switch(value, on)) return "bad value for " + option + ": " + value;
            object->SetEnabled(on);
            return "";
        }
        if (!Number(value, 0, 0xFFFFFFFFu, n) || !EditNumber(*object, TrafficGroupField(b.kind), n)) {
            return "bad value for " + option + ": " + value;
        }
        return "";
    }
    bool found = false;
    for (const std::string& refused :
         {ApplyKindOption(b, Kind::kLAN, "--lan", LanOptions(), option, value, found),
          ApplyKindOption(b, Kind::kATM, "--atm", AtmOptions(), option, value, found),
          ApplyKindOption(b, Kind::kFR, "--fr", FrOptions(), option, value, found),
          ApplyKindOption(b, Kind::kIP, "--ip", IpOptions(), option, value, found),
          ApplyKindOption(b, Kind::kGroup, "--group", GroupOptions(), option, value, found)}) {
        if (!refused.empty()) return refused;
    }
    return found ? "" : "unknown option " + option;
}

const char* StaticChunkOptionsHelp()
{
    return "\n  Static (--make-chunk Static on|off FILE [OPTION VALUE]...):\n"
           "    --lan MAC                  starts a LAN range at that first MAC address (enabled)\n"
           "      --mac-count N, --bmac MAC, --vlan-ids A,B,.. (VLANs on; at most 6 tags),\n"
           "      --vlan-priorities A,B,.., --tpids 8100,88a8,..\n"
           "    --atm VPI/VCI              starts an ATM range\n"
           "      --atm-count N, --vpi-step N, --vci-step N, --aal5 0..7, --atm-name TEXT\n"
           "    --fr DLCI                  starts a Frame Relay range\n"
           "      --fr-count N, --dlci-step N\n"
           "    --ip A.B.C.D/LEN           starts an IP range\n"
           "      --ip-count N, --interface-id N (item N of the port's interface table)\n"
           "    --group TEXT               starts an interface group with that description\n"
           "      --member N                 adds item N of the port's interface table to it\n"
           "    --traffic-group N, --state on|off   of the object started last\n";
}

std::vector<EHostProtocol> StaticHostProtocol()
{
    EHostProtocol p;
    p.name = Static::ConfigServer::TableName().GetName();
    p.makeChunk = PairsChunk<StaticChunkBuild>(p.name, &StaticChunkOption);
    p.optionsHelp = [] { return std::string(StaticChunkOptionsHelp()); };
    return {p};
}

}  // namespace EmProto_SimHost
