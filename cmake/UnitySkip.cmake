# Sources compiled on their own, outside the unity batches: each defines a
# helper (in an anonymous namespace or as a static function) whose name
# another source of its component also uses, or derives its tests from a
# fixture in an anonymous namespace (which GCC flags in any unit but the
# fixture's own). Listed by file name, so a source keeps its entry when it
# moves to another folder.
set(PROTOEMU_UNITY_SKIP
    MVIdMapLimitTest.cpp
    MVListTest.cpp
    MVMeshTest.cpp
    MVMinMaxFilterTest.cpp
    MVNestTest.cpp
    MVRandomNoDupsTest.cpp
    MVRemapMultipleTest.cpp
    MVSequenceBuilderTest.cpp
    MVSubsetTest.cpp
    eConfigComponentTest.cpp
    eConfigMVPNRoute.cpp
    eIPMaskedAddressTest.cpp
    eInteger16ByteTest.cpp
    eMACAddressTest.cpp
    eMultiMVConfigRange.cpp
    eMultipleInterfaceTableHooksTest.cpp
    eNSMSendRecvThreadTest.cpp
    eProtocolLayersTest.cpp
    eProtocolSocketStackTest.cpp
    eRouteGeneratorTest.cpp
    eRouteRangeTest.cpp
    eSmallValuesTest.cpp
    eStatRegistrationTest.cpp
    eTlvRecordTest.cpp
    eUniqueIdGeneratorGenericTest.cpp
    ovml_scanner.c
    )

