// The server converts between EUC-JP and UCS-2 under the Japanese EUC
// locale; every test of this binary runs under it.
#include <gtest/gtest.h>

#include <clocale>

#include "aux_conv.h"

namespace {

class EucJpEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setlocale(LC_ALL, "ja_JP.eucJP");
        aux_conv_close();
    }
};

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new EucJpEnvironment);

}  // namespace
