# A point-to-point neighbour of our level-1 engine that restarts (RFC 5306
# 3.3): a hello without the restart TLV brings the adjacency up, then a
# hello whose restart TLV (211) asks for the restart (RR). Built with
# scapy's own IS-IS layers. Arguments: interface, our interface's MAC.
import sys
import time

from scapy.all import Dot3, LLC, sendp
from scapy.contrib.isis import (ISIS_AreaEntry, ISIS_AreaTlv, ISIS_CommonHdr, ISIS_GenericTlv, ISIS_P2P_Hello,
                                ISIS_ProtocolsSupportedTlv)

IFACE = sys.argv[1]
PEER = '02:00:00:00:00:43'
ALL_IS = '09:00:2b:00:00:05'
RESTART_REQUEST = 0x01


def hello(restart_flags):
    tlvs = [ISIS_AreaTlv(areas=[ISIS_AreaEntry(areaid='49.0001')]), ISIS_ProtocolsSupportedTlv(nlpids=[0x81, 0xcc])]
    if restart_flags is not None:
        # Flags, then the remaining time (0 in a request).
        tlvs.append(ISIS_GenericTlv(type=211, val=bytes([restart_flags, 0, 0])))
    pdu = ISIS_CommonHdr() / ISIS_P2P_Hello(circuittype='L1', sourceid='1921.6800.3043', holdingtime=30,
                                            localcircuitid=1, tlvs=tlvs)
    return Dot3(dst=ALL_IS, src=PEER) / LLC(dsap=0xfe, ssap=0xfe, ctrl=3) / pdu


sendp(hello(None), iface=IFACE, verbose=False)
time.sleep(0.2)
sendp(hello(RESTART_REQUEST), iface=IFACE, verbose=False)
