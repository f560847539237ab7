# Referee for the OSPF codec tests.
#   rebuild FILE: read each hex line as an OSPF packet, drop every checksum
#                 and length scapy knows how to compute, print the rebuilt bytes.
#   build:        print the packets the C++ test builds, made by scapy.
import sys

from scapy.contrib.ospf import (OSPF_Hdr, OSPF_Hello, OSPF_DBDesc, OSPF_LSReq, OSPF_LSReq_Item, OSPF_LSUpd,
                                OSPF_LSAck, OSPF_Router_LSA, OSPF_Link, OSPF_External_LSA, OSPF_LSA_Hdr,
                                OSPF_BaseLSA, OSPF_LLS_Hdr)


def rebuild(path):
    for line in open(path):
        data = bytes.fromhex(line.strip())
        p = OSPF_Hdr(data)
        p.chksum = None
        p.len = None
        if OSPF_LLS_Hdr in p:
            p[OSPF_LLS_Hdr].chksum = None
            p[OSPF_LLS_Hdr].len = None
        if OSPF_LSUpd in p:
            for lsa in p[OSPF_LSUpd].lsalist:
                if isinstance(lsa, OSPF_BaseLSA):
                    lsa.chksum = None
                    lsa.len = None
        print(bytes(p).hex())


def build():
    hdr = dict(src="1.1.1.1", area="0.0.0.0")
    hello = OSPF_Hdr(type=1, **hdr) / OSPF_Hello(mask="255.255.255.0", hellointerval=10, options=0x02, prio=1,
                                                 deadinterval=40, router="10.0.0.1", backup="0.0.0.0",
                                                 neighbors=["2.2.2.2", "3.3.3.3", "4.4.4.4"])
    dd = OSPF_Hdr(type=2, **hdr) / OSPF_DBDesc(mtu=1500, options=0x02, dbdescr=7, ddseq=4711)
    lsr = OSPF_Hdr(type=3, src="2.2.2.2") / OSPF_LSReq(
        requests=[OSPF_LSReq_Item(type=t, id="10.0.0.1", adrouter="1.1.1.1") for t in (1, 2, 3)])
    router = OSPF_Router_LSA(age=1, options=0x02, id="1.1.1.1", adrouter="1.1.1.1", flags=0x02,
                             linklist=[OSPF_Link(id="10.0.0.1", data="10.0.0.2", type=2, metric=10),
                                       OSPF_Link(id="192.168.1.0", data="255.255.255.0", type=3, metric=11)])
    external = OSPF_External_LSA(age=1, options=0x02, id="192.0.2.0", adrouter="1.1.1.1", mask="255.255.255.0",
                                 ebit=1, metric=20, fwdaddr="0.0.0.0", tag=0)
    lsu = OSPF_Hdr(type=4, **hdr) / OSPF_LSUpd(lsalist=[router, external])
    built_router = OSPF_Router_LSA(bytes(router))
    ack = OSPF_Hdr(type=5, **hdr) / OSPF_LSAck(lsaheaders=[OSPF_LSA_Hdr(bytes(built_router)[:20])])
    for p in (hello, dd, lsr, lsu, ack):
        print(bytes(p).hex())


if __name__ == "__main__":
    rebuild(sys.argv[2]) if sys.argv[1] == "rebuild" else build()
