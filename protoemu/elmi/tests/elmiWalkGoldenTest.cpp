// The result lines the configuration events' walks write, as they are
// today: every kind of item under each of enable, disable, add and remove,
// once without a codec (every operation answers 1) and once started under a
// disabled LMI (the state operations below it answer 8, which an add or
// remove of a kind below the LMI does not count as its own failure).
#include <gtest/gtest.h>

#include "eConfigEventELMI.h"
#include "elmiDaemonLab.h"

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
