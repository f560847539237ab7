# Sources compiled on their own, outside the unity batches: each defines a
# helper or a constant (in an anonymous namespace or as a static function)
# whose name another source of its component also uses, or brings in a
# using-directive that makes such a name ambiguous in the next source, or
# derives its tests from a fixture in an anonymous namespace (which GCC
# flags in any unit but the fixture's own). Listed by file name, so a source
# keeps its entry when it moves to another folder. (C sources are never
# batched.)
set(PROTOEMU_UNITY_SKIP
    eBGPConfigMapsTest.cpp
    eConfigComponentTest.cpp
    eHostMLDStandInTest.cpp
    eISISConfigFieldsTest.cpp
    eLSConfigTest.cpp
    eMultiMVConfigRange.cpp
    eMultipleInterfaceTableHooksTest.cpp
    eRouteDistinguisherTest.cpp
    eStatRegistrationTest.cpp
    eUniqueIdGeneratorGenericTest.cpp
    )
