TEST(Golden, Codes) { EXPECT_EQ(pdu.FindClv(242), nullptr); }
