/* User-space stand-in for <linux/netfilter_ipv4.h>: the whole mirrored API lives in one header. */
#pragma once
#include <kapi/kapi.h>
