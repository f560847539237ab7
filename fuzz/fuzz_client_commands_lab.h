// The ports of the client-command fuzz target: one port holding a small
// tree of each of the ten daemon-backed protocols below, and a started
// handler of each whose link runs to the sink (fuzz_client_commands_sink.h),
// or a handler that was never started.
// A row gives a protocol's client commands (type and subtype), the shape of
// its daemon messages, its handler and the bodies of valid commands about
// the objects of its tree, from which the committed seeds were written.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eComponentId.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eMACAddress.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eProtocolHandler.h"
#include "eProtocolServer.h"
#include "eTrace.h"
#include "fuzz_client_commands_sink.h"
#include "fuzz_support.h"
#include "ov_wire_frame.h"
#include "ov_wire_stp.h"
#include "ov_wire_vdaemon.h"
// The ten protocols.
#include "eBFDProtocol.h"
#include "eBFDProtocolHandler.h"
#include "eCFMProtocol.h"
#include "eCFMProtocolHandler.h"
#include "eConfigCFMBridge.h"
#include "eConfigCFMMP.h"
#include "eConfigELMIItems.h"
#include "eELMIProtocol.h"
#include "eELMIOvOSSendRecvThread.h"
#include "eELMIProtocolHandler.h"
#include "eEigrpProtocol.h"
#include "eEigrpProtocolHandler.h"
#include "eLACPProtocol.h"
#include "eLACPProtocolHandler.h"
#include "eLISPEIDRangeLocal.h"
#include "eLISPEIDRangeRemote.h"
#include "eLISPEIDTable.h"
#include "eLISPInterface.h"
#include "eLISPLearnedParams.h"
#include "eLISPProtocol.h"
#include "eLISPProtocolHandler.h"
#include "eLISPRouter.h"
#include "eMCGMProtocol.h"
#include "eMLDProtocolHandler.h"
#include "eMLDServer.h"
#include "eOSPF3Protocol.h"
#include "eOSPF3ProtocolHandler.h"
#include "ePIMSMProtocol.h"
#include "ePIMSMOvOSSendRecvThread.h"
#include "ePIMSMProtocolHandler.h"
#include "eSTPProtocol.h"
#include "eSTPProtocolHandler.h"

