// The shared bounded wait (testsupport::Eventually), under the name of the
// tests written before it.
#pragma once

#include "testsupport/eventually.h"
