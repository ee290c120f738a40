// The lock that keeps a second copy of the application from writing into the
// same save folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/platform/Platform.h"

namespace fs = std::filesystem;
using engine::Platform;

namespace {

TEST(FolderLock, OneHolderAtATimeUntilItLetsGoAndNothingIsLeftBehind) {
    const fs::path folder =
        fs::temp_directory_path() /
        ("fennick-lock-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    bool heldElsewhere = true;
    const int first = Platform::lockFolder(folder.string(), heldElsewhere);
    ASSERT_GE(first, 0);
    EXPECT_FALSE(heldElsewhere);

    // Another holder, even in the same process, is turned away and told why.
    EXPECT_EQ(Platform::lockFolder(folder.string(), heldElsewhere), -1);
    EXPECT_TRUE(heldElsewhere);

    ::close(first);
    const int again = Platform::lockFolder(folder.string(), heldElsewhere);
    EXPECT_GE(again, 0);
    EXPECT_FALSE(heldElsewhere);
    ::close(again);
    EXPECT_TRUE(fs::is_empty(folder));  // the lock is no file of its own once let go

    // A folder that is not there cannot be locked, and nobody else holds it.
    fs::remove_all(folder);
    EXPECT_EQ(Platform::lockFolder(folder.string(), heldElsewhere), -1);
    EXPECT_FALSE(heldElsewhere);
}

}  // namespace
