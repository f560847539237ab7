// Shared fixtures of the PIM-SM handler tests and of the pimd stand-in's:
// a port whose PIM-SM channel lines and host events are kept, with a tree
// of one router, one interface on item "eth1" and one range of each kind,
// a recording link under the port's codec, and frames as the tests read
// and build them (ov_wire_pimsm.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eIPAddress.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "ePIMSMOvOSMessageHandler.h"
#include "ePIMSMProtocol.h"
#include "ePIMSMProtocolHandler.h"
#include "ePIMSMServer.h"
#include "eStatList.h"
#include "eWireBytes.h"
#include "ov_wire_pimsm.h"
#include "versionedDaemonTestSupport.h"

namespace pimsmlab {

using namespace ePIMSM;
using PimBytes = std::vector<uint8_t>;

inline EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// A field of a frame, big-endian, `width` bytes at frame offset `at`; ~0
// when the frame is too short.
inline uint32_t Field(const PimBytes& frame, std::size_t at, int width)
{
    if (at + static_cast<std::size_t>(width) > frame.size()) return ~0u;
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | frame[at + i];
    return v;
}

// A daemon frame for a port: both headers, then the payload; `stated` the
// header's payload length (the payload's size by default). The frame
// length is big-endian, as the daemon writes it.
inline PimBytes PimFrame(uint8_t code, uint8_t subCode, const PimBytes& payload, uint8_t port = 5, uint8_t rc = 0,
                      uint8_t option = 0, int stated = -1)
{
    PimBytes b(OV_FRAME_HEAD_LEN, 0);
    b[0] = OV_APP_PIMSM;
    b[1] = port;
    EmProto_Wire::Store16(b.data() + 2, static_cast<uint16_t>(OV_MSG_HDR_LEN + payload.size()));
    b[6] = code;
    b[7] = subCode;
    b[8] = rc;
    b[9] = option;
    EmProto_Wire::Store16(b.data() + 10, static_cast<uint16_t>(stated < 0 ? payload.size() : stated));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// The same frame as the link hands it over: its frame length in host order.
inline PimBytes AsLinkHasIt(PimBytes frame)
{
    const uint16_t length = EmProto_Wire::Load16(frame.data() + 2);
    std::memcpy(frame.data() + 2, &length, sizeof length);
    return frame;
}

inline void Put32(PimBytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

// The state report payload (codes 6, 7, 9, 10).
inline PimBytes Report(uint32_t router, uint32_t iface, uint32_t range, uint32_t source, uint32_t group)
{
    PimBytes b;
    for (uint32_t v : {router, iface, range, source, group}) Put32(b, v);
    return b;
}

struct Tree {
    uint32_t router = 0, iface = 0, mgr = 0, rr = 0, mdt = 0, cgr = 0, ar = 0;
};

// One port with its handler over a recording link.
struct Lab {
    explicit Lab(uint32_t number = 5, bool cpf = false)
        : port(number, EPIMSMProtocolHandler::kProtocolName, EPIMSMProtocolHandler::kThreadName)
    {
        if (cpf) port.port.SetCPFMode();
        server = GetPIMSMServer(port.port.GetProtocolServer());
        server->SetInterfaceTable(&table);
        handler = std::make_unique<EPIMSMProtocolHandler>(&port.port, &stats);
        handler->InstallMessageHandler(std::make_unique<EPIMSMOvOSMessageHandler>(handler.get(), &link));
    }
    ~Lab() { handler.reset(); }

    EPIMSMOvOSMessageHandler& Codec() { return *handler->GetMessageHandler(); }

    // Router (enabled) > interface (enabled, on "eth1") > one enabled range
    // of each kind, the group and register ranges tracking states.
    Tree Build(const std::string& description = "eth1")
    {
        Tree t;
        EmProto_EInterfaceItem item;
        item.SetDescription(description);
        const uint32_t itemId = table.AddInterface(item);
        EPIMSMRouter r;
        r.SetEnabled(true);
        t.router = server->AddRouterCopy(r);
        EPIMSMRouter& router = *server->GetRouter(t.router);
        EPIMSMInterface i;
        i.SetEnabled(true);
        i.SetInterfaceId(itemId);
        t.iface = router.AddInterfaceCopy(i);
        EPIMSMInterface& iface = *router.FindInterface(t.iface);
        EPIMSMMulticastGroupRange mgr;
        mgr.SetEnabled(true);
        mgr.SetMgrType(1);
        mgr.SetParam13(true);
        mgr.SetParam9(false);
        EPIMSMRange groups;
        groups.SetGroupCount(40);
        mgr.SetRange(groups);
        t.mgr = iface.AddMulticastGroupRangeCopy(mgr);
        EPIMSMRegisterRange rr;
        rr.SetEnabled(true);
        rr.SetParam1(false);
        EPIMSMRange sources(EPIMSMRange::kTypeRegister);
        sources.SetSourceCount(3);
        sources.SetGroupCount(10);
        rr.SetRange(sources);
        t.rr = iface.AddRegisterRangeCopy(rr);
        EPIMSMDataMDTRange mdt;
        mdt.SetEnabled(true);
        mdt.SetDataMdtGroupCount(4);
        mdt.SetParam6(false);
        t.mdt = iface.AddDataMDTRangeCopy(mdt);
        EPIMSMCRPRange cgr;
        cgr.SetEnabled(true);
        t.cgr = iface.AddCRPRangeCopy(cgr);
        EPIMSMAssertRange ar;
        ar.SetEnabled(true);
        t.ar = iface.AddAssertRangeCopy(ar);
        return t;
    }

    EPIMSMRouter& Router(const Tree& t) { return *server->GetRouter(t.router); }
    EPIMSMInterface& Interface(const Tree& t) { return *Router(t).FindInterface(t.iface); }

    // The frames the link took since the last call, control frames apart.
    std::vector<PimBytes> Sent()
    {
        std::vector<PimBytes> out;
        for (PimBytes& f : link.frames) {
            if (!f.empty() && f[0] == OV_APP_CONTROL) {
                controls.push_back(f);
            } else {
                out.push_back(std::move(f));
            }
        }
        link.frames.clear();
        return out;
    }
    // Code and sub-code of each frame, as code * 10 + sub-code.
    static std::vector<int> Kinds(const std::vector<PimBytes>& frames)
    {
        std::vector<int> kinds;
        for (const PimBytes& f : frames) kinds.push_back(f.size() > 7 ? f[6] * 10 + f[7] : -1);
        return kinds;
    }

    vdtest::TracedPort port;
    vdtest::RecordingLink link;
    EmProto_EStatList stats;
    EmProto_EInterfaceTable table;
    EPIMSMServer* server = nullptr;
    std::unique_ptr<EPIMSMProtocolHandler> handler;
    std::vector<PimBytes> controls;
};

}  // namespace pimsmlab
