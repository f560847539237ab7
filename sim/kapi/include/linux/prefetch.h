/* User-space stand-in for <linux/prefetch.h>: the whole mirrored API lives in one header. */
#pragma once
#include <kapi/kapi.h>
