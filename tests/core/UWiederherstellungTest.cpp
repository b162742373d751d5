/*
 * Checks the recovery store TWiederherstellung, which keeps a program's unsaved text in a NAME.DXL
 * file paired with a NAME.lock file inside one folder. A running instance writes with Write and
 * clears its file with Remove or on destruction. A starting instance lists other programs' files,
 * newest first, with Orphans, claims one with Hold and deletes it with Discard. LeaveBehind fakes
 * an ended program by writing both files with no lock held. Each test works in its own
 * TTestOrdner.
 */
#include "core/UWiederherstellung.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "support/TestOrdner.h"

namespace {

namespace fs = std::filesystem;

// A program that ended without saving: its recovery file, and no lock anybody holds.
std::string LeaveBehind(const std::string& folder, const std::string& name, const std::string& text)
{
    fs::create_directories(folder);
    WriteBytes(folder + name + ".DXL", text);
    WriteBytes(folder + name + ".lock", "");
    return folder + name + ".DXL";
}

TEST(WiederherstellungTest, OnlyFilesNoRunningProgramHoldsAreOrphansNewestFirst)
{
    TTestOrdner ordner;
    const std::string folder = ordner / "Recovery/";
    const std::string older = LeaveBehind(folder, "100", "alt");
    // Backdating by an hour makes the newest-first order depend on modification times that clearly
    // differ, not on names or timestamp resolution.
    fs::last_write_time(older, fs::last_write_time(older) - std::chrono::hours(1));
    const std::string newer = LeaveBehind(folder, "101", "neu");

    TWiederherstellung running(folder);
    // Write returns an empty text on success, and the file it writes is held, so another instance
    // leaves it out of its list.
    ASSERT_EQ(running.Write("running"), "");
    TWiederherstellung starting(folder);
    EXPECT_EQ(starting.Orphans(), (std::vector<std::string>{newer, older})) << "the running one is nobody's orphan";
    // Offered by one starting program, it is no orphan for another starting with it.
    {
        // The claim lasts as long as the returned TFd. While it lives, a second Hold gets nullptr
        // and Orphans skips the file; the end of the scope releases it before Discard.
        const std::unique_ptr<TFd> held = TWiederherstellung::Hold(newer);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(TWiederherstellung::Hold(newer), nullptr);
        EXPECT_EQ(starting.Orphans(), (std::vector<std::string>{older}));
    }
    TWiederherstellung::Discard(newer);
    EXPECT_FALSE(fs::exists(newer));
    EXPECT_FALSE(fs::exists(folder + "101.lock"));
    EXPECT_EQ(starting.Orphans(), (std::vector<std::string>{older}));
}

TEST(WiederherstellungTest, ANewProgramNeverWritesOverAFileLeftBehind)
{
    TTestOrdner ordner;
    const std::string folder = ordner / "Recovery/";
    // Left by an earlier program of the same process number.
    const std::string left = LeaveBehind(folder, std::to_string(::getpid()), "left");
    TWiederherstellung recovery(folder);
    ASSERT_EQ(recovery.Write("mine"), "");
    EXPECT_NE(recovery.FilePath(), left);
    EXPECT_EQ(ReadBytes(left), "left");
    EXPECT_EQ(ReadBytes(recovery.FilePath()), "mine");
    recovery.Remove();
    EXPECT_FALSE(fs::exists(recovery.FilePath()));
    EXPECT_EQ(ReadBytes(left), "left");
}

TEST(WiederherstellungTest, AnEndedProgramLeavesNothingAndStaleLocksAreSwept)
{
    TTestOrdner ordner;
    const std::string folder = ordner / "Recovery/";
    std::string written;
    {
        TWiederherstellung recovery(folder);
        ASSERT_EQ(recovery.Write("text"), "");
        written = recovery.FilePath();
    }
    EXPECT_FALSE(fs::exists(written));
    // A program killed with nothing unsaved leaves only its lock file.
    WriteBytes(folder + "55.lock", "");
    TWiederherstellung next(folder);
    EXPECT_TRUE(next.Orphans().empty());
    EXPECT_FALSE(fs::exists(folder + "55.lock"));
}

TEST(WiederherstellungTest, AFolderThatCannotBeWrittenIsAnErrorText)
{
    TTestOrdner ordner;
    // A plain file stands where the folder should be, so writing fails with a non-empty error text
    // and Orphans returns an empty list.
    WriteBytes(ordner / "datei", "no folder");
    TWiederherstellung recovery(ordner / "datei/Recovery");
    EXPECT_NE(recovery.Write("text"), "");
    EXPECT_TRUE(recovery.Orphans().empty());
}

}  // namespace
