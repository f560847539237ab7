#!/bin/sh
# Builds pktstack, protocore, tpoam, lspoam and ov_forwarder as real kernel modules (warnings are errors)
# against the installed Debian kernel headers, from a copy of the sources in
# the build tree. Exit 77 (skipped) when no headers are installed.
set -e
src=$1
out=$2
kdir=$(ls -d /usr/src/linux-headers-*-amd64 2>/dev/null | sort -V | tail -n 1)
if [ -z "$kdir" ] || [ ! -f "$kdir/Makefile" ]; then
    echo "kernel headers (linux-headers-amd64) are not installed: real module build skipped"
    exit 77
fi
rm -rf "$out"
mkdir -p "$out"
cp -r "$src/include" "$src/pktstack" "$src/protocore" "$src/tpoam" "$src/lspoam" "$src/ov_forwarder" "$out/"
# The state-table library every machine of the system keeps, a header alone.
cp "$src/../ovbase/statetable/include/ov_state_table.h" "$out/include/"
rm -rf "$out"/*/tests "$out"/*/CMakeLists.txt
cat > "$out/Kbuild" <<'KBUILD'
obj-m += pktstack.o protocore.o tpoam.o lspoam.o ov_forwarder.o
pktstack-y := pktstack/proto_driver.o pktstack/proto_layer.o pktstack/proto_netdevice.o pktstack/stack_main.o \
              pktstack/proto_watchdog.o
protocore-y := protocore/proto_device.o protocore/proto_user_queue.o protocore/proto_schedular.o \
               protocore/proto_timer.o protocore/proto_main.o
tpoam-y := tpoam/tpoam_main.o tpoam/tpoam_sm.o tpoam/tpoam_rx.o
lspoam-y := lspoam/lspoam_device.o lspoam/lspoam_proto.o
ov_forwarder-y := ov_forwarder/ov_forwarder_db.o ov_forwarder/ov_forwarder_mac.o ov_forwarder/ov_forwarder_bplane.o \
                  ov_forwarder/ov_forwarder_path.o ov_forwarder/ov_forwarder_main.o
ccflags-y += -Werror -I$(src)/include -I$(src)/pktstack -I$(src)/protocore -I$(src)/tpoam -I$(src)/tpoam/include \
             -I$(src)/ov_forwarder
KBUILD
# The NIC driver, the link-layer module and the port kernel's packet taps are
# not part of a stock kernel: their symbols stay unresolved at modpost.
make -C "$kdir" M="$out" KBUILD_MODPOST_WARN=1 modules
ls -l "$out/pktstack.ko" "$out/protocore.ko" "$out/tpoam.ko" "$out/lspoam.ko" "$out/ov_forwarder.ko"
