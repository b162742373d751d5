/*
 * Tests the field-definition editor TFMEditor. They cover its named controls and English captions,
 * how the chosen field type enables controls and keeps separate texts for each type, refusal on
 * OK, typing text in any script, cancelling, the help-file chooser, the value list and the format
 * list. Most tests start TFMEditor::Execute and use a TModalAction to drive the editor once its
 * exec runs. Nested TModalActions handle the sub-dialogs that the editor's buttons open. Results
 * are read afterwards from the field given to Execute and from the messages the DialogTest fixture
 * records.
 */
#include "dialogs/FEditor.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "DialogTest.h"
#include "config/UMeldung.h"
#include "support/TestOrdner.h"
#include "datetime/UDatumzeit.h"
#include "support/TestTippen.h"

namespace {

// Helpers shared by the editor tests, built on the fixture's English texts, German regional
// settings and message recorder.
class EditorTest : public DialogTest {
protected:
    // A date field with a lower limit, no upper limit and the format dd.mm.yyyy, for tests that
    // need a limit to compare against or a date format to replace.
    static std::unique_ptr<TTAFeld> DateField()
    {
        auto made = std::make_unique<TTAFeld>();
        TTAFeld& field = *made;
        field.ID = "Delivery";
        field.Question = "When?";
        field.Type = ftDatum;
        field.Format = "dd.mm.yyyy";
        field.Minimum = 46023;  // 1 January 2026
        field.Maximum = NoUpperLimit;
        return made;
    }
    static QLineEdit* Edit(QWidget* editor, const char* name) { return Child<QLineEdit>(editor, name); }
    // The type radio buttons are named "RGTyp" followed by the type's number, so ftDatum selects
    // "RGTyp" plus that value. click() emits the same signals a mouse click would.
    static void ChooseType(QWidget* editor, int type)
    {
        Child<QRadioButton>(editor, QStringLiteral("RGTyp%1").arg(type).toLatin1().constData())->click();
    }
    // Collects every recorded message text in order, so a comparison with the whole vector also
    // catches extra messages.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const auto& meldung : meldungen.Meldungen)
            keys.push_back(meldung.Text);
        return keys;
    }
};

