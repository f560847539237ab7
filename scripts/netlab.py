"""The network lab of the scripts (scripts/ospf-frr-demo, scripts/rip-frr-demo,
the tpoamd walk-through): the counterpart of the C++ tests' lab (testsupport/netlab.h),
with the same names on the machine, so that either one removes what the
other left behind.

Network namespaces joined by veth pairs, with their addresses; FRR's
daemons and BIRD in a namespace with their own configuration, pid and
vty-socket files in the lab's temporary folder, read back through vtysh;
programs in a namespace. Everything a lab starts or makes it stops or
removes on cleanup(), which runs when the `with` block ends however it ends,
when the script exits, and on SIGTERM and SIGHUP (turned into
KeyboardInterrupt, as Ctrl-C is). What a script killed outright left behind
is removed by the next lab.

    with NetLab("demo") as lab:
        lab.add_namespace("F")
        lab.add_namespace("E")
        lab.veth("E", "vE", "F", "vF")
        lab.address("F", "vF", "10.50.0.1/24")
        lab.start_frr("F", "zebra", "hostname frr\\n")
        lab.start_frr("F", "ospfd", conf)
        lab.vtysh_json("F", "show ip ospf neighbor json")
"""

import atexit
import contextlib
import ctypes
import errno
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

FRR = "/usr/lib/frr"
CLONE_NEWNET = 0x40000000
_numbers = iter(range(1 << 30))


def wait_for(condition, seconds, step=0.25):
    """The one bounded wait: polls until the condition holds or the time is
    up, and gives the condition's last value."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(step)


def unavailable():
    """Why no lab can be made here, or "" when one can."""
    return "" if os.geteuid() == 0 else "needs root to create network namespaces"


def unlabelled():
    """Why the CTest test that runs this script may not make a lab: it is
    not labelled live (CTest hands each test its labels in the environment,
    as testsupport/labels.h reads them), or "" when it may (also outside
    CTest)."""
    labels = os.environ.get("PROTOEMU_TEST_LABELS")
    if labels is None or "live" in labels.split(","):
        return ""
    return ('the test that runs %s uses the network lab but is not labelled live (its labels: "%s")'
            % (os.path.basename(sys.argv[0]), labels))


def frr_missing(*daemons):
    """Why FRR's daemons cannot run here, or "" when they can."""
    for daemon in daemons:
        if not os.access(os.path.join(FRR, daemon), os.X_OK):
            return "FRR's %s is not installed (scripts/bootstrap installs FRR)" % daemon
    if shutil.which("vtysh") is None:
        return "FRR's vtysh is not installed (scripts/bootstrap installs FRR)"
    return ""


