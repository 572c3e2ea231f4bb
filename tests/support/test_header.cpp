// The source of the target whose precompiled GoogleTest header the test executables share.
#include <gtest/gtest.h>
