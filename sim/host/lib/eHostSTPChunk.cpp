#include "eHostSTPChunk.h"

#include <functional>
#include <map>

#include "eHostChunkOptions.h"
#include "eHostCommands.h"
#include "eHostProtocols.h"
#include "eSTPProtocolHandler.h"

namespace EmProto_SimHost {

// Helpers of the STP options, named apart from those of the other
// protocols' options that share a compilation unit with them.
namespace stpchunk {

using namespace ChunkValue;
using Kind = STPChunkBuild::Kind;
using STP::ConfigBridge;
using STP::ConfigInterface;
using STP::ConfigMultipleSpanningTreeInstances;

ConfigBridge* LastBridge(STPChunkBuild& b) { return b.server.GetBridgeList().GetByID(b.bridge); }

EmProto_eHal::ConfigComponent* LastObject(STPChunkBuild& b)
{
    ConfigBridge* bridge = LastBridge(b);
    if (bridge == nullptr) return nullptr;
    switch (b.kind) {
    case Kind::kBridge: return bridge;
    case Kind::kInterface: return bridge->GetInterfaceList().GetByID(b.id);
    case Kind::kMsti: return bridge->GetMstiList().GetByID(b.id);
    case Kind::kVlan: return bridge->GetVlanList().GetByID(b.id);
    case Kind::kNone: break;
    }
    return nullptr;
}

// A number within low..high set through the object's own edit of `field`.
struct NumberField {
    uint32_t field;
    uint32_t low;
    uint32_t high;
};

// The options of each kind: the edit of a number, as the host's edits set
// it.
const std::map<std::string, NumberField>& NumberOptions(Kind kind)
{
    // 802.1D-2004 17.14: priorities in steps of 4096, timers in seconds
    // (kept here in milliseconds).
    static const std::map<std::string, NumberField> bridge = {
        {"--priority", {ConfigBridge::kFieldBridgePriority, 0, 61440}},
        {"--root-priority", {ConfigBridge::kFieldRootPriority, 0, 61440}},
        {"--hello", {ConfigBridge::kFieldHelloInterval, 1000, 10000}},
        {"--forward-delay", {ConfigBridge::kFieldForwardDelay, 4000, 30000}},
        {"--max-age", {ConfigBridge::kFieldMaxAge, 6000, 40000}},
    };
    static const std::map<std::string, NumberField> interface = {
        {"--cost", {ConfigInterface::kFieldCost, 1, 200000000}},
        {"--port-number", {ConfigInterface::kFieldPortNumber, 1, 4095}},
    };
    static const std::map<std::string, NumberField> instance = {
        {"--instance-priority", {ConfigMultipleSpanningTreeInstances::kFieldRegionalPriority, 0, 61440}},
    };
    static const std::map<std::string, NumberField> none;
    switch (kind) {
    case Kind::kBridge: return bridge;
    case Kind::kInterface: return interface;
    case Kind::kMsti:
    case Kind::kVlan: return instance;
    case Kind::kNone: break;
    }
    return none;
}

const std::map<std::string, uint32_t>& Modes()
{
    static const std::map<std::string, uint32_t> modes = {
        {"stp", ConfigBridge::kModeStp},   {"rstp", ConfigBridge::kModeRstp},   {"mstp", ConfigBridge::kModeMstp},
        {"pvst", ConfigBridge::kModePvst}, {"rpvst", ConfigBridge::kModeRpvst}, {"pvstp", ConfigBridge::kModePvstp},
    };
    return modes;
}

// The options that start an object: its ID, 0 when the value is refused.
using Starter = std::function<uint32_t(STPChunkBuild&, const std::string&)>;

uint32_t AddInstance(STPChunkBuild& b, const std::string& v, bool vlan)
{
    ConfigBridge* bridge = LastBridge(b);
    uint32_t id = 0;
    if (bridge == nullptr || !Number(v, 1, 4094, id)) return 0;
    ConfigMultipleSpanningTreeInstances instance;
    instance.SetEnabled(true);
    instance.SetMstiId(id);
    return vlan ? bridge->AddVlan(instance) : bridge->AddMsti(instance);
}

const std::map<std::string, std::pair<Kind, Starter>>& Starters()
{
    static const std::map<std::string, std::pair<Kind, Starter>> starters = {
        {"--bridge", {Kind::kBridge,
                      [](STPChunkBuild& b, const std::string& v) -> uint32_t {
                          EmProto_EMACAddress mac;
                          if (!mac.FromString(v.c_str())) return 0;
                          ConfigBridge bridge;
                          bridge.SetEnabled(true);
                          bridge.SetBridgeMAC(mac);
                          bridge.SetAutoPickBridgeMAC(false);
                          b.bridge = b.server.AddBridge(bridge);
                          return b.bridge;
                      }}},
        // Item N of the port's interface table.
        {"--interface", {Kind::kInterface,
                         [](STPChunkBuild& b, const std::string& v) -> uint32_t {
                             ConfigBridge* bridge = LastBridge(b);
                             uint32_t n = 0;
                             if (bridge == nullptr || !Number(v, 0, 0xFFFFFFFFu, n)) return 0;
                             ConfigInterface item;
                             item.SetEnabled(true);
                             item.SetInterfaceId(n);
                             return bridge->AddInterface(item);
                         }}},
        {"--msti", {Kind::kMsti, [](STPChunkBuild& b, const std::string& v) { return AddInstance(b, v, false); }}},
        {"--vlan", {Kind::kVlan, [](STPChunkBuild& b, const std::string& v) { return AddInstance(b, v, true); }}},
    };
    return starters;
}

// "A-B", both VLAN IDs, A not above B.
bool VlanRange(const std::string& text, uint32_t& start, uint32_t& stop)
{
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    return Number(text.substr(0, dash), 1, 4094, start) && Number(text.substr(dash + 1), start, 4094, stop);
}

}  // namespace stpchunk

std::string STPChunkOption(STPChunkBuild& b, const std::string& option, const std::string& value)
{
    using namespace stpchunk;
    const std::string bad = "bad value for " + option + ": " + value;
    if (const auto start = Starters().find(option); start != Starters().end()) {
        const Kind kind = start->second.first;
        if (kind != Kind::kBridge && LastBridge(b) == nullptr) return option + " applies to a bridge: give --bridge first";
        const uint32_t id = start->second.second(b, value);
        if (id == 0) return bad;
        b.kind = kind;
        b.id = id;
        return "";
    }
    EmProto_eHal::ConfigComponent* object = LastObject(b);
    if (option == "--state") {
        bool on = false;
        if (object == nullptr) return option + " applies to an object: give --bridge first";
        if (!Switch(value, on)) return bad;
        object->SetEnabled(on);
        return "";
    }
    if (option == "--mode") {
        const auto mode = Modes().find(value);
        if (b.kind != Kind::kBridge || object == nullptr) return option + " applies to --bridge: give --bridge first";
        if (mode == Modes().end()) return bad;
        return EditNumber(*object, ConfigBridge::kFieldMode, mode->second) ? "" : bad;
    }
    if (option == "--vlans") {
        auto* instance = b.kind == Kind::kMsti ? dynamic_cast<ConfigMultipleSpanningTreeInstances*>(object) : nullptr;
        if (instance == nullptr) return option + " applies to --msti: give --msti first";
        STP::ConfigMSTIVLANRanges range;
        uint32_t first = 0;
        uint32_t last = 0;
        if (!VlanRange(value, first, last)) return bad;
        range.SetEnabled(true);
        range.SetStartVlan(first);
        range.SetStopVlan(last);
        return instance->AddVlanRange(range) != 0 ? "" : bad;
    }
    for (Kind kind : {Kind::kBridge, Kind::kInterface, Kind::kMsti}) {
        const auto& options = NumberOptions(kind);
        const auto field = options.find(option);
        if (field == options.end()) continue;
        const bool instance = kind == Kind::kMsti && b.kind == Kind::kVlan;
        if (object == nullptr || (b.kind != kind && !instance)) {
            return option + " applies to another object: see --help";
        }
        uint32_t n = 0;
        if (!Number(value, field->second.low, field->second.high, n)) return bad;
        return EditNumber(*object, field->second.field, n) ? "" : bad;
    }
    return "unknown option " + option;
}

const char* STPChunkOptionsHelp()
{
    return "\n  STP (--make-chunk STP on|off FILE [OPTION VALUE]...):\n"
           "    --bridge MAC               starts a bridge with that MAC address (enabled)\n"
           "      --mode stp|rstp|mstp|pvst|rpvst|pvstp (rstp), --priority N, --root-priority N,\n"
           "      --hello MS, --forward-delay MS, --max-age MS\n"
           "    --interface N              starts an interface of the bridge on item N of the\n"
           "                               port's interface table\n"
           "      --cost N, --port-number N\n"
           "    --msti N                   starts MSTI N of the bridge\n"
           "      --vlans A-B                a VLAN range of the MSTI\n"
           "    --vlan N                   starts the tree of VLAN N of the bridge\n"
           "      --instance-priority N      of an MSTI or a VLAN's tree\n"
           "    --state on|off             of the object started last\n";
}

namespace stpchunk {

// A configuration command of the handler's own (a topology change of a
// bridge, an interface or an MSTI) on the object at `path`.
EHostCommand TopologyCommand(const char* verb, const char* help, int type)
{
    return PathCommand(verb, help, [verb, type](const EHostCommandContext& context, const EmProto_EComponentId& path,
                                                std::vector<EHostStep>& steps) {
        steps.push_back(MessageStep(std::string(verb) + " " + path.ToString(),
                                    ConfigurationCommand(context.protocol, type, path)));
    });
}

}  // namespace stpchunk

std::vector<EHostProtocol> STPHostProtocol()
{
    EHostProtocol p;
    p.name = STP::ConfigServer::TableName().GetName();
    p.makeChunk = PairsChunk<STPChunkBuild>(p.name, &STPChunkOption);
    p.optionsHelp = [] { return std::string(STPChunkOptionsHelp()); };
    p.inDemonstration = true;
    p.daemon = STP::ProtocolHandler::kDaemonName;
    p.commands = {
        stpchunk::TopologyCommand("topology",
                                  "    topology PATH       a topology change of the STP bridge, interface or MSTI at\n"
                                  "                        PATH (command 9)\n",
                                  STP::ConfigServer::kCommandTopologyChange),
        stpchunk::TopologyCommand("cist-topology",
                                  "    cist-topology PATH  a CIST topology change of the STP bridge at PATH (command 10)\n",
                                  STP::ConfigServer::kCommandCistTopologyChange),
    };
    return {p};
}

}  // namespace EmProto_SimHost
