// The result lines the configuration events' walks write, as they are
// today: every kind of item under each of enable, disable, add and remove,
// once without a codec (every operation answers 1) and once started under a
// disabled LMI (the state operations below it answer 8, which an add or
// remove of a kind below the LMI does not count as its own failure).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "eConfigEventELMI.h"
#include "eDaemonTranscript.h"
#include "eEventDataFamily.h"
#include "elmiDaemonLab.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"

using namespace elmilab;

namespace {

struct WalkTree {
    ConfigELMILmi* lmi = nullptr;
    ConfigELMIUni* uni = nullptr;
    ConfigELMIEvc* evc = nullptr;
    ConfigELMIBwProfile* profile = nullptr;
    ConfigELMIEvcMapEntry* entry = nullptr;
};

WalkTree BuildWalkTree(ConfigELMIServer& root)
{
    root.SetEnabled(true);
    ConfigELMILmi lmi = elmitest::LmiFields();
    lmi.GetEvcList().Clear();
    lmi.GetUniList().Clear();
    WalkTree t;
    t.lmi = root.GetLmiList().GetByID(root.AddLmi(lmi));
    ConfigELMIUni uni = elmitest::UniFields();
    uni.GetBwProfileList().Clear();
    uni.AddBwProfile(elmitest::BwProfileFields());
    t.uni = t.lmi->GetUniList().GetByID(t.lmi->AddUni(uni));
    t.evc = t.lmi->GetEvcList().GetByID(t.lmi->AddEvc(elmitest::EvcFields()));
    t.profile = t.uni->GetBwProfileList().GetByID(1);
    t.entry = t.evc->GetEvcMapEntryList().GetByID(1);
    return t;
}

// The walk's lines of each command over each item, in order.
std::vector<std::string> WalkLines(Port& port, const WalkTree& t)
{
    const EmProto_eHal::ConfigComponent* items[] = {t.lmi, t.uni, t.evc, t.entry, t.profile};
    std::vector<std::string> out;
    for (int command : {3, 4, 5, 6}) {
        for (const EmProto_eHal::ConfigComponent* item : items) {
            EmProto_eHal::ConfigEventELMI event;
            event.SetCommandType(command);
            EmProto_EMultiComponentId ids;
            EmProto_EComponentId path;
            item->GetIDPath(path);
            ids.AddComponentId(path);
            event.SetMultiComponentId(ids);
            port.traced.Take();
            port.handler->HandleConfigEvent(event);
            for (const std::string& line : port.traced.Take()) {
                if (line.find(" Returned ") != std::string::npos) {
                    out.push_back(std::to_string(command) + " " + line.substr(line.find_first_not_of(' ')));
                }
            }
        }
    }
    return out;
}

}  // namespace