def _quiet(*argv):
    return subprocess.run(list(argv), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode


def _orphaned(name):
    """A namespace or folder of a lab whose process has ended: "pl<pid>-"."""
    match = re.match(r"pl(\d+)-", name)
    if not match:
        return False
    try:
        os.kill(int(match.group(1)), 0)
        return False
    except OSError as error:
        return error.errno == errno.ESRCH


def _sweep():
    for name in os.listdir("/tmp"):
        if not _orphaned(name):
            continue
        folder = os.path.join("/tmp", name)
        for root, _dirs, files in os.walk(folder):
            for file in files:
                if not file.endswith(".pid"):
                    continue
                try:
                    with open(os.path.join(root, file)) as f:
                        pid = int(f.read().strip() or 0)
                    with open("/proc/%d/cmdline" % pid, "rb") as f:
                        if folder.encode() in f.read():
                            os.kill(pid, signal.SIGKILL)
                except (OSError, ValueError):
                    pass
        shutil.rmtree(folder, ignore_errors=True)
    if os.path.isdir("/run/netns"):
        for name in os.listdir("/run/netns"):
            if _orphaned(name):
                _quiet("ip", "netns", "del", name)


def _interrupted(signum, _frame):
    raise KeyboardInterrupt(signal.Signals(signum).name)


class Failed(Exception):
    """A step of the lab that did not work."""


class NetLab:
    def __init__(self, tag="lab"):
        if unlabelled():
            raise Failed(unlabelled())
        _sweep()
        self.name = "pl%d-%s%d" % (os.getpid(), tag, next(_numbers))
        self.dir = tempfile.mkdtemp(prefix=self.name + "-")
        # FRR drops to its own user and writes its pid and sockets here.
        os.chmod(self.dir, 0o777)
        self.namespaces = []
        self.processes = []
        self.daemons = []
        self._clean = False
        atexit.register(self.cleanup)
        for signum in (signal.SIGTERM, signal.SIGHUP):
            if signal.getsignal(signum) in (signal.SIG_DFL, None):
                signal.signal(signum, _interrupted)

    def __enter__(self):
        return self

    def __exit__(self, *_exc):
        # A second Ctrl-C does not cut the cleanup short.
        previous = signal.signal(signal.SIGINT, signal.SIG_IGN)
        try:
            self.cleanup()
        finally:
            signal.signal(signal.SIGINT, previous)
        return False

    # --- the network ---------------------------------------------------------
    def namespace(self, name):
        """The machine-wide name of the lab's namespace `name`."""
        return "%s-%s" % (self.name, name)

    def run(self, *argv):
        """Runs a command; Failed with its output when it fails."""
        result = subprocess.run(list(argv), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if result.returncode != 0:
            raise Failed("%s: %s" % (" ".join(argv), result.stdout.strip()))
        return result.stdout

    def add_namespace(self, name):
        full = self.namespace(name)
        self.run("ip", "netns", "add", full)
        self.namespaces.append(name)
        os.makedirs(self.daemon_dir(name), exist_ok=True)
        os.chmod(self.daemon_dir(name), 0o777)
        self.ip(name, "link", "set", "lo", "up")
        return full

    def exec_in(self, name):
        """The command-line prefix that runs a program in namespace `name`."""
        return ["ip", "netns", "exec", self.namespace(name)] if name else []

    def ip(self, name, *args):
        return self.run(*(["ip", "-n", self.namespace(name)] if name else ["ip"]), *args)

    def veth(self, a, if_a, b, if_b):
        """A veth pair, `if_a` in namespace `a`, `if_b` in `b`, both up."""
        if a == b:
            self.ip(a, "link", "add", if_a, "type", "veth", "peer", "name", if_b)
        else:
            self.ip(a, "link", "add", if_a, "type", "veth", "peer", "name", if_b, "netns", self.namespace(b))
        self.ip(a, "link", "set", if_a, "up")
        self.ip(b, "link", "set", if_b, "up")

    def address(self, name, ifname, cidr):
        self.ip(name, "addr", "add", cidr, "dev", ifname)

    @contextlib.contextmanager
    def inside(self, name):
        """The calling thread in namespace `name` while in the block: the
        sockets it makes meanwhile belong to that namespace."""
        libc = ctypes.CDLL(None, use_errno=True)
        home = os.open("/proc/thread-self/ns/net", os.O_RDONLY)
        try:
            fd = os.open("/run/netns/" + self.namespace(name), os.O_RDONLY)
            try:
                if libc.setns(fd, CLONE_NEWNET) != 0:
                    raise Failed("setns %s: %s" % (name, os.strerror(ctypes.get_errno())))
            finally:
                os.close(fd)
            try:
                yield
            finally:
                libc.setns(home, CLONE_NEWNET)
        finally:
            os.close(home)

    def read(self, name, path):
        """The text of the file `path` as seen in namespace `name` (/sys of
        its interfaces), without its last line end."""
        return subprocess.run(self.exec_in(name) + ["cat", path], capture_output=True, text=True).stdout.strip()

    # --- programs --------------------------------------------------------------
    def spawn(self, name, argv, **popen):
        """A program in namespace `name`, stopped on cleanup unless stopped
        first; a subprocess.Popen."""
        process = subprocess.Popen(self.exec_in(name) + list(argv), **popen)
        self.processes.append(process)
        return process

    # --- FRR ---------------------------------------------------------------------
    def daemon_dir(self, name):
        """The folder of the files of the FRR and BIRD daemons of `name`."""
        return os.path.join(self.dir, name)

    def start_frr(self, name, daemon, config, *arguments):
        """FRR's `daemon` in `name` with the configuration `config`, once its
        vty socket (zebra: its API socket) is there."""
        folder = self.daemon_dir(name)
        conf = os.path.join(folder, daemon + ".conf")
        with open(conf, "w") as f:
            f.write(config)
        os.chmod(conf, 0o666)
        # What outlives a daemon (ospfd's record of a prepared graceful
        # restart, ospf6d's authentication sequence numbers) FRR keeps in
        # /var/run/frr for every network namespace alike: the daemons of a
        # node see a folder of their own there, the same over their restarts,
        # so that no other lab's prepared restart reaches them.
        run = os.path.join(folder, "run")
        os.makedirs(run, exist_ok=True)
        os.chmod(run, 0o777)
        self.run(*self.exec_in(name), "unshare", "-m", "--propagation", "private", "sh", "-c",
                 'mkdir -p /var/run/frr && mount --bind "$1" /var/run/frr && shift && exec "$@"', "frr-run", run,
                 os.path.join(FRR, daemon), "-d", "-u", "frr", "-g", "frr",
                 "-z", os.path.join(folder, "zserv.api"), "--vty_socket", folder, "-P", "0",
                 "-i", os.path.join(folder, daemon + ".pid"), "-f", conf, *arguments)
        ready = os.path.join(folder, "zserv.api" if daemon == "zebra" else daemon + ".vty")
        if not wait_for(lambda: os.path.exists(ready) and self.frr_pid(name, daemon), 20, 0.05):
            raise Failed("FRR's %s did not come up" % daemon)
        self.daemons.append(self.frr_pid(name, daemon))

    def frr_pid(self, name, daemon):
        try:
            with open(os.path.join(self.daemon_dir(name), daemon + ".pid")) as f:
                pid = int(f.read().strip() or 0)
            return pid if pid > 0 and os.path.exists("/proc/%d" % pid) else 0
        except (OSError, ValueError):
            return 0

    def vtysh(self, name, command):
        """vtysh's answer to `command` from the FRR of `name`."""
        result = subprocess.run(self.exec_in(name) + ["vtysh", "--vty_socket", self.daemon_dir(name), "-c", command],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return result.stdout

    def vtysh_json(self, name, command):
        try:
            return json.loads(self.vtysh(name, command))
        except ValueError:
            return {}

    # --- the end -------------------------------------------------------------------
    def cleanup(self):
        if self._clean:
            return
        self._clean = True
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for pid in self.daemons:
            try:
                os.kill(pid, signal.SIGTERM)
            except OSError:
                continue
            if not wait_for(lambda: not os.path.exists("/proc/%d" % pid), 5, 0.05):
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
        for name in self.namespaces:
            _quiet("ip", "netns", "del", self.namespace(name))
        shutil.rmtree(self.dir, ignore_errors=True)


# --- the walk-throughs (scripts/*-frr-demo) ---------------------------------------
def say(text=""):
    print(text, flush=True)


def run(*args, check=True, quiet=True):
    result = subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if check and result.returncode != 0:
        raise Failed("%s: %s" % (" ".join(args), result.stdout.strip()))
    if not quiet and result.stdout.strip():
        say(result.stdout.rstrip())
    return result


class Process:
    """A program of ours in a namespace: its input kept open, its output
    gathered line by line (and echoed with --verbose)."""

    def __init__(self, name, start, argv, log, verbose):
        self.name = name
        self.lines = []
        self.changed = threading.Condition()
        self.log = open(log, "w")
        self.verbose = verbose
        self.proc = start(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, bufsize=1)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            line = line.rstrip("\n")
            self.log.write(line + "\n")
            self.log.flush()
            if self.verbose:
                say("   [%s] %s" % (self.name, line))
            with self.changed:
                self.lines.append(line)
                self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def wait_line(self, predicate, seconds, start=0):
        """The index of the first line from `start` on that satisfies the
        predicate, or None when none came in time or the program ended."""
        end = time.monotonic() + seconds
        with self.changed:
            while True:
                for i in range(start, len(self.lines)):
                    if predicate(self.lines[i]):
                        return i
                start = len(self.lines)
                left = end - time.monotonic()
                if left <= 0 or (self.proc.poll() is not None and not self.reader.is_alive()):
                    return None
                self.changed.wait(min(left, 0.5))

    def stop(self, command=None, seconds=15):
        if self.proc.poll() is None:
            try:
                if command:
                    self.send(command)
                self.proc.stdin.close()
            except (BrokenPipeError, ValueError):
                pass
            try:
                self.proc.wait(seconds)
            except subprocess.TimeoutExpired:
                self.proc.terminate()
                try:
                    self.proc.wait(5)
                except subprocess.TimeoutExpired:
                    self.proc.kill()
                    self.proc.wait()
        self.reader.join(5)
        self.log.close()


class WalkLab:
    """A walk-through's two namespaces, F for FRR and E for the emulated
    side, joined by a veth pair (vF, vE), in a network lab, with the path
    root of our programs in its folder and the programs of ours it runs."""

    def __init__(self, tag, verbose, frr_address, emulated_address):
        self.verbose = verbose
        self.frr_address = frr_address
        self.emulated_address = emulated_address
        self.net = NetLab(tag)
        self.frr_ns = self.net.namespace("F")
        self.emu_ns = self.net.namespace("E")
        self.dir = self.net.dir
        self.root = os.path.join(self.dir, "root")
        for sub in ("tmp", "shared/port"):
            os.makedirs(os.path.join(self.root, sub))
        self.processes = []

    def build_network(self):
        self.net.add_namespace("F")
        self.net.add_namespace("E")
        self.net.veth("E", "vE", "F", "vF")
        self.net.address("E", "vE", self.emulated_address)
        self.net.address("F", "vF", self.frr_address)

    def vtysh(self, command):
        return self.net.vtysh("F", command)

    def vtysh_json(self, command):
        return self.net.vtysh_json("F", command)

    def ours(self, name, *argv):
        """A program of ours in E, with the lab's path root."""
        env = ["env", "PROTOEMU_ROOT=" + self.root]
        process = Process(name, lambda args, **popen: self.net.spawn("E", args, **popen), env + list(argv),
                          os.path.join(self.dir, name + ".log"), self.verbose)
        self.processes.append(process)
        return process

    def cleanup(self):
        for process in reversed(self.processes):
            process.stop("quit" if process.name == "host" else None)
        self.net.cleanup()


def walkthrough(name, daemons, make_lab, demo, verbose):
    """Runs demo(lab) in a new lab and takes it all down again, also on
    Ctrl-C and SIGTERM. The exit status: 0 when every step held, 1 when one
    did not, 77 when it cannot run here (not root, FRR's daemons missing)."""
    if unavailable():
        say("%s: %s (and a live FRR): sudo %s" % (name, unavailable(), " ".join(sys.argv)))
        return 77
    if frr_missing(*daemons):
        say("%s: %s" % (name, frr_missing(*daemons)))
        return 77
    if unlabelled():
        say("%s: FAILED: %s" % (name, unlabelled()))
        return 1

    # Ctrl-C and a stop request take the same way out, through the cleanup.
    def interrupted(signum, _frame):
        raise KeyboardInterrupt(signal.Signals(signum).name)

    signal.signal(signal.SIGTERM, interrupted)
    lab = make_lab()
    try:
        demo(lab)
        say("%s: all steps held" % name)
        return 0
    except Failed as error:
        say("%s: FAILED: %s" % (name, error))
        say("  (the output of our programs was in %s)" % lab.dir)
        if not verbose:
            for process in lab.processes:
                say("  --- last lines of %s:" % process.name)
                for line in process.lines[-15:]:
                    say("     " + line)
        return 1
    except KeyboardInterrupt:
        say("\n%s: interrupted, cleaning up" % name)
        return 130
    finally:
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        lab.cleanup()
