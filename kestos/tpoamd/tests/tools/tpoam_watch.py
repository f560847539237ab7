"""Watch one MPLS-TP range come up between two tpoamd daemons.

Two network namespaces joined by a veth pair (tpa, tpb); in each a tpoamd
with its fake NSM server, configured over its framed channel the way
libprotoemu does: router 1, interface 1 on the veth end, range 1 of one LSP
with continuity check (BFD CC or Y.1731 CCM) at 100 ms, each side sending on
the label the other receives on. The daemons' state-machine log lines are
printed as they arrive. With --kernel, side A runs in high performance mode:
the tpoam module runs in the module host on tpa and takes the session over
once it is up; its counters are printed. If tshark is there, a second of
what arrives on tpb is decoded at the end.

usage (as root): tpoam_watch.py BUILD_DIR [--kernel] [--cc bfd|y1731] [--hold SECONDS]
Prints "up" once both sides are up (and, with --kernel, the module carries the
session); with --hold it then keeps both running that long, printing the
tshark line to watch them with meanwhile. Exits 0 when they came up, 1
otherwise, 77 when not run as root.
"""
import argparse
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "kestos", "testd", "tests"))
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import testd_client as client  # noqa: E402
from netlab import NetLab  # noqa: E402

APP, CODE_LOG = 20, 5
SHOWN = re.compile(r"Moved to|Slow timer : Changing|Started Rx timeout|Y1731 timeout|Index \d+ moved|"
                   r"Timed out|UP Session|Start RX Kernel|Kernel sock|registered as")


def frame(code, sub, payload):
    return client.frame(APP, 0, struct.pack("!HBBBBH", 0, code, sub, 0, 0, len(payload)) + payload)


def lsp_range(side, cc, interval_us):
    """Range 1 of router 1, interface 1: one LSP, no protection."""
    p = bytearray(252)
    struct.pack_into("!III", p, 0, 1, 1, 1)
    p[44], p[45], p[46], p[47], p[49], p[50], p[51] = 1, 3, cc, 1, 1, 1, 1
    out_label, in_label = (1000, 2000) if side == "A" else (2000, 1000)
    struct.pack_into("=IIIIII", p, 60, 1, out_label, 1, in_label, 1, 0)
    node, peer = (1, 2) if side == "A" else (2, 1)
    struct.pack_into("=IIII", p, 108, 1, node, 1, peer)
    struct.pack_into("=II", p, 164, interval_us, interval_us)
    struct.pack_into("=HHHH", p, 172, node, 1, peer, 1)
    p[212:212 + 4] = b"DEMO"
    p[230], p[236], p[244], p[246], p[250] = 7, 1, 1, 1, 7
    return bytes(p)


