// Shared fixtures of the RIPng tests: archives, commands, the objects of a
// tree, observers that record what they are told, a link that records the
// frames handed to it, and a port whose trace lines are kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "configCommandTestSupport.h"
#include "eIPAddress.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eRIPngProtocolHandler.h"
#include "eRIPngServer.h"
#include "eTrace.h"
#include "testAddress.h"
#include "testArchiveUtil.h"
#include "versionedDaemonTestSupport.h"

namespace ripngtest {

using configtest::Command;
using configtest::Value;

constexpr int kReplace = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;

// The archive text of an object.
template <typename T>
std::string Text(const T& object)
{
    EmProto_EArchive ar = TestWriter();
    object.SerializeOut(ar);
    return ar.ToText();
}

template <typename T>
void ReadText(T& object, const std::string& text)
{
    EmProto_EArchive ar = TestReader(text);
    object.SerializeIn(ar);
}

inline EmProto_EBlob Blob(const std::string& text)
{
    return EmProto_EBlob(text.data(), static_cast<unsigned>(text.size()));
}

using testsupport::Ip;

// One field edit with the value in its archive form.
template <typename Object, typename V>
bool Edit(Object& object, const std::vector<uint32_t>& path, const V& value)
{
    EmProto_EArchive ar = configtest::Reader(Value(value));
    return object.ProcessEdit(path, ar);
}

inline ERIPngRouter Router(int routerId, bool enabled = true)
{
    ERIPngRouter router;
    router.SetRouterId(routerId);
    router.SetEnabled(enabled);
    return router;
}

inline ERIPngInterface Interface(int interfaceId, bool enabled = true, int metric = 1, int mode = 0)
{
    ERIPngInterface iface;
    iface.SetInterfaceId(interfaceId);
    iface.SetEnabled(enabled);
    iface.SetMetric(metric);
    iface.SetResponseMode(mode);
    return iface;
}

inline ERIPngRouteRange Range(const char* first, unsigned length, unsigned count, bool enabled = true)
{
    ERIPngRouteRange range;
    range.SetAddress(Ip(first));
    range.SetMaskStart(length);
    range.SetMaskEnd(length);
    range.SetCount(count);
    range.SetEnabled(enabled);
    return range;
}

// An observer that writes one line per notification.
class RecordingHooks : public ERIPngServerHooks {
public:
    explicit RecordingHooks(std::vector<std::string>* log, std::string name = "h") : m_log(log), m_name(std::move(name))
    {
    }
    void OnAttach(ERIPngServer&) override { Note("attach"); }
    void OnDetach(ERIPngServer&) override { Note("detach"); }
    void InterfaceEnabledChanging(ERIPngInterface& i, bool on) override
    {
        Note("interface " + std::to_string(i.GetLocalId()) + " enabled " + std::to_string(on));
    }
    void InterfaceIdChanging(ERIPngInterface& i, int id) override
    {
        Note("interface " + std::to_string(i.GetLocalId()) + " id " + std::to_string(id));
    }
    void InterfaceLocalIdChanging(ERIPngInterface& i, uint32_t id) override
    {
        Note("interface local " + std::to_string(i.GetLocalId()) + " to " + std::to_string(id));
    }
    void RouterEnabledChanging(ERIPngRouter& r, bool on) override
    {
        Note("router " + std::to_string(r.GetLocalId()) + " enabled " + std::to_string(on));
    }
    void InterfaceRemoving(ERIPngRouter& r, uint32_t id) override
    {
        Note("router " + std::to_string(r.GetLocalId()) + " removes interface " + std::to_string(id));
    }
    void RouterAdded(ERIPngServer&, uint32_t id) override { Note("router added " + std::to_string(id)); }
    void RouterRemoving(ERIPngServer&, uint32_t id) override { Note("router removing " + std::to_string(id)); }
    void ServerEnabledChanging(ERIPngServer& s, bool on) override
    {
        Note("server enabled " + std::to_string(on) + " was " + std::to_string(s.IsEnabled()));
    }

private:
    void Note(const std::string& line) { m_log->push_back(m_name + ": " + line); }
    std::vector<std::string>* m_log;
    std::string m_name;
};

using vdtest::RecordingLink;

// A port whose RIPng trace lines are kept.
class TracedPort : public vdtest::TracedPort {
public:
    explicit TracedPort(uint32_t number, int level = kTraceLowDebug)
        : vdtest::TracedPort(number, "RIPNG", ERIPngProtocolHandler::kThreadName, level)
    {
    }
};

}  // namespace ripngtest
