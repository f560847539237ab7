// The result texts of a daemon-backed handler: the common ones with the
// protocol's name put in, a protocol's own after them, and the text of a
// code outside the table.
#include <gtest/gtest.h>

#include <string>

#include "eDaemonResultTexts.h"

namespace daemon_result_texts_test {

using EmProto_DaemonKit::DaemonResultTexts;

TEST(DaemonResultTexts, TheCommonTextsNameTheProtocol)
{
    const DaemonResultTexts texts("XYZ");
    const char* const expected[] = {
        "Success",
        "Failed Null Ptr Check",
        "Incorrect PH<->Daemon XYZ Msg Length",
        "Unknown PH<->Daemon XYZ Msg Code",
        "Unknown PH<->Daemon XYZ Msg Sub Code",
        "Unknown PH<->Daemon XYZ Msg Return Code",
        "Unknown Interface",
        "Unknown GW for Interface",
        "Ancestor Config Item(s) not Enabled",
        "Config Item not Enabled",
        "Config Item Has Invalid Parameter Values",
        "Failed PH<->Daemon Communication",
        "Unclassified Error",
        "Unknown PH<->Daemon Ov Msg Code",
        "Incorrect PH<->Daemon Ov Msg Length",
        "Unknown PH<->Daemon XYZ Msg Option Code",
        "Unknown Stat Id",
    };
    ASSERT_EQ(texts.Codes().texts.size(), std::size(expected));
    for (int code = 0; code < static_cast<int>(std::size(expected)); ++code) {
        EXPECT_EQ(std::string(texts.Text(code)), expected[code]) << code;
    }
}

TEST(DaemonResultTexts, AProtocolsOwnCodesFollowAndOthersAreUnclassified)
{
    const DaemonResultTexts texts("XYZ", {"Seventeen", "Eighteen"});
    EXPECT_STREQ(texts.Text(17), "Seventeen");
    EXPECT_STREQ(texts.Text(18), "Eighteen");
    EXPECT_STREQ(texts.Text(19), "Unclassified Error");
    EXPECT_STREQ(texts.Text(-1), "Unclassified Error");
    EXPECT_STREQ(texts.Codes().Text(16), "Unknown Stat Id");
}

}  // namespace daemon_result_texts_test
