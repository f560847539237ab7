/* User-space stand-in for <net/ip.h>: the whole mirrored API lives in one header. */
#pragma once
#include <kapi/kapi.h>
