#include <gtest/gtest.h>

#include "eArchive.h"

TEST(Archive, SmokeGolden)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << -5 << static_cast<unsigned char>(7) << true;
    EXPECT_EQ(ar.ToText(), "-5 7 1 ");
}
