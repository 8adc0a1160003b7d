// The fixture of the tests that read and write the results file: the fakes, and an installation
// whose data folder the program uses. The fake clock steps a millisecond a reading, so that a wait
// for another program's lock ends.
#pragma once
#include "framework/foundation/state.h"
#include "tests/support/install.h"

#include <gtest/gtest.h>

namespace tsupport {

class InstalledTest : public ::testing::Test {
protected:
    TestEnv env;
    Installation inst;
    fw::State& st = fw::S();

    void SetUp() override {
        env.clock.autoStepMs = 1;
        st.folders.DataFolder = inst.data;
    }
};

}  // namespace tsupport
