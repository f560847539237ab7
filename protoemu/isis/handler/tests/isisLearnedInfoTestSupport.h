// The learned-information requests of the IS-IS handler against crafted
// link-state databases: a router with one interface whose level databases
// are registered with the handler and hold the LSPs a test puts in; the
// tables (request 101) are caught by a recording CPF messaging, the archive
// replies (54, 55) by the port's host record.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "MVSequenceBuilder.h"
#include "eCPFMessaging.h"
#include "eISISClvSRv6.h"
#include "eISISLearnedRoutes.h"
#include "eISISStateMachine.h"
#include "eISISSubClvCodePoints.h"
#include "eISISNeighbor.h"
#include "isisHandlerTestSupport.h"

namespace isislearnedtest {

using isishandlertest::P;
using isishandlertest::Path;

// One hand-over of tables: every table's column definitions ("name format
// width") and its cells as their columns' formats write them (a text value
// in a number column, which its number format writes empty, as its text).
struct Tables {
    uint32_t port = 0;
    int protocol = 0;
    std::string ids;
    int last = 0;
    std::string xml;
    std::map<std::string, std::vector<std::string>> columns;
    std::map<std::string, std::vector<std::string>> cells;  // "table/column"

    std::size_t Rows(const std::string& table) const
    {
        const auto c = columns.find(table);
        if (c == columns.end() || c->second.empty()) return 0;
        const std::string first = c->second.front().substr(0, c->second.front().find(' '));
        const auto v = cells.find(table + "/" + first);
        return v != cells.end() ? v->second.size() : 0;
    }
    std::vector<std::string> Column(const std::string& table, const std::string& column) const
    {
        const auto v = cells.find(table + "/" + column);
        return v != cells.end() ? v->second : std::vector<std::string>();
    }
    // Row `index` of the table: "column=value" per column in name order.
    std::string Row(const std::string& table, std::size_t index) const
    {
        std::string out;
        for (const auto& [key, values] : cells) {
            if (key.compare(0, table.size() + 1, table + "/") != 0) continue;
            out += (out.empty() ? "" : " ") + key.substr(table.size() + 1) + "=" +
                   (index < values.size() ? values[index] : "?");
        }
        return out;
    }
};

inline const std::vector<std::string>& AllTableNames()
{
    static const std::vector<std::string> names = {
        "learnedIPv4Prefixes",     "learnedIPv6Prefixes",       "learnedSRv6Sids",
        "learnedSRAdjacencies",    "learnedRbridges",           "learnedDceIPv4Multicast",
        "learnedDceIPv6Multicast", "learnedDceMacMulticast",    "learnedSpbBridges",
        "learnedTrillIPv4Multicast", "learnedTrillIPv6Multicast", "learnedTrillMacUnicast",
        "learnedTrillMacMulticast", "learnedTrillNeighbourMac"};
    return names;
}

struct TableRecorder : CPFMessaging {
    std::mutex lock;
    std::vector<Tables> answers;

    int SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last) override
    {
        Tables t;
        t.port = port;
        t.protocol = protocol;
        t.ids = Path(ids).ToString();
        t.last = last;
        std::ostringstream xml;
        db.WriteXml(xml);
        t.xml = xml.str();
        for (const std::string& name : AllTableNames()) {
            const auto table = db.GetTable(name);
            if (!table) continue;
            std::vector<std::string>& defs = t.columns[name];
            for (std::size_t i = 0; i < table->GetColumnCount(); ++i) {
                const auto column = table->GetColumnAt(i);
                MVSequenceBuilder& builder = *column->GetBuilder();
                defs.push_back(column->GetName() + " " + std::to_string(builder.GetMultiValueFormat()) + " " +
                               std::to_string(builder->GetLength()));
                std::vector<std::string>& texts = t.cells[name + "/" + column->GetName()];
                auto walk = builder.Get().GetEnumerator();
                while (walk.MoveNext()) {
                    // A text in a number column (the blank, "NA") has no
                    // number form; the test reads the text itself.
                    std::string text = walk.Current().Format(builder.GetMultiValueFormat());
                    if (text.empty()) text = walk.Current().Format(MVValueConstants::kString);
                    texts.push_back(text);
                }
            }
        }
        std::lock_guard<std::mutex> guard(lock);
        answers.push_back(std::move(t));
        return 0;
    }
};

