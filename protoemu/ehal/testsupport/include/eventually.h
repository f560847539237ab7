// The shared bounded wait (testsupport::Eventually), under the name of the
// tests written before it, with their limit in milliseconds as an int. For
// test files of branches written against this header; new tests include
// "testsupport/eventually.h" and give the limit as a duration.
#pragma once

#include <chrono>
#include <utility>

#include "testsupport/eventually.h"

namespace testsupport {

template <typename Pred>
bool Eventually(Pred&& pred, int ms)
{
    return Eventually(std::forward<Pred>(pred), std::chrono::milliseconds(ms));
}

}  // namespace testsupport
