// The desktop's leaderboard file: best score per key, the latest submissions,
// and a damaged file kept aside instead of overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "native/NativeTestSupport.h"
#include "platform/storage/WholeFile.h"
#include "native/desktop/LocalLeaderboard.h"
#include "platform/storage/StorageError.h"
#include "platform/time/WallClock.h"

using namespace gemfall;
namespace fs = std::filesystem;

namespace {

// Submits scores to a leaderboard and opens the same path again to see what reached the disk. The
// constructor reads the file and deals with damage: a wrong structure moves the whole file aside,
// while a number out of range is corrected and the rest stays. Submit writes the file itself, so a
// failed write surfaces there as an exception. Entries are stamped by the shared wall clock, which
// some tests replace with a fake one.
class LocalLeaderboardTest : public ::testing::Test {
protected:
    // The fake time belongs to the whole process; without this, later tests would run with a
    // frozen clock.
    void TearDown() override { engine::WallClock::SetFakeUtcFileTime(std::nullopt); }

    testing_support::ScratchDir dir_;
    // Built from dir_, which therefore has to be declared first. The "data" folder does not exist
    // at the start, so the first test also needs Submit to create it.
    const fs::path file_ = dir_.Path() / "data" / LocalLeaderboard::kFileName;
};

}  // namespace

TEST_F(LocalLeaderboardTest, SubmissionsSurviveReopeningWithTheBestPerKeyAndTheLatestFew) {
    {
        LocalLeaderboard board(file_);
        EXPECT_EQ(board.Find("a"), nullptr);
        // Twelve submissions at times 1000 to 1011, with scores 0, 10, 20, 900, 40 and so on up to
        // 110. The recent list keeps the latest ten, so the first two fall out and it runs from
        // {20, 1002} to {110, 1011}.
        for (int i = 0; i < 12; ++i) {
            engine::WallClock::SetFakeUtcFileTime(1000 + i);
            board.Submit("a", i == 3 ? 900 : i * 10);
        }
        board.Submit("b", -5);
    }
    // Opened after the first board is gone, so everything checked below comes from the file.
    const LocalLeaderboard reopened(file_);
    ASSERT_EQ(reopened.Boards().size(), 2u);
    const LocalLeaderboard::Board* a = reopened.Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->best, 900);  // kept after its entry left the recent list
    ASSERT_EQ(a->recent.size(), LocalLeaderboard::kRecentCount);
    EXPECT_EQ(a->recent.front(), (LocalLeaderboard::Entry{20, 1002}));
    EXPECT_EQ(a->recent.back(), (LocalLeaderboard::Entry{110, 1011}));
    ASSERT_NE(reopened.Find("b"), nullptr);
    EXPECT_EQ(reopened.Find("b")->best, -5);  // a first score is the best even when negative
}

TEST_F(LocalLeaderboardTest, ADamagedFileIsMovedAsideAndTheBoardStartsEmpty) {
    // Each text breaks at a different depth: no JSON at all, boards as a list, a best score that
    // is text, and an entry without its time. One bad entry is enough to reject the file.
    const std::vector<std::string> damaged = {
        "not json",
        R"({"boards": []})",
        R"({"boards": {"a": {"best": "high", "recent": []}}})",
        R"({"boards": {"a": {"best": 1, "recent": [{"score": 1}]}}})",
    };
    for (const auto& text : damaged) {
        // Takes away the copies set aside by the case before, so that exactly one is expected each
        // time.
        fs::remove_all(dir_.Path());
        fs::create_directories(file_.parent_path());
        std::ofstream(file_) << text;
        native_test::LogLines log;
        LocalLeaderboard board(file_);
        EXPECT_TRUE(board.Boards().empty()) << text;
        EXPECT_EQ(log.Count(engine::log::Level::Warning, "moved it to"), 1) << text;
        EXPECT_FALSE(fs::exists(file_)) << text;

        // Saving after the damage must create a new file and leave the copy alone.
        board.Submit("a", 3);
        int aside = 0;
        for (const auto& e : fs::directory_iterator(file_.parent_path())) {
            const std::string name = e.path().filename().string();
            // Just the beginning of the name is compared, as the rest may differ from run to run.
            if (name.starts_with("leaderboard.json.damaged-")) {
                ++aside;
                EXPECT_EQ(engine::ReadWholeFile(e.path()), text);
            }
        }
        EXPECT_EQ(aside, 1) << text;
        EXPECT_EQ(LocalLeaderboard(file_).Find("a")->best, 3) << text;
    }
}

TEST_F(LocalLeaderboardTest, AFailedWriteThrowsAndLeavesNoTemporaryFileBehind) {
    fs::create_directories(file_.parent_path());
    // Opened before the obstacle exists, so the constructor finds no file and the failure falls to
    // Submit.
    LocalLeaderboard board(file_);
    fs::create_directories(file_ / "in-the-way");  // rename cannot replace a non-empty directory
    EXPECT_THROW(board.Submit("a", 1), engine::StorageError);
    // The score was taken into memory before the write failed, so it can still be read from this
    // object although it is not on disk.
    EXPECT_EQ(board.Find("a")->best, 1);
    // Saving goes through a temporary file beside the target. After the failure the obstacle
    // itself must be the sole entry in the folder.
    for (const auto& e : fs::directory_iterator(file_.parent_path()))
        EXPECT_EQ(e.path().filename(), LocalLeaderboard::kFileName) << e.path();
}

TEST_F(LocalLeaderboardTest, NumbersBeyondTheirRangeAreBroughtIntoItAndTheOtherBoardsAreKept) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_) << R"({"boards": {
        "edited": {"best": 3000000000, "recent": [{"score": -3000000000, "time": -1},
                                                  {"score": 7, "time": 18446744073709551615}]},
        "kept": {"best": 2147483647, "recent": [{"score": -2147483648, "time": 2650467743999999999}]}}})";
    native_test::LogLines log;
    const LocalLeaderboard board(file_);
    const LocalLeaderboard::Board* edited = board.Find("edited");
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->best, 2147483647);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus is applied. Time -1 rises to 0, and the time beyond the last valid one comes down to
    // it.
    EXPECT_EQ(edited->recent, (std::vector<LocalLeaderboard::Entry>{{-2147483647 - 1, 0}, {7, 2650467743999999999}}));
    const LocalLeaderboard::Board* kept = board.Find("kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->best, 2147483647);
    EXPECT_EQ(kept->recent, (std::vector<LocalLeaderboard::Entry>{{-2147483647 - 1, 2650467743999999999}}));
    // One warning for each corrected number, all on "edited": its best, one score and two times.
    // The board "kept" sits exactly on the limits, which are valid, and adds none.
    EXPECT_EQ(log.Warnings(), 4);
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "board \"edited\": \"best\" = 3000000000 is outside"), 1);
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "moved it to"), 0);
    EXPECT_TRUE(fs::exists(file_));
}
