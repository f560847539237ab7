"""Captures the LSPs of two FRR isisd (level-1-2) that carry what our
decoder knows only in part: segment routing (router capability with SR
capability, algorithms, local block and node MSD; Prefix-SIDs and
Adj-SIDs), traffic engineering, IPv6 multi-topology (TLV 229 with the
overload and attached bits of one router), dynamic host names. The
fixtures of the test that floods received LSPs (eISISReceivedLspBytesTest):
each must leave exactly as it arrived.

usage (root): capture_frr_lsps.py OUTDIR [seconds]; writes
OUTDIR/frr_isisd_lsps.pcap, the LSPs (not the purges) of the capture.
"""
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "..", "scripts"))
from netlab import NetLab  # noqa: E402


def isisd_conf(name, system_id, loopback, index, extra):
    return """hostname {0}
interface lan0
 ip router isis CAP
 ipv6 router isis CAP
 isis hello-interval 1
 isis csnp-interval 2
interface lo
 ip router isis CAP
 ipv6 router isis CAP
 isis passive
router isis CAP
 net 49.0001.{1}.00
 is-type level-1-2
 lsp-gen-interval 1
 metric-style wide
 topology ipv6-unicast
 mpls-te on
 mpls-te router-address {2}
 segment-routing on
 segment-routing global-block 16000 23999
 segment-routing local-block 15000 15999
 segment-routing node-msd 8
 segment-routing prefix {2}/32 index {3}
{4}""".format(name, system_id, loopback, index, extra)


def main(out, seconds):
    with NetLab("isislsp") as lab:
        lab.add_namespace("A")
        lab.add_namespace("B")
        lab.veth("A", "lan0", "B", "lan0")
        lab.address("A", "lan0", "10.51.1.1/24")
        lab.address("B", "lan0", "10.51.1.2/24")
        lab.address("A", "lan0", "2001:db8:51::1/64")
        lab.address("B", "lan0", "2001:db8:51::2/64")
        lab.address("A", "lo", "192.0.2.11/32")
        lab.address("B", "lo", "192.0.2.12/32")
        lab.address("A", "lo", "2001:db8:ff::11/128")
        lab.address("B", "lo", "2001:db8:ff::12/128")
        pcap = os.path.join(lab.dir, "lsps.pcap")
        dump = lab.spawn("A", ["tcpdump", "-i", "lan0", "-U", "-w", pcap, "isis"], stderr=open(os.devnull, "w"))
        time.sleep(1)
        for name, router, system_id, loopback, index, extra in (
                ("A", "r1", "1921.6800.1101", "192.0.2.11", 11, ""),
                ("B", "r2", "1921.6800.1102", "192.0.2.12", 12, " set-overload-bit\n set-attached-bit\n")):
            lab.start_frr(name, "zebra", "hostname %s\n" % router)
            lab.start_frr(name, "isisd", isisd_conf(router, system_id, loopback, index, extra))
        time.sleep(seconds)
        dump.send_signal(signal.SIGTERM)
        dump.wait()
        subprocess.run(["tshark", "-r", pcap, "-Y", "isis.lsp and isis.lsp.remaining_life > 0", "-F", "pcap",
                        "-w", os.path.join(out, "frr_isisd_lsps.pcap")], check=True, stderr=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 20))
