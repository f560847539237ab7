#pragma once
#include "range.h"
