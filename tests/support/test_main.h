// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/test_env.h"

#include <QtTest>

// QTEST_MAIN with a private home: the environment is set before the
// application object reads it.
#define CALMERIX_TEST_MAIN(TestClass, AppClass)                                                              \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        enterPrivateHome();                                                                                  \
        AppClass app(argc, argv);                                                                            \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
