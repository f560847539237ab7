#!/usr/bin/python3
# The far end of a bootstrapped BFD session over IP/UDP (RFC 5880, 5881):
# it answers the discriminator that the LSP-ping bootstrap announced,
# follows the RFC 5880 6.8.6 state machine and answers a Poll with a Final.
# Packets are built and read by scapy. Prints "UP" and exits 0 once both
# ends have been up for a second; exits 1 on time-out.
#
#   bfd_peer.py OUR_ADDRESS PEER_ADDRESS ANNOUNCED_DISCRIMINATOR [SECONDS]
#
# With "sniff:IFACE" as the discriminator it learns it the way an egress
# LSR does (RFC 5884 6): from the BFD Discriminator TLV of the bootstrap's
# MPLS echo request (UDP 3503) that arrives on IFACE, and prints it.
import socket
import struct
import sys
import time

from scapy.contrib.bfd import BFD
from scapy.layers.inet import IP, UDP
from scapy.layers.l2 import Ether

ECHO_PORT, TLV_BFD_DISC = 3503, 15


def announced_by_echo_request(iface, limit):
    raw = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0800))
    raw.bind((iface, 0))
    raw.settimeout(0.2)
    while time.time() < limit:
        try:
            frame = raw.recv(4096)
        except socket.timeout:
            continue
        pkt = Ether(frame)
        if UDP not in pkt or pkt[UDP].dport != ECHO_PORT:
            continue
        echo = bytes(pkt[UDP].payload)
        # Echo header (RFC 8029 3): message type 1 is a request; TLVs follow
        # the 32 header bytes.
        if len(echo) < 32 or echo[4] != 1:
            continue
        at = 32
        while at + 4 <= len(echo):
            kind, length = struct.unpack_from("!HH", echo, at)
            if kind == TLV_BFD_DISC and length == 4 and at + 8 <= len(echo):
                disc = struct.unpack_from("!I", echo, at + 4)[0]
                print("ANNOUNCED %d to %s ttl %d" % (disc, pkt[IP].dst, pkt[IP].ttl), flush=True)
                return disc
            at += 4 + length
    return 0

ADMIN_DOWN, DOWN, INIT, UP = 0, 1, 2, 3
P, F = 0x20, 0x10
MY_DISC = 0x5151


def main():
    them, me = sys.argv[1], sys.argv[2]
    limit = time.time() + (float(sys.argv[4]) if len(sys.argv) > 4 else 30.0)
    if sys.argv[3].startswith("sniff:"):
        announced = announced_by_echo_request(sys.argv[3][6:], limit)
        if not announced:
            print("TIMEOUT no bootstrap echo request", flush=True)
            return 1
    else:
        announced = int(sys.argv[3])
    rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    rx.bind((me, 4784))
    rx.settimeout(0.05)
    tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    tx.setsockopt(socket.IPPROTO_IP, socket.IP_TTL, 255)
    tx.bind((me, 49999))
    state, your, final, up_since, their_state = DOWN, announced, False, None, DOWN
    next_tx = 0.0
    while time.time() < limit:
        now = time.time()
        if now >= next_tx or final:
            flags = F if final else 0
            pkt = BFD(version=1, diag=0, sta=state, flags=flags, detect_mult=3, len=24, my_discriminator=MY_DISC,
                      your_discriminator=your, min_tx_interval=200000, min_rx_interval=200000, echo_rx_interval=0)
            tx.sendto(bytes(pkt), (them, 4784))
            final = False
            next_tx = now + 0.2
        try:
            data, _ = rx.recvfrom(2048)
        except socket.timeout:
            continue
        got = BFD(data)
        if got.my_discriminator == 0 or got.your_discriminator not in (0, MY_DISC):
            continue
        your = got.my_discriminator
        their_state = got.sta
        if int(got.flags) & P:
            final = True
        if state == DOWN:
            if their_state == DOWN:
                state = INIT
            elif their_state == INIT:
                state = UP
        elif state == INIT:
            if their_state in (INIT, UP):
                state = UP
            elif their_state == ADMIN_DOWN:
                state = DOWN
        elif state == UP and their_state in (ADMIN_DOWN, DOWN):
            state = DOWN
        if state == UP and their_state == UP:
            up_since = up_since or time.time()
            if time.time() - up_since >= 1.0:
                print("UP", flush=True)
                return 0
        else:
            up_since = None
    print("TIMEOUT state %d theirs %d" % (state, their_state), flush=True)
    return 1


if __name__ == "__main__":
    sys.exit(main())
