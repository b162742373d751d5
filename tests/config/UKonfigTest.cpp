/*
 * Tests of the settings store TKonf against real files in a private folder. Each test builds a
 * settings file from the helpers Entry, List and ConfigFile, opens it with one or more TKonf
 * objects, and checks three things: what reads return, which messages reach the TTestMeldungen
 * collector, and the exact bytes left on disk. KonfTest supplies the folder, the file path and a
 * standard file whose odd values exercise number parsing and missing entries. The tests cover
 * defaults without a file, value conversion, round trips through writes, several stores sharing
 * one file, encoding, and writes that fail part way.
 */
#include "config/UKonfig.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "config/UMeldung.h"
#include "support/TestMeldungen.h"
#include "support/TestOrdner.h"
#include "xml/UXBaum.h"

namespace {

// Builds one tab-indented E element with CR LF line ends; Info defaults to "i" so tests can tell
// an existing entry apart from one the store adds, which gets its key as Info.
std::string Entry(const std::string& name, const std::string& wert, const std::string& info = "i")
{
    return "\t\t<E Name=\"" + name + "\">\r\n\t\t\t<Info>" + info + "</Info>\r\n\t\t\t<Wert>" + wert +
        "</Wert>\r\n\t\t</E>\r\n";
}

// Wraps the entries in an element named after the list, one tab below the root.
std::string List(const std::string& name, const std::string& entries)
{
    return "\t<" + name + ">\r\n" + entries + "\t</" + name + ">\r\n";
}

// The declaration parameter lets a test pass another XML declaration, or an empty string for a
// file without one.
std::string ConfigFile(const std::string& lists, const std::string& declaration = "<?xml version=\"1.0\" ?>\r\n")
{
    return declaration + "<Konfiguration>\r\n" + lists + "</Konfiguration>\r\n";
}

// The names of the document element's child elements, in order.
std::vector<std::string> ListOrder(const TKonf& konf)
{
    std::vector<std::string> names;
    // XKonf() is null after a failed parse, so the guard yields an empty list instead of
    // dereferencing it.
    const TXElement* docEl = konf.XKonf() ? konf.XKonf()->DocEl() : nullptr;
    for (int i = 0; docEl && i < docEl->Children.Count(); ++i) {
        // Only element children are collected; AsElement gives null for any other node, which is
        // skipped.
        if (const TXElement* e = docEl->Children.Item(i)->AsElement())
            names.push_back(e->Name);
    }
    return names;
}

// Entries of the folder other than the expected ones (left-over temporary files).
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    // directory_iterator has no defined order, so the names are sorted to compare them with an
    // expected vector.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class KonfTest : public ::testing::Test {
protected:
    // A file of this name inside the fixture's temporary folder; the parse error message quotes
    // this base name.
    std::string Path() const { return dir / "KONFIGURATION.XML"; }
    void WriteConfig(const std::string& text) { WriteBytes(Path(), text); }
    // The values probe the reader. Links "abc" is not a number, Breite has leading blanks, FMHaupt
    // has no Hoehe, Spalten skips Spalte2, and VerzeichnisVorlagen is empty.
    std::string Standard() const
    {
        return ConfigFile(
            List("Vorgaben", Entry("Sprache", "Deutsch") + Entry("VerzeichnisVorlagen", "")) +
            List("FMHaupt",
                 Entry("Maximiert", "Ja") + Entry("Links", "abc") + Entry("Oben", "12") + Entry("Breite", "  640")) +
            List("LV", Entry("Spalte0", "200") + Entry("Spalte1", "300")) +
            List("Spalten", Entry("Spalte0", "a") + Entry("Spalte1", "b") + Entry("Spalte3", "d")));
    }

    TTestOrdner dir;
    TTestMeldungen meldungen;
};

