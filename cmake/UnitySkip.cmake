# Sources compiled on their own, outside the unity batches: each defines a
# helper or a constant (in an anonymous namespace or as a static function)
# whose name another source of its component also uses, or brings in a
# using-directive that makes such a name ambiguous in the next source, or
# derives its tests from a fixture in an anonymous namespace (which GCC
# flags in any unit but the fixture's own). Listed by file name, so a
# source keeps its entry when it moves to another folder. (C sources are
# never batched.) A batch holds up to PROTOEMU_UNITY_BATCH sources, so a
# source added to a component can meet such a clash in a batch that had
# none: the compiler names both sources, and one of them goes here.
set(PROTOEMU_UNITY_SKIP
    cfmServerTest.cpp
    eBGPConfigMapsTest.cpp
    eConfigComponentTest.cpp
    eConfigFieldsTest.cpp
    eHostMLDStandInTest.cpp
    eHostProgramTest.cpp
    eHostRSVPLiveTest.cpp
    eISISClvCodePoints.cpp
    eISISConfigFieldsTest.cpp
    eISISRouterArchiveTest.cpp
    eISISStateMachineRestart.cpp
    eLSConfigTest.cpp
    eLSPOAMServer.cpp
    eMultiMVConfigRange.cpp
    eMultipleInterfaceTableHooksTest.cpp
    eRouteDistinguisherTest.cpp
    eStatRegistrationTest.cpp
    eUniqueIdGeneratorGenericTest.cpp
    locsepd_engine_test.cpp
    locsepd_remote_range_test.cpp
    MVValue.cpp
    )
