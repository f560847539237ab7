#!/usr/bin/python3
"""Regenerates openflow_port_features.txt, the OpenFlow 1.3 mask of each
OpenFlow 1.0 port feature: its bit in scapy's (contrib.openflow) 1.0
OFPPhyPort, and the mask tshark's openflow_v4 dissector gives the feature
of the same name in a 1.3 port:

    /usr/bin/python3 openflow_port_features.py > openflow_port_features.txt

Each line: "<name> <1.0 bit> <1.3 mask in hex>". The switch port tests read
the file, so that neither scapy nor tshark is needed to run them.
"""

import re
import subprocess

import scapy.contrib.openflow as of10


def tshark_masks():
    masks = {}
    fields = subprocess.run(["tshark", "-G", "fields"], capture_output=True, text=True, check=True).stdout
    for line in fields.splitlines():
        cols = line.split("\t")
        if len(cols) > 6 and re.fullmatch(r"openflow_v4\.port\.current\.\w+", cols[2]):
            # tshark spells two of the rates with an extra "_".
            masks[cols[1].replace("OFPPF_", "").replace("_GB", "GB")] = int(cols[6], 16)
    return masks


def main():
    masks = tshark_masks()
    names = [f for f in of10.OFPPhyPort().fields_desc if f.name == "curr"][0].names
    for bit, name in enumerate(names):
        print("%s %d 0x%X" % (name, bit, masks[name]))


if __name__ == "__main__":
    main()