TEST_F(KonfTest, WithoutAFileReadsGiveDefaultsAndEveryWriteReportsTheMissingFile)
{
    // Without the file, construction reports one stock information message at once. Reads add
    // none, but each later write repeats it.
    TKonf konf(Path());
    const std::string notFound = "Not found :\r\n\"" + Path() + "\"";
    ASSERT_EQ(meldungen.Meldungen.size(), 1u);
    EXPECT_TRUE(meldungen.Meldungen[0].Stock);
    EXPECT_EQ(meldungen.Meldungen[0].Icon, TStockIcon::Information);
    EXPECT_EQ(meldungen.Meldungen[0].Text, notFound);

    // The fallbacks: language ENGLISH, empty defaults, -1 for every window bound and no columns.
    EXPECT_EQ(konf.GetLanguage(), "ENGLISH");
    EXPECT_EQ(konf.GetDefault("VerzeichnisVorlagen"), "");
    const TWindowState state = konf.ReadWindowState("FMHaupt");
    EXPECT_FALSE(state.Maximized);
    EXPECT_EQ(state.Left, -1);
    EXPECT_EQ(state.Top, -1);
    EXPECT_EQ(state.Width, -1);
    EXPECT_EQ(state.Height, -1);
    EXPECT_TRUE(konf.ReadColumns("LV").empty());
    EXPECT_EQ(meldungen.Meldungen.size(), 1u);  // reads are silent

    konf.SetDefault("VerzeichnisWord", "/x/");
    konf.WriteColumns("LV", {"1"});
    // SetDefault and WriteColumns each add the not-found message: 1 + 2 = 3.
    ASSERT_EQ(meldungen.Meldungen.size(), 3u);
    EXPECT_EQ(meldungen.Meldungen[2].Text, notFound);
    EXPECT_FALSE(konf.LastError().empty());
    EXPECT_FALSE(std::filesystem::exists(Path()));  // the store never creates the file
}

TEST_F(KonfTest, UnparsableFileGivesDefaults)
{
    // The Vorgaben element is never closed, so parsing fails and the tree stays null.
    WriteConfig("<Konfiguration><Vorgaben></Konfiguration>\r\n");
    TKonf konf(Path());
    ASSERT_EQ(meldungen.Meldungen.size(), 1u);
    EXPECT_EQ(meldungen.Meldungen[0].Icon, TStockIcon::Error);
    EXPECT_EQ(meldungen.Meldungen[0].Text, "Error found while analysing \"KONFIGURATION.XML\"");
    EXPECT_EQ(konf.XKonf(), nullptr);
    EXPECT_EQ(konf.GetLanguage(), "ENGLISH");
}

TEST_F(KonfTest, ReadsValuesAsStored)
{
    WriteConfig(Standard());
    TKonf konf(Path());
    EXPECT_TRUE(meldungen.Meldungen.empty());

    EXPECT_EQ(konf.GetLanguage(), "Deutsch");
    const TWindowState state = konf.ReadWindowState("FMHaupt");
    EXPECT_TRUE(state.Maximized);
    // The entry exists, so its text is converted and a non-number gives 0, while the missing Hoehe
    // keeps -1.
    EXPECT_EQ(state.Left, 0);  // not a number
    EXPECT_EQ(state.Top, 12);
    EXPECT_EQ(state.Width, 640);                                                   // leading blanks are read
    EXPECT_EQ(state.Height, -1);                                                   // missing
    // Columns are read as Spalte0, Spalte1, … up to the first missing index, so Spalte3 behind the
    // gap is never reached.
    EXPECT_EQ(konf.ReadColumns("Spalten"), (std::vector<std::string>{"a", "b"}));  // stops at the gap
    EXPECT_EQ(konf.ReadColumns("Missing"), std::vector<std::string>{});
    EXPECT_EQ(konf.GetDefault("VerzeichnisVorlagen"), "");
    EXPECT_EQ(konf.GetDefault("Unbekannt"), "");
}

TEST_F(KonfTest, MaximizedOnlyForExactlyJa)
{
    // Only the exact text "Ja" sets Maximized; other cases, other yes words and the empty string
    // all read false.
    for (const char* value : {"ja", "JA", "Jawohl", "1", "true", ""}) {
        WriteConfig(ConfigFile(List("W", Entry("Maximiert", value))));
        TKonf konf(Path());
        EXPECT_FALSE(konf.ReadWindowState("W").Maximized) << value;
    }
}

