/* User-space stand-in for <linux/ktime.h>: the whole mirrored API lives in one header. */
#pragma once
#include <kapi/kapi.h>
