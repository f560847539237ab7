// The controller-side messages: every row's form and dump name, the short
// messages against the struct script's frames, the archive forms with the
// objects' own archives, and the limit of the single-message form.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "eOpenFlowDevice.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowGroup.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowMessagePaths.h"
#include "eOpenFlowMeter.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowTable.h"
#include "openflowMessagesTestSupport.h"

using openflowmessagestest::BlobBytes;
using openflowmessagestest::Bytes;
using openflowmessagestest::Part;
using openflowmessagestest::RecordingSender;
using openflowmessagestest::SameFrame;
using namespace OpenFlow;

namespace {

// Device 1 (OpenFlow 1.0 and 1.3) / interface 1 / session 1 with a flow
// range, a controller table holding a table flow range, a group and a
// meter, each the first of its list.
struct ControllerTree {
    ControllerTree()
    {
        server.AddDevice(ConfigOpenFlowDevice());
        Device().SetVersion(ConfigOpenFlowDevice::kVersion13, true);
        Device().AddInterface(ConfigOpenFlowInterface());
        Interface().AddSession(ConfigOpenFlowSession());
        Session().AddFlowRange(ConfigOpenFlowFlowgridMatch());
        Session().AddControllerTable(ConfigOpenFlowControllerTable());
        Table().AddFlowRange(ConfigOpenFlowControllerTableFlowRange());
        Session().AddGroup(ConfigOpenFlowGroup());
        Session().AddMeter(ConfigOpenFlowMeter());
    }
    ConfigOpenFlowDevice& Device() { return *server.GetDevices().GetByID(1); }
    ConfigOpenFlowInterface& Interface() { return *Device().GetInterfaces().GetByID(1); }
    ConfigOpenFlowSession& Session() { return *Interface().GetSessions().GetByID(1); }
    ConfigOpenFlowFlowgridMatch& FlowRange() { return *Session().GetFlowRanges().GetByID(1); }
    ConfigOpenFlowControllerTable& Table() { return *Session().GetControllerTables().GetByID(1); }
    ConfigOpenFlowControllerTableFlowRange& TableFlowRange() { return *Table().GetFlowRanges().GetByID(1); }
    const ConfigOpenFlowGroup& Group() { return *Session().GetGroups().GetByID(1); }
    const ConfigOpenFlowMeter& Meter() { return *Session().GetMeters().GetByID(1); }

    ConfigOpenFlowServer server;
};

}  // namespace

