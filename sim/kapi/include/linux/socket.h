/* User-space stand-in for <linux/socket.h>: the mirrored API plus the system socket words. */
#pragma once
#include <kapi/kapi.h>
#include <netinet/in.h>
#include <sys/socket.h>
