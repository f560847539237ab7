// b's test, including a's helper by a relative path.
#include "../../a/tests/helper.h"
#include "bOwn.h"
