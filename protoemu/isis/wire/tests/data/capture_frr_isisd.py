"""Captures the IS-IS PDUs that two FRR isisd (level-1-2) exchange, into the
corpus of the codec's round-trip test: a broadcast link whose hellos carry
HMAC-MD5 (RFC 5304) and a point-to-point link with three-way handshake;
LSPs are signed with the area and domain keys (FRR signs no SNPs by default).

usage (root): capture_frr_isisd.py OUTDIR [seconds]; writes
OUTDIR/frr_isisd_lan.pcap and OUTDIR/frr_isisd_p2p.pcap.
"""
import os
import shutil
import signal
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "..", "scripts"))
from netlab import NetLab  # noqa: E402


def isisd_conf(name, system_id):
    return """hostname {0}
interface lan0
 ip router isis CAP
 isis hello-interval 1
 isis csnp-interval 2
 isis password md5 secret
interface p2p0
 ip router isis CAP
 isis network point-to-point
 isis hello-interval 1
 isis csnp-interval 2
interface lo
 ip router isis CAP
 isis passive
router isis CAP
 net 49.0001.{1}.00
 is-type level-1-2
 lsp-gen-interval 1
 area-password md5 area
 domain-password md5 domain
""".format(name, system_id)


def main(out, seconds):
    with NetLab("isiscap") as lab:
        lab.add_namespace("A")
        lab.add_namespace("B")
        for link, net in (("lan0", "10.50.1"), ("p2p0", "10.50.2")):
            lab.veth("A", link, "B", link)
            lab.address("A", link, net + ".1/24")
            lab.address("B", link, net + ".2/24")
        lab.address("A", "lo", "192.0.2.1/32")
        lab.address("B", "lo", "192.0.2.2/32")
        captures = {link: os.path.join(lab.dir, link + ".pcap") for link in ("lan", "p2p")}
        dumps = [lab.spawn("A", ["tcpdump", "-i", link + "0", "-U", "-w", pcap, "isis"], stderr=open(os.devnull, "w"))
                 for link, pcap in captures.items()]
        time.sleep(1)
        for name, router, system_id in (("A", "r1", "1921.6800.1001"), ("B", "r2", "1921.6800.1002")):
            lab.start_frr(name, "zebra", "hostname %s\n" % router)
            lab.start_frr(name, "isisd", isisd_conf(router, system_id))
        time.sleep(seconds)
        for dump in dumps:
            dump.send_signal(signal.SIGTERM)
            dump.wait()
        for link, pcap in captures.items():
            shutil.copy(pcap, os.path.join(out, "frr_isisd_%s.pcap" % link))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 30))
