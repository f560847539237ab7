#pragma once

#include "shared.h"
#include "roots.h"
