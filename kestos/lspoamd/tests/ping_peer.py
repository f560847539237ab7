#!/usr/bin/python3
# The far end of an LSP for LSP ping and traceroute (RFC 8029): it reads
# the MPLS echo requests that arrive on an interface (scapy takes apart the
# Ethernet, MPLS, IPv4 and UDP layers) and answers each over IPv4/UDP from
# its own address to the request's source address and port. A request
# whose outer label TTL is below EGRESS_TTL is answered as a transit LSR
# (return code 8, "Label switched at stack-depth 1"), the others as the
# egress (return code 3). Prints READY once it listens, then one line per
# request; runs for SECONDS.
#
#   ping_peer.py IFACE OUR_ADDRESS EGRESS_TTL [SECONDS]
import socket
import struct
import sys
import time

from scapy.contrib.mpls import MPLS
from scapy.layers.inet import IP, UDP
from scapy.layers.l2 import Ether

ECHO_PORT = 3503
ECHO_REQUEST, ECHO_REPLY = 1, 2
REPLY_IPV4_UDP = 2
RC_EGRESS, RC_TRANSIT = 3, 8
NTP_EPOCH = 2208988800


def ntp_now():
    now = time.time()
    seconds = int(now)
    return seconds + NTP_EPOCH, int((now - seconds) * (1 << 32)) & 0xFFFFFFFF


def echo_of(frame):
    """The outer label's TTL (None without labels), the IP and UDP layers
    and the echo message of a request, or None."""
    pkt = Ether(frame)
    ttl = None
    if MPLS in pkt:
        ttl = pkt[MPLS].ttl
        layer = pkt[MPLS]
        while layer.s == 0 and isinstance(layer.payload, MPLS):
            layer = layer.payload
        # scapy guesses the payload of the bottom label; re-read it as IPv4.
        inner = IP(bytes(layer.payload))
    elif IP in pkt:
        inner = pkt[IP]
    else:
        return None
    if UDP not in inner or inner[UDP].dport != ECHO_PORT:
        return None
    echo = bytes(inner[UDP].payload)
    if len(echo) < 32 or echo[4] != ECHO_REQUEST:
        return None
    return ttl, inner, echo


def main():
    iface, me, egress_ttl = sys.argv[1], sys.argv[2], int(sys.argv[3])
    limit = time.time() + (float(sys.argv[4]) if len(sys.argv) > 4 else 30.0)
    raw = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0003))
    raw.bind((iface, 0))
    raw.settimeout(0.2)
    tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    tx.bind((me, ECHO_PORT))
    print("READY", flush=True)
    while time.time() < limit:
        try:
            frame = raw.recv(4096)
        except socket.timeout:
            continue
        got = echo_of(frame)
        if not got:
            continue
        ttl, ip, echo = got
        version, flags, _, mode, _, _, handle, seq = struct.unpack_from("!HHBBBBII", echo, 0)
        sent_sec, sent_frac = struct.unpack_from("!II", echo, 16)
        rc = RC_TRANSIT if ttl is not None and ttl < egress_ttl else RC_EGRESS
        print("REQUEST label-ttl %s mode %d handle %d seq %d to %s ip-ttl %d -> %d"
              % (ttl, mode, handle, seq, ip.dst, ip.ttl, rc), flush=True)
        if mode != REPLY_IPV4_UDP:
            continue
        rx_sec, rx_frac = ntp_now()
        reply = struct.pack("!HHBBBBIIIIII", version, 0, ECHO_REPLY, mode, rc, 1, handle, seq, sent_sec, sent_frac,
                            rx_sec, rx_frac)
        tx.sendto(reply, (ip.src, ip[UDP].sport))
    return 0


if __name__ == "__main__":
    sys.exit(main())
