// Copies of a link-state protocol handler: a handler made from another (as
// the protocol server clones one for a port) keeps the source's port and
// trace channel; only its registry and generator are its own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "eLSProtocolHandler.h"
#include "ePortServices.h"

namespace {

class FakePortServices : public EPortServices {
public:
    uint32_t GetPortNumber() const override { return 7; }
    EPort* AsPort() override { return nullptr; }
    bool IsCPFMode() const override { return false; }
    EmProto_EPortTracer* GetTracer() override { return nullptr; }
    EmProto_ETrace* GetTrace() override { return nullptr; }
    EmProto_EStatLists& GetStatLists() override { return lists; }
    bool SendEventToHost(EmProto_eHal::EmProto_EOutgoingMessage&) override { return true; }
    int SendESReply(const EmProto_eHal::EmProto_EClientID&, uint32_t, int, const std::string&) override { return 1; }

    EmProto_EStatLists lists;
};

// A link-state handler that adds nothing to the base, as the IS-IS
// handler adds nothing to its copying.
class PlainLSHandler : public ELSProtocolHandler {
public:
    PlainLSHandler() = default;
    PlainLSHandler(const PlainLSHandler&) = default;
    PlainLSHandler& operator=(const PlainLSHandler&) = default;

    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return new PlainLSHandler(*this); }
    bool MatchesProtocolName(const std::string& name) const override { return name == GetProtocolName(); }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    std::string GetProtocolName() const override { return "LSCopyTest"; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
    void StartProtocol(EEventGenerator&, EmProto_eHal::Protocol::Stack&) override {}
};

}  // namespace

TEST(LSProtocolHandlerCopy, CopiesKeepThePortAndTraceOfTheirSource)
{
    FakePortServices port;
    PlainLSHandler source;
    source.SetPort(&port);
    source.SetDeletionFlag(1);
    ASSERT_NE(source.GetTrace(), nullptr);

    PlainLSHandler assigned;
    assigned = source;
    PlainLSHandler constructed(source);
    std::unique_ptr<EProtocolHandler> cloned(source.Clone());
    const std::vector<const EProtocolHandler*> copies{&assigned, &constructed, cloned.get()};
    for (const EProtocolHandler* copy : copies) {
        EXPECT_EQ(copy->GetPortServices(), &port);
        EXPECT_EQ(copy->GetTrace(), source.GetTrace());
        EXPECT_EQ(dynamic_cast<const ELSProtocolHandler*>(copy)->GetDeletionFlag(), 1);
    }
}
