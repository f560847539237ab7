// Spanning-tree configuration objects with every field off its default, for
// the field-table suite and the archive fixtures, and the archive pieces
// those fixtures are made of.
#pragma once

#include <string>

#include "eArchive.h"
#include "eMACAddress.h"
#include "eSTPConfigBridge.h"
#include "eSTPConfigInstances.h"
#include "eSTPConfigServer.h"
#include "testArchiveUtil.h"

namespace stptest {

using namespace STP;

// The component part of an enabled object named `name` with `localId`.
inline std::string Component(const std::string& name, uint32_t localId, bool enabled = true)
{
    return "3 3 0 0 " + std::string(enabled ? "1 " : "0 ") + std::to_string(name.size()) + " " + name +
           std::to_string(localId) + " ";
}

inline EmProto_EMACAddress Mac(const char* text) { return EmProto_EMACAddress(text); }
// The MAC of the instances below, in its archive form.
inline const std::string kMacA = ArchiveText(Mac("00:00:00:00:00:0a"));

inline ConfigMSTIVLANRanges RangeFields(uint32_t start = 10, uint32_t stop = 20)
{
    ConfigMSTIVLANRanges range;
    range.SetEnabled(true);
    range.SetName("r");
    range.SetStartVlan(start);
    range.SetStopVlan(stop);
    return range;
}

inline ConfigMultipleSpanningTreeInstances MstiFields()
{
    ConfigMultipleSpanningTreeInstances msti;
    msti.SetEnabled(true);
    msti.SetName("msti");
    msti.SetMark(4);
    msti.SetMstiId(3);
    msti.SetRegionalPriority(0x1000);
    msti.SetRegionalConfigMAC(Mac("00:00:00:00:00:0a"));
    msti.SetInternalRootPathCost(200);
    msti.SetMstiName("blue");
    msti.SetHops(12);
    msti.SetPortPriority(128);
    msti.AddVlanRange(RangeFields());
    return msti;
}

inline ConfigMultipleSpanningTreeConfigurations MstcFields()
{
    ConfigMultipleSpanningTreeConfigurations mstc;
    mstc.SetEnabled(true);
    mstc.SetName("mstc");
    mstc.SetConfigurationName("region");
    mstc.SetRevision(7);
    return mstc;
}

inline ConfigInstanceSet InstanceSetFields()
{
    ConfigInstanceSet set;
    set.SetEnabled(true);
    set.SetName("set");
    set.GetInstanceIdList() = {3, 7};
    set.SetSetId("s1");
    set.SetRevision(2);
    return set;
}

inline ConfigInstance InstanceFields()
{
    ConfigInstance instance;
    instance.SetEnabled(true);
    instance.SetName("inst");
    instance.SetRootMAC(Mac("00:00:00:00:00:0b"));
    instance.SetRootSystemId(1);
    instance.SetRootPriority(0x2000);
    instance.SetRootCost(5);
    instance.SetStart(100);
    instance.SetStop(199);
    return instance;
}

inline ConfigMSTCMSTI MstiIdFields()
{
    ConfigMSTCMSTI record;
    record.SetEnabled(true);
    record.SetName("id");
    record.SetMstiId(9);
    return record;
}

inline ConfigInterface InterfaceFields(uint32_t interfaceId = 4)
{
    ConfigInterface item;
    item.SetEnabled(true);
    item.SetName("if");
    item.SetCost(19);
    item.SetGap(3);
    item.SetInterfaceId(interfaceId);
    item.SetLinkType(1);
    item.SetJitterPercent(10);
    item.SetPortNumber(7);
    item.SetJitterEnabled(true);
    item.SetMark(2);
    item.SetPvid(10);
    item.SetVlanId(20);
    item.SetMstiId(3);
    item.SetAutoPick(false);
    return item;
}

// An MSTP bridge with an MSTI and a VLAN item, every field off its default.
inline ConfigBridge BridgeFields()
{
    ConfigBridge bridge;
    bridge.SetEnabled(true);
    bridge.SetName("br");
    bridge.SetMode(ConfigBridge::kModeMstp);
    bridge.SetType(1);
    bridge.SetPvstpMode(0);
    bridge.SetBridgeMAC(Mac("00:00:00:00:01:01"));
    bridge.SetBridgeSystemId(1);
    bridge.SetBridgePriority(0x1000);
    bridge.SetRootMAC(Mac("00:00:00:00:01:02"));
    bridge.SetRootSystemId(2);
    bridge.SetRootPriority(0x2000);
    bridge.SetRootCost(10);
    bridge.SetHelloInterval(1000);
    bridge.SetForwardDelay(4000);
    bridge.SetMaxAge(6000);
    bridge.SetPortPriority(128);
    bridge.AddInterface(InterfaceFields());
    bridge.SetInstanceSetId(5);
    bridge.GetLANIdList() = {1, 2};
    bridge.SetMessageAge(1);
    bridge.SetCistHops(15);
    bridge.SetExternalRootPriority(0x3000);
    bridge.SetExternalRootMAC(Mac("00:00:00:00:01:03"));
    bridge.SetExternalRootCost(30);
    bridge.SetRegionalRootPriority(0x4000);
    bridge.SetRegionalRootMAC(Mac("00:00:00:00:01:04"));
    bridge.SetRegionalRootCost(40);
    bridge.AddMsti(MstiFields());
    ConfigMultipleSpanningTreeInstances vlan = MstiFields();
    vlan.SetEnabled(false);
    vlan.SetMstiId(1);
    bridge.AddVlan(vlan);
    bridge.GetMstc() = MstcFields();
    bridge.SetVlan1Priority(0x1000);
    bridge.SetVlan1MAC(Mac("00:00:00:00:00:0a"));
    bridge.SetVlan1PathCost(200);
    bridge.SetVlan1PortPriority(8);
    bridge.SetVlanCursor(1);
    bridge.SetAutoPickBridgeMAC(false);
    bridge.SetMark(3);
    bridge.SetFlags(1);
    return bridge;
}

template <typename T>
std::string Text(const T& object)
{
    EmProto_EArchive ar = TestWriter();
    object.SerializeOut(ar);
    return ar.ToText();
}

template <typename T>
T Read(const std::string& bytes, T object = T())
{
    EmProto_EArchive ar = TestReader(bytes);
    object.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u) << "bytes left unread";
    return object;
}

template <typename Object, typename T>
bool EditWith(Object& object, uint32_t field, const T& value)
{
    EmProto_EArchive out = TestWriter();
    out << value;
    EmProto_EArchive ar = TestReader(out.ToText());
    const std::vector<uint32_t> path = {field};
    return object.ProcessEdit(path.begin(), path.end(), ar);
}

}  // namespace stptest
