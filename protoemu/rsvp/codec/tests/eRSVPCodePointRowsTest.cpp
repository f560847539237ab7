// The rows of the RSVP-TE object table: every row's sample is made into an
// object of the row's kind by both factories, encodes back to itself, and
// a copy of it encodes the same.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "eRSVPObjCustom.h"
#include "eRSVPObjectKinds.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;

namespace {

std::vector<uint8_t> RowBytes(const Object& object)
{
    const EmProto_EBlob out = rsvptest::Encoded(object);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

TEST(RSVPCodePointRows, EveryObjectRowRoundTripsItsSample)
{
    std::set<std::pair<uint8_t, uint8_t>> seen;
    for (const ObjectKind& kind : ObjectKinds{}) {
        SCOPED_TRACE(kind.name);
        ASSERT_FALSE(kind.sample.Empty()) << "a row without a sample";
        ASSERT_GE(kind.sample.size, Object::kHeaderLength);
        const uint8_t classNum = kind.sample.bytes[2];
        const uint8_t cType = kind.sample.bytes[3];
        EXPECT_EQ(kind.classNum, classNum);
        EXPECT_TRUE(kind.cTypes.Has(cType));
        // The first row that takes the sample's class and C-Type is its own.
        EXPECT_TRUE(seen.insert({classNum, cType}).second);
        for (const ObjectKind& earlier : ObjectKinds{}) {
            if (&earlier == &kind) break;
            EXPECT_FALSE(earlier.classNum == classNum && earlier.cTypes.Has(cType)) << earlier.name;
        }

        const EmProto_EBlob sample = kind.sample.Blob();
        const std::vector<uint8_t> expected(kind.sample.bytes, kind.sample.bytes + kind.sample.size);
        std::unique_ptr<Object> object;
        EmProto_EStringList trace;
        ASSERT_EQ(kind.sample.size, Object::DecodeObject(sample, 0, object, &trace));
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(nullptr, dynamic_cast<ObjCustomTLV*>(object.get()));
        EXPECT_EQ(classNum, object->GetClass());
        EXPECT_EQ(cType, object->GetCType());
        EXPECT_EQ(expected, RowBytes(*object));

        std::unique_ptr<Object> indexed = rsvptest::DecodeIndexedOne(sample);
        ASSERT_NE(nullptr, indexed);
        EXPECT_TRUE(typeid(*indexed) == typeid(*object));
        EXPECT_EQ(expected, RowBytes(*indexed));
        EXPECT_EQ(object->GetName(), indexed->GetName());

        // A fresh object of the kind takes a copy that encodes the same
        // (messages take their message-id objects whole, never as copies).
        std::unique_ptr<Object> fresh;
        Object::DecodeObject(sample, 0, fresh, nullptr);
        if (kind.classNum != kClassMessageId && kind.classNum != kClassMessageIdAck &&
            kind.classNum != kClassMessageIdList) {
            ASSERT_TRUE(fresh->CopyFrom(object.get()));
        }
        EXPECT_EQ(expected, RowBytes(*fresh));
    }
}

TEST(RSVPCodePointRows, AClassNumberOrCTypeNoRowTakesIsKeptRaw)
{
    const uint8_t bytes[] = {0x00, 0x08, 0xFA, 0x03, 0x01, 0x02, 0x03, 0x04};
    for (const ObjectKind& kind : ObjectKinds{}) ASSERT_FALSE(kind.classNum == 0xFA);
    std::unique_ptr<Object> object;
    ASSERT_EQ(sizeof bytes, Object::DecodeObject(EmProto_EBlob(bytes, sizeof bytes), 0, object, nullptr));
    ASSERT_NE(nullptr, dynamic_cast<ObjCustomTLV*>(object.get()));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes), RowBytes(*object));
}

}  // namespace

namespace {

// For each object row, the rows whose sample objects it takes a copy of
// (its own always), in row order: "name: source, source".
std::string CopyMatrix()
{
    std::string out;
    for (const ObjectKind& target : ObjectKinds{}) {
        out += target.name;
        out += ':';
        for (const ObjectKind& source : ObjectKinds{}) {
            std::unique_ptr<Object> to;
            std::unique_ptr<Object> from;
            Object::DecodeObject(target.sample.Blob(), 0, to, nullptr);
            Object::DecodeObject(source.sample.Blob(), 0, from, nullptr);
            const std::vector<uint8_t> before = RowBytes(*to);
            const bool took = to->CopyFrom(from.get());
            EXPECT_EQ(RowBytes(*to), took ? RowBytes(*from) : before) << target.name << " from " << source.name;
            EXPECT_FALSE(to->CopyFrom(nullptr)) << target.name;
            if (took) {
                out += ' ';
                out += source.name;
            }
        }
        out += '\n';
    }
    return out;
}

}  // namespace

// Which object takes a copy of which, over every pair of rows, pinned
// before the copy rules move: an object takes only those of its own kind,
// and a copy leaves the source's bytes (a refused one the target's own).
TEST(RSVPCodePointRows, WhichObjectsCopyFromWhichGolden)
{
    EXPECT_EQ(CopyMatrix(),
        "NULL: NULL\n"
        "SESSION: SESSION\n"
        "LSP_TUNNEL SESSION: LSP_TUNNEL SESSION\n"
        "RSVP_HOP: RSVP_HOP\n"
        "TIME_VALUES: TIME_VALUES\n"
        "ERROR_SPEC: ERROR_SPEC\n"
        "SCOPE: SCOPE\n"
        "STYLE: STYLE\n"
        "FLOWSPEC: FLOWSPEC\n"
        "FILTER_SPEC: FILTER_SPEC\n"
        "SENDER_TEMPLATE: SENDER_TEMPLATE\n"
        "SENDER_TSPEC: SENDER_TSPEC\n"
        "ADSPEC: ADSPEC\n"
        "POLICY_DATA: POLICY_DATA\n"
        "RESV_CONFIRM: RESV_CONFIRM\n"
        "LABEL: LABEL RECOVERY_LABEL\n"
        "LABEL_REQUEST: LABEL_REQUEST\n"
        "ATM LABEL_REQUEST: ATM LABEL_REQUEST\n"
        "FR LABEL_REQUEST: FR LABEL_REQUEST\n"
        "EXPLICIT_ROUTE: EXPLICIT_ROUTE\n"
        "RECORD_ROUTE: RECORD_ROUTE P2MP SECONDARY_RECORD_ROUTE\n"
        "HELLO REQUEST: HELLO REQUEST\n"
        "HELLO ACK: HELLO ACK\n"
        "MESSAGE_ID:\n"
        "MESSAGE_ID_ACK:\n"
        "MESSAGE_ID_LIST:\n"
        "RECOVERY_LABEL: LABEL RECOVERY_LABEL\n"
        "S2L_SUB_LSP: S2L_SUB_LSP\n"
        "DETOUR: DETOUR\n"
        "RESTART_CAP: RESTART_CAP\n"
        "P2MP SECONDARY_EXPLICIT_ROUTE: P2MP SECONDARY_EXPLICIT_ROUTE\n"
        "P2MP SECONDARY_RECORD_ROUTE: P2MP SECONDARY_RECORD_ROUTE\n"
        "FAST_REROUTE: FAST_REROUTE\n"
        "SESSION_ATTRIBUTE with resource affinities: SESSION_ATTRIBUTE with resource affinities\n"
        "SESSION_ATTRIBUTE: SESSION_ATTRIBUTE\n");
}