// The process's CPF messaging is the recorder while the scope lives.
struct RecorderScope {
    TableRecorder recorder;
    CPFMessaging* saved;
    RecorderScope() : saved(EPort::GetCPFMessaging()) { EPort::SetCPFMessaging(&recorder); }
    ~RecorderScope() { EPort::SetCPFMessaging(saved); }
};

// The process's code points while the scope lives.
struct CodePointScope {
    EISISSubClvCodePoints saved = EISISSubClvCodePoints::Current();
    explicit CodePointScope(const EISISSubClvCodePoints& codes) { EISISSubClvCodePoints::Publish(codes); }
    ~CodePointScope() { EISISSubClvCodePoints::Publish(saved); }
};

inline EIsisRouterId Sys(uint64_t n)
{
    return EIsisRouterId(static_cast<uint32_t>(n >> 16), static_cast<uint16_t>(n & 0xFFFF));
}

inline EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress address;
    address.FromString(text);
    return address;
}

// The archive replies (protocol message 5, sub-type 5) the host got: the
// router path of each and its records, read back.
inline std::vector<std::pair<Path, EISISLearnedInfo>> ReadLearnedReplies(EmProto_SimHost::PortRecord& host)
{
    std::vector<std::pair<Path, EISISLearnedInfo>> out;
    // Taken and the record cleared under one hold of its lock: a reply the
    // dispatcher sends between a copy and a clear would be lost (a run's
    // table and its closing reply leave back to back).
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> events;
    {
        std::lock_guard<std::mutex> hold(host.lock);
        events.swap(host.events);
        host.layer2Frames.clear();
        host.traces.clear();
        host.hostData.clear();
        host.packets.clear();
    }
    for (const EmProto_eHal::EmProto_EOutgoingMessage& m : events) {
        EmProto_eHal::EmProto_EOutgoingProtocolMessage pm;
        isishandlertest::ReadBlob(pm, m.GetData());
        EXPECT_EQ(5u, pm.GetType());
        EXPECT_EQ(5u, pm.GetSubType());
        EXPECT_EQ("ISIS", pm.GetProtocolName());
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(pm.GetData(), false);
        out.emplace_back();
        out.back().first.SerializeIn(ar);
        out.back().second.SerializeIn(ar);
    }
    return out;
}

// The message of a request 101 for the databases of an interface.
inline EmProto_eHal::EmProto_EProtocolMessage TablesRequest(const Path& iface)
{
    EmProto_EArchive inner;
    inner.SetMode(EmProto_EArchive::kModeStoring);
    iface.SerializeOut(inner);
    inner.PutUnsigned(0);
    EmProto_EBlob innerBlob;
    inner.GetBlob(innerBlob);
    EmProto_EArchive outer;
    outer.SetMode(EmProto_EArchive::kModeStoring);
    outer << innerBlob;
    EmProto_EBlob data;
    outer.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage m;
    m.Set(101, data);
    return m;
}

// The message of a request 54 of a router.
inline EmProto_eHal::EmProto_EProtocolMessage RecordsRequest(const Path& router, uint8_t flags)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    router.SerializeOut(ar);
    ar << flags;
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage m;
    m.Set(54, data);
    m.SetSubType(4);
    return m;
}

// The message of a TRILL OAM ping request (55) of a router.
inline EmProto_eHal::EmProto_EProtocolMessage TrillPingRequest(const Path& router)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    router.SerializeOut(ar);
    ar << static_cast<uint8_t>(0);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage m;
    m.Set(EISISProtocolHandler::kMsgTrillOam, data);
    m.SetSubType(4);
    return m;
}

// Router 1 with interface 1 at both levels, in one emulation mode.
struct LearnedLab {
    isishandlertest::PortLab lab;
    std::unique_ptr<isishandlertest::RecordingHandler> handler;
    Path router = P("0.1.1");
    Path iface;
    EISISLinkStateDB* dbs[2] = {nullptr, nullptr};
    EmProto_eHal::EmProto_EClientID client;

