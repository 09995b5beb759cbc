// The main of the test executables whose tests make HTTP requests: the HTTP library is started
// before the first test and ended after the last, as the program starts and ends it around its
// window.
#include "net/http_library.h"
#include "tests/support/test_main.h"

#include <gtest/gtest.h>

namespace {

class HttpLibraryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { kinovra::StartHttpLibrary(); }
    void TearDown() override { kinovra::EndHttpLibrary(); }
};

} // namespace

int main(int argc, char** argv)
{
    kinovra::InitTests(argc, argv);
    ::testing::AddGlobalTestEnvironment(new HttpLibraryEnvironment);
    return RUN_ALL_TESTS();
}
