/*
 * Checks how SpecialFolder turns a folder role into a path ending in "/": per-user data from
 * XDG_CONFIG_HOME or HOME/.config, documents from the user-dirs.dirs file with a Documents
 * fallback, installation data from the share folder beside the program, and an empty path for a
 * role it does not know. The fixture gives each test a scratch folder, points HOME at its "home"
 * subfolder and gives XDG_CONFIG_HOME no value, so every expected path can be built from Home().
 */
#include "env/UBesoVerzeichnis.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestOrdner.h"
#include "env/VControl.h"

namespace {

class SpecialFolderTest : public ::testing::Test {
protected:
    std::string Home() const { return dir / "home"; }

    TTestOrdner dir;
    TEnvGuard home{"HOME", dir / "home"};
    // No value here, so a test sees the HOME/.config fallback unless it sets its own guard.
    TEnvGuard configHome{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(SpecialFolderTest, PerUserDataFollowsXdgConfigHome)
{
    // With XDG_CONFIG_HOME empty the result is Home() plus "/.config/", e.g. <dir>/home/.config/.
    EXPECT_EQ(SpecialFolder(CSIDL_LOCAL_APPDATA), Home() + "/.config/");
    {
        TEnvGuard absolute("XDG_CONFIG_HOME", dir / "cfg");
        EXPECT_EQ(SpecialFolder(CSIDL_LOCAL_APPDATA), dir / "cfg/");
    }
    {
        TEnvGuard withSlash("XDG_CONFIG_HOME", dir / "cfg/");
        // A value that already ends in "/" gets no second slash.
        EXPECT_EQ(SpecialFolder(CSIDL_LOCAL_APPDATA), dir / "cfg/");
    }
    {
        // Relative values are not allowed by the XDG rules and are ignored.
        TEnvGuard relative("XDG_CONFIG_HOME", "cfg");
        EXPECT_EQ(SpecialFolder(CSIDL_LOCAL_APPDATA), Home() + "/.config/");
    }
}

TEST_F(SpecialFolderTest, DocumentsComeFromUserDirs)
{
    EXPECT_EQ(SpecialFolder(CSIDL_PERSONAL), Home() + "/Documents/");

    struct Case {
        const char* file;
        std::string expected;
    };
    // These cases cover a quoted value, $HOME replaced only as a whole word ("$HOMEWORK" falls
    // back), escaped quotes unescaped, a CRLF line end, the last assignment winning, a relative
    // path ignored, commented lines and a longer key ignored, and "$HOME" alone giving Home() with
    // a "/".
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", Home() + "/Dokumente/"},
        {"# written by xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n",
         "/srv/docs/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Files\\\"\"\r\n", Home() + "/My \"Files\"/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", Home() + "/B/"},  // last one counts
        {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", Home() + "/Documents/"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK\"\n", Home() + "/Documents/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", Home() + "/"},
        {"#XDG_DOCUMENTS_DIR=\"/commented\"\nXDG_DOCUMENTS_DIRS=\"/other\"\n", Home() + "/Documents/"},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file, so each expectation depends on the file being read
        // again on each call.
        WriteBytes(Home() + "/.config/user-dirs.dirs", c.file);
        EXPECT_EQ(SpecialFolder(CSIDL_PERSONAL), c.expected) << c.file;
    }

    // The file lives in XDG_CONFIG_HOME when that is set.
    TEnvGuard config("XDG_CONFIG_HOME", dir / "cfg");
    // The documents file is now looked up under the XDG_CONFIG_HOME folder, not under
    // HOME/.config.
    WriteBytes(dir / "cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n");
    EXPECT_EQ(SpecialFolder(CSIDL_PERSONAL), Home() + "/Papiere/");
}

TEST_F(SpecialFolderTest, InstallationDataIsTheShareFolderBesideTheProgram)
{
    // The tests run from <build>/bin, beside which the build keeps its share/Tavix copy.
    const std::string share = SpecialFolder(CSIDL_COMMON_APPDATA);
    ASSERT_FALSE(share.empty());
    EXPECT_EQ(share.back(), '/');
    EXPECT_TRUE(std::filesystem::is_regular_file(share + "Tavix/KONFIGURATION.XML")) << share;
    // Because share ends in "/", its first parent_path only drops that slash, so the second one
    // reaches the folder that holds share.
    EXPECT_EQ(std::filesystem::path(share).parent_path().parent_path(),
              std::filesystem::path(ProgramFolder()).parent_path().parent_path());
}

TEST_F(SpecialFolderTest, UnknownRoleGivesAnEmptyPath)
{
    std::string path = "something";
    // The path starts non-empty, so the check shows it is cleared rather than left alone.
    GetSpecialFolder(26, path);
    EXPECT_EQ(path, "");
}

}  // namespace
