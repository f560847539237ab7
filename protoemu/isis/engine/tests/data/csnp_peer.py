# A point-to-point neighbour of our level-1-2 engines, built with scapy's
# own IS-IS layers. Modes:
#   hellos IFACE OUR_MAC: hellos of both levels, with the three-way
#     adjacency TLV (RFC 5303) following what our hellos say: one at once
#     whenever what they say changes, and one a second besides (the peer's
#     hello interval, well inside the 30 s it holds), until the process is
#     stopped;
#   lsps IFACE OUR_MAC FILE: floods the zeroth LSP of a third system at
#     each level, once, and writes each one's octets to FILE as a line
#     "<level> <hex>";
#   csnp IFACE OUR_MAC FORM: one CSNP a level, which lacks that LSP:
#     "omitting" ranges from the LSP's ID up and lists a later LSP only,
#     "empty" is the CSNP of an empty database (the full range, no LSP
#     entries at all).
import sys
import threading

from scapy.all import LLC, AsyncSniffer, Dot3, get_if_hwaddr, sendp
from scapy.contrib.isis import (ISIS_AreaEntry, ISIS_AreaTlv, ISIS_CommonHdr, ISIS_DynamicHostnameTlv,
                                ISIS_ExtendedIpPrefix, ISIS_ExtendedIpReachabilityTlv, ISIS_ExtendedIsNeighbourEntry,
                                ISIS_ExtendedIsReachabilityTlv, ISIS_GenericTlv, ISIS_IpInterfaceAddressTlv,
                                ISIS_L1_CSNP, ISIS_L1_LSP, ISIS_L2_CSNP, ISIS_L2_LSP, ISIS_LspEntry, ISIS_LspEntryTlv,
                                ISIS_P2P_Hello, ISIS_ProtocolsSupportedTlv)

MODE, IFACE, OUR_MAC = sys.argv[1], sys.argv[2], sys.argv[3]
SYSTEM = '1921.6800.9502'
THIRD = '1921.6800.9577'
LATER = '1921.6800.9578'
ALL_IS = '09:00:2b:00:00:05'
SOURCE = get_if_hwaddr(IFACE)
# RFC 5303 adjacency states, and our side's extended local circuit ID.
UP, INITIALIZING, DOWN = 0, 1, 2
CIRCUIT = 1
P2P_HELLO = 17
P2P_ADJACENCY = 240


def frame(pdu):
    return Dot3(dst=ALL_IS, src=SOURCE) / LLC(dsap=0xfe, ssap=0xfe, ctrl=3) / pdu


def tlvs_of(pdu, start):
    at = start
    while at + 2 <= len(pdu) and at + 2 + pdu[at + 1] <= len(pdu):
        yield pdu[at], pdu[at + 2:at + 2 + pdu[at + 1]]
        at += 2 + pdu[at + 1]


def run_hellos():
    # What our last hello said: its source system, its extended circuit
    # ID, and whether it names this neighbour.
    heard = {}
    lock = threading.Lock()
    # Set when what our hellos say changed: the next hello answers it.
    changed = threading.Event()
    me = bytes.fromhex(SYSTEM.replace('.', ''))

    def on_frame(packet):
        if LLC not in packet:
            return
        pdu = bytes(packet[LLC].payload)
        if len(pdu) < 20 or pdu[4] & 0x1F != P2P_HELLO:
            return
        for kind, value in tlvs_of(pdu, 20):
            if kind == P2P_ADJACENCY and len(value) >= 5:
                now = {'system': pdu[9:15], 'circuit': value[1:5],
                       'names_us': len(value) >= 11 and value[5:11] == me}
                with lock:
                    if now != heard:
                        heard.clear()
                        heard.update(now)
                        changed.set()

    sniffer = AsyncSniffer(iface=IFACE, filter='ether src ' + OUR_MAC, prn=on_frame, store=False)
    sniffer.start()
    while True:
        changed.clear()
        with lock:
            state = DOWN if not heard else (UP if heard['names_us'] else INITIALIZING)
            adjacency = bytes([state]) + CIRCUIT.to_bytes(4, 'big')
            if heard:
                adjacency += heard['system'] + heard['circuit']
        pdu = ISIS_CommonHdr() / ISIS_P2P_Hello(
            circuittype=3, sourceid=SYSTEM, holdingtime=30, localcircuitid=CIRCUIT,
            tlvs=[ISIS_ProtocolsSupportedTlv(nlpids=[0xcc]), ISIS_AreaTlv(areas=[ISIS_AreaEntry(areaid='49.0001')]),
                  ISIS_IpInterfaceAddressTlv(addresses=['10.95.0.2']),
                  ISIS_GenericTlv(type=P2P_ADJACENCY, val=adjacency)])
        sendp(frame(pdu), iface=IFACE, verbose=False)
        changed.wait(1)


def run_lsps(path):
    lines = []
    # The IS type of the LSP's header: a level-1 or a level-2 system.
    for level, lsp, is_type in ((1, ISIS_L1_LSP, 1), (2, ISIS_L2_LSP, 3)):
        pdu = ISIS_CommonHdr() / lsp(
            lifetime=1199, lspid=THIRD + '.00-00', seqnum=5, typeblock=is_type,
            tlvs=[ISIS_AreaTlv(areas=[ISIS_AreaEntry(areaid='49.0001')]), ISIS_ProtocolsSupportedTlv(nlpids=[0xcc]),
                  ISIS_DynamicHostnameTlv(hostname=b'third-system'),
                  ISIS_ExtendedIsReachabilityTlv(neighbours=[ISIS_ExtendedIsNeighbourEntry(
                      neighbourid=SYSTEM + '.00', metric=10)]),
                  ISIS_ExtendedIpReachabilityTlv(pfxs=[ISIS_ExtendedIpPrefix(metric=10,
                                                                             pfx='10.77.%d.0/24' % level)])])
        octets = bytes(pdu)
        sendp(frame(octets), iface=IFACE, verbose=False)
        lines.append('%d %s\n' % (level, octets.hex()))
    with open(path, 'w') as out:
        out.writelines(lines)


def run_csnp(form):
    for csnp in (ISIS_L1_CSNP, ISIS_L2_CSNP):
        if form == 'omitting':
            pdu = ISIS_CommonHdr() / csnp(
                sourceid=SYSTEM + '.00', startlspid=THIRD + '.00-00', endlspid='ffff.ffff.ffff.ff-ff',
                tlvs=[ISIS_LspEntryTlv(entries=[ISIS_LspEntry(lifetime=1000, lspid=LATER + '.00-00', seqnum=1,
                                                              checksum=0x1111)])])
        else:
            pdu = ISIS_CommonHdr() / csnp(sourceid=SYSTEM + '.00', startlspid='0000.0000.0000.00-00',
                                          endlspid='ffff.ffff.ffff.ff-ff')
        sendp(frame(pdu), iface=IFACE, verbose=False)


if MODE == 'hellos':
    run_hellos()
elif MODE == 'lsps':
    run_lsps(sys.argv[4])
elif MODE == 'csnp':
    run_csnp(sys.argv[4])
else:
    sys.exit('unknown mode ' + MODE)
