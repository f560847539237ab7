# A copy of an LSP of another system, replayed on its behalf: the zeroth
# LSP of that system at one level with a higher sequence number, sent from
# the interface's own MAC address as a neighbour would flood it.
# Arguments: interface, system ID (1921.6800.9501), level, sequence number.
import sys

from scapy.all import Dot3, LLC, get_if_hwaddr, sendp
from scapy.contrib.isis import ISIS_AreaEntry, ISIS_AreaTlv, ISIS_CommonHdr, ISIS_L1_LSP, ISIS_L2_LSP

IFACE, SYSTEM, LEVEL, SEQUENCE = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
DESTINATION = '01:80:c2:00:00:14' if LEVEL == 1 else '01:80:c2:00:00:15'
LSP = ISIS_L1_LSP if LEVEL == 1 else ISIS_L2_LSP

pdu = ISIS_CommonHdr() / LSP(lifetime=1199, lspid=SYSTEM + '.00-00', seqnum=SEQUENCE, typeblock=3,
                             tlvs=[ISIS_AreaTlv(areas=[ISIS_AreaEntry(areaid='49.0001')])])
frame = Dot3(dst=DESTINATION, src=get_if_hwaddr(IFACE)) / LLC(dsap=0xfe, ssap=0xfe, ctrl=3) / pdu
sendp(frame, iface=IFACE, verbose=False)
