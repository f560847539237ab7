#include "range.h"
#include "router.h"
