/* User-space stand-in for <linux/jiffies.h>: the whole mirrored API lives in one header. */
#pragma once
#include <kapi/kapi.h>