TEST(KonfWertTest, AsIntegerReadsWholeDecimalNumbersOnly)
{
    // AsInteger takes optional leading blanks and a sign, then digits to the very end. Trailing
    // blanks, a point or a lone sign give 0, and so does anything outside the 32-bit range, while
    // both range ends survive. -2147483647 - 1 spells the minimum because the literal 2147483648
    // does not fit an int.
    const std::pair<const char*, int> cases[] = {
        {"12", 12},
        {" 7", 7},
        {"-5", -5},
        {"+3", 3},
        {"abc", 0},
        {"", 0},
        {"12 ", 0},
        {"1.5", 0},
        {"-", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", -2147483647 - 1},
        {"99999999999999999999", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TKonfWert("k", "", text).AsInteger(), expected) << '"' << text << '"';
    // The argument replaces 0 as the result for text that cannot be read.
    EXPECT_EQ(TKonfWert("k", "", "x").AsInteger(-1), -1);
}

TEST_F(KonfTest, WindowStateRoundTripsThroughTheFile)
{
    WriteConfig(Standard());
    {
        TKonf konf(Path());
        // Fields in order: Maximized, Left, Top, Width, Height. The negative Top has to survive
        // the round trip.
        konf.WriteWindowState("FMHaupt", {false, 10, -20, 800, 600});
        EXPECT_EQ(konf.LastError(), "");
    }
    TKonf konf(Path());
    const TWindowState state = konf.ReadWindowState("FMHaupt");
    EXPECT_FALSE(state.Maximized);
    EXPECT_EQ(state.Left, 10);
    EXPECT_EQ(state.Top, -20);
    EXPECT_EQ(state.Width, 800);
    EXPECT_EQ(state.Height, 600);
    std::string error;
    // The low-level path: open one list, look entries up with FindValue, which sets index to the
    // found position, then close the list again.
    konf.OpenList("FMHaupt", error);
    int index = -1;
    const TKonfWert* maximiert = konf.FindValue("Maximiert", index);
    ASSERT_NE(maximiert, nullptr);
    // A false Maximized is stored as "Nein".
    EXPECT_EQ(maximiert->Wert, "Nein");
    const TKonfWert* hoehe = konf.FindValue("Hoehe", index);
    ASSERT_NE(hoehe, nullptr);
    EXPECT_EQ(hoehe->Info, "Hoehe");  // added with the key as its Info
    // Hoehe was missing from FMHaupt, so the write appended it behind the four existing entries,
    // at index 4.
    EXPECT_EQ(index, 4);
    konf.CloseList(false, error);
}

TEST_F(KonfTest, WriteColumnsFillsOnlyExistingEntries)
{
    WriteConfig(Standard());
    {
        TKonf konf(Path());
        // LV holds only Spalte0 and Spalte1, so the third value is dropped and no Spalte2 entry
        // appears in the file.
        konf.WriteColumns("LV", {"150", "250", "350"});
    }
    TKonf konf(Path());
    EXPECT_EQ(konf.ReadColumns("LV"), (std::vector<std::string>{"150", "250"}));
    EXPECT_EQ(ReadBytes(Path()).find("Spalte2"), std::string::npos);
}

TEST_F(KonfTest, SetLanguageNeverAddsTheEntryButRewritesTheFile)
{
    WriteConfig(ConfigFile(List("Vorgaben", Entry("VerzeichnisWord", "w")) + List("LV", Entry("Spalte0", "1"))));
    TKonf konf(Path());
    // Vorgaben has no Sprache entry, so the language stays ENGLISH. The file is still rewritten,
    // and the changed list order proves it.
    konf.SetLanguage("Deutsch");
    EXPECT_EQ(konf.LastError(), "");
    EXPECT_EQ(konf.GetLanguage(), "ENGLISH");
    // Rewritten: the list moved to the end of the file.
    TKonf reread(Path());
    EXPECT_EQ(ListOrder(reread), (std::vector<std::string>{"LV", "Vorgaben"}));
    EXPECT_EQ(reread.GetLanguage(), "ENGLISH");
}

TEST_F(KonfTest, SetDefaultAddsNewKeysWithTheKeyAsInfo)
{
    WriteConfig(Standard());
    {
        TKonf konf(Path());
        // A new key is appended; an existing key only has its value replaced.
        konf.SetDefault("VerzeichnisWordBenutzer", "/home/u/Vorlagen/");
        konf.SetDefault("VerzeichnisVorlagen", "/t/");
    }
    TKonf konf(Path());
    EXPECT_EQ(konf.GetDefault("VerzeichnisWordBenutzer"), "/home/u/Vorlagen/");
    EXPECT_EQ(konf.GetDefault("VerzeichnisVorlagen"), "/t/");
    std::string error;
    konf.OpenList("Vorgaben", error);
    ASSERT_EQ(error, "");
    // Standard's Vorgaben held two entries, so the one new key lands at index 2.
    ASSERT_EQ(konf.KonfWerte()->Count(), 3);
    EXPECT_EQ(konf.KonfWerte()->Item(2)->Name, "VerzeichnisWordBenutzer");
    EXPECT_EQ(konf.KonfWerte()->Item(2)->Info, "VerzeichnisWordBenutzer");
    EXPECT_EQ(konf.KonfWerte()->Item(0)->Info, "i");  // existing entries keep their Info
    konf.CloseList(false, error);
}

TEST_F(KonfTest, WrittenListMovesToTheEndAndTheDeclarationIsNormalized)
{
    // The input declares version 1.1 in UTF-8. After a write, the declaration is replaced by
    // version 1.0 in ISO-8859-1.
    WriteConfig(ConfigFile(List("Vorgaben", Entry("Sprache", "ENGLISH")) + List("LV", Entry("Spalte0", "1")),
                           "<?xml version=\"1.1\" encoding=\"UTF-8\" ?>\r\n"));
    TKonf konf(Path());
    konf.SetDefault("Sprache", "Deutsch");
    EXPECT_EQ(ListOrder(konf), (std::vector<std::string>{"LV", "Vorgaben"}));
    const std::string text = ReadBytes(Path());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n", 0), 0u) << text;

    // Input without a declaration is written back without one, starting at the root element.
    WriteConfig(ConfigFile(List("Vorgaben", Entry("Sprache", "ENGLISH")), ""));
    TKonf withoutDeclaration(Path());
    withoutDeclaration.SetDefault("Sprache", "Deutsch");
    EXPECT_EQ(ReadBytes(Path()).rfind("<Konfiguration>\r\n", 0), 0u);
}

TEST_F(KonfTest, ValuesAreEscapedAndComeBackNormalized)
{
    WriteConfig(Standard());
    {
        TKonf konf(Path());
        // Values with markup characters, a double blank and a line feed, to check escaping and
        // what comes back.
        konf.SetDefault("A", "Tom & Jerry <x>");
        konf.SetDefault("B", "two  spaces");
        konf.SetDefault("C", "line\nbreak");
    }
    const std::string text = ReadBytes(Path());
    EXPECT_NE(text.find("Tom &amp; Jerry &lt;x&gt;"), std::string::npos);
    // Every line ends in CR LF, also the one broken inside a value.
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        ASSERT_EQ(text[i - 1], '\r') << "at " << i;
    // The line feed inside value C is written as CR LF directly after "line".
    EXPECT_EQ(text.find("line\r\n"), text.find("line"));

    TKonf konf(Path());
    // On reading, entities are decoded, runs of blanks shrink to one and the line break becomes a
    // blank.
    EXPECT_EQ(konf.GetDefault("A"), "Tom & Jerry <x>");
    EXPECT_EQ(konf.GetDefault("B"), "two spaces");
    EXPECT_EQ(konf.GetDefault("C"), "line break");
}

// Two programs at once: what one writes survives the other's next change, and the list
// of recent files is added to a file of an older version that has none.
TEST_F(KonfTest, ChangesOfAnotherRunningProgramAreKept)
{
    WriteConfig(Standard());
    // Several stores on one file stand for programs running at once. Each change keeps what the
    // others wrote meanwhile: second's folder survives first's later SetLanguage, and third,
    // opened before first added Drei, still keeps Drei when it adds Vier.
    TKonf first(Path());
    TKonf second(Path());
    first.AddRecentFile("/a/Eins.TXL");
    second.SetDefault("VerzeichnisWord", "/vorlagen");
    second.AddRecentFile("/a/Zwei.DXL");
    first.SetLanguage("ENGLISH");
    TKonf third(Path());  // its copy of the file is older than the next change of first
    first.AddRecentFile("/a/Drei.TXL");
    third.AddRecentFile("/a/Vier.TXL");
    TKonf reader(Path());
    EXPECT_EQ(reader.GetDefault("VerzeichnisWord"), "/vorlagen");
    EXPECT_EQ(reader.GetLanguage(), "ENGLISH");
    // Recent files read newest first, whichever store added them.
    EXPECT_EQ(reader.ReadRecentFiles(),
              (std::vector<std::string>{"/a/Vier.TXL", "/a/Drei.TXL", "/a/Zwei.DXL", "/a/Eins.TXL"}));
    EXPECT_TRUE(meldungen.Meldungen.empty());
}

// A settings file in UTF-8 reads by its declaration; written again, it is the
// single-byte file of every other version, since all its characters fit.
TEST_F(KonfTest, AUtf8SettingsFileIsReadByItsDeclaration)
{
    // The escaped bytes are the UTF-8 form of ü, which the file's declaration lets the store read
    // as the letter.
    WriteConfig("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Konfiguration>\r\n\t<Vorgaben>\r\n\t\t<E Name=\"A\">"
                "\r\n\t\t\t<Info>A</Info>\r\n\t\t\t<Wert>J\xC3\xBCrgen</Wert>\r\n\t\t</E>\r\n\t</Vorgaben>\r\n"
                "</Konfiguration>\r\n");
    TKonf konf(Path());
    EXPECT_EQ(konf.GetDefault("A"), "Jürgen");
    konf.SetDefault("B", "Müller");
    const std::string written = ReadBytes(Path());
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"", 0), 0u) << written;
    // Rewritten in ISO-8859-1, the same letter is the single byte 0xFC.
    EXPECT_NE(written.find("J\xFCrgen"), std::string::npos) << written;
    TKonf again(Path());
    EXPECT_EQ(again.GetDefault("A"), "Jürgen");
    EXPECT_EQ(again.GetDefault("B"), "Müller");
    EXPECT_TRUE(meldungen.Meldungen.empty());
}