TEST(OpenFlowControllerMessages, EveryRowTakesItsFormAndDumpName)
{
    ControllerTree tree;
    const Bytes flow = BlobBytes(ArchiveText(tree.FlowRange()));
    const Bytes tableFlow = BlobBytes(ArchiveText(tree.TableFlowRange()));
    const Bytes group = BlobBytes(ArchiveText(tree.Group()));
    const Bytes meter = BlobBytes(ArchiveText(tree.Meter()));
    using Send = std::function<int(OpenFlowMessageHandler&, uint8_t)>;
    const Send flowMsg = [&](auto& h, uint8_t s) { return h.SendFlowRangeMsg(tree.FlowRange(), s); };
    const Send flowTrigger = [&](auto& h, uint8_t s) { return h.SendFlowRangeTriggerMsg(tree.FlowRange(), s); };
    const Send tableMsg = [&](auto& h, uint8_t s) { return h.SendTableFlowRangeMsg(tree.TableFlowRange(), s); };
    const Send tableTrigger = [&](auto& h, uint8_t s) {
        return h.SendTableFlowRangeTriggerMsg(tree.TableFlowRange(), s);
    };
    const Send groupMsg = [&](auto& h, uint8_t s) { return h.SendControllerGroupMsg(tree.Group(), s); };
    const Send groupTrigger = [&](auto& h, uint8_t s) { return h.SendControllerGroupTriggerMsg(tree.Group(), s); };
    const Send meterMsg = [&](auto& h, uint8_t s) { return h.SendControllerMeterMsg(tree.Meter(), s); };
    const Send meterTrigger = [&](auto& h, uint8_t s) { return h.SendControllerMeterTriggerMsg(tree.Meter(), s); };

    struct Case {
        const Send* send;
        uint8_t subCode;
        uint8_t code;
        std::size_t words;       // ID words
        const Bytes* archive;    // null: the words alone
        bool chunked;
        const char* dump;
    };
    const Case cases[] = {
        {&flowMsg, 1, 5, 4, &flow, false, "SendFlowRangeEnable"},
        {&flowMsg, 2, 5, 4, nullptr, false, "SendFlowRangeDisable"},
        {&flowTrigger, 21, 5, 4, &flow, false, "SendFlowRangeEnable"},
        {&flowTrigger, 22, 5, 4, &flow, false, "SendFlowRangeEnable"},
        {&flowTrigger, 23, 5, 4, &flow, false, "SendFlowRangeEnable"},
        {&tableMsg, 1, 10, 5, &tableFlow, true, "SendTableFlowRangeEnable"},
        {&tableMsg, 2, 10, 5, nullptr, false, "SendTableFlowRangeDisable"},
        {&tableTrigger, 28, 10, 5, &tableFlow, true, "SendTableFlowRangeEnable"},
        {&tableTrigger, 29, 10, 5, &tableFlow, true, "SendTableFlowRangeEnable"},
        {&tableTrigger, 30, 10, 5, &tableFlow, true, "SendTableFlowRangeEnable"},
        {&groupMsg, 1, 15, 4, &group, true, "SendControllerGroupEnable"},
        {&groupTrigger, 43, 15, 4, &group, true, "SendControllerGroupEnable"},
        {&groupMsg, 2, 15, 4, nullptr, false, "SendControllerGroupDisable"},
        {&groupTrigger, 42, 15, 4, nullptr, false, "SendControllerGroupDisable"},
        {&groupTrigger, 44, 15, 4, nullptr, false, "SendControllerGroupDisable"},
        {&meterMsg, 1, 16, 4, &meter, true, "SendControllerMeterEnable"},
        {&meterTrigger, 47, 16, 4, &meter, true, "SendControllerMeterEnable"},
        {&meterMsg, 2, 16, 4, nullptr, false, "SendControllerMeterDisable"},
        {&meterTrigger, 46, 16, 4, nullptr, false, "SendControllerMeterDisable"},
        {&meterTrigger, 48, 16, 4, nullptr, false, "SendControllerMeterDisable"},
    };
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dump + std::string(" ") + std::to_string(c.subCode));
        sender.tracer.Take();
        ASSERT_EQ((*c.send)(handler, c.subCode), kResultSuccess);
        const Bytes& f = sender.frames.back();
        EXPECT_EQ(f[6], c.code);
        EXPECT_EQ(f[7], c.subCode);
        const std::size_t w = 4 * c.words;
        Bytes words(w, 0);
        for (std::size_t i = 0; i < c.words; ++i) words[4 * i] = 1;
        EXPECT_EQ(Part(f, 12, w), words);
        if (c.archive == nullptr) {
            EXPECT_EQ(f.size(), 12 + w);
        } else if (c.chunked) {
            EXPECT_EQ(f.size(), 12 + w + 6 + c.archive->size() + 2);
            EXPECT_EQ(openflowmessagestest::LE32(f, 12 + w), c.archive->size());
            EXPECT_EQ(openflowmessagestest::LE16(f, 12 + w + 4), c.archive->size());
            EXPECT_EQ(Part(f, 12 + w + 6, c.archive->size()), *c.archive);
        } else {
            EXPECT_EQ(f.size(), 12 + w + 2 + c.archive->size() + 2);
            EXPECT_EQ(openflowmessagestest::LE16(f, 12 + w), c.archive->size());
            EXPECT_EQ(Part(f, 12 + w + 2, c.archive->size()), *c.archive);
        }
        EXPECT_EQ(sender.tracer.Take(), OpenFlowMessageHandler::DumpText(c.dump, f.data(), f.size()));
    }

    // The sub-codes of no row, and a flow range's triggers through its
    // plain builder or its enable through the trigger builder.
    const std::size_t sent = sender.frames.size();
    const std::pair<const Send*, uint8_t> refused[] = {
        {&flowMsg, 21},  {&flowMsg, 19},   {&flowTrigger, 1}, {&flowTrigger, 28}, {&tableMsg, 28},
        {&tableTrigger, 2}, {&groupMsg, 46}, {&groupTrigger, 3}, {&meterMsg, 42}, {&meterTrigger, 19},
    };
    for (const auto& [send, subCode] : refused) EXPECT_EQ((*send)(handler, subCode), kResultUnknownSubCode) << +subCode;
    EXPECT_EQ(sender.frames.size(), sent);
}

