// Multicast configuration objects for the tests: every class with each
// field off its default, a hooks object that notes what it is told (and
// what the tree held at that moment), commands and archives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eIGMPv3Server.h"
#include "eMCGMServer.h"
#include "eMLDServer.h"
#include "testAddress.h"
#include "testArchiveUtil.h"

namespace mcgmtest {

using testsupport::Ip;

// Each with every archived field off its default; the fields that are not
// archived keep theirs.
inline void SourceFields(EMCGMSourceRange& r)
{
    r.SetLocalId(5);
    r.SetStart(Ip("10.1.1.1"));
    r.SetCount(7);
}

inline void GroupRangeFields(EMCGMGroupRange& r)
{
    r.SetLocalId(4);
    r.SetEnabled(true);
    r.SetPackingFlag(true);
    r.SetGroupFrom(Ip("225.1.1.1"));
    r.SetGroupCount(10);
    r.SetIncrementStep(2);
    r.SetRecordsPerFrame(7);
    r.SetSourcesPerRecord(9);
    // Source mode 0 is the value off the default here; a new range holds another one.
    r.SetSourceMode(0);
}

inline void HostFields(EMCGMHost& h)
{
    h.SetLocalId(2);
    h.SetEnabled(true);
    // New IGMPv3 hosts have version 2 and new MLD hosts version 1, so 3 is off the default for
    // both.
    h.SetVersion(3);
    h.SetRouterAlert(false);
    h.SetGQResponseMode(false);
    h.SetSQResponseMode(false);
    h.SetUPResponseMode(true);
    h.SetSuppressReports(true);
    h.SetRespToQueryImmediately(true);
    h.SetReportFreq(60);
    h.SetHostParameter(9);
    // Has to stay within 1 to 7, or the clamp would store another number than the one written
    // here.
    h.SetHostRobustness(3);
    h.SetInterfaceId(5);
}

inline void RouterFields(EMCGMRouter& r)
{
    r.SetLocalId(3);
    r.SetEnabled(true);
    r.SetVersion(7);
    r.SetStartupQueryCount(3);
    r.SetRobustness(4);
    r.SetLastMemberQueryCount(5);
    // 5000, like the 500 below, lies inside the IGMPv3 and the MLD limits, so one helper can fill
    // either protocol's router with the same values.
    r.SetQueryResponseInterval(5000);
    r.SetLastMemberQueryInterval(500);
    r.SetQueryInterval(100);
    // Bits 0 and 5 only, against a default of 0x1F.
    r.SetRouterFlags(0x21);
    r.SetInterfaceId(6);
}

inline void ServerFields(EMCGMServer& s)
{
    s.SetEnabled(true);
    s.SetLeaveOnStop(false);
    s.SetServerOptionFlag(true);
    s.SetNumGroups(11);
    s.SetTimePeriod(12);
    s.SetAuxiliaryFlag(true);
    s.SetRateControlParam3(13);
    s.SetRateControlParam4(14);
    s.SetGlobalOptionFlag(true);
}

// What a hooks object is told, one line a call: the operation, the object's
// local ID (0 for the server) and the value, with the state the object had
// when it was told.
class RecordingHooks : public EMCGMServerHooks {
public:
    // A name is put in front of each line, so that the notes of several hooks objects can be told
    // apart.
    explicit RecordingHooks(std::string name = "") : m_name(std::move(name)) {}

    // In the order of the calls and never emptied here; a test that looks at one step alone has to
    // clear it first.
    std::vector<std::string> lines;

    void Attach(EMCGMServer&) override { Note("Attach"); }
    void Detach(EMCGMServer&) override { Note("Detach"); }
    void HostEnabledChanged(EMCGMHost& host, bool on) override
    {
        // The value told comes first and the host's own state after "was". A line ending "on was
        // off" proves that the hook ran before the host took the new value; "on was on" would mean
        // after.
        Note("HostEnabledChanged " + Id(host.GetLocalId()) + " " + Flag(on) + " was " + Flag(host.IsEnabled()));
    }
    void HostInterfaceChanged(EMCGMHost& host, uint32_t id) override
    {
        Note("HostInterfaceChanged " + Id(host.GetLocalId()) + " " + Id(id) + " was " + Id(host.GetInterfaceId()));
    }
    void RouterEnabledChanged(EMCGMRouter& router, bool on) override
    {
        Note("RouterEnabledChanged " + Id(router.GetLocalId()) + " " + Flag(on) + " was " + Flag(router.IsEnabled()));
    }
    void RouterInterfaceChanged(EMCGMRouter& router, uint32_t id) override
    {
        Note("RouterInterfaceChanged " + Id(router.GetLocalId()) + " " + Id(id) + " was " +
             Id(router.GetInterfaceId()));
    }
    void HostRemoved(EMCGMServer& server, uint32_t id) override
    {
        // Looks the ID up in the server at the moment of the call, which shows whether a removal
        // is told before or after the host leaves the tree.
        Note("HostRemoved " + Id(id) + " present " + Flag(server.GetHostByID(id) != nullptr));
    }
    void HostAdded(EMCGMServer& server, uint32_t id) override
    {
        // The same lookup for an addition: "present on" means the host could already be found when
        // the hook was told.
        Note("HostAdded " + Id(id) + " present " + Flag(server.GetHostByID(id) != nullptr));
    }
    void RouterRemoved(EMCGMServer& server, uint32_t id) override
    {
        Note("RouterRemoved " + Id(id) + " present " + Flag(server.GetRouterByID(id) != nullptr));
    }
    void RouterAdded(EMCGMServer& server, uint32_t id) override
    {
        Note("RouterAdded " + Id(id) + " present " + Flag(server.GetRouterByID(id) != nullptr));
    }
    void ServerEnabledChanged(EMCGMServer& server, bool on) override
    {
        Note("ServerEnabledChanged " + Flag(on) + " was " + Flag(server.IsEnabled()));
    }

private:
    static std::string Id(uint32_t id) { return std::to_string(id); }
    static std::string Flag(bool on) { return on ? "on" : "off"; }
    // The one place where lines are made, so their order across all the hooks is the order of the
    // calls.
    void Note(const std::string& line) { lines.push_back(m_name.empty() ? line : m_name + ": " + line); }

    std::string m_name;
};

// A command of `type` on `ids` below `parent`.
using configtest::Command;
using configtest::Value;

template <class T>
EmProto_EBlob Archive(const T& object)
{
    return configtest::Archived(object);
}

template <class T>
std::string ArchiveOf(const T& object)
{
    // Gives the archive as text, so that a test can compare it with a literal and ReadText can
    // take it back in.
    EmProto_EArchive ar = TestWriter();
    object.SerializeOut(ar);
    return ar.ToText();
}

template <class T>
void ReadText(T& object, const std::string& text)
{
    // Fields the text does not set are left to SerializeIn, so what the object held before can
    // matter.
    EmProto_EArchive ar = TestReader(text);
    object.SerializeIn(ar);
}

template <class T>
bool Edit(T& object, std::vector<uint32_t> path, const EmProto_EBlob& value)
{
    // The path is a copy owned by this call, so its iterators stay valid while ProcessEdit walks
    // it. The answer is passed on unchanged for the test to judge.
    EmProto_EArchive ar = configtest::Reader(value);
    return object.ProcessEdit(path.begin(), path.end(), ar);
}

}  // namespace mcgmtest
