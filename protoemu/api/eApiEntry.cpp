// libprotoemu.so: the exports live in the host boundary component
// (api_host), linked in whole; this unit only anchors the shared library.
#include "eHostBoundary.h"
