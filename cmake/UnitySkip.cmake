# Sources compiled on their own, outside the unity batches: each defines a
# helper (in an anonymous namespace or as a static function) whose name
# another source of its component also uses, or derives its tests from a
# fixture in an anonymous namespace (which GCC flags in any unit but the
# fixture's own), or needs _GNU_SOURCE before its first system header (a C
# source behind another in a batch gets the headers without it: pal_sock.c's
# struct in6_pktinfo, ov_diag.c's pipe2). Listed by file name, so a source
# keeps its entry when it moves to another folder.
set(PROTOEMU_UNITY_SKIP
    daemon_nsm_client_test.cpp
    eConfigComponentTest.cpp
    eConfigMVPNRoute.cpp
    eConfigPortMessages.cpp
    eConfigPortMessagesTest.cpp
    eConfigTPOAMServer.cpp
    eConfigTPOAMServerTest.cpp
    eInteger16ByteTest.cpp
    eInterfaceLinkRequest.cpp
    eInterfaceLinkRequestTest.cpp
    eInterfaceRequirementsTest.cpp
    eIPMaskedAddressTest.cpp
    eLSConfigTest.cpp
    eMACAddressTest.cpp
    eMultiMVConfigRange.cpp
    eMultipleInterfaceTableHooksTest.cpp
    eNSMCodecTest.cpp
    eNSMSendRecvThreadTest.cpp
    eOSPFInterfaceStateMachineTest.cpp
    eOspfLls.cpp
    eOSPFLSA.cpp
    eOSPFLSATest.cpp
    eOSPFMessageTest.cpp
    eOSPFNeighborStateMachine.cpp
    eOSPFNeighborStateMachineTest.cpp
    eOSPFRefereeTest.cpp
    eOSPFRouterTest.cpp
    eOSPFTeTlv.cpp
    eOSPFTlvTest.cpp
    eOSPFUserLSATest.cpp
    eOSPFValuesTest.cpp
    eOSPFVersionsTest.cpp
    eOvOSMultiNicSendRecvThreadTest.cpp
    eOvOSSendRecvThreadTest.cpp
    ePackageVersionTest.cpp
    ePHCommonTest.cpp
    eProtocolHandlerTest.cpp
    eProtocolLayersTest.cpp
    eProtocolServerTest.cpp
    eProtocolSocketStackTest.cpp
    eRouteDistinguisherTest.cpp
    eRouteGeneratorTest.cpp
    eRouteRangeTest.cpp
    eSmallValuesTest.cpp
    eStatListTest.cpp
    eStatRegistrationTest.cpp
    eTlvRecordTest.cpp
    eTPOAMOvOSMessageHandlerTest.cpp
    eTPOAMProtocolHandlerConfig.cpp
    eTPOAMProtocolHandlerTest.cpp
    eTPOAMTriggerMessagesTest.cpp
    eUniqueIdGeneratorGenericTest.cpp
    if_test.cpp
    lib_wiring.c
    MVIdMapLimitTest.cpp
    MVListTest.cpp
    MVMeshTest.cpp
    MVMinMaxFilterTest.cpp
    MVNestTest.cpp
    MVRandomNoDupsTest.cpp
    MVRemapMultipleTest.cpp
    MVSequenceBuilderTest.cpp
    MVSubsetTest.cpp
    ov_diag.c
    ov_dynamic_label_change_test.cpp
    ov_es_cplusplus_utils.cpp
    ov_lib_test.cpp
    ov_nsm_test.cpp
    ov_txtimestamp.c
    ov_txtimestamp_test.cpp
    ovml_scanner.c
    pal_memory_test.cpp
    pal_sock.c
    thread.c
    thread_test.cpp
    )