TEST(ELMIWalkGolden, WithoutACodecEveryStepWritesTheseLines)
{
    DaemonLab lab;
    Port& port = lab.Add(8);
    const WalkTree t = BuildWalkTree(*port.root);
    const std::vector<std::string> lines = WalkLines(port, t);
    const std::vector<std::string> expected = {
        "3 EnableUni (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableUniStatus (101.1.118.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableEvc (101.1.117.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableEvcMapEntry (101.1.117.1.108.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableBwProfile (101.1.118.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableUni (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableUniStatus (101.1.118.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableEvc (101.1.117.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableEvcMapEntry (101.1.117.1.108.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableBwProfile (101.1.118.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddUni (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddUniStatus (101.1.118.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddEvc (101.1.117.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddEvcMapEntry (101.1.117.1.108.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddBwProfile (101.1.118.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveUni (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveUniStatus (101.1.118.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveEvc (101.1.117.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveEvcMapEntry (101.1.117.1.108.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveBwProfile (101.1.118.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ELMIWalkGolden, UnderADisabledLmiEveryStepWritesTheseLines)
{
    DaemonLab lab;
    Port& port = lab.Add(9);
    const WalkTree t = BuildWalkTree(*port.root);
    port.handler->Start();
    ASSERT_TRUE(port.handler->IsStarted());
    t.lmi->SetEnabled(false);
    const std::vector<std::string> lines = WalkLines(port, t);
    const std::vector<std::string> expected = {
        "3 EnableUni (101.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "3 EnableUniStatus (101.1.118.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "3 EnableEvc (101.1.117.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "3 EnableEvcMapEntry (101.1.117.1.108.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "3 EnableBwProfile (101.1.118.1.104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "4 DisableUniStatus (101.1.118.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "4 DisableEvc (101.1.117.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "4 DisableEvcMapEntry (101.1.117.1.108.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "4 DisableBwProfile (101.1.118.1.104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "5 EnableUniStatus (101.1.118.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "5 EnableEvc (101.1.117.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "5 EnableEvcMapEntry (101.1.117.1.108.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "5 EnableBwProfile (101.1.118.1.104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "6 DisableUniStatus (101.1.118.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "6 DisableEvc (101.1.117.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "6 DisableEvcMapEntry (101.1.117.1.108.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "6 DisableBwProfile (101.1.118.1.104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
    };
    EXPECT_EQ(lines, expected);
    port.handler->Stop();
}

namespace {

// One step of the transcript: its title and what HandleConfigEvent
// answered, the E-LMI frames elmid got for it byte for byte, then the
// port's lines. A request of trace level 3 after each step marks where
// the step's frames end (the start's own trace level is another).
struct Transcript {
    DaemonLab& lab;
    Port& port;
    std::size_t seen = 0;
    std::string text;

    void Step(const std::string& title, const std::function<int()>& act)
    {
        port.traced.Take();
        text += "== " + title + " -> " + std::to_string(act()) + "\n";
        const std::vector<std::string> lines = port.traced.Take();
        EEventDataELMI mark(3, EEventDataELMI::kSetTraceLevelEvent);
        port.handler->SetTraceLevel(mark);
        const auto isMark = [this](const EmProto_Sim::DaemonFrame& f) {
            return f.app == OV_APP_CONTROL && f.Code() == ELMIOvOSMessageHandler::kControlTraceLevel &&
                   f.Option() == 3 && f.port == port.traced.port.GetPortNumber();
        };
        std::vector<EmProto_Sim::DaemonFrame> frames;
        ASSERT_TRUE(lab.daemon.FramesBeforeMark(seen, isMark, frames)) << "no mark after " << title;
        std::vector<EmProto_Sim::DaemonFrame> sent;
        for (const EmProto_Sim::DaemonFrame& f : frames) {
            if (f.app == OV_APP_ELMI) sent.push_back(f);
        }
        text += EmProto_Sim::FrameLines(sent);
        for (const std::string& line : lines) {
            if (!EmProto_Sim::IsLinkStateLine(line)) text += "trace " + line.substr(line.find_first_not_of(' '));
        }
        port.traced.Take();
    }
};

}  // namespace

// What every configuration event of every kind of item sends elmid and
// traces, in each state of the items above it: the frames byte for byte
// and the port's lines, step by step.
TEST(ELMIWalkGolden, EventTranscriptIsPinned)
{
    DaemonLab lab;
    Port& port = lab.Add(10);
    const WalkTree t = BuildWalkTree(*port.root);
    t.evc->SetEnabled(true);
    port.handler->Start();
    ASSERT_TRUE(port.handler->IsStarted());
    Transcript transcript{lab, port, 0, {}};
    transcript.Step("start", [] { return 0; });
    struct Item {
        const char* name;
        EmProto_EComponentId path;
    };
    const auto pathOf = [](const EmProto_eHal::ConfigComponent& item) {
        EmProto_EComponentId path;
        item.GetIDPath(path);
        return path;
    };
    const Item items[] = {{"lmi", pathOf(*t.lmi)},
                          {"uni", pathOf(*t.uni)},
                          {"evc", pathOf(*t.evc)},
                          {"entry", pathOf(*t.entry)},
                          {"profile", pathOf(*t.profile)},
                          {"nothing", EmProto_EComponentId(std::vector<uint32_t>{101, 9})}};
    const auto event = [&](int command, const EmProto_EComponentId& path, std::vector<uint32_t> fields) {
        return [&port, command, path, fields] {
            EmProto_eHal::ConfigEventELMI e;
            e.SetCommandType(command);
            EmProto_EMultiComponentId ids;
            ids.AddComponentId(path);
            e.SetMultiComponentId(ids);
            e.SetComponentId(EmProto_EComponentId(fields));
            return port.handler->HandleConfigEvent(e);
        };
    };
    const auto all = [&](const std::string& state) {
        for (const Item& item : items) {
            for (int command : {3, 4, 5, 6, 2, 7, 1, 8}) {
                transcript.Step(state + ": " + std::to_string(command) + " " + item.name,
                                event(command, item.path, {}));
            }
        }
        transcript.Step(state + ": 7 lmi override", event(7, items[0].path, {ConfigELMILmi::kFieldOverrideDataInstance}));
        transcript.Step(state + ": 7 evc status", event(7, items[2].path, {ConfigELMIEvc::kFieldStatus}));
    };
    all("all enabled");
    t.lmi->SetEnabled(false);
    all("lmi off");
    t.lmi->SetEnabled(true);
    t.uni->SetEnabled(false);
    all("uni off");
    t.uni->SetEnabled(true);
    t.evc->SetEnabled(false);
    all("evc off");
    port.handler->Stop();
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    EXPECT_EQ(transcript.text, EmProto_Sim::Golden(transcript.text, golden));
}
