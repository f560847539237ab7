// Fixtures of the LISP configuration tests: a LISP root as the handler's
// tree holds it, a hook that writes down what it hears, and archive
// helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eComponentId.h"
#include "eInterfaceTable.h"
#include "eLISPAddressRange.h"
#include "eLISPConfig.h"
#include "eLISPRouter.h"
#include "testArchiveUtil.h"

namespace lisptest {

using namespace LISP;
inline EmProto_EIPAddress Ip(const char* text) { return AddressOf(text); }

// The archive bytes of a value.
template <typename T>
std::string Archive(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    ar << value;
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

// One field edit of the object: the id and the value's archive form.
template <typename T, typename V>
bool Edit(T& object, uint32_t field, const V& value)
{
    const std::vector<uint32_t> path{field};
    EmProto_EArchive ar = TestReader(Archive(value));
    return object.ProcessEdit(path.begin(), path.end(), ar);
}

// The object read from archive text; the text must be used up.
template <typename T>
void ReadFrom(T& object, const std::string& text)
{
    EmProto_EArchive ar = TestReader(text);
    object.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u) << "unread: " << text.substr(text.size() - ar.Remaining());
}

// The component part of an archive: version 3, the object-base part, the
// enabled flag, the name and the local id.
inline std::string Base(bool enabled = false, const std::string& name = "", uint32_t id = 0)
{
    return "3 3 0 0 " + std::string(enabled ? "1 " : "0 ") + std::to_string(name.size()) + " " + name +
           std::to_string(id) + " ";
}
// An empty list's archive.
inline const std::string kEmptyList = "17829889 0 17829889 0 1 4294967295 0 ";

// The port's LISP root as the objects and the codec see it: its lists under
// their ids, its own id path empty, the port's interface table and hooks.
class TestRoot : public EmProto_eHal::ConfigComponent, public ELISPServerAccess {
public:
    using AddressRangeList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPAddressRange>;

    TestRoot()
    {
        SetName("LISP");
        BindList(routers, "RouterList", kRouterListId, this);
        BindList(addressRanges, "AddressRangeList", kAddressRangeListId, this);
    }
    TestRoot(const TestRoot&) = delete;
    TestRoot& operator=(const TestRoot&) = delete;

    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
    ELISPHooksHolder* GetHooks() const override { return hooks.get(); }
    const EmProto_EInterfaceItem* GetInterface(uint32_t id) const override
    {
        return interfaces != nullptr ? interfaces->GetInterface(id) : nullptr;
    }
    RouterList& GetRouterList() override { return routers; }
    const RouterList& GetRouterList() const override { return routers; }

    void AddHooks(const std::string& name, const std::shared_ptr<ELISPServerHooks>& hook)
    {
        if (!hooks) hooks = std::make_shared<ELISPHooksHolder>();
        hooks->Attach(name, hook, static_cast<ELISPServerAccess&>(*this));
    }
    ConfigLISPRouter& AddRouter(const ConfigLISPRouter& router) { return *routers.GetByID(AddCopyTo(routers, router)); }
    ConfigLISPAddressRange& AddAddressRange(const ConfigLISPAddressRange& range)
    {
        return *addressRanges.GetByID(AddCopyTo(addressRanges, range));
    }

    RouterList routers;
    AddressRangeList addressRanges;
    const EmProto_EInterfaceTable* interfaces = nullptr;  // not owned
    std::shared_ptr<ELISPHooksHolder> hooks;
};

// Writes down every notice, with what the object held when it came.
class RecordingHooks : public ELISPServerHooks {
public:
    void OnServerAttached(ELISPServerAccess&) override { heard.push_back("attached"); }
    void InterfaceEnabledChanged(ConfigLISPInterface& iface, bool enabled) override
    {
        heard.push_back("InterfaceEnabledChanged " + std::to_string(enabled) + " was " +
                        std::to_string(iface.IsEnabled()));
    }
    void InterfaceItemIdChanged(ConfigLISPInterface& iface, uint32_t id) override
    {
        heard.push_back("InterfaceItemIdChanged " + std::to_string(id) + " was " +
                        std::to_string(iface.GetInterfaceItemId()));
    }
    void InterfaceLocalIdChanged(ConfigLISPInterface& iface, uint32_t id) override
    {
        heard.push_back("InterfaceLocalIdChanged " + std::to_string(id) + " was " + std::to_string(iface.GetLocalId()));
    }
    void RouterEnabledChanged(ConfigLISPRouter& router, bool enabled) override
    {
        heard.push_back("RouterEnabledChanged " + std::to_string(enabled) + " was " +
                        std::to_string(router.IsEnabled()));
    }
    void InterfaceRemoving(ConfigLISPRouter& router, uint32_t id) override
    {
        heard.push_back("InterfaceRemoving " + std::to_string(id) + " of " +
                        std::to_string(router.GetInterfaceList().GetCount()));
    }
    std::vector<std::string> heard;
};

}  // namespace lisptest