TEST(OpenFlowControllerMessages, ShortMessagesAgainstTheirFrames)
{
    ControllerTree tree;
    RecordingSender sender(2);
    struct Case {
        const char* golden;
        std::function<int(OpenFlowMessageHandler&)> send;
    };
    const Case cases[] = {
        {"flow-range-disable", [&](auto& h) { return h.SendFlowRangeMsg(tree.FlowRange(), 2); }},
        {"table-flow-range-disable", [&](auto& h) { return h.SendTableFlowRangeMsg(tree.TableFlowRange(), 2); }},
        {"group-add", [&](auto& h) { return h.SendControllerGroupTriggerMsg(tree.Group(), 42); }},
        {"meter-delete", [&](auto& h) { return h.SendControllerMeterTriggerMsg(tree.Meter(), 48); }},
    };
    for (const Case& c : cases) {
        OpenFlowMessageHandler handler(&sender);
        ASSERT_EQ(c.send(handler), kResultSuccess) << c.golden;
        EXPECT_TRUE(SameFrame(sender.frames.back(), c.golden));
    }
    EXPECT_EQ(sender.frames.back().size(), 28u);
}

TEST(OpenFlowControllerMessages, AFlowModifyCarriesTheCurrentArchiveAndLongOnesAreRefused)
{
    ControllerTree tree;
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    ConfigOpenFlowFlowgridMatch& range = tree.FlowRange();
    ASSERT_EQ(handler.SendFlowRangeTriggerMsg(range, OV_OPENFLOW_SUB_FLOW_MODIFY), kResultSuccess);
    range.SetWildcardBits(0x1234);
    ASSERT_EQ(handler.SendFlowRangeTriggerMsg(range, OV_OPENFLOW_SUB_FLOW_MODIFY), kResultSuccess);
    const Bytes now = BlobBytes(ArchiveText(range));
    EXPECT_NE(sender.frames[0], sender.frames[1]);
    EXPECT_EQ(Part(sender.frames[1], 12 + 18, now.size()), now);

    // The single-message form cannot state a longer archive: refused, and
    // no sequence number spent.
    range.SetName(std::string(70000, 'd'));
    const uint16_t sequence = handler.GetSequence();
    EXPECT_EQ(handler.SendFlowRangeMsg(range, OV_OPENFLOW_SUB_ENABLE), kResultInvalidParameters);
    EXPECT_EQ(handler.SendFlowRangeTriggerMsg(range, OV_OPENFLOW_SUB_FLOW_ADD), kResultInvalidParameters);
    EXPECT_EQ(handler.GetSequence(), sequence);
    EXPECT_EQ(sender.frames.size(), 2u);

    // Groups go in chunks whatever their size.
    OpenFlowMessageHandler orphan(nullptr);
    EXPECT_EQ(orphan.SendControllerGroupMsg(tree.Group(), 1), kResultNullPointer);
    EXPECT_EQ(orphan.SendFlowRangeMsg(range, 2), kResultNullPointer);
}