TEST_F(KonfTest, WritingAMissingListFailsSilentlyAndReloads)
{
    WriteConfig(Standard());
    TKonf konf(Path());
    const std::string before = ReadBytes(Path());
    // The list is not in the file. The write fails with LastError set, leaves the file byte for
    // byte as it was and shows no message; the store reloads its tree, so reads go on working.
    konf.WriteWindowState("Gibtsnicht", {true, 1, 2, 3, 4});
    EXPECT_EQ(konf.LastError(), "Error while saving: XKonf, Liste");
    EXPECT_EQ(ReadBytes(Path()), before);
    EXPECT_TRUE(meldungen.Meldungen.empty());
    EXPECT_EQ(konf.ReadWindowState("Gibtsnicht").Left, -1);
    EXPECT_EQ(konf.GetLanguage(), "Deutsch");  // the reloaded tree works
}

TEST_F(KonfTest, OnlyOneListIsOpenAtATime)
{
    WriteConfig(Standard());
    TKonf konf(Path());
    std::string error;
    // A second OpenList while one list is open fails and keeps the first list open. CloseList
    // leaves none open.
    konf.OpenList("LV", error);
    EXPECT_EQ(error, "");
    konf.OpenList("Vorgaben", error);
    EXPECT_EQ(error, "Cannot open \"Vorgaben\"");
    EXPECT_EQ(konf.KonfWerte()->Name, "LV");
    konf.CloseList(false, error);
    EXPECT_EQ(konf.KonfWerte(), nullptr);

    // A missing list reports an error but still opens an empty list, which must be closed like any
    // other.
    konf.OpenList("Nirgends", error);
    EXPECT_EQ(error, "Error found while analysing \"XKonf, Liste\"");
    EXPECT_EQ(konf.KonfWerte()->Count(), 0);
    konf.CloseList(false, error);
}

