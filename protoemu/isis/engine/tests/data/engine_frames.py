# The frames a neighbour of our level-1 engine sends over the veth, built
# with scapy's own IS-IS layers: LAN hellos with and without the right
# area and clear-text password, PSNPs and LSPs with a good, a bad and no
# HMAC-MD5 digest (RFC 5304), a PDU of an unknown type, a level-2 hello and
# an MTU probe. Arguments: interface, our interface's MAC address.
import hashlib
import hmac
import sys
import time

from scapy.all import Dot3, LLC, Padding, raw, sendp
from scapy.contrib.isis import (ISIS_AreaEntry, ISIS_AreaTlv, ISIS_AuthenticationTlv, ISIS_CommonHdr,
                                ISIS_L1_LAN_Hello, ISIS_L1_LSP, ISIS_L1_PSNP, ISIS_L2_LAN_Hello,
                                ISIS_ProtocolsSupportedTlv)

IFACE = sys.argv[1]
PEER = '02:00:00:00:00:42'
ALL_L1 = '01:80:c2:00:00:14'
ALL_L2 = '01:80:c2:00:00:15'
LSP_KEY = b'lsp-key'


def frame(destination, pdu, padding=0):
    f = Dot3(dst=destination, src=PEER) / LLC(dsap=0xfe, ssap=0xfe, ctrl=3) / pdu
    if padding:
        f = f / Padding(load=b'\x00' * padding)
    return f


def hello(area, password):
    tlvs = [ISIS_AreaTlv(areas=[ISIS_AreaEntry(areaid=area)]), ISIS_ProtocolsSupportedTlv(nlpids=[0x81, 0xcc])]
    if password is not None:
        tlvs.append(ISIS_AuthenticationTlv(authtype=1, password=password))
    return ISIS_CommonHdr() / ISIS_L1_LAN_Hello(circuittype='L1', sourceid='1921.6800.3042', holdingtime=30,
                                                priority=64, lanid='1921.6800.3042.01', tlvs=tlvs)


def signed(build, key, lsp):
    # The digest over the PDU with its own 16 bytes zero and, in an LSP,
    # the remaining lifetime and checksum zero; the checksum then covers
    # the digest.
    unsigned = bytearray(raw(build(b'\x00' * 16, 0)))
    if lsp:
        unsigned[10:12] = b'\x00\x00'
        unsigned[24:26] = b'\x00\x00'
    digest = hmac.new(key, bytes(unsigned), hashlib.md5).digest()
    return build(digest, None)


def psnp(digest, checksum):
    return ISIS_CommonHdr() / ISIS_L1_PSNP(sourceid='1921.6800.3042.00',
                                           tlvs=[ISIS_AuthenticationTlv(authtype=54, password=digest)])


def lsp(digest, checksum):
    return ISIS_CommonHdr() / ISIS_L1_LSP(lifetime=1199, lspid='1921.6800.3042.00-00', seqnum=5, typeblock=3,
                                          checksum=checksum,
                                          tlvs=[ISIS_AuthenticationTlv(authtype=54, password=digest),
                                                ISIS_AreaTlv(areas=[ISIS_AreaEntry(areaid='49.0001')])])


def unknown_type():
    return bytes([0x83, 0x1b, 0x01, 0x00, 21, 0x01, 0x00, 0x00]) + bytes(19)


def mtu_probe(length):
    head = bytes([0x83, 28, 0x01, 0x00, 23, 0x01, 0x00, 0x00]) + length.to_bytes(2, 'big')
    ids = bytes.fromhex('192168003042') * 2 + bytes(6)
    body = b''
    missing = length - len(head) - len(ids)
    while missing >= 2:
        n = min(missing - 2, 255)
        body += bytes([8, n]) + bytes(n)
        missing -= n + 2
    return head + ids + body


frames = [
    frame(ALL_L1, hello('49.0001', 'good')),
    frame(ALL_L1, hello('49.0002', 'good')),
    frame(ALL_L1, hello('49.0001', 'bad')),
    frame(ALL_L1, hello('49.0001', None)),
    frame(ALL_L1, signed(psnp, LSP_KEY, False), padding=24),
    frame(ALL_L1, ISIS_CommonHdr() / ISIS_L1_PSNP(sourceid='1921.6800.3042.00')),
    frame(ALL_L1, signed(lsp, LSP_KEY, True)),
    frame(ALL_L1, signed(lsp, b'other-key', True)),
    frame(ALL_L1, unknown_type()),
    frame(ALL_L2, ISIS_CommonHdr() / ISIS_L2_LAN_Hello(circuittype='L2', sourceid='1921.6800.3042',
                                                      holdingtime=30, lanid='1921.6800.3042.01')),
    frame(ALL_L1, mtu_probe(200)),
]
for f in frames:
    sendp(f, iface=IFACE, verbose=False)
    time.sleep(0.02)
print(len(frames))
