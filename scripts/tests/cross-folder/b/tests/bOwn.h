// b's own helper.
#pragma once