// A write that fails half-way (here: the file size limit, which holds also for root, as
// a full disk would) must leave the old file whole and no temporary file behind.
TEST_F(KonfTest, FailedWriteLeavesTheOldFileWhole)
{
    WriteConfig(Standard());
    TKonf konf(Path());
    const std::string before = ReadBytes(Path());

    // The soft file-size limit drops to 64 bytes, so writing the 2000-character value fails part
    // way. SIGXFSZ is ignored so the process is not killed and the write sees an error instead.
    // The limit and the handler are restored before any check runs.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    konf.SetDefault("VerzeichnisVorlagen", std::string(2000, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previousHandler);

    EXPECT_NE(konf.LastError(), "");
    EXPECT_EQ(ReadBytes(Path()), before);
    // The failed write leaves no temporary file beside the settings file.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"KONFIGURATION.XML"});
    EXPECT_TRUE(meldungen.Meldungen.empty());  // write errors are silent

    // The next write goes through again.
    konf.SetDefault("VerzeichnisVorlagen", "/v/");
    EXPECT_EQ(konf.LastError(), "");
    EXPECT_EQ(TKonf(Path()).GetDefault("VerzeichnisVorlagen"), "/v/");
}

TEST_F(KonfTest, FailedRenameLeavesTheTargetAndNoTemporaryFile)
{
    WriteConfig(Standard());
    TKonf konf(Path());
    // The file's place is taken by a folder that cannot be replaced.
    std::filesystem::remove(Path());
    WriteBytes(Path() + "/inside", "keep");
    konf.SetDefault("VerzeichnisVorlagen", "/v/");
    EXPECT_NE(konf.LastError(), "");
    EXPECT_EQ(ReadBytes(Path() + "/inside"), "keep");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"KONFIGURATION.XML"});
}

