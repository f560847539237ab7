#include <gtest/gtest.h>

#include "eCommandLog.h"
#include "eMessage.h"
#include "eTableMessage.h"
#include "testArchiveUtil.h"

using namespace EmProto_eHal;

namespace {

ESingleCommand CommandOfSize(unsigned size, int type = 2)
{
    ESingleCommand c;
    c.SetType(type);
    c.GetDataRef().Reset(size);
    c.GetDataRef().SetSize(size);
    return c;
}

EmProto_ECommandLog LogOfSizes(const std::vector<unsigned>& sizes)
{
    EmProto_ECommandLog log;
    int type = 1;
    for (unsigned s : sizes) log.AddCommand(3, CommandOfSize(s, type++));
    return log;
}

// The table message inside an envelope built by SendInChunks.
EmProto_ETableMessage TableOf(const EmProto_EMessage& envelope)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(envelope.GetData(), false);
    EmProto_ETableMessage table;
    ar >> table;
    return table;
}

std::vector<int> TypesIn(const EmProto_ECommandLog& log)
{
    std::vector<int> types;
    for (auto it = log.BeginConst(); it != log.EndConst(); ++it) types.push_back(it->GetType());
    return types;
}

class CountingInserter : public ECustomDataInserter {
public:
    void InsertData(EmProto_ETableMessage& message) override
    {
        ++calls;
        message.SetES(1, EmProto_EBlob("x", 1));
    }
    int calls = 0;
};

}  // namespace

TEST(CommandLog, SingleCommandArchiveForm)
{
    ESingleCommand c;
    c.SetType(-4);
    c.SetPath({7, 8});
    c.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{1}, std::vector<uint32_t>{2}));
    c.GetDataRef().Assign("ab", 2);
    const std::string text = ArchiveText(c);
    EXPECT_EQ(text.substr(0, 12), "1 2 7 8 -4 1");
    const auto back = FromArchiveText<ESingleCommand>(text);
    EXPECT_EQ(back.GetType(), -4);
    EXPECT_EQ(back.GetPath(), (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(back.GetMultiComponentId(), c.GetMultiComponentId());
    EXPECT_EQ(back.GetData(), c.GetData());

    // The legacy word reads the same layout.
    const auto legacy = FromArchiveText<ESingleCommand>("17829889" + text.substr(1));
    EXPECT_EQ(legacy.GetPath(), back.GetPath());
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ESingleCommand>("2 0 0 "); }), "ESingleCommand::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive ar;
                  ar << c;
              }),
              "template<ItemType> SerializeOut(..,vector)");

    ESingleCommand r = c;
    r.Reset();
    EXPECT_EQ(r.GetType(), 0);
    EXPECT_TRUE(r.GetPath().empty());
    EXPECT_TRUE(r.GetData().IsEmpty());
}

TEST(CommandLog, LogArchiveVersions)
{
    EmProto_ECommandLog log = LogOfSizes({3, 0});
    log.SetHeaderWord(-7);
    const std::string text = ArchiveText(log);
    EXPECT_EQ(text.substr(0, 9), "1 -7 0 2 ");
    const auto back = FromArchiveText<EmProto_ECommandLog>(text);
    EXPECT_EQ(back.GetHeaderWord(), -7);
    EXPECT_EQ(TypesIn(back), (std::vector<int>{1, 2}));

    // 0x1101001 carries no header word: it keeps 1.
    const auto legacy = FromArchiveText<EmProto_ECommandLog>("17829889 0 1 " + text.substr(9));
    EXPECT_EQ(legacy.GetHeaderWord(), 1);
    EXPECT_EQ(TypesIn(legacy), (std::vector<int>{1}));
    EXPECT_EQ(FromArchiveText<EmProto_ECommandLog>("1 5 0 -2 ").GetSize(), 0u);

    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_ECommandLog>("2 1 0 0 "); }),
              "EmProto_ECommandLog::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_ECommandLog>("1 1 0 99999 1 0 "); }),
              "EmProto_ECommandLog::SerializeIn");
}

