// The IPv4 address an engine's hellos announce (CLV 132) and list IPv4 for
// (CLV 129): the item's of the port's interface table for an interface on
// it; the interface's own configured one for an interface outside the table
// that NSM binds to a system interface; none for a CPF-mode interface before
// NSM reports one.
#include <gtest/gtest.h>

#include "eClock.h"
#include "eISISEngineShared.h"
#include "eISISHello.h"
#include "isisEngineTestSupport.h"
#include "testArchiveUtil.h"

namespace isisownaddress_test {

using namespace isisengine_test;

const std::vector<unsigned char> kSystemId = {0x19, 0x21, 0x68, 0x00, 0x70, 0x02};
const char* kMac = "02:00:00:00:70:02";
constexpr uint8_t kNlpidIPv4 = 0xCC;

void EditAccessor(EISISInterface& iface, uint32_t field, const std::string& value)
{
    const std::string bytes = ArchiveText(value);
    EmProto_EArchive in = TestReader(bytes);
    const std::vector<uint32_t> path{field};
    ASSERT_TRUE(iface.GetInterfaceAccessor().ProcessEdit(path.begin(), path.end(), in));
}

enum class Binding { TableItem, SystemInterface, Cpf };

struct Case {
    const char* name;
    Binding binding;
    const char* announced;  // nullptr: no CLV 132 and no IPv4 in CLV 129
};

class OwnAddress : public testing::TestWithParam<Case> {};

TEST_P(OwnAddress, TheHelloAnnouncesTheAddressOfItsBinding)
{
    EmProto_Clock::ScopedManualClock clock{400000};
    EngineLab lab;
    EISISRouter& router = lab.port.AddRouter(kSystemId, "10.60.0.2");
    const unsigned char area[] = {0x49, 0x00, 0x01};
    router.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
    EISISInterface& iface = lab.port.Interface(1);
    iface.SetNetworkType(ELSInterface::kNetworkPointToPoint);
    switch (GetParam().binding) {
    case Binding::TableItem:
        // The item's address holds, not the one configured beside it.
        lab.port.ConnectItem(1, kMac, "10.70.0.5");
        break;
    case Binding::SystemInterface:
        iface.SetConnected(true);
        EditAccessor(iface, EInterfaceAccessor::kFieldKind, "SystemInterface");
        EditAccessor(iface, EInterfaceAccessor::kFieldReference, "vE");
        iface.GetInterfaceAccessor().SetIds({1});
        break;
    case Binding::Cpf:
        iface.SetConnected(true);
        EditAccessor(iface, EInterfaceAccessor::kFieldKind, std::string(EInterfaceAccessor::kCpfKind));
        EditAccessor(iface, EInterfaceAccessor::kFieldReference, "cpf1");
        iface.GetInterfaceAccessor().SetIds({1});
        break;
    }
    EISISStateMachine& engine = lab.Make(1, true, 1);
    lab.LinkUp("wire0", kMac);
    engine.MarkHelloStale();
    engine.SendHello(nullptr);
    ASSERT_NE(engine.GetCachedHello(), nullptr);
    const EISISBaseHello& hello = *engine.GetCachedHello();

    const auto addresses = ClvsOf<EISISClvIpInterfaceAddress>(hello);
    const auto protocols = ClvsOf<EISISClvProtocolSupported>(hello);
    ASSERT_EQ(protocols.size(), 1u);
    bool listsIPv4 = false;
    for (unsigned i = 0; i < protocols[0]->GetCount(); ++i) {
        uint8_t nlpid = 0;
        protocols[0]->GetProtocol(i, nlpid);
        listsIPv4 = listsIPv4 || nlpid == kNlpidIPv4;
    }
    if (GetParam().announced == nullptr) {
        EXPECT_TRUE(addresses.empty());
        EXPECT_FALSE(listsIPv4);
        return;
    }
    ASSERT_EQ(addresses.size(), 1u);
    ASSERT_EQ(addresses[0]->GetCount(), 1u);
    EmProto_EIPAddress announced;
    ASSERT_TRUE(addresses[0]->GetAddress(0, announced));
    EXPECT_EQ(announced.ToString(), GetParam().announced);
    EXPECT_TRUE(listsIPv4);

    // The router's LSP carries the same address (CLV 132) and its subnet.
    ASSERT_FALSE(lab.lsdb->ownFragments.ownLsps.empty());
    const EISISBaseLinkState& lsp = *lab.lsdb->ownFragments.ownLsps.front()->GetPdu();
    const auto inLsp = ClvsOf<EISISClvIpInterfaceAddress>(lsp);
    ASSERT_EQ(inLsp.size(), 1u) << "the LSP names no interface address";
    EmProto_EIPAddress advertised;
    ASSERT_TRUE(inLsp[0]->GetAddress(0, advertised));
    EXPECT_EQ(advertised.ToString(), GetParam().announced);
}

INSTANTIATE_TEST_SUITE_P(Bindings, OwnAddress,
                         testing::Values(Case{"TableItem", Binding::TableItem, "10.70.0.5"},
                                         Case{"SystemInterface", Binding::SystemInterface, "10.60.0.2"},
                                         Case{"Cpf", Binding::Cpf, nullptr}),
                         [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

}  // namespace isisownaddress_test
