#pragma once

#include "zeta.h"
