// E-LMI configuration objects with every field off its default, for the
// field-table suite and the command tests, and a small tree: an LMI with an
// EVC (two map entries, a profile) and a UNI (a profile).
#pragma once

#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigELMIServer.h"
#include "testArchiveUtil.h"

namespace elmitest {

using namespace ELMI;

inline ConfigELMIEvcMapEntry MapEntryFields()
{
    ConfigELMIEvcMapEntry entry;
    entry.SetEnabled(true);
    entry.SetName("map");
    entry.SetFirstCeVlanId(100);
    entry.SetCeVlanIdStep(10);
    entry.SetCeVlanIdCount(5);
    return entry;
}

inline ConfigELMIBwProfile BwProfileFields()
{
    ConfigELMIBwProfile profile;
    profile.SetEnabled(true);
    profile.SetName("bw");
    profile.SetFlag(0, true);
    profile.SetFlag(10, true);
    profile.SetCirMagnitude(3);
    profile.SetCirMultiplier(1000);
    profile.SetCbsMagnitude(4);
    profile.SetCbsMultiplier(20);
    profile.SetEirMagnitude(5);
    profile.SetEirMultiplier(0);
    profile.SetEbsMagnitude(6);
    profile.SetEbsMultiplier(30);
    return profile;
}

inline ConfigELMIUni UniFields()
{
    ConfigELMIUni uni;
    uni.SetEnabled(true);
    uni.SetName("uni");
    uni.SetCeVlanEvcMapType(ConfigELMIUni::kBundling);
    uni.SetUniIdLength(6);
    uni.SetUniId("uni-01");
    uni.AddBwProfile(BwProfileFields());
    return uni;
}

inline ConfigELMIEvc EvcFields()
{
    ConfigELMIEvc evc;
    evc.SetEnabled(true);
    evc.SetName("evc");
    evc.SetEvcType(ConfigELMIEvc::kMultipointToMultipoint);
    evc.SetEvcStatus(ConfigELMIEvc::kPartiallyActive);
    evc.SetDefaultEvc(true);
    evc.SetEvcReferenceId(77);
    evc.SetEvcIdLength(5);
    evc.SetEvcId("evc-7");
    evc.AddEvcMapEntry(MapEntryFields());
    evc.AddBwProfile(BwProfileFields());
    return evc;
}

inline ConfigELMILmi LmiFields()
{
    ConfigELMILmi lmi;
    lmi.SetEnabled(true);
    lmi.SetName("lmi");
    lmi.SetOverride(ConfigELMILmi::kOverrideDataInstance, true);
    lmi.SetProtocolVersion(2);
    lmi.SetSendSequenceNumber(7);
    lmi.SetReceiveSequenceNumber(9);
    lmi.SetStatusCounterN393(6);
    lmi.SetPollingTimerT391(20);
    lmi.SetPollingVerificationTimerT392(25);
    lmi.SetDataInstance(0x01020304);
    lmi.SetPollingCounterN391(100);
    lmi.SetInterfaceId(12);
    lmi.AddEvc(EvcFields());
    lmi.AddUni(UniFields());
    return lmi;
}

inline ConfigELMIServer ServerFields()
{
    ConfigELMIServer server;
    server.SetEnabled(true);
    server.SetStatGroupEnabled(true);
    server.AddLmi(LmiFields());
    return server;
}

template <typename T>
std::string Text(const T& object)
{
    EmProto_EArchive ar = TestWriter();
    object.SerializeOut(ar);
    return ar.ToText();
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

}  // namespace elmitest
