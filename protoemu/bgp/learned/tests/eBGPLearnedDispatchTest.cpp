#include <gtest/gtest.h>

#include "bgpLearnedTestSupport.h"

using namespace bgplearned_test;

namespace {

// Builders that only note which was called, with which argument and count.
class RecordingBuilders : public EBGPLearnedInfo {
public:
    RecordingBuilders() : EBGPLearnedInfo(nullptr) {}
    std::vector<std::string> calls;

    void HandleCPFLearnedInfoIPv4Unicast(Routes&, const BGPLearnedInfoHeader& h, int a) override { Note("v4uc", h, a); }
    void HandleCPFLearnedInfoIPv6Unicast(Routes&, const BGPLearnedInfoHeader& h, int a) override { Note("v6uc", h, a); }
    void HandleCPFLearnedInfoIPv4Mpls(Routes&, const BGPLearnedInfoHeader& h, int a) override { Note("v4lu", h, a); }
    void HandleCPFLearnedInfoIPv6Mpls(Routes&, const BGPLearnedInfoHeader& h, int a) override { Note("v6lu", h, a); }
    void HandleIPv4VpnLearnedInfo(Routes&, const BGPLearnedInfoHeader& h, int a) override { Note("v4vpn", h, a); }
    void HandleIPv6VpnLearnedInfo(Routes&, const BGPLearnedInfoHeader& h, int a) override { Note("v6vpn", h, a); }
    void HandleVplsLearnedInfo(Routes&, const BGPLearnedInfoHeader& h, int a) override { Note("vpls", h, a); }
    void HandleCPFLearnedInfoAdVpls(Routes&, const BGPLearnedInfoHeader& h, int a) override { Note("advpls", h, a); }
    void HandleCPFTrafficLabelResponseIPv4Mpls(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("v4luLabels", h, a);
    }
    void HandleCPFTrafficLabelResponseIPv6Mpls(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("v6luLabels", h, a);
    }
    void HandleCPFTrafficLabelResponseBGPVPLS(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("vplsLabels", h, a);
    }
    void HandleCPFTrafficLabelResponseIPv4L3VPN(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("v4vpnLabels", h, a);
    }
    void HandleCPFTrafficLabelResponseIPv6L3VPN(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("v6vpnLabels", h, a);
    }
    void HandleCPFLabelResponseMVPNTrafficForIngressRep(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("irLabels", h, a);
    }
    void HandleCPFLabelResponseMVPNTrafficForIpmsiSpmsiBier(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("bierLabels", h, a);
    }
    void HandleCPFTrafficLabelResponseEvpn108(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("evpn108", h, a);
    }
    void HandleCPFTrafficLabelResponseEvpn109(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("evpn109", h, a);
    }
    void HandleCPFTrafficLabelResponseEvpn111(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("evpn111", h, a);
    }
    void HandleCPFTrafficLabelResponseEvpn113(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("evpn113", h, a);
    }
    void HandleCPFTrafficLabelResponseLinkState(Routes&, const BGPLearnedInfoHeader& h, int a) override
    {
        Note("lsLabels", h, a);
    }

private:
    void Note(const char* what, const BGPLearnedInfoHeader& h, int arg)
    {
        calls.push_back(std::string(what) + "/" + std::to_string(arg) + "/" + std::to_string(h.count));
    }
};

}  // namespace

