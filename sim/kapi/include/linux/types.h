/* User-space stand-in for <linux/types.h>: the whole mirrored API lives in one header. */
#pragma once
#include <kapi/kapi.h>