    explicit LearnedLab(uint8_t mode)
    {
        lab.Server().SetEmulationMode(mode);
        lab.Server().SetEnabled(true);
        const uint32_t r = lab.AddRouter(true);
        const uint32_t i = lab.AddInterface(r, true, 3, true);
        router = P(("0.1." + std::to_string(r)).c_str());
        iface = P(("0.1." + std::to_string(r) + ".1." + std::to_string(i)).c_str());
        handler = std::make_unique<isishandlertest::RecordingHandler>(&lab.port, &lab.stats);
        handler->SetRouterInterface(router, iface);
    }
    EISISRouter& Router() { return lab.Router(1); }
    // The level's database of a router with segment routing on.
    EISISLinkStateDB& SrDb(int level)
    {
        Router().SetSrEnabled(true);
        return Db(level);
    }
    EISISLinkStateDB& Db(int level)
    {
        EISISLinkStateDB*& db = dbs[level - 1];
        if (db == nullptr) {
            const Path path = iface + (level == 1 ? EISISProtocolHandler::kLevel1Suffix
                                                  : EISISProtocolHandler::kLevel2Suffix);
            db = new EISISLinkStateDB(handler.get(), &lab.port, nullptr, &lab.stats, nullptr, nullptr, path.AsVector(),
                                      level);
            db->storeHeadersOnly = false;
            handler->AddStateMachine(path, db);
        }
        return *db;
    }
    // A learned LSP with its CLVs, received `age` seconds ago, with 1200 s
    // to live.
    EISISBaseLinkState& Learn(int level, const EIsisLspId& id, uint32_t sequence, uint32_t age = 0)
    {
        auto* pdu = new EISISLinkStateL1;
        pdu->SetLspId(id);
        pdu->SetSequenceNumber(sequence);
        pdu->SetChecksum(0x1234);
        pdu->SetRemainingLifetime(1200);
        ProcessedLspContent& content = Db(level).processedLspContents[id];
        content.sequenceNumber = sequence;
        content.pdu = EmProto_ECountedRef<EISISBaseLinkState>(pdu);
        content.receivedTime = static_cast<uint32_t>(EGetTickCount()) - age * 1000u;
        return *pdu;
    }
    // An interface engine of the level's database with adjacencies to
    // these systems (SNPA = system id + 0x100, priority 64), each holding
    // `holdingMs` more.
    boost::shared_ptr<EISISStateMachine> Engine(int level, const std::vector<EIsisRouterId>& neighbours,
                                                int32_t holdingMs)
    {
        EISISLinkStateDB& db = Db(level);
        auto engine = boost::shared_ptr<EISISStateMachine>(new EISISStateMachine(&lab.port, &db, db.componentId, level));
        for (const EIsisRouterId& system : neighbours) {
            auto* n = new EISISNeighbor(engine.get());
            EIsisRouterId snpa = system;
            snpa.Add(EIsisRouterId(0, 0x100));
            n->SetNeighbor(system, snpa, 30, 64);
            n->expiry = static_cast<int32_t>(EGetTickCount()) + holdingMs;
            engine->AddNeighbour(n);
        }
        db.stateMachines.push_back(engine);
        // The reports see the engines as the database hands them over
        // when an event is done.
        db.PublishCircuitReport();
        return engine;
    }
    template <class T>
    static void Add(EISISBaseLinkState& pdu, std::unique_ptr<T> clv)
    {
        pdu.AddClv(ShareClv(std::move(clv)));
    }

    EmProto_eHal::EmProto_EProtocolMessage Message(uint32_t type, uint32_t subtype, const EmProto_EBlob& data) const
    {
        EmProto_eHal::EmProto_EProtocolMessage m;
        m.Set(type, data);
        m.SetSubType(subtype);
        return m;
    }
    // Request 101 for the interface; the tables handed over.
    Tables Request101(RecorderScope& scope)
    {
        const size_t before = scope.recorder.answers.size();
        EXPECT_TRUE(handler->ProcessClientMessage(TablesRequest(iface), client));
        EXPECT_EQ(before + 1, scope.recorder.answers.size());
        return scope.recorder.answers.back();
    }
    EmProto_EBlob Body54(uint8_t flags) const { return RecordsRequest(router, flags).GetData(); }
    // The archive replies the host got, read back.
    std::vector<EISISLearnedInfo> Replies()
    {
        std::vector<EISISLearnedInfo> out;
        for (auto& [path, set] : ReadLearnedReplies(lab.host)) {
            EXPECT_EQ(router, path);
            out.push_back(set);
        }
        return out;
    }
};

}  // namespace isislearnedtest
