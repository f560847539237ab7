// The drop-AIS filter of the filter device as the MPLS-TP handler sets it at
// start and clears it at stop: every request the device is given, every
// line traced and the handler's filter state, for each step that fails and
// for the whole sequence, compared with the pinned text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tpoamHandlerFixture.h"
#include "testsupport/sourceTree.h"

using namespace tpoamtest;

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Each trace line's time stamp left out: the clock's, not the handler's.
std::string Unstamped(const std::vector<std::string>& lines)
{
    static const std::regex kStamp("^ *[0-9]+:[0-9]{2}:[0-9]{2}:");
    std::string out;
    for (const std::string& line : lines) {
        const std::string text = std::regex_replace(line, kStamp, "");
        if (text.find("Filter") != std::string::npos) out += text;
    }
    return out;
}

}  // namespace

class TPOAMAisFilterGolden : public TPOAMHandlerFixture {
protected:
    // One case: what the device got and the handler traced through its
    // start (filters only) and stop.
    std::string Run(const std::string& name, uint32_t portNumber, unsigned long failCode, int skip)
    {
        std::string text = "== " + name + "\n";
        TpoamPort p(portNumber);
        filterDevice.ClearRequests();
        filterDevice.SetFlags(0x10);
        if (failCode != 0) filterDevice.FailNext(failCode, 1, skip);
        const int opens = filterDevice.OpenCount();
        const int closes = filterDevice.CloseCount();
        auto handler = p.MakeHandler();
        handler->SetFiltersStart();
        text += "start requests:\n" + Joined(filterDevice.RequestTexts());
        text += "start lines:\n" + Unstamped(p.host.Traces());
        text += "installed " + std::to_string(handler->IsFilterInstalled()) + ", open " +
                std::to_string(handler->GetFilterDescriptor() >= 0) + ", opens " +
                std::to_string(filterDevice.OpenCount() - opens) + ", closes " +
                std::to_string(filterDevice.CloseCount() - closes) + "\n";
        filterDevice.ClearRequests();
        handler->SetFiltersStop();
        text += "stop requests:\n" + Joined(filterDevice.RequestTexts());
        text += "installed " + std::to_string(handler->IsFilterInstalled()) + ", open " +
                std::to_string(handler->GetFilterDescriptor() >= 0) + ", closes " +
                std::to_string(filterDevice.CloseCount() - closes) + "\n";
        return text;
    }
};

TEST_F(TPOAMAisFilterGolden, EveryStepAsPinned)
{
    filterDevice.SetPresent(true);
    std::string text;
    TPOAM::TPOAMProtocolHandler::SetDropAisCapabilityQuery([] { return 0; });
    text += Run("no capability", 3, 0, 0);
    TPOAM::TPOAMProtocolHandler::SetDropAisCapabilityQuery([] { return 1; });
    text += Run("whole", 3, 0, 0);
    text += Run("port zero", 0, 0, 0);
    text += Run("bind fails", 3, 0x81, 0);
    text += Run("first read fails", 3, 0x55, 0);
    text += Run("first write fails", 3, 0x56, 0);
    text += Run("second read fails", 3, 0x55, 1);
    text += Run("second write fails", 3, 0x56, 1);
    filterDevice.SetPresent(false);
    text += Run("no device", 3, 0, 0);

    if (const char* out = std::getenv("PROTOEMU_GOLDEN_OUT")) std::ofstream(out) << text;
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/ais_filter.golden");
    std::ifstream in(golden);
    ASSERT_TRUE(in) << golden;
    std::stringstream pinned;
    pinned << in.rdbuf();
    EXPECT_EQ(text, pinned.str());
}