TEST(CommandLog, CopySwapSpliceAndModified)
{
    EmProto_ECommandLog a = LogOfSizes({1, 2});
    a.SetHeaderWord(4);
    auto last = a.AddCommand(0, CommandOfSize(0, 9));
    EXPECT_EQ(std::next(last), a.End());
    EXPECT_EQ(a.GetCommand(a.End(), last)->GetType(), 9);
    EXPECT_EQ(a.GetCommand(a.End(), a.End()), nullptr);

    EmProto_ECommandLog b;
    b = a;
    EXPECT_EQ(TypesIn(b), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(b.GetHeaderWord(), 4);
    b = b;
    EXPECT_EQ(b.GetSize(), 3u);

    EmProto_ECommandLog c = LogOfSizes({5});
    a.Splice(c);
    EXPECT_EQ(TypesIn(a), (std::vector<int>{1, 2, 9, 1}));
    EXPECT_EQ(c.GetSize(), 0u);

    bool modified = false;
    a.TakeModified(modified);
    EXPECT_FALSE(modified);
    a.SetModified();
    a.TakeModified(modified);
    EXPECT_TRUE(modified);
    modified = false;
    a.TakeModified(modified);
    EXPECT_FALSE(modified);

    a.Clear();
    EXPECT_EQ(a.GetHeaderWord(), 1);
    EXPECT_EQ(a.GetSize(), 0u);
}

TEST(CommandLog, ChunkBoundaries)
{
    struct Case {
        std::vector<unsigned> sizes;
        std::vector<int> chunkCounts;
    };
    const std::vector<Case> cases = {
        {{61999}, {1}},
        {{61999, 1}, {1, 1}},
        {{30000, 31999, 1}, {2, 1}},
        {{70000, 10}, {1, 1}},
        {{10, 70000, 10}, {1, 1, 1}},
        {{20000, 20000, 21999, 0, 1}, {4, 1}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EmProto_ECommandLog log = LogOfSizes(c.sizes);
        log.SetHeaderWord(3);
        std::list<EmProto_EMessage> out;
        log.SendInChunks("OSPF", out, ECustomDataInserter::GetDefault());
        ASSERT_EQ(out.size(), c.chunkCounts.size());
        EmProto_ECommandLog received;
        size_t i = 0;
        for (const EmProto_EMessage& envelope : out) {
            EXPECT_EQ(envelope.GetType(), 5u);
            EXPECT_EQ(envelope.GetFlag(), 3u);
            const EmProto_ETableMessage table = TableOf(envelope);
            EXPECT_EQ(table.GetOperation(), 1u);
            EXPECT_EQ(table.GetTableName(), "OSPF");
            const std::string payload(reinterpret_cast<const char*>(table.GetData().GetData()),
                                      table.GetData().GetSize());
            EXPECT_EQ(payload.substr(0, payload.find(' ')), std::to_string(c.chunkCounts[i]));
            const unsigned before = received.GetSize();
            received.AppendFromMessage(3, table);
            EXPECT_EQ(received.GetSize() - before, static_cast<unsigned>(c.chunkCounts[i]));
            ++i;
        }
        EXPECT_EQ(TypesIn(received), TypesIn(log));
        EXPECT_EQ(log.GetSize(), c.sizes.size());  // the log itself is unchanged
    }
}

TEST(CommandLog, ThreeSmallCommandsAndInserter)
{
    EmProto_ECommandLog log = LogOfSizes({100, 100, 100});
    std::list<EmProto_EMessage> out;
    CountingInserter inserter;
    log.SendInChunks("ISIS", out, inserter);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(inserter.calls, 1);
    const EmProto_ETableMessage table = TableOf(out.front());
    EXPECT_EQ(table.GetOperation(), 1u);
    EXPECT_EQ(table.GetESFlag(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.GetData().GetData()), 2), "3 ");
}

TEST(CommandLog, AppendFromMessageOperationsAndBounds)
{
    EmProto_ECommandLog source = LogOfSizes({1, 2});
    std::list<EmProto_EMessage> out;
    source.SendInChunks("T", out, ECustomDataInserter::GetDefault());
    EmProto_ETableMessage table = TableOf(out.front());

    for (uint32_t op : {0u, 5u}) {
        EmProto_ECommandLog log;
        table.SetOperation(op);
        log.AppendFromMessage(1, table);
        EXPECT_EQ(log.GetSize(), 0u) << op;
    }
    for (uint32_t op : {1u, 2u, 3u, 4u}) {
        EmProto_ECommandLog log;
        table.SetOperation(op);
        log.AppendFromMessage(1, table);
        EXPECT_EQ(log.GetSize(), 2u) << op;
    }

    EmProto_ECommandLog log = LogOfSizes({7});
    table.SetOperation(2);
    for (const char* payload : {"0 ", "-5 "}) {
        table.SetData(EmProto_EBlob(payload, static_cast<unsigned>(strlen(payload))));
        log.AppendFromMessage(1, table);
        EXPECT_EQ(log.GetSize(), 1u) << payload;
    }

    // A count larger than the payload could hold: refused before anything is appended.
    table.SetData(EmProto_EBlob("2000000000 1 0 ", 15));
    EXPECT_EQ(SerializeErrorOf([&] { log.AppendFromMessage(1, table); }), "EmProto_ECommandLog::AppendFromMessage");
    EXPECT_EQ(log.GetSize(), 1u);

    // A payload that goes bad half-way, or ends early, appends nothing.
    const std::string good = ArchiveText(CommandOfSize(1, 6));
    for (const std::string& payload : {"2 " + good + "9 ", "2 " + good}) {
        table.SetData(EmProto_EBlob(payload.data(), static_cast<unsigned>(payload.size())));
        EXPECT_NE(SerializeErrorOf([&] { log.AppendFromMessage(1, table); }), "") << payload;
        EXPECT_EQ(log.GetSize(), 1u) << payload;
    }
    const std::string one = "1 " + good;
    table.SetData(EmProto_EBlob(one.data(), static_cast<unsigned>(one.size())));
    log.AppendFromMessage(1, table);
    EXPECT_EQ(TypesIn(log), (std::vector<int>{1, 6}));
}