class Side:
    def __init__(self, lab, name, ns, dev, peer_mac, build, kernel):
        self.lab, self.name, self.ns, self.dev, self.peer_mac = lab, name, ns, dev, peer_mac
        self.root, self.env = client.temporary_root("tpoamwatch")
        self.procs, self.logs, self.channel, self.host = [], [], None, None
        if kernel:
            open(os.path.join(self.root, "shared/port/use_kernel_module.txt"), "w").close()
            self.host = subprocess.Popen(
                lab.exec_in(ns) + [os.path.join(build, "sim/kapi/kmodhost"), "--nic", dev]
                + sum((["--load", m] for m in ("pktstack", "protocore", "ethstack", "mplsstack", "gachstack",
                                                "tpoam")), []) + ["--node", "proto_dev:0"],
                env=self.env, stdout=subprocess.PIPE, text=True)
            if self.host.stdout.readline().strip() != "ready":
                raise RuntimeError("the module host did not start")
        self.nsm = subprocess.Popen([os.path.join(build, "kestos/tpoamd/tpoamd_nsm_stub"),
                                     os.path.join(self.root, "tmp/.nsmserv")],
                                    env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.nsm.stdout.readline().strip() != "ready":
            raise RuntimeError("the NSM stand-in did not start")
        self.out = open(os.path.join(self.root, "tpoamd.out"), "w")
        self.daemon = subprocess.Popen(lab.exec_in(ns) + [os.path.join(build, "kestos/tpoamd/tpoamd"), "-t", "1"],
                                       env=self.env, stdout=self.out, stderr=subprocess.STDOUT)

    def configure(self, cc, interval_us):
        with self.lab.inside(self.ns):
            self.channel = client.Channel(3619)
        ifindex = int(self.lab.read(self.ns, "/sys/class/net/%s/ifindex" % self.dev))
        self.nsm.stdin.write("script %d 7 %s\n" % (ifindex, self.dev))
        self.nsm.stdin.flush()
        self.nsm.stdout.readline()
        self.channel.send(client.msg(1, 0, 4, option=8))  # the port's log level: everything
        self.channel.send(frame(1, 0, struct.pack("=H", 0)))
        self.channel.send(frame(2, 1, struct.pack("!I", 1)))
        self.channel.send(frame(3, 1, struct.pack("!II", 1, 1) + self.dev.encode().ljust(132, b"\0")
                                + self.peer_mac.encode().ljust(20, b"\0") + struct.pack("!I", 7)))
        self.channel.send(frame(4, 1, lsp_range(self.name, cc, interval_us)))

    def poll(self, start):
        for f in self.channel.frames(lambda got: False, timeout=0.05):
            if f[0] == APP and f[6] == CODE_LOG:
                line = f[12:].decode(errors="replace").rstrip("\n")
                self.logs.append(line)
                if SHOWN.search(line):
                    print("%6.2f s  %s  %s" % (time.monotonic() - start, self.name, line), flush=True)

    def logged(self, pattern):
        return any(re.search(pattern, line) for line in self.logs)

    def module_counters(self):
        """The module's 27 counters through its device (the host's socket)."""
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect(os.path.join(self.root, "dev/proto_dev0"))
        read(s, 8)
        s.sendall(struct.pack("=IIII", 1, 1, 0, 4 + 108) + struct.pack("=I", 108) + bytes(108))
        result, length = struct.unpack("=iI", read(s, 8))
        body = read(s, length)
        s.close()
        return struct.unpack("=27I", body[4:112]) if result == 0 else None

    def close(self):
        if self.channel:
            self.channel.sock.close()
        try:
            self.daemon.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.daemon.kill()
            self.daemon.wait()
        self.nsm.stdin.close()
        self.nsm.wait()
        if self.host:
            self.host.send_signal(signal.SIGTERM)
            self.host.wait()
        self.out.close()
        client.remove_root(self.root)


def read(s, n):
    data = b""
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            raise RuntimeError("the device closed")
        data += chunk
    return data


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build")
    ap.add_argument("--kernel", action="store_true", help="side A in high performance mode")
    ap.add_argument("--cc", choices=("bfd", "y1731"), default="bfd")
    ap.add_argument("--hold", type=float, default=0, help="seconds to keep both sides running once up")
    args = ap.parse_args()
    if os.geteuid() != 0:
        print("needs root: it makes two network namespaces")
        return 77
    build = os.path.abspath(args.build)
    sides = []
    with NetLab("tpw") as lab:
        try:
            return watch(lab, build, args, sides)
        finally:
            for side in sides:
                side.close()


def watch(lab, build, args, sides):
    na, nb = lab.add_namespace("a"), lab.add_namespace("b")
    lab.veth("a", "tpa", "b", "tpb")
    print("namespaces %s (tpa, side A%s) and %s (tpb, side B)" % (na, ", kernel module" if args.kernel else "", nb),
          flush=True)
    mac_a = lab.read("a", "/sys/class/net/tpa/address")
    mac_b = lab.read("b", "/sys/class/net/tpb/address")
    sides += [Side(lab, "A", "a", "tpa", mac_b, build, args.kernel), Side(lab, "B", "b", "tpb", mac_a, build, False)]
    cc = 1 if args.cc == "bfd" else 3
    start = time.monotonic()
    for side in sides:
        side.configure(cc, 100000)
    up = r"Moved to UP state" if args.cc == "bfd" else r"Index 0 moved to UP"
    done = False
    while time.monotonic() - start < 30 and not done:
        for side in sides:
            side.poll(start)
        done = all(s.logged(up) for s in sides) and (not args.kernel or sides[0].logged("UP Session"))
    if args.kernel and done:
        c = sides[0].module_counters()
        if c:
            print("module on tpa: sessions up %d, frames sent %d, frames matched %d" % (c[26], c[0], c[3]))
    if done and shutil.which("tshark"):
        fields = ("-e mpls.label -e pwach.channel_type -e bfd.sta -e bfd.desired_min_tx_interval"
                  if args.cc == "bfd" else "-e mpls.label -e pwach.channel_type -e cfm.maid.ma.name.string "
                  "-e cfm.ccm.ma.ep.id -e cfm.flags.rdi")
        got = subprocess.run("ip netns exec %s tshark -i tpb -f mpls -a duration:1 -T fields %s 2>/dev/null"
                             % (nb, fields), shell=True, capture_output=True, text=True).stdout.splitlines()
        print("tshark on tpb, the first frames of a second (%d in all):" % len(got))
        for line in got[:6]:
            print("   " + line)
    print("up" if done else "did not come up within 30 s", flush=True)
    if done and args.hold > 0:
        print("holding %g s; meanwhile, in another shell: ip netns exec %s tshark -i tpb -f mpls -c 4 -O %s"
              % (args.hold, nb, "bfd" if args.cc == "bfd" else "cfm"), flush=True)
        hold_until = time.monotonic() + args.hold
        while time.monotonic() < hold_until:
            for side in sides:
                side.poll(start)
    return 0 if done else 1


if __name__ == "__main__":
    sys.exit(main())
