// Frames from pimd as the PIM-SM handler's link check and codec read them:
// replies of every kind, state reports against a tree whose ranges keep
// learned records, trace messages, learned MDT and C-RP answers (on a CPF
// port when the first byte says so, read into the BSR and RP tables), in a
// buffer whose tail is poisoned; the C-RP answer's reader and a client's
// reading of a learned state page on their own. The first byte also picks
// whether the frame header is made consistent (application 11, the length
// that arrived) so that most inputs reach the codec. No input may crash,
// hang or read past the frame.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "eArchive.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "ePIMSMLearnedInfo.h"
#include "ePIMSMOvOSMessageHandler.h"
#include "ePIMSMOvOSSendRecvThread.h"
#include "ePIMSMProtocol.h"
#include "ePIMSMProtocolHandler.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eTrace.h"
#include "fuzz_support.h"
#include "ov_wire_pimsm.h"

namespace {

using namespace ePIMSM;

// A link that is never started and takes every frame.
class PimDiscardLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void*, int) override { return true; }
};

// One port: router 1 > interface 1 > one range of each kind, all enabled,
// the group, register and MDT ranges with learned records.
struct PimPort {
    EPort port;
    EmProto_EInterfaceTable table;
    PimDiscardLink link;
    std::unique_ptr<EPIMSMProtocolHandler> handler;

    PimPort(uint32_t number, bool cpf)
    {
        port.SetPortNumber(number);
        if (cpf) port.SetCPFMode();
        CreateTrace(EPIMSMProtocolHandler::kProtocolName, port.GetTracer())->SetLevel(8, false);
        EPIMSMServer* root = GetPIMSMServer(port.GetProtocolServer());
        fuzz_support::Require(root != nullptr, "the port's PIM-SM root");
        EPIMSMServer& server = *root;
        server.SetInterfaceTable(&table);
        EmProto_EInterfaceItem item;
        item.SetDescription("eth1");
        const uint32_t itemId = table.AddInterface(item);
        EPIMSMRouter r;
        r.SetEnabled(true);
        EPIMSMRouter& router = *server.GetRouter(server.AddRouterCopy(r));
        EPIMSMInterface i;
        i.SetEnabled(true);
        i.SetInterfaceId(itemId);
        EPIMSMInterface& iface = *router.FindInterface(router.AddInterfaceCopy(i));
        EPIMSMRange block(EPIMSMRange::kTypeRegister);
        block.SetSourceCount(40);
        block.SetGroupCount(70);
        EPIMSMMulticastGroupRange mgr;
        mgr.SetEnabled(true);
        mgr.SetMgrType(2);
        mgr.SetParam13(true);
        mgr.SetParam9(false);
        mgr.SetRange(block);
        iface.AddMulticastGroupRangeCopy(mgr);
        EPIMSMRegisterRange rr;
        rr.SetEnabled(true);
        rr.SetParam1(false);
        rr.SetRange(block);
        iface.AddRegisterRangeCopy(rr);
        EPIMSMDataMDTRange mdt;
        mdt.SetEnabled(true);
        mdt.SetParam6(false);
        mdt.SetDataMdtGroupCount(33);
        iface.AddDataMDTRangeCopy(mdt);
        EPIMSMCRPRange cgr;
        cgr.SetEnabled(true);
        iface.AddCRPRangeCopy(cgr);
        handler = std::make_unique<EPIMSMProtocolHandler>(&port, nullptr);
        handler->InstallMessageHandler(std::make_unique<EPIMSMOvOSMessageHandler>(handler.get(), &link));
        handler->EnableDisableRouter(router, true);
    }
};

struct PimHarness {
    PimPort plain{5, false};
    PimPort cpf{6, true};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static PimHarness harness;
    PimPort& port = (data[0] & 0x80) != 0 ? harness.cpf : harness.plain;
    fuzz_support::PoisonedCopy frame(data + 1, size - 1);
    if ((data[0] & 0x40) != 0 && frame.size() >= OV_FRAME_HDR_LEN) {
        frame.data()[0] = OV_APP_PIMSM;
        // The link has the frame length in host order.
        const uint16_t length = static_cast<uint16_t>(frame.size() - OV_FRAME_HDR_LEN);
        std::memcpy(frame.data() + 2, &length, sizeof length);
    }
    port.handler->HandleDaemonFrame(frame.data(), frame.size());
    ReadBsrRpAnswer(frame.data(), frame.size());
    // A client reading a page of learned states.
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(static_cast<unsigned>(frame.size()), frame.data(), false);
        EPIMSMBitMatrix target;
        EPIMSMLearnedSGJoinState page;
        page.SetTargetMatrix(&target);
        page.SerializeIn(ar);
    } catch (const EmProto_ESerializeError&) {
    }
    return 0;
}