// Every listed name must exist as a child widget. The captions checked below come from the English
// language file that the fixture installs.
TEST_F(EditorTest, ControlsCarryTheirNamesAndTheLanguagesCaptions)
{
    TFMEditor editor;
    for (const char* name :
         {"EDID",        "RGTyp",        "PC",           "TSFrage",     "TSVorgabe", "MEFrage",  "MEVorgabe",
          "EDMinimum",   "EDMaximum",    "EDMaxZeichen", "EDMaxZeilen", "BTAuswahl", "EDFormat", "BTFormat",
          "BTHilfeText", "BTHilfeDatei", "BTOk",         "BTAbbrechen", "BTHilfe",   "LAID",     "LATyp",
          "LAMinMax",    "LAMaxZ",       "LAZeichen",    "LAZeilen",    "LAAuswahl", "LAFormat", "LAHilfe"})
        EXPECT_NE(editor.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(editor.windowTitle(), "Field Definition");
    EXPECT_EQ(Child<QLabel>(&editor, "LAID")->text(), "Bookmark");
    EXPECT_EQ(Child<QRadioButton>(&editor, "RGTyp4")->text(), "Date");
    EXPECT_EQ(Child<QTabWidget>(&editor, "PC")->tabText(1), "Default answer");
    EXPECT_TRUE(Child<QPushButton>(&editor, "BTOk")->isDefault());
    EXPECT_EQ(Child<QPushButton>(&editor, "BTHilfe")->text(), "Help");
}

// Limits and format are kept for each type. Integer starts empty instead of inheriting the date
// limits, "5" typed for integer survives a trip through time and date, and time gets its preset
// format.
TEST_F(EditorTest, TheTypeEnablesItsControlsAndRestoresItsTexts)
{
    TFMEditor editor;
    editor.LoadFromField(*DateField());
    EXPECT_EQ(Edit(&editor, "EDMinimum")->text(), "01.01.2026");
    EXPECT_EQ(Edit(&editor, "EDFormat")->text(), "dd.mm.yyyy");

    ChooseType(&editor, ftInteger);
    EXPECT_EQ(Edit(&editor, "EDMinimum")->text(), "") << "the whole-number limits are their own";
    EXPECT_FALSE(Edit(&editor, "EDFormat")->isEnabled());
    Edit(&editor, "EDMinimum")->setText("5");
    ChooseType(&editor, ftZeit);
    EXPECT_EQ(Edit(&editor, "EDFormat")->text(), "hh:nn") << "the preset time format";
    ChooseType(&editor, ftDatum);
    EXPECT_EQ(Edit(&editor, "EDMinimum")->text(), "01.01.2026");
    EXPECT_EQ(Edit(&editor, "EDFormat")->text(), "dd.mm.yyyy");
    ChooseType(&editor, ftInteger);
    EXPECT_EQ(Edit(&editor, "EDMinimum")->text(), "5");

    // The enabling of each type.
    struct Case {
        int type;
        bool limits, rows, values, format;
    };
    // Columns are limits, maximum rows, value list and format. For example, ftMemo enables only
    // the rows edit, and ftReal enables limits, values and format.
    for (const Case& c : {Case{ftString, false, false, true, false}, Case{ftMemo, false, true, false, false},
                          Case{ftInteger, true, false, true, false}, Case{ftReal, true, false, true, true},
                          Case{ftDatum, true, false, false, true}, Case{ftZeit, true, false, false, true},
                          Case{ftAuswahl, false, false, true, false}}) {
        ChooseType(&editor, c.type);
        EXPECT_EQ(Edit(&editor, "EDMinimum")->isEnabled(), c.limits) << c.type;
        EXPECT_EQ(Edit(&editor, "EDMaximum")->isEnabled(), c.limits) << c.type;
        EXPECT_EQ(Edit(&editor, "EDMaxZeilen")->isEnabled(), c.rows) << c.type;
        EXPECT_EQ(Child<QPushButton>(&editor, "BTAuswahl")->isEnabled(), c.values) << c.type;
        EXPECT_EQ(Edit(&editor, "EDFormat")->isEnabled(), c.format) << c.type;
        EXPECT_EQ(Child<QPushButton>(&editor, "BTFormat")->isEnabled(), c.format) << c.type;
        EXPECT_TRUE(Edit(&editor, "EDMaxZeichen")->isEnabled());
        // A disabled edit shows a grey background.
        QLineEdit* minimum = Edit(&editor, "EDMinimum");
        // Reads the Base colour from the palette group that matches the edit's state. It equals
        // the application's active Base only when the edit is enabled, so a disabled edit must
        // show a different background.
        const QColor background =
            minimum->palette().color(minimum->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
        EXPECT_EQ(background == QApplication::palette().color(QPalette::Active, QPalette::Base), c.limits) << c.type;
    }
}

// A maximum of 01.01.2025 lies before the minimum 01.01.2026 and is refused with one Information
// message, while the editor stays open. The second attempt, 31.12.2026, is accepted, so Execute
// returns true and only one message exists.
TEST_F(EditorTest, OkRefusesWithTheMessageAndStaysOpen)
{
    auto made = DateField();
    TTAFeld& field = *made;
    TModalAction action([&](QWidget* editor) {
        Edit(editor, "EDMaximum")->setText("01.01.2025");
        Child<QPushButton>(editor, "BTOk")->click();
        EXPECT_TRUE(editor->isVisible()) << "refused: the editor stays";
        Edit(editor, "EDMaximum")->setText("31.12.2026");
        Child<QPushButton>(editor, "BTOk")->click();
    });
    ASSERT_TRUE(TFMEditor::Execute(field));
    EXPECT_EQ(Keys(), std::vector<std::string>{"Maximum must not be earlier than 01.01.2026."});
    EXPECT_EQ(meldungen.Meldungen[0].Kind, TMsgKind::Information);
    double end = 0;
    int error = 0;
    // The expected maximum comes from the same parse function with the same format, so the test
    // does not hardcode the stored number for a date.
    end = DTStrToDateTime("31.12.2026", "dd.mm.yyyy", error);
    EXPECT_DOUBLE_EQ(field.Maximum, end);
}

// IDs, questions and defaults are typed in any script, and the default's length counts
// characters.
TEST_F(EditorTest, TextInAnyScriptIsTakenAsTyped)
{
    TTAFeld field;
    field.ID = "Name";
    TModalAction action([&](QWidget* editor) {
        QLineEdit* id = Edit(editor, "EDID");
        id->selectAll();
        TypeText(id, QString::fromUtf8("Имя"));
        auto* question = Child<QPlainTextEdit>(editor, "MEFrage");
        question->selectAll();
        TypeText(question, QString::fromUtf8("Wann € Жук 日本 😀?"));
        QLineEdit* maxChars = Edit(editor, "EDMaxZeichen");
        maxChars->selectAll();
        TypeText(maxChars, QStringLiteral("3"));
        auto* answer = Child<QPlainTextEdit>(editor, "MEVorgabe");
        answer->selectAll();
        TypeText(answer, QString::fromUtf8("𠮷野家"));
        Child<QPushButton>(editor, "BTOk")->click();
    });
    // 𠮷 lies outside the Basic Multilingual Plane and takes two UTF-16 units. The default is
    // therefore 4 units long but 3 characters, and MaxChar 3 must accept it without a message.
    ASSERT_TRUE(TFMEditor::Execute(field));
    EXPECT_TRUE(meldungen.Meldungen.empty());
    EXPECT_EQ(field.ID, "Имя");
    EXPECT_EQ(field.Question, "Wann € Жук 日本 😀?");
    EXPECT_EQ(field.Answer, "𠮷野家");
    EXPECT_EQ(field.MaxChar, 3);
}

// Sub-dialogs write only into the editor's working copy (Working()), and Cancel must discard that
// copy, so the field keeps its old values and help.
TEST_F(EditorTest, CancelAfterEditingValuesAndHelpLeavesTheFieldAsItWas)
{
    TTAFeld field;
    field.Type = ftAuswahl;
    field.VList = {"A", "B"};
    field.Answer = "A";
    field.Help = "old help";
    TModalAction action([&](QWidget* editor) {
        // Created inside the outer action, whose timer has already stopped. This one polls while
        // the value memo's exec runs within the button click, so Ran() is settled when click()
        // returns.
        TModalAction values([](QWidget* memo) {
            Child<QPlainTextEdit>(memo, "ME")->setPlainText("X\nY\nZ");
            Child<QPushButton>(memo, "BTOk")->click();
        });
        Child<QPushButton>(editor, "BTAuswahl")->click();
        EXPECT_TRUE(values.Ran());
        EXPECT_EQ(static_cast<TFMEditor*>(editor)->Working().VList, (std::vector<std::string>{"X", "Y", "Z"}));
        TModalAction help([](QWidget* memo) {
            Child<QPlainTextEdit>(memo, "ME")->setPlainText("new help");
            Child<QPushButton>(memo, "BTOk")->click();
        });
        Child<QPushButton>(editor, "BTHilfeText")->click();
        EXPECT_EQ(static_cast<TFMEditor*>(editor)->Working().Help, "new help");
        Child<QPushButton>(editor, "BTAbbrechen")->click();
    });
    EXPECT_FALSE(TFMEditor::Execute(field));
    EXPECT_EQ(field.VList, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(field.Help, "old help");
}

// The help file of a template in a folder "j\u00FCrgen": the dialog opens on the named file,
// and the chosen one is stored as the template's text, not as file-system bytes.
TEST_F(EditorTest, TheHelpFileButtonSpeaksFileNamesAndStoresText)
{
    TTestOrdner root;
    // The folder name contains a non-ASCII letter, so the test checks that the path reaches the
    // file dialog and comes back in Help as UTF-8 text.
    const std::string folder = root / "jürgen/";
    std::filesystem::create_directories(folder);
    for (const char* name : {"Hilfe für alle.txt", "Neue Hilfe.txt"})
        WriteBytes(folder + name, "help");
    TTAFeld field;
    field.ID = "Kunde";
    field.Help = "Hilfe für alle.txt";  // beside the template
    QString shownFolder;
    QStringList proposed;
    TModalAction action([&](QWidget* editor) {
        TModalAction choose([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), "ODHilfe");
            shownFolder = dialog->directory().absolutePath();
            proposed = dialog->selectedFiles();
            // Clicked in the list as a user would: selectFile() leaves the name box alone once
            // it has the focus, and when the window gets it depends on the window system.
            auto* list = dialog->findChild<QListView*>("listView");
            ASSERT_NE(list, nullptr);
            auto* files = qobject_cast<QFileSystemModel*>(list->model());
            ASSERT_NE(files, nullptr);
            list->setCurrentIndex(files->index(QString::fromUtf8(folder + "Neue Hilfe.txt")));
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept takes the selection
        });
        Child<QPushButton>(editor, "BTHilfeDatei")->click();
        EXPECT_TRUE(choose.Ran());
        Child<QPushButton>(editor, "BTOk")->click();
    });
    ASSERT_TRUE(TFMEditor::Execute(field, folder));
    // absolutePath() ends without a slash, while folder ends with one, so a slash is appended
    // before comparing.
    EXPECT_EQ(shownFolder + "/", QString::fromUtf8(folder));
    // The current help file is proposed as the dialog's selection, resolved against the template
    // folder given to Execute.
    EXPECT_EQ(proposed, QStringList{QString::fromUtf8(folder + "Hilfe für alle.txt")});
    EXPECT_EQ(field.Help, root / "jürgen/Neue Hilfe.txt");
}

// The value memo is accepted unchanged. The empty line must survive the split into values,
// otherwise the empty default would no longer be among them and Execute would return false.
TEST_F(EditorTest, AnEmptyChoiceSurvivesTheValueListDialog)
{
    TTAFeld field;
    field.Type = ftAuswahl;
    field.VList = {"A", ""};  // the empty value allows an empty default
    TModalAction action([&](QWidget* editor) {
        TModalAction values([](QWidget* memo) { Child<QPushButton>(memo, "BTOk")->click(); });
        Child<QPushButton>(editor, "BTAuswahl")->click();
        EXPECT_TRUE(values.Ran());
        Child<QPushButton>(editor, "BTOk")->click();
    });
    ASSERT_TRUE(TFMEditor::Execute(field)) << "the empty default is still among the values";
    EXPECT_EQ(field.VList, (std::vector<std::string>{"A", ""}));
}

TEST_F(EditorTest, TheFormatButtonOffersTheFormatsOfTheType)
{
    auto made = DateField();
    TTAFeld& field = *made;
    QStringList offered;
    TModalAction action([&](QWidget* editor) {
        // Records every offered format before choosing the third one, so the checks after Execute
        // can compare by position.
        TModalAction choose([&](QWidget* list) {
            auto* box = Child<QListWidget>(list, "LB");
            for (int i = 0; i < box->count(); ++i)
                offered << box->item(i)->text();
            box->setCurrentRow(2);
            Child<QPushButton>(list, "BTOk")->click();
        });
        Child<QPushButton>(editor, "BTFormat")->click();
        // value(2) yields an empty string when fewer than three formats were offered, so nothing
        // is indexed out of range inside the action. The ASSERT_GE after Execute reports that
        // case.
        EXPECT_EQ(Edit(editor, "EDFormat")->text(), offered.value(2));
        Edit(editor, "EDMinimum")->clear();  // the old limit is written in the old format
        Child<QPushButton>(editor, "BTOk")->click();
    });
    ASSERT_TRUE(TFMEditor::Execute(field));
    ASSERT_GE(offered.size(), 3);
    EXPECT_EQ(offered[0], "dd/mm/yyyy");
    // The chosen format is stored in the field only because OK succeeded after the stale minimum
    // was cleared.
    EXPECT_EQ(field.Format, offered[2].toStdString());
}

}  // namespace
