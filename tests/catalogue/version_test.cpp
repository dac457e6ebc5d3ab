/*
 * Pins KTG_VERSION to the text 6.01, compared by content.
 */
#include <gtest/gtest.h>
#include <string>

#include "catalogue/version.h"

TEST(Version, IsTheReleaseTheFilesCarry)
{
    EXPECT_EQ(std::string(KTG_VERSION), "6.01");
}
