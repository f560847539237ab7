// A protocol's multicast server (IGMPv3, MLD): the MCGM server with its
// lists made of the protocol's classes and its lookups typed as them (null
// for an object of another class).
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eMCGMDerived.h"
#include "eMCGMLists.h"
#include "eMCGMServer.h"

// A server whose tree is made of HostT, RouterT, GroupRangeT and
// SourceRangeT objects in their protocol's lists, with the lookups typed.
template <class HostT, class RouterT, class GroupRangeT, class SourceRangeT>
class EMCGMTypedServer : public EMCGMServer {
public:
    using HostListT = EMCGMList<EMCGMHost, HostT>;
    using RouterListT = EMCGMList<EMCGMRouter, RouterT>;
    using GroupRangeListT = EMCGMList<EMCGMGroupRange, GroupRangeT>;
    using SourceRangeListT = EMCGMList<EMCGMSourceRange, SourceRangeT>;

    EMCGMTypedServer()
        : EMCGMServer(EMCGMListFactory<EMCGMHost, HostT>::New(), EMCGMListFactory<EMCGMRouter, RouterT>::New())
    {
    }
    EMCGMTypedServer(const EMCGMTypedServer& other) = default;
    // A server of another class: its configuration in this protocol's lists.
    explicit EMCGMTypedServer(const EMCGMServer& other) : EMCGMTypedServer() { AssignServer(other); }
    EMCGMTypedServer& operator=(const EMCGMTypedServer& other) = default;

    using EMCGMServer::FindGroupRange;
    using EMCGMServer::FindGroupRangeList;
    using EMCGMServer::FindHost;
    using EMCGMServer::FindHostList;
    using EMCGMServer::FindRouter;
    using EMCGMServer::FindRouterList;
    using EMCGMServer::FindSourceRange;
    using EMCGMServer::FindSourceRangeList;
    using EMCGMServer::GetHostAt;
    using EMCGMServer::GetHostByID;
    using EMCGMServer::GetRouterAt;
    using EMCGMServer::GetRouterByID;

    HostT* GetHostByID(uint32_t id) { return dynamic_cast<HostT*>(EMCGMServer::GetHostByID(id)); }
    const HostT* GetHostByID(uint32_t id) const { return dynamic_cast<const HostT*>(EMCGMServer::GetHostByID(id)); }
    RouterT* GetRouterByID(uint32_t id) { return dynamic_cast<RouterT*>(EMCGMServer::GetRouterByID(id)); }
    const RouterT* GetRouterByID(uint32_t id) const
    {
        return dynamic_cast<const RouterT*>(EMCGMServer::GetRouterByID(id));
    }
    HostT* GetHostAt(unsigned index) { return dynamic_cast<HostT*>(EMCGMServer::GetHostAt(index)); }
    RouterT* GetRouterAt(unsigned index) { return dynamic_cast<RouterT*>(EMCGMServer::GetRouterAt(index)); }
    HostListT* GetTypedHostList() { return dynamic_cast<HostListT*>(&GetHostList()); }
    RouterListT* GetTypedRouterList() { return dynamic_cast<RouterListT*>(&GetRouterList()); }

    HostT* FindHost(const Path& path, int mode) { return dynamic_cast<HostT*>(EMCGMServer::FindHost(path, mode)); }
    const HostT* FindHost(const Path& path, int mode) const
    {
        return dynamic_cast<const HostT*>(EMCGMServer::FindHost(path, mode));
    }
    RouterT* FindRouter(const Path& path, int mode)
    {
        return dynamic_cast<RouterT*>(EMCGMServer::FindRouter(path, mode));
    }
    const RouterT* FindRouter(const Path& path, int mode) const
    {
        return dynamic_cast<const RouterT*>(EMCGMServer::FindRouter(path, mode));
    }
    GroupRangeT* FindGroupRange(const Path& path, int mode)
    {
        return dynamic_cast<GroupRangeT*>(EMCGMServer::FindGroupRange(path, mode));
    }
    const GroupRangeT* FindGroupRange(const Path& path, int mode) const
    {
        return dynamic_cast<const GroupRangeT*>(EMCGMServer::FindGroupRange(path, mode));
    }
    SourceRangeT* FindSourceRange(const Path& path, int mode)
    {
        return dynamic_cast<SourceRangeT*>(EMCGMServer::FindSourceRange(path, mode));
    }
    const SourceRangeT* FindSourceRange(const Path& path, int mode) const
    {
        return dynamic_cast<const SourceRangeT*>(EMCGMServer::FindSourceRange(path, mode));
    }
    HostListT* FindHostList(const Path& path, int mode)
    {
        return dynamic_cast<HostListT*>(EMCGMServer::FindHostList(path, mode));
    }
    RouterListT* FindRouterList(const Path& path, int mode)
    {
        return dynamic_cast<RouterListT*>(EMCGMServer::FindRouterList(path, mode));
    }
    GroupRangeListT* FindGroupRangeList(const Path& path, int mode)
    {
        return dynamic_cast<GroupRangeListT*>(EMCGMServer::FindGroupRangeList(path, mode));
    }
    SourceRangeListT* FindSourceRangeList(const Path& path, int mode)
    {
        return dynamic_cast<SourceRangeListT*>(EMCGMServer::FindSourceRangeList(path, mode));
    }

protected:
    // Lists of other factories, whose objects the typed lookups do not
    // answer with.
    EMCGMTypedServer(std::unique_ptr<HostListFactory> hosts, std::unique_ptr<RouterListFactory> routers)
        : EMCGMServer(std::move(hosts), std::move(routers))
    {
    }
};
