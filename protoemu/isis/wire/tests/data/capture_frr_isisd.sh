#!/bin/sh
# Captures the IS-IS PDUs that two FRR isisd (level-1-2) exchange, into the
# corpus of the codec's round-trip test: a broadcast link whose hellos carry
# HMAC-MD5 (RFC 5304) and a point-to-point link with three-way handshake;
# LSPs are signed with the area and domain keys (FRR signs no SNPs by default).
# Usage (root): capture_frr_isisd.sh OUTDIR [seconds]; writes OUTDIR/frr_isisd_lan.pcap
# and OUTDIR/frr_isisd_p2p.pcap.
set -eu
out=$1
seconds=${2:-30}
tag=$$
dir=$(mktemp -d /tmp/isiscap.XXXXXX)
chmod 777 "$dir"
A=isA$tag
B=isB$tag
cleanup() {
    for f in "$dir"/*.pid; do [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null || true; done
    ip netns del $A 2>/dev/null || true
    ip netns del $B 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

ip netns add $A
ip netns add $B
for ns in $A $B; do ip -n $ns link set lo up; done
ip -n $A link add lan0 type veth peer name lan0 netns $B
ip -n $A link add p2p0 type veth peer name p2p0 netns $B
ip -n $A addr add 10.50.1.1/24 dev lan0
ip -n $B addr add 10.50.1.2/24 dev lan0
ip -n $A addr add 10.50.2.1/24 dev p2p0
ip -n $B addr add 10.50.2.2/24 dev p2p0
for ns in $A $B; do ip -n $ns link set lan0 up; ip -n $ns link set p2p0 up; done

conf() { # name system-id
    cat <<CONF
hostname $1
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
 net 49.0001.$2.00
 is-type level-1-2
 lsp-gen-interval 1
 area-password md5 area
 domain-password md5 domain
CONF
}

start() { # ns name system-id
    d=$dir/$2
    mkdir -p "$d"
    chmod 777 "$d"
    conf "$2" "$3" > "$d/isisd.conf"
    printf 'hostname %s\n' "$2" > "$d/zebra.conf"
    chmod 666 "$d"/*.conf
    common="-d -u frr -g frr -z $d/zserv.api --vty_socket $d -P 0"
    ip netns exec "$1" /usr/lib/frr/zebra $common -i "$dir/$2-zebra.pid" -f "$d/zebra.conf"
    for _ in $(seq 50); do [ -S "$d/zserv.api" ] && break; sleep 0.1; done
    ip netns exec "$1" /usr/lib/frr/isisd $common -i "$dir/$2-isisd.pid" -f "$d/isisd.conf"
}

ip -n $A addr add 192.0.2.1/32 dev lo
ip -n $B addr add 192.0.2.2/32 dev lo
for link in lan p2p; do
    ip netns exec $A tcpdump -i ${link}0 -U -w "$dir/$link.pcap" isis 2>/dev/null &
    echo $! > "$dir/tcpdump-$link.pid"
done
sleep 1
start $A r1 1921.6800.1001
start $B r2 1921.6800.1002
sleep "$seconds"
kill "$(cat "$dir/tcpdump-lan.pid")" "$(cat "$dir/tcpdump-p2p.pid")"
sleep 1
cp "$dir/lan.pcap" "$out/frr_isisd_lan.pcap"
cp "$dir/p2p.pcap" "$out/frr_isisd_p2p.pcap"
