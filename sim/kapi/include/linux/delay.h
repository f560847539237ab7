/* User-space stand-in for <linux/delay.h>: the whole mirrored API lives in one header. */
#pragma once
#include <kapi/kapi.h>
