// The descriptors of the daemon-backed protocols as the framework reads
// them, field by field, against the golden text captured from them: the
// descriptor builder of the kit must describe each protocol as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

#include "eConfigEvent.h"
#include "eEventData.h"
#include "eISISProtocol.h"
#include "eISISProtocolHandler.h"
#include "eMCGMProtocol.h"
#include "eOSPFProtocol.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eRIPProtocol.h"
#include "eRSVPHandlerProtocol.h"
#include "eRSVPProtocol.h"
#include "eStaticProtocol.h"

namespace {

const char* const kDaemonBacked[] = {"LDP",    "PIMSM", "OSPF3", "EIGRP", "LACP", "CFM", "ELMI", "STP",
                                     "AVB",    "MLD",   "MPLS-TP", "LSPOAM", "RIPNG", "LISP", "BGP", "BFD",
                                     "OAM",    "OpenFlow"};

const char* Text(const char* text) { return text != nullptr ? text : "(none)"; }

std::string Escaped(const char* text)
{
    std::string out;
    for (const char* c = Text(text); *c != '\0'; ++c) {
        if (*c == '\n') {
            out += "\\n";
        } else {
            out += *c;
        }
    }
    return out;
}

// What the framework can tell of a descriptor without a port: its facts,
// which hooks it has, the event its start makes of a fresh root and the
// events of trace level (kind 1) and statistics clear (kind 2).
std::string Dump(const EProtocolDescriptor& d)
{
    std::ostringstream out;
    out << "name " << d.name << "\n";
    out << "type " << d.protocolType << " statGroup " << d.statGroupType << "\n";
    const EProtocolPackages& p = d.packages;
    out << "packages " << Text(p.load) << " " << Text(p.loadCpf) << " " << Text(p.remove) << " "
        << Text(p.removeCpf) << " module " << Text(p.module) << " everyStart " << p.loadOnEveryStart << "\n";
    const EProtocolStartRule& s = d.start;
    out << "startable " << d.startable << " stats " << static_cast<int>(s.stats) << " passStats " << s.passStats
        << " mode " << static_cast<int>(s.mode) << "\n";
    out << "startText " << Escaped(s.startText) << "\n";
    out << "disabledText " << Escaped(s.disabledText) << "\n";
    out << "statsText " << Escaped(s.statsText) << "\n";
    out << "startedText " << Escaped(s.startedText) << "\n";
    out << "root " << (d.makeRoot != nullptr) << " lazy " << d.lazyRoot << " interfaces " << d.keepsInterfaceTable
        << " resets " << d.resetsWithServer << " applier " << (d.applyTable != nullptr) << " handler "
        << (d.makeHandler != nullptr) << "\n";
    out << "portStartStop " << static_cast<int>(d.portStartStop) << " stopAll " << d.stoppedByStopAll
        << " clearOrder " << d.clearStatisticsOrder << " engineNode " << d.engineStatNode << " globalOrder "
        << d.globalStatsOrder << " cpfLog " << d.cpfEventLog << " pathGroup " << d.statPathGroup.id << "/"
        << d.statPathGroup.size << "/" << d.statPathGroup.matchOrder << "\n";
    out << "eventStats";
    for (int32_t id : d.globalEventStats) out << " " << id;
    out << "\n";
    if (s.startEvent != nullptr && d.makeRoot != nullptr) {
        std::unique_ptr<EProtocolRoot> root = d.makeRoot();
        std::unique_ptr<EmProto_eHal::EmProto_ConfigEvent> event = s.startEvent(*root);
        out << "startEvent " << (event != nullptr ? typeid(*event).name() : "(null)");
        if (event != nullptr) out << " command " << event->GetCommandType();
        out << "\n";
    } else {
        out << "startEvent (none)\n";
    }
    if (d.makeEvent != nullptr) {
        for (int kind : {1, 2}) {
            std::unique_ptr<EEventData> event = d.makeEvent(6, kind);
            out << "event " << kind << " " << (event != nullptr ? typeid(*event).name() : "(null)") << "\n";
        }
    } else {
        out << "event (none)\n";
    }
    const EHostProtocolFacts& h = d.host;
    out << "host owner " << h.ownerOrder << " " << (h.makeOwner != nullptr) << " family " << h.family << " stats "
        << h.firstStat << "+" << h.statCount << " traits " << h.traits << " shares " << h.sharesFilterWith
        << " chunk " << (h.chunkScope != nullptr) << " collector " << (h.collector != nullptr) << " report "
        << h.reportOrder << " multicast " << h.multicastReport << " binders " << h.binders.size() << " records "
        << h.records.size() << " noCpu " << h.hostRunsWithoutPortCpu << "\n";
    for (const EHostFilterStep& f : h.filters) {
        out << "filter " << static_cast<int>(f.kind);
        for (uint16_t v : f.values) out << " " << v;
        out << "\n";
    }
    return out.str();
}

// The host side's link kinds and record names besides, for the protocols
// that run in the process.
std::string DumpWithHostRows(const EProtocolDescriptor& d)
{
    std::ostringstream out;
    out << Dump(d);
    out << "binds";
    for (const EHostProtocolFacts::Binder& b : d.host.binders) out << " " << b.serverKind << ":" << (b.bind != nullptr);
    out << "\n";
    for (const EHostProtocolFacts::RecordHandler& r : d.host.records) {
        out << "record " << Text(r.request) << " " << Text(r.answer) << " " << (r.write != nullptr) << "\n";
    }
    return out.str();
}

std::string Golden(const char* file = "daemon_descriptors.txt")
{
    std::ifstream in(std::string(PROTOEMU_PROTOCOLS_GOLDEN) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(DaemonDescriptors, EachDaemonBackedProtocolIsDescribedAsItsGoldenSays)
{
    std::string all;
    for (const char* name : kDaemonBacked) {
        const EProtocolDescriptor* d = EProtocolRegistry::Find(name);
        ASSERT_NE(d, nullptr) << name;
        all += Dump(*d) + "\n";
    }
    if (const char* out = std::getenv("PROTOEMU_WRITE_GOLDEN")) std::ofstream(out) << all;
    EXPECT_EQ(all, Golden());
}

TEST(InProcessDescriptors, EachInProcessDescriptorIsAsItsGoldenSays)
{
    const EProtocolDescriptor descriptors[] = {
        EISISProtocolDescriptor(), EISISHandlerProtocolDescriptor(), EOSPFProtocolDescriptor(),
        ERSVPProtocolDescriptor(), ERSVPHandlerProtocolDescriptor(), ERIPProtocolDescriptor(),
        EIGMPProtocolDescriptor(), EMLDConfigDescriptor(),           Static::ProtocolDescriptor(),
    };
    std::string all;
    for (const EProtocolDescriptor& d : descriptors) all += DumpWithHostRows(d) + "\n";
    if (const char* out = std::getenv("PROTOEMU_WRITE_INPROCESS_GOLDEN")) std::ofstream(out) << all;
    EXPECT_EQ(all, Golden("inprocess_descriptors.txt"));
}