TEST(BgpLearnedDispatch, EachAnswerGoesToTheBuilderOfItsRow)
{
    struct Case {
        uint16_t afi;
        uint16_t safi;
        uint32_t flags;
        uint32_t count;
        const char* row;      // the row's name; null: no row takes it
        const char* builder;  // what a recording builder notes; null: no builder here
    };
    const Case cases[] = {
        {1, 5, 0, 1, "MVPN learned routes", nullptr},
        {2, 5, 0x200 | 0x4000 | 0x10000, 1, "MVPN ingress-replication labels", "irLabels/18/1"},
        {1, 5, 0x200 | 0x10000 | 0x8000, 1, "MVPN BIER labels", "bierLabels/124/1"},
        {1, 5, 0x200 | 0x8000, 1, "MVPN BIER labels", "bierLabels/122/1"},
        {2, 5, 0x200 | 0x8000, 0, "MVPN BIER labels", "bierLabels/123/0"},
        {1, 5, 0x200, 1, nullptr, nullptr},
        {1, 1, 0x200, 1, "labelled-unicast traffic labels", "v4luLabels/114/1"},
        {2, 4, 0x200, 1, "labelled-unicast traffic labels", "v6luLabels/115/1"},
        {1, 1, 0, 2, "IPv4 unicast", "v4uc/0/2"},
        {2, 1, 0x10, 0, "IPv6 unicast", "v6uc/0/0"},
        {1, 4, 0, 1, "IPv4 labelled unicast", "v4lu/0/1"},
        {2, 4, 0, 1, "IPv6 labelled unicast", "v6lu/0/1"},
        {1, 128, 0x200, 1, "L3VPN traffic labels", "v4vpnLabels/106/1"},
        {2, 128, 0x200, 0, "L3VPN traffic labels", "v6vpnLabels/107/0"},
        {1, 128, 0, 1, "IPv4 VPN", "v4vpn/128/1"},
        {2, 128, 0, 1, "IPv6 VPN", "v6vpn/128/1"},
        {1, 129, 0, 0, "IPv4 UMH", "v4vpn/129/0"},
        {2, 129, 0, 1, "IPv6 UMH", "v6vpn/129/1"},
        {1, 129, 0x200, 1, nullptr, nullptr},
        {25, 65, 0x10 | 0x80, 3, "AD-VPLS", "advpls/0/3"},
        {25, 65, 0x10 | 0x40, 3, nullptr, nullptr},
        {25, 65, 0x20 | 0x200, 3, "VPLS traffic labels", "vplsLabels/104/3"},
        {25, 65, 0x40, 3, "VPLS", "vpls/0/3"},
        {25, 65, 0x40 | 0x200, 0, "VPLS traffic labels", "vplsLabels/104/0"},
        {25, 65, 0x20, 0, "VPLS", "vpls/0/0"},
        {25, 65, 0x80 | 0x10, 0, "AD-VPLS", "advpls/0/0"},
        {25, 65, 0x20 | 0x80, 0, "VPLS", "vpls/0/0"},
        {25, 65, 0, 0, nullptr, nullptr},
        {25, 70, 0, 1, "EVPN learned routes", nullptr},
        {25, 70, 0x200 | 0x400 | 0x800, 1, "EVPN labels 109", "evpn109/109/1"},
        {25, 70, 0x200 | 0x800 | 0x2000, 1, "EVPN labels 111", "evpn111/111/1"},
        {25, 70, 0x200 | 0x1000, 1, "EVPN labels 112", "evpn111/112/1"},
        {25, 70, 0x200 | 0x2000, 1, "EVPN labels 113", "evpn113/113/1"},
        {25, 70, 0x200, 1, "EVPN labels 108", "evpn108/108/1"},
        {16388, 71, 0x200, 1, "BGP-LS traffic labels", "lsLabels/0/1"},
        {16388, 71, 0, 1, "BGP-LS learned routes", nullptr},
        {3, 1, 0, 1, nullptr, nullptr},
        {1, 2, 0, 1, nullptr, nullptr},
        {25, 66, 0x40, 1, nullptr, nullptr},
        {16388, 72, 0, 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.afi) + "/" + std::to_string(c.safi) + " flags " +
                                 std::to_string(c.flags) + " count " + std::to_string(c.count);
        const EBGPLearnedInfo::DispatchRow* row = EBGPLearnedInfo::Select(c.afi, c.safi, c.flags, c.count);
        EXPECT_EQ(row == nullptr ? std::string("none") : row->name, c.row ? c.row : "none") << what;
        RecordingBuilders builders;
        const Bytes answer = LearnedAnswer(c.afi, c.safi, c.flags, c.count, {});
        builders.HandleLearnedInfoMsg(answer.data(), answer.size());
        EXPECT_EQ(builders.calls, c.builder ? std::vector<std::string>{c.builder} : std::vector<std::string>{})
            << what;
    }
}

TEST(BgpLearnedDispatch, AHeaderThatDoesNotFitIsDropped)
{
    const Bytes answer = LearnedAnswer(1, 1, 0, 0, {}, {7, 8});
    for (std::size_t size : {std::size_t{0}, std::size_t{139}, answer.size() - 1}) {
        CellsRecorder recorder;
        EBGPLearnedInfo learned(nullptr);
        learned.HandleLearnedInfoMsg(answer.data(), size);
        EXPECT_TRUE(recorder.answers.empty()) << size;
    }
    Bytes huge = answer;
    huge[OV_BGP_LI_OFF_ID_COUNT] = 0x40;  // 2^30 ids
    CellsRecorder recorder;
    EBGPLearnedInfo learned(nullptr);
    learned.HandleLearnedInfoMsg(huge.data(), huge.size());
    EXPECT_TRUE(recorder.answers.empty());
    EXPECT_EQ(Decode(answer).size(), 1u);
}
