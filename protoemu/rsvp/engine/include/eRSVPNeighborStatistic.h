// Where the per-neighbour-pair counters sit in the handler's list of names:
// one list, counted by the pair's LSPs and by its neighbour alike.
#pragma once

namespace ERSVP {

enum NeighborStatistic : int {
    kStatPathsRx = 0,
    kStatPathTearsRx = 1,
    kStatResvsTx = 2,
    kStatResvTearsTx = 3,
    kStatResvErrsRx = 4,
    kStatResvLifetimeExpirations = 5,
    kStatResvConfsRx = 6,
    kStatEgressOutOfOrderRx = 7,
    kStatPathsTx = 8,
    kStatPathTearsTx = 9,
    kStatResvsRx = 10,
    kStatResvTearsRx = 11,
    kStatResvErrsTx = 12,
    kStatPathLifetimeExpirations = 13,
    kStatResvConfsTx = 14,
    kStatIngressOutOfOrderRx = 15,
    kStatIngressLspsConfigured = 16,
    kStatIngressSubLspsConfigured = 17,
    kStatIngressTunnelsUp = 18,
    kStatIngressSubLspsUp = 19,
    kStatEgressTunnelsUp = 20,
    kStatEgressSubLspsUp = 21,
    kStatHellosTx = 22,
    kStatHellosRx = 23,
    kStatAcksTx = 24,
    kStatAcksRx = 25,
    kStatNacksTx = 26,
    kStatNacksRx = 27,
    kStatSrefreshTx = 28,
    kStatSrefreshRx = 29,
    kStatBundlesRx = 31,
    kStatPathErrsTx = 32,
    kStatPathErrsRx = 33,
    kStatPathsWithRecoveryLabelTx = 34,
    kStatPathsWithRecoveryLabelRx = 35,
    kStatReEvaluationRequestsTx = 40,
    kStatLast = 48,
};

}  // namespace ERSVP
