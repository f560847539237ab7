// The settings point's default authentication key: "Wotz", the
// environment's when it names one, a set one above both.
#include <gtest/gtest.h>

#include <cstdlib>

#include "eSettings.h"

TEST(SettingsDefaultKey, EnvironmentAndOverride)
{
    ::unsetenv("PROTOEMU_DEFAULT_AUTH_KEY");
    EmProto_Settings::ResetDefaultAuthKey();
    EXPECT_EQ(EmProto_Settings::DefaultAuthKey(), "Wotz");
    ::setenv("PROTOEMU_DEFAULT_AUTH_KEY", "site-key", 1);
    EXPECT_EQ(EmProto_Settings::DefaultAuthKey(), "site-key");
    EmProto_Settings::SetDefaultAuthKey("set-key");
    EXPECT_EQ(EmProto_Settings::DefaultAuthKey(), "set-key");
    EmProto_Settings::ResetDefaultAuthKey();
    EXPECT_EQ(EmProto_Settings::DefaultAuthKey(), "site-key");
    ::unsetenv("PROTOEMU_DEFAULT_AUTH_KEY");
    EXPECT_EQ(EmProto_Settings::DefaultAuthKey(), "Wotz");
}