TEST_F(KonfTest, WriteKeepsTheFilePermissions)
{
    WriteConfig(Standard());
    // The mode 0640 must carry over to the rewritten file.
    std::filesystem::permissions(Path(), std::filesystem::perms(0640));
    TKonf konf(Path());
    konf.SetDefault("Sprache", "ENGLISH");
    EXPECT_EQ(konf.LastError(), "");
    EXPECT_EQ(std::filesystem::status(Path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
}

// The installation's default file must hold every list and entry the program writes,
// since the store never adds lists and never adds column entries.
TEST_F(KonfTest, ShippedDefaultFileHoldsEverythingTheProgramWrites)
{
    // The shipped default file is copied into the private folder, so writes never touch the data
    // source.
    WriteBytes(Path(), ReadBytes(std::string(TAVIX_DATA_SOURCE) + "/KONFIGURATION.XML"));
    TKonf konf(Path());
    ASSERT_NE(konf.XKonf(), nullptr);
    EXPECT_TRUE(meldungen.Meldungen.empty());
    EXPECT_EQ(konf.GetLanguage(), "ENGLISH");

    struct Expected {
        const char* list;
        std::vector<std::string> keys;
    };
    // The lists and keys the program writes. Each must exist with a non-empty Info, since the
    // store does not add lists or column entries.
    const Expected lists[] = {
        {"Vorgaben",
         {"Sprache", "VerzeichnisVorlagen", "VerzeichnisDokumente", "VerzeichnisWord", "VerzeichnisWordBenutzer"}},
        {"FMHaupt", {"Maximiert", "Links", "Oben", "Breite", "Hoehe"}},
        {"ME", {"Maximiert", "Links", "Oben", "Breite", "Hoehe"}},
        {"LV", {"Spalte0", "Spalte1"}},
    };
    for (const Expected& e : lists) {
        std::string error;
        konf.OpenList(e.list, error);
        EXPECT_EQ(error, "") << e.list;
        int index = -1;
        for (const std::string& key : e.keys) {
            const TKonfWert* value = konf.FindValue(key, index);
            ASSERT_NE(value, nullptr) << e.list << "/" << key;
            EXPECT_FALSE(value->Info.empty()) << e.list << "/" << key;
        }
        konf.CloseList(false, error);
    }
    EXPECT_EQ(konf.ReadColumns("LV").size(), 2u);

    // Written values all land in the file.
    konf.WriteWindowState("FMHaupt", {true, 1, 2, 3, 4});
    konf.WriteColumns("LV", {"111", "222"});
    konf.SetDefault("VerzeichnisDokumente", "/d/");
    konf.SetLanguage("Deutsch");
    EXPECT_EQ(konf.LastError(), "");
    TKonf reread(Path());
    EXPECT_EQ(reread.ReadWindowState("FMHaupt").Height, 4);
    EXPECT_EQ(reread.ReadColumns("LV"), (std::vector<std::string>{"111", "222"}));
    EXPECT_EQ(reread.GetDefault("VerzeichnisDokumente"), "/d/");
    EXPECT_EQ(reread.GetLanguage(), "Deutsch");
}

TEST(KonfGlobalTest, DefaultPathIsTheUsersDataFolder)
{
    TTestOrdner home;
    TEnvGuard homeGuard("HOME", home.Path() + "h");
    TEnvGuard configGuard("XDG_CONFIG_HOME", home.Path() + "cfg");
    // With both variables set, the path is built from XDG_CONFIG_HOME and the HOME value is not
    // used.
    EXPECT_EQ(TKonf::DefaultPath(), home.Path() + "cfg/Tavix/KONFIGURATION.XML");
}

}  // namespace
