/*
 * Checks the archive text of the port's records, the address-pair keys of the stack filter, and
 * the route of an event service reply. Text and Read turn a record into its archive form and back,
 * so a test can also feed in altered text and expect a refusal. The reply test unwraps what
 * HostSend captured layer by layer, then switches the port to CPF mode and expects the same call
 * to reach CpfReplies instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "eArchive.h"
#include "eESData.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "ePortRecords.h"
#include "eStackFilter.h"

namespace {

template <typename T>
std::string Text(const T& v)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << v;
    return ar.ToText();
}

// The archive is given the bytes of the caller's string, and a form it cannot accept surfaces as
// EmProto_ESerializeError.
template <typename T>
void Read(T& v, const std::string& bytes)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
    ar >> v;
}

}  // namespace

TEST(PortRecords, ArchiveFormsAndVersionChecks)
{
    EPortServerStatsSettings s;
    s.SetFramesTransmitted(5);
    s.SetErroredFramesReceived(7);
    // The leading number identifies the form and must match when read: with 1 in its place the
    // same fields are refused below.
    EXPECT_EQ(Text(s), "287523670 0 0 0 0 0 5 7 ");
    EPortServerStatsSettings back;
    Read(back, Text(s));
    EXPECT_EQ(back.GetErroredFramesReceived(), 7u);
    EXPECT_THROW(Read(back, "1 0 0 0 0 0 0 0 "), EmProto_ESerializeError);

    EProtocolRunningState r;
    r.SetName("BGP");
    r.SetState(EProtocolRunningState::kRunning);
    EProtocolRunningState rb;
    Read(rb, Text(r));
    EXPECT_EQ(rb.GetName(), "BGP");
    EXPECT_EQ(rb.GetState(), 1u);
    rb.Reset();
    EXPECT_EQ(rb.GetState(), 0u);
    // Puts "1 " in place of the first 11 characters, so the record no longer starts with its own
    // number.
    EXPECT_THROW(Read(rb, "1 " + Text(r).substr(11)), EmProto_ESerializeError);

    EmProto_eHal::EShutdownState sd;
    Read(sd, "2015506978 2 ");
    EXPECT_EQ(sd.GetMode(), 2u);
    EmProto_eHal::EShutdownState untouched;
    // The number is off by one and is checked before anything is stored, so the mode stays 0.
    EXPECT_THROW(Read(untouched, "2015506977 2 "), EmProto_ESerializeError);
    EXPECT_EQ(untouched.GetMode(), 0u);
}

TEST(StackFilter, ItemsAreKeyedByTheirAddressPair)
{
    EmProto_EIPAddress a, b;
    a.FromString("10.0.0.1");
    b.FromString("10.0.0.2");
    EmProto_EStackFilter set;
    EXPECT_FALSE(set.HasItems());
    EXPECT_TRUE(set.Insert(EmProto_EStackFilterItem(a, b, 1, 2, 6)));
    // Ports and protocol differ but the addresses are the same, so the item counts as held and the
    // count stays 1. Swapping the two addresses, as in the Remove below, makes a different key.
    EXPECT_TRUE(set.Insert(EmProto_EStackFilterItem(a, b, 9, 9, 17)));
    EXPECT_EQ(set.GetCount(), 1u);
    EXPECT_TRUE(set.Contains(EmProto_EStackFilterItem(a, b, 0, 0, 0)));
    EXPECT_FALSE(set.Remove(EmProto_EStackFilterItem(b, a, 1, 2, 6)));
    EXPECT_EQ(set.GetCount(), 1u);
    EXPECT_TRUE(set.Remove(EmProto_EStackFilterItem(a, b, 0, 0, 0)));
    EXPECT_FALSE(set.HasItems());
}

namespace {
EmProto_eHal::EmProto_EOutgoingMessage g_sent;
int g_sends = 0;
bool HostSend(EmProto_eHal::EmProto_EOutgoingMessage& m, void*, uint32_t)
{
    // Copies the message, so the test can take it apart after the send has returned.
    g_sent = m;
    ++g_sends;
    return true;
}
struct CpfReplies : CPFMessaging {
    std::string got;
    int ESReply(uint32_t instance, bool failed, const std::string& text) override
    {
        // Records the instance, F or S for failed or not, and the text: 45 without failure gives
        // "45Signored".
        got = std::to_string(instance) + (failed ? "F" : "S") + text;
        return 0;
    }
};
}  // namespace

TEST(Port, ESReplyReachesHostOrCpf)
{
    EPort port;
    port.SetPortNumber(3);
    port.SetCardNumber(2);
    EPortCallbacks cb;
    cb.sendEvent = HostSend;
    port.SetCallbackTable(cb);
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("c");
    // The counter is shared by the whole process, so it starts over here.
    g_sends = 0;
    EXPECT_EQ(port.SendESReply(client, 44, -1, "bad"), 1);
    ASSERT_EQ(g_sends, 1);
    EXPECT_EQ(g_sent.GetType(), 2u);
    EXPECT_EQ(g_sent.GetPort(), 3u);
    EXPECT_EQ(g_sent.GetCard(), 2u);
    EXPECT_EQ(g_sent.GetClientId().GetName(), "c");
    EmProto_eHal::EmProto_EOutgoingProtocolMessage pm;
    // Each layer is an archive of its own: the host message holds a protocol message, whose data
    // holds the reply.
    Read(pm, std::string(reinterpret_cast<const char*>(g_sent.GetData().GetData()), g_sent.GetData().GetSize()));
    EXPECT_EQ(pm.GetType(), 28u);
    EXPECT_EQ(pm.GetSubType(), 8u);
    EmProto_EESReply reply;
    const EmProto_EBlob data = pm.GetData();
    Read(reply, std::string(reinterpret_cast<const char*>(data.GetData()), data.GetSize()));
    EXPECT_EQ(reply.result, -1);
    EXPECT_EQ(reply.sequence, 44u);
    EXPECT_EQ(reply.text, "bad");

    CpfReplies cpf;
    port.SetCPFMessaging(&cpf);
    port.SetCPFMode();
    // The CPF side gets the text even for result 0, and g_sends staying at 1 shows that the host
    // got nothing.
    port.SendESReply(client, 45, 0, "ignored");
    port.SetCPFMessaging(nullptr);
    EXPECT_EQ(g_sends, 1);
    EXPECT_EQ(cpf.got, "45Signored");
}
