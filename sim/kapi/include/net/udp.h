/* User-space stand-in for <net/udp.h>: the whole mirrored API lives in one header. */
#pragma once
#include <kapi/kapi.h>