namespace fuzz_client {

// The position of a command in its row's list serves as its identity, because seeds refer to it by
// index. Inserting or reordering entries in Rows() therefore shifts what the seeds of that row
// mean.
struct Command {
    uint32_t type;
    uint32_t subType;
};

// A valid command: its index in the row's commands and its body.
struct Seed {
    // Must be below the size of the row's command list; nothing here checks it. In the CFM row,
    // for example, index 8 selects type 62, subtype 4.
    unsigned command;
    EmProto_EBlob body;
};

// One protocol on a port, its handler started or left idle.
struct Running {
    // Held through the base class so that one Running type fits each protocol; Made creates the
    // concrete handler and hands over its ownership.
    std::unique_ptr<EProtocolHandler> handler;
    // The protocol's process-wide link, made by the handler's start.
    std::function<EmProto_eHal::OvOSSendRecvThread*()> link;
    // The archive of the protocol's configuration root.
    std::function<EmProto_EBlob()> root;
    // Filled in by the maker after the aggregate is built, since the bodies need paths of objects
    // that are already in the tree.
    std::vector<Seed> seeds;
};

// One entry of Rows(). The shape tells the sink how to check the protocol's frames, while the two
// function pointers let the target point the protocol at the sink and build its tree without
// knowing the protocol's types.
struct Row {
    // The length offset in here counts from the end of the frame header, because the sink adds it
    // to a pointer that already stands past that header.
    MessageShape shape;
    std::vector<Command> commands;
    // Takes no handler, so the address can be set before make creates and starts one.
    void (*setDaemonAddress)(const std::string& host, int port);
    // Builds the tree on the port first and the handler second; with start false the tree and
    // seeds are the same but the handler stays idle.
    Running (*make)(EPort& port, bool start);
};

// --- archive bodies ---------------------------------------------------------------------

class Body {
public:
    // Storing mode is set once here, and the chained calls then append to this one archive, so the
    // order of the calls is the order of the fields in the body.
    Body() { m_ar.SetMode(EmProto_EArchive::kModeStoring); }
    // For makers that kept only ids and have no reference to the object. The ids are written as
    // one component path, for example {101, id} for a BFD router.
    Body& Path(const std::vector<uint32_t>& ids)
    {
        EmProto_EComponentId(ids).SerializeOut(m_ar);
        return *this;
    }
    // Asks the object for its own path. The makers pass the object fetched back from the tree
    // after the add, not the local one they filled in.
    template <class Object>
    Body& PathOf(const Object& object)
    {
        EmProto_EComponentId path;
        object.GetIDPath(path);
        path.SerializeOut(m_ar);
        return *this;
    }
    // The static type of the argument decides what is written, so the literals in the seeds carry
    // their width on purpose: 1u, uint8_t{4} and uint16_t{2} are different fields. Changing a
    // literal's type changes the layout of the body.
    template <class Value>
    Body& operator<<(const Value& value)
    {
        // Types that can serialise themselves, such as paths and learned parameters, take the
        // first branch; the rest go to the archive's own operator. The branch not taken is never
        // instantiated, so a plain integer needs no SerializeOut.
        if constexpr (requires { value.SerializeOut(m_ar); }) {
            value.SerializeOut(m_ar);
        } else {
            m_ar << value;
        }
        return *this;
    }
    // Ends a chain. The blob is returned by value, so it outlives the temporary Body that the
    // seeds build it from. With nothing written before it, as in the LACP seed, the blob comes
    // from an untouched archive.
    EmProto_EBlob Blob()
    {
        EmProto_EBlob blob;
        m_ar.GetBlob(blob);
        return blob;
    }

private:
    EmProto_EArchive m_ar;
};

// Yields the path itself instead of appending it to a body, for places where it goes into another
// container: the multi-path of the OSPFv3 seeds and the nested request of the MLD seed.
template <class Object>
EmProto_EComponentId PathOf(const Object& object)
{
    EmProto_EComponentId path;
    object.GetIDPath(path);
    return path;
}

// The closure keeps a reference to the root, not a copy. Each call serialises the tree as it
// stands at that moment, so two calls around a command show what the command changed. It must not
// be called once the port's root is gone.
template <class Root>
std::function<EmProto_EBlob()> RootArchive(Root& root)
{
    return [&root] {
        // A new archive for each call, so that one result does not carry the bytes of the call
        // before.
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        root.SerializeOut(ar);
        EmProto_EBlob blob;
        ar.GetBlob(blob);
        return blob;
    };
}

// Returns the id under which the port's table lists the new item. The makers store that id in a
// protocol interface to tie it to the port; EnsuredRoot gives the root the same table.
inline uint32_t PortInterface(EPort& port, const std::string& description)
{
    EmProto_EInterfaceItem item;
    item.SetDescription(description);
    return port.GetProtocolServer().GetInterfaceTable()->AddInterface(item);
}

// Creates the root by name if needed, then looks it up through the protocol's own finder, which
// supplies the concrete type. The name and the finder must belong to the same protocol, or the
// finder may return null or a root other than the one ensured. The result refers to an object held
// by the port's server.
template <class Root>
Root& EnsuredRoot(EPort& port, const std::string& name, Root* (*find)(EProtocolServer&))
{
    port.GetProtocolServer().EnsureRoot(name);
    Root* found = find(port.GetProtocolServer());
    fuzz_support::Require(found != nullptr, "a protocol root of the port");
    Root& root = *found;
    // Interface ids from PortInterface refer to this table, so the root has to be given the same
    // one before the tree is built on it.
    root.SetInterfaceTable(port.GetProtocolServer().GetInterfaceTable());
    return root;
}

// The makers call this after their tree is complete, so a started handler begins with the
// configuration in place.
template <class Handler>
std::unique_ptr<EProtocolHandler> Made(EPort& port, bool start)
{
    auto handler = std::make_unique<Handler>(&port, nullptr);
    // Every trace line is built: its text is code under test too.
    fuzz_support::Require(handler->GetTrace() != nullptr, "a handler's trace channel");
    // Set before Start, so that the trace lines written while starting are built at this level
    // too.
    handler->GetTrace()->SetLevel(kTraceLowDebug, false);
    if (start) handler->Start();
    return handler;
}

// --- the ten protocols ------------------------------------------------------------------

// Hosts 1 (on a port interface, group ranges 1 with three source ranges
// and 2) and 2; queriers 1 (enabled) and 2.
inline Running MakeMld(EPort& port, bool start)
{
    EMLDServer& server = EnsuredRoot(port, EMLDServer::TableName().GetName(), &GetMLDServer);
    server.SetEnabled(true);
    const uint32_t item = PortInterface(port, "eth-mld");
    EMLDHost h;
    h.SetEnabled(true);
    h.SetInterfaceId(item);
    // The add returns an id, and the host is then looked up by it, so that the group ranges below
    // go into the host in the tree and not into the local h.
    EMCGMHost& host = *server.GetHostByID(server.AddHost(h));
    // The reference to the first host is used again after this add, so it has to stay valid while
    // the list grows.
    server.AddHost(EMLDHost());
    EMLDGroupRange g;
    g.SetEnabled(true);
    g.SetGroupCount(4);
    EMCGMGroupRange& range = *host.GetGroupRangeList().GetByID(host.AddGroupRange(g));
    host.AddGroupRange(EMLDGroupRange());
    // Three source ranges of different sizes in the same group range, with counts 1, 2 and 3.
    for (uint32_t count : {1u, 2u, 3u}) {
        EMLDSourceRange source;
        source.SetCount(count);
        range.AddSourceRange(source);
    }
    EMLDRouter r;
    r.SetEnabled(true);
    r.SetInterfaceId(item);
    EMCGMRouter& router = *server.GetRouterByID(server.AddRouter(r));
    server.AddRouter(EMLDRouter());
    // The fields are positional: handler, link, root archive, seeds. The link is a function and
    // not a stored pointer because the thread is made by the handler's start; asking again gives
    // the current one.
    Running running{Made<EMLDProtocolHandler>(port, start), [] { return EMLDProtocolHandler::CurrentSendRecvThread(); },
                    RootArchive(server), {}};
    // The fourth command carries a body within a body: the router's path and a 32-bit zero are
    // archived on their own, and the resulting blob is then written as a single value into the
    // outer body.
    EmProto_EArchive inner;
    inner.SetMode(EmProto_EArchive::kModeStoring);
    PathOf(router).SerializeOut(inner);
    inner << 0u;
    EmProto_EBlob request;
    inner.GetBlob(request);
    // Index 2 appears twice, once for a host with false and once for a group range with true, so
    // one command is seeded at two depths of the tree and with both flag values. Both resolve to
    // type 57, subtype 4.
    running.seeds = {{0, Body().PathOf(range).Blob()},
                     {1, Body().PathOf(router).Blob()},
                     {2, (Body().PathOf(host) << false).Blob()},
                     {2, (Body().PathOf(range) << true).Blob()},
                     {3, (Body() << request).Blob()}};
    return running;
}

// Router 1 > interface 1 (on a port interface) > one range of each kind,
// all enabled; the group, register and data MDT ranges keep learned
// states.
inline Running MakePimsm(EPort& port, bool start)
{
    using namespace ePIMSM;
    EPIMSMServer& server = EnsuredRoot(port, EPIMSMServer::TableName().GetName(), &GetPIMSMServer);
    const uint32_t item = PortInterface(port, "eth-pim");
    EPIMSMRouter r;
    r.SetEnabled(true);
    EPIMSMRouter& router = *server.GetRouter(server.AddRouterCopy(r));
    EPIMSMInterface i;
    i.SetEnabled(true);
    i.SetInterfaceId(item);
    EPIMSMInterface& iface = *router.FindInterface(router.AddInterfaceCopy(i));
    // One block of 4 sources and 7 groups serves both the multicast group range and the register
    // range below.
    EPIMSMRange block(EPIMSMRange::kTypeRegister);
    block.SetSourceCount(4);
    block.SetGroupCount(7);
    EPIMSMMulticastGroupRange mgr;
    mgr.SetEnabled(true);
    mgr.SetMgrType(2);
    mgr.SetParam13(true);
    mgr.SetParam9(false);
    mgr.SetRange(block);
    // The ids of this range and of the register range are kept because seeds 0 and 1 look the
    // objects up again. The ids of the data MDT, assert and CRP ranges are dropped, as no seed
    // names them.
    const uint32_t mgrId = iface.AddMulticastGroupRangeCopy(mgr);
    EPIMSMRegisterRange rr;
    rr.SetEnabled(true);
    rr.SetParam1(false);
    rr.SetRange(block);
    const uint32_t rrId = iface.AddRegisterRangeCopy(rr);
    EPIMSMDataMDTRange mdt;
    mdt.SetEnabled(true);
    mdt.SetParam6(false);
    mdt.SetDataMdtGroupCount(3);
    iface.AddDataMDTRangeCopy(mdt);
    EPIMSMAssertRange assert;
    assert.SetEnabled(true);
    iface.AddAssertRangeCopy(assert);
    EPIMSMCRPRange cgr;
    cgr.SetEnabled(true);
    iface.AddCRPRangeCopy(cgr);
    Running running{Made<EPIMSMProtocolHandler>(port, start),
                    [] { return static_cast<EmProto_eHal::OvOSSendRecvThread*>(
                             EPIMSMProtocolHandler::CurrentSendRecvThread()); },
                    RootArchive(server), {}};
    // The last command is seeded for the interface with false and for the router with true; the
    // other four have one seed each.
    running.seeds = {{0, Body().PathOf(*iface.FindMulticastGroupRange(mgrId)).Blob()},
                     {1, Body().PathOf(*iface.FindRegisterRange(rrId)).Blob()},
                     {2, Body().PathOf(iface).Blob()},
                     {3, (Body().PathOf(iface) << true).Blob()},
                     {4, (Body().PathOf(iface) << false).Blob()},
                     {4, (Body().PathOf(router) << true).Blob()}};
    return running;
}

// Router 1 (enabled) with route ranges, a network range, a user LSA group
// and an interface on a port interface; router 2 (off).
inline Running MakeOspf3(EPort& port, bool start)
{
    EOSPF3Server& server = EnsuredRoot(port, EOSPF3Server::GetProtocolName(), &GetOSPF3Server);
    EOSPF3Router r;
    r.SetEnabled(true);
    EOSPF3Router& router = *server.GetRouterByID(server.AddRouter(r));
    EOSPF3RouteRange range;
    range.SetEnabled(true);
    router.AddRouteRange(range);
    router.AddNetworkRange(EOSPF3NetworkRange());
    EOSPF3UserLSAGroup group;
    group.SetEnabled(true);
    EOSPF3UserLSAGroup& g = *router.GetUserLSAGroupByID(router.AddUserLSAGroup(group));
    EOSPF3UserLSA lsa;
    lsa.SetEnabled(true);
    g.AddUserLSA(lsa);
    EOSPF3Interface i;
    i.SetEnabled(true);
    i.SetInterfaceId(PortInterface(port, "eth-ospf3"));
    router.AddInterface(i);
    // The same local object is reused for the second router. Router 1 stays enabled because the
    // tree holds its own copy from the earlier add.
    r.SetEnabled(false);
    EOSPF3Router& off = *server.GetRouterByID(server.AddRouter(r));
    Running running{Made<EOSPF3ProtocolHandler>(port, start),
                    [] { return static_cast<EmProto_eHal::OvOSSendRecvThread*>(
                             EOSPF3ProtocolHandler::CurrentSendRecvThread()); },
                    RootArchive(server), {}};
    // Holds the paths of the enabled and the disabled router, so that a single command addresses
    // both.
    EmProto_EMultiComponentId both;
    both.AddComponentId(PathOf(router));
    both.AddComponentId(PathOf(off));
    // The two seeds of command 2 differ in length: the one with false ends after the flag, while
    // the one with true goes on with three 16-bit values, 120, 1 and 0.
    running.seeds = {{0, Body().PathOf(router).Blob()},
                     {1, (Body().PathOf(router) << false).Blob()},
                     {1, (Body().PathOf(g) << true).Blob()},
                     {2, (Body() << both << false).Blob()},
                     {2, (Body() << both << true << uint16_t{120} << uint16_t{1} << uint16_t{0}).Blob()}};
    return running;
}

// Router 1 (enabled) with an interface on a port interface and a route
// range.
inline Running MakeEigrp(EPort& port, bool start)
{
    using namespace EIGRP;
    ConfigEigrpServer& server = EnsuredRoot(port, ConfigEigrpServer::TableName().GetName(), &GetEIGRPServer);
    ConfigEigrpRouter r;
    r.SetEnabled(true);
    const uint32_t id = server.AddRouter(r);
    // This server finds a router by its component path, not by the bare id, so the id from the add
    // is placed behind 101.
    ConfigEigrpRouter& router = *server.FindRouter(EmProto_EComponentId(std::vector<uint32_t>{101, id}));
    ConfigEigrpInterface i;
    i.SetEnabled(true);
    i.SetInterfaceId(PortInterface(port, "eth-eigrp"));
    router.AddInterface(i);
    ConfigEigrpRouteRange range;
    range.SetEnabled(true);
    router.AddRouteRange(range);
    Running running{Made<EIGRPProtocolHandler>(port, start),
                    [] { return static_cast<EmProto_eHal::OvOSSendRecvThread*>(
                             EIGRPProtocolHandler::CurrentSendRecvThread()); },
                    RootArchive(server), {}};
    running.seeds = {{0, Body().PathOf(router).Blob()}, {1, (Body().PathOf(router) << false).Blob()}};
    return running;
}

// Router 1 (enabled): interface 1 on no port interface, interface 2 on one
// with an enabled session.
inline Running MakeBfd(EPort& port, bool start)
{
    using namespace BFD;
    ConfigBFDServer& server = EnsuredRoot(port, ConfigBFDServer::TableName().GetName(), &GetBFDServer);
    server.SetEnabled(true);
    ConfigBFDRouter router;
    router.SetEnabled(true);
    ConfigBFDInterface unnamed;
    unnamed.SetEnabled(true);
    // A literal, not an id from PortInterface. The interface stays without a port interface only
    // as long as the port's table has no item 77.
    unnamed.SetInterfaceId(77);
    router.AddInterface(unnamed);
    ConfigBFDInterface named;
    named.SetEnabled(true);
    named.SetInterfaceId(PortInterface(port, "eth-bfd"));
    ConfigBFDSession session;
    session.SetEnabled(true);
    // This tree is built from the bottom up: the session goes into the interface, the interface
    // into the router and the router into the server. A child added to a local object after its
    // parent was stored would not reach the tree.
    named.AddSession(session);
    router.AddInterface(named);
    const uint32_t id = server.AddRouter(router);
    Running running{Made<BFDProtocolHandler>(port, start),
                    [] { return static_cast<EmProto_eHal::OvOSSendRecvThread*>(
                             BFDProtocolHandler::CurrentSendRecvThread()); },
                    RootArchive(server), {}};
    // The fixed indexes in the last path follow the order of the adds. With {101, id, 102, 2, 102,
    // 1}, the pair 102, 2 is the interface added second, and 102, 1 is its first session. Swapping
    // the two AddInterface calls would make the path name an interface without a session.
    running.seeds = {{0, Body().Path({101, id}).Blob()},
                     {1, (Body().Path({101, id}) << false).Blob()},
                     {1, (Body().Path({101, id, 102, 2, 102, 1}) << true).Blob()}};
    return running;
}

// Links 1 (enabled) and 2.
inline Running MakeLacp(EPort& port, bool start)
{
    using namespace LACP;
    ConfigLACPServer& server = EnsuredRoot(port, ConfigLACPServer::TableName().GetName(), &GetLACPServer);
    ConfigLACPLink link;
    link.SetEnabled(true);
    server.AddLink(link);
    server.AddLink(ConfigLACPLink());
    Running running{Made<ELACPProtocolHandler>(port, start),
                    [] { return static_cast<EmProto_eHal::OvOSSendRecvThread*>(
                             ELACPProtocolHandler::CurrentSendRecvThread()); },
                    RootArchive(server), {}};
    // The single command names no object, so nothing is written to its body.
    running.seeds = {{0, Body().Blob()}};
    return running;
}

// Bridge 1 (Y.1731, enabled) with an enabled and a disabled point and a
// trunk.
inline Running MakeCfm(EPort& port, bool start)
{
    using namespace CFM;
    ConfigCFMServer& server = EnsuredRoot(port, ConfigCFMServer::GetStaticNameString(), &GetCFMServer);
    ConfigCFMBridge b;
    b.SetEnabled(true);
    b.SetOperationMode(ConfigCFMBridge::kModeY1731);
    ConfigCFMMP mp;
    mp.SetEnabled(true);
    b.AddMP(mp);
    // The local point is reused: it went in enabled above and goes in again disabled, which gives
    // the bridge one of each.
    mp.SetEnabled(false);
    b.AddMP(mp);
    const uint32_t id = server.AddBridge(b);
    Running running{Made<CFMProtocolHandler>(port, start),
                    [] { return static_cast<EmProto_eHal::OvOSSendRecvThread*>(
                             CFMProtocolHandler::CurrentSendRecvThread()); },
                    RootArchive(server), {}};
    const std::vector<uint32_t> bridge{101, id};
    EmProto_EMACAddress mac;
    // One seed for each of the nine commands, in index order. Field widths matter as much as
    // values: seed 0 writes the path, three 32-bit numbers 1, 2 and 3, the bytes 4 and 3, the
    // string and a last byte. Seeds 5 to 7 consist of the bridge path alone.
    running.seeds = {
        {0, (Body().Path(bridge) << 1u << 2u << 3u << uint8_t{4} << uint8_t{3} << std::string("abc") << uint8_t{1})
                .Blob()},
        {1, (Body().Path(bridge) << 1u << mac << mac << 2u << 3u << uint8_t{64} << 5000u << uint8_t{1} << 1u
             << uint16_t{2} << uint16_t{1})
                .Blob()},
        {2, (Body().Path(bridge) << 1u << mac << mac << 2u << 3u << 5000u << 6u << uint8_t{1} << 1u << uint16_t{2}
             << uint16_t{1})
                .Blob()},
        {3, (Body().Path(bridge) << 1u << mac << mac << 2u << 3u << 5000u << 1u << uint8_t{1} << uint16_t{2}
             << uint16_t{1} << 7u)
                .Blob()},
        {4, (Body().Path(bridge) << uint8_t{0}).Blob()},
        {5, Body().Path(bridge).Blob()},
        {6, Body().Path(bridge).Blob()},
        {7, Body().Path(bridge).Blob()},
        {8, (Body().Path(bridge) << 1u << mac << mac << 2u << 3u << 5000u << uint8_t{1} << uint16_t{2}
             << uint16_t{1} << 9u)
                .Blob()},
    };
    return running;
}

// LMI 1 (enabled) with a UNI and an EVC.
inline Running MakeElmi(EPort& port, bool start)
{
    using namespace ELMI;
    ConfigELMIServer& server = EnsuredRoot(port, ConfigELMIServer::TableName().GetName(), &GetELMIServer);
    server.SetEnabled(true);
    ConfigELMILmi l;
    l.SetEnabled(true);
    ConfigELMILmi& lmi = *server.GetLmiList().GetByID(server.AddLmi(l));
    lmi.AddUni(ConfigELMIUni());
    lmi.AddEvc(ConfigELMIEvc());
    Running running{Made<ELMIProtocolHandler>(port, start),
                    [] { return static_cast<EmProto_eHal::OvOSSendRecvThread*>(
                             ELMIProtocolHandler::CurrentSendRecvThread()); },
                    RootArchive(server), {}};
    // The three commands share one body layout, the path of the LMI, and differ only in their
    // index.
    running.seeds = {{0, Body().PathOf(lmi).Blob()}, {1, Body().PathOf(lmi).Blob()}, {2, Body().PathOf(lmi).Blob()}};
    return running;
}

// Router 1 (enabled) with an interface on a port interface and EID table 1
// holding a local range with a locator and a remote range.
inline Running MakeLisp(EPort& port, bool start)
{
    using namespace LISP;
    ConfigLISPServer& server = EnsuredRoot(port, ConfigLISPServer::GetProtocolName(), &GetLISPServer);
    ConfigLISPRouter r;
    r.SetEnabled(true);
    ConfigLISPRouter& router = *server.GetRouterList().GetByID(server.AddRouter(r));
    ConfigLISPInterface i;
    i.SetEnabled(true);
    i.SetInterfaceItemId(PortInterface(port, "eth-lisp"));
    router.AddInterface(i);
    ConfigLISPEIDTable t;
    t.SetEnabled(true);
    // Fetched from the router in the tree, since the local and remote ranges are added next and
    // seed 0 needs the path of the stored table.
    ConfigLISPEIDTable& table = *router.GetEIDTableList().GetByID(router.AddEIDTable(t));
    ConfigLISPEIDRangeLocal local;
    local.SetEnabled(true);
    table.AddLocalRange(local);
    ConfigLISPEIDRangeRemote remote;
    remote.SetEnabled(true);
    table.AddRemoteRange(remote);
    Running running{Made<LISPProtocolHandler>(port, start),
                    [] { return static_cast<EmProto_eHal::OvOSSendRecvThread*>(
                             LISPProtocolHandler::CurrentSendRecvThread()); },
                    RootArchive(server), {}};
    // The two learned parameters stand after the path in the seeds: this one follows the EID table
    // in seed 0, and the id list follows the router and a false flag in seed 2.
    ELISPRemoteEIDRlocLearnedParam param;
    param.SetWord1(1);
    param.SetWord2(2);
    ELISPGeneralLearnedParam some;
    some.SetIds({1, 2});
    running.seeds = {{0, (Body().PathOf(table) << param).Blob()},
                     {1, (Body().PathOf(router) << true).Blob()},
                     {2, (Body().PathOf(router) << false << some).Blob()}};
    return running;
}

// Bridge 1 (enabled) with interface 1 on a port interface and interface 2
// off; bridge 2 (MSTP) with two MSTIs.
inline Running MakeStp(EPort& port, bool start)
{
    using namespace STP;
    ConfigServer& server = EnsuredRoot(port, ConfigServer::TableName().GetName(), &GetSTPServer);
    server.SetEnabled(true);
    ConfigBridge a;
    a.SetEnabled(true);
    ConfigInterface on;
    on.SetEnabled(true);
    on.SetInterfaceId(PortInterface(port, "eth-stp"));
    a.AddInterface(on);
    // Copied from the first interface, so it keeps the same port interface id and differs only in
    // being disabled.
    ConfigInterface off = on;
    off.SetEnabled(false);
    a.AddInterface(off);
    const uint32_t first = server.AddBridge(a);
    ConfigBridge c;
    c.SetEnabled(true);
    c.SetMode(ConfigBridge::kModeMstp);
    ConfigMultipleSpanningTreeInstances msti;
    msti.SetEnabled(true);
    // The same local instance is added twice, which gives the bridge two MSTIs with equal
    // settings.
    c.AddMsti(msti);
    c.AddMsti(msti);
    const uint32_t second = server.AddBridge(c);
    Running running{Made<ProtocolHandler>(port, start),
                    [] { return static_cast<EmProto_eHal::OvOSSendRecvThread*>(
                             ProtocolHandler::CurrentSendRecvThread()); },
                    RootArchive(server), {}};
    // Paths start with 102 here, where the BFD, EIGRP and CFM paths written out above start with
    // 101. Command 0 is seeded for both bridges; command 1 extends the first bridge's path by the
    // pair 113, 1.
    running.seeds = {{0, Body().Path({102, first}).Blob()},
                     {0, Body().Path({102, second}).Blob()},
                     {1, Body().Path({102, first, 113, 1}).Blob()}};
    return running;
}

// In the order of the input's first byte.
inline const std::vector<Row>& Rows()
{
    // Built once, on the first call. The order is a contract: moving a row makes existing inputs
    // reach another protocol. The sink numbers its rows by the order of the Listen calls, so those
    // must follow this order for the indexes to agree. Most length offsets are given from the
    // start of the frame and have the frame header subtracted; the MLD one is used as it stands.
    // The pair {57, 4} occurs in five rows, so type and subtype alone do not identify a protocol.
    static const std::vector<Row> rows = {
        {{"MLD", OV_APP_MLD, OV_VD_HDR_LEN, OV_VD_HDR_LENGTH},
         {{17, 4}, {37, 4}, {57, 4}, {101, 1}},
         &EMLDProtocolHandler::SetDaemonAddress,
         &MakeMld},
        {{"PIM-SM", OV_APP_PIMSM, OV_MSG_HDR_LEN, OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN},
         {{18, 4}, {25, 4}, {32, 4}, {50, 4}, {57, 4}},
         &ePIMSM::EPIMSMProtocolHandler::SetDaemonAddress,
         &MakePimsm},
        {{"OSPFv3", OV_APP_OSPF3, OV_MSG_HDR_LEN, OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN},
         {{34, 4}, {57, 4}, {94, 11}},
         &EOSPF3ProtocolHandler::SetDaemonAddress,
         &MakeOspf3},
        {{"EIGRP", OV_APP_EIGRP, OV_MSG_HDR_LEN, OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN},
         {{33, 4}, {57, 4}},
         &EIGRP::EIGRPProtocolHandler::SetDaemonAddress,
         &MakeEigrp},
        {{"BFD", OV_APP_BFD, OV_MSG_HDR_LEN, OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN},
         {{35, 4}, {57, 4}},
         &BFD::BFDProtocolHandler::SetDaemonAddress,
         &MakeBfd},
        {{"LACP", OV_APP_LACP, OV_MSG_HDR_LEN, OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN},
         {{45, 4}},
         &LACP::ELACPProtocolHandler::SetDaemonAddress,
         &MakeLacp},
        {{"CFM", OV_APP_CFM, OV_MSG_HDR_LEN, OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN},
         {{40, 4}, {41, 4}, {42, 4}, {43, 4}, {44, 4}, {58, 4}, {59, 4}, {60, 4}, {62, 4}},
         &CFM::CFMProtocolHandler::SetDaemonAddress,
         &MakeCfm},
        {{"E-LMI", OV_APP_ELMI, OV_MSG_HDR_LEN, OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN},
         {{91, 4}, {92, 4}, {93, 4}},
         &ELMI::ELMIProtocolHandler::SetDaemonAddress,
         &MakeElmi},
        {{"LISP", OV_APP_LISP, OV_MSG_HDR_LEN, OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN},
         {{95, 4}, {96, 4}, {97, 4}},
         &LISP::LISPProtocolHandler::SetDaemonAddress,
         &MakeLisp},
        {{"STP", OV_STP_APP, OV_STP_HDR_LEN, OV_STP_OFF_LENGTH - OV_FRAME_HDR_LEN},
         {{27, 4}, {28, 4}},
         &STP::ProtocolHandler::SetDaemonAddress,
         &MakeStp},
    };
    return rows;
}

}  // namespace fuzz_client
