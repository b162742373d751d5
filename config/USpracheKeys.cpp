#include "config/USpracheKeys.h"

#include <array>

namespace {

constexpr std::array kSchluessel = std::to_array<TSprachSchluessel>({
    // Shared texts, the message dialog's titles and its button captions.
    {"Basics", "OK"},
    {"Basics", "Cancel"},
    {"Basics", "HelpF1"},
    {"Basics", "New"},
    {"Basics", "Default"},
    {"Basics", "Today"},
    {"Basics", "Now"},
    {"Basics", "FileNotFound", 1},  // path
    {"Basics", "CannotOpen", 1},    // path
    {"Basics", "NoDialogMsg"},
    {"Basics", "Help"},
    {"Basics", "Error"},
    {"Basics", "Warning"},
    {"Basics", "Information"},
    {"Basics", "Confirmation"},
    {"Basics", "Yes"},
    {"Basics", "No"},
    {"Basics", "Abort"},
    {"Basics", "Retry"},
    {"Basics", "Ignore"},
    {"Basics", "All"},
    {"Basics", "NoToAll"},
    {"Basics", "YesToAll"},
    {"Basics", "LanguageCode"},  // the language's ISO 639 code, for the toolkit's own texts

    // Default folder names below the document folder.
    {"Directories", "DocDirName"},
    {"Directories", "TemplateDirName"},

    // Formats offered in the field editor, separated by ";".
    {"Format", "Float"},
    {"Format", "Time"},
    {"Format", "Date"},

    // Main window.
    {"FMHaupt", "LVCol1"},
    {"FMHaupt", "LVCol2"},
    {"FMHaupt", "OpenTitle"},
    {"FMHaupt", "OpenFilter"},
    {"FMHaupt", "SaveTitle"},
    {"FMHaupt", "SaveFilter"},
    {"FMHaupt", "HM1000"},
    {"FMHaupt", "HM2000"},
    {"FMHaupt", "HM3000"},
    {"FMHaupt", "HM4000"},
    {"FMHaupt", "HM5000"},
    {"FMHaupt", "A1010"},
    {"FMHaupt", "A1020"},
    {"FMHaupt", "A1030"},
    {"FMHaupt", "A1040"},
    {"FMHaupt", "A2010"},
    {"FMHaupt", "A2020"},
    {"FMHaupt", "A3010"},
    {"FMHaupt", "A3020"},
    {"FMHaupt", "A3030"},
    {"FMHaupt", "A3040"},
    {"FMHaupt", "A3050"},
    {"FMHaupt", "A3060"},
    {"FMHaupt", "A3070"},
    {"FMHaupt", "A3080"},
    {"FMHaupt", "A4010"},
    {"FMHaupt", "A4020"},
    {"FMHaupt", "A4030"},
    {"FMHaupt", "A4040"},
    {"FMHaupt", "A5010"},
    {"FMHaupt", "A5020"},
    {"FMHaupt", "A5040"},
    {"FMHaupt", "A5090"},
    {"FMHaupt", "FileChangedMsg", 1},  // file name
    {"FMHaupt", "FileMsg", 2},         // path, the parser's error text
    {"FMHaupt", "DocTitle"},
    {"FMHaupt", "WordTemplate"},
    {"FMHaupt", "QuestionWTemplate"},
    {"FMHaupt", "TemplateNotFoundMsg", 1},  // .dot file
    {"FMHaupt", "TextmarkeMsg", 1},         // bookmark name
    {"FMHaupt", "Document"},
    {"FMHaupt", "DocumentWrittenMsg", 1},  // the document file written
    {"FMHaupt", "TemplateDir"},
    {"FMHaupt", "DocDir"},
    {"FMHaupt", "WordTemplateDir"},
    {"FMHaupt", "LibreOfficeMissingMsg", 1},  // path of the .dot file
    {"FMHaupt", "FileTooLargeMsg", 1},        // path
    {"FMHaupt", "FileNotTextMsg", 1},         // path
    {"FMHaupt", "UnstorableMsg", 2},          // path, element
    {"FMHaupt", "UnstorableFieldMsg", 3},     // path, element, field ID
    {"FMHaupt", "TitleQuestion"},
    {"FMHaupt", "ChooseWordTemplate"},
    {"FMHaupt", "NoWordTemplatesMsg", 2},      // folder searched, menu command that sets it
    {"FMHaupt", "SettingsNotSavedMsg", 1},     // the reason (it names the file)
    {"FMHaupt", "EmptyListHint", 1},           // menu command that opens a file
    {"FMHaupt", "NotATemplateMsg", 2},         // path, the parser's error text
    {"FMHaupt", "SavedMsg", 1},                // the file written
    {"FMHaupt", "ChangeWordTemplateHint", 1},  // menu command that changes the word template
    {"FMHaupt", "UnansweredMsg", 1},           // how many questions
    {"FMHaupt", "RecentMenu"},
    {"FMHaupt", "RecentEmpty"},
    {"FMHaupt", "LogPlaceholder"},
    {"FMHaupt", "RecoveryMsg", 1},
    {"FMHaupt", "NotOpenedMsg", 1},  // file named on the command line  // title and file of the unsaved answers

    // Field editor: captions, labels used in messages, messages.
    {"FMEditor", "Caption"},
    {"FMEditor", "LAID"},
    {"FMEditor", "LATyp"},
    {"FMEditor", "LAMinMax"},
    {"FMEditor", "LAMaxZ"},
    {"FMEditor", "LAZeichen"},
    {"FMEditor", "LAZeilen"},
    {"FMEditor", "LAAuswahl"},
    {"FMEditor", "LAFormat"},
    {"FMEditor", "LAHilfe"},
    {"FMEditor", "BTText"},
    {"FMEditor", "BTDatei"},
    {"FMEditor", "TSFrage"},
    {"FMEditor", "TSVorgabe"},
    {"FMEditor", "RGTyp", 0, 7},  // the seven type captions, one per line
    {"FMEditor", "OpenHelp"},
    {"FMEditor", "OpenHelpFilter"},
    {"FMEditor", "MaxChar"},
    {"FMEditor", "MaxRows"},
    {"FMEditor", "Minimum"},
    {"FMEditor", "Maximum"},
    {"FMEditor", "DefaultLengthError"},
    {"FMEditor", "DefaultRowsError"},
    {"FMEditor", "FormatError"},
    {"FMEditor", "SelectionError"},
    {"FMEditor", "HelpMsg"},
    {"FMEditor", "SelectionMsg"},
    {"FMEditor", "IBetween", 3},           // label, lower bound, upper bound
    {"FMEditor", "Between", 3},            // label, lower bound, upper bound
    {"FMEditor", "Invalid", 1},            // label
    {"FMEditor", "Greater", 2},            // label, bound
    {"FMEditor", "Smaller", 2},            // label, bound
    {"FMEditor", "InvalidDateFormat", 1},  // pattern
    {"FMEditor", "InvalidDate", 3},        // label, pattern, example
    {"FMEditor", "InvalidTimeFormat", 1},  // pattern
    {"FMEditor", "InvalidTime", 3},        // label, pattern, example

    // Answer dialogs.
    {"FMEingabe", "Invalid", 1},  // an example of a number the field takes
    {"FMEingabe", "Greater", 1},  // limit
    {"FMEingabe", "Smaller", 1},  // limit
    {"FMDatum", "Greater", 1},
    {"FMDatum", "Smaller", 1},
    {"FMZeit", "Greater", 1},
    {"FMZeit", "Smaller", 1},
    {"FMZeit", "Invalid", 1},  // an example of the time format
    {"FMListbox", "Select"},

    // Folder chooser, help text dialog, About box.
    {"FMVerzeichnis", "TitleNew"},
    {"FMVerzeichnis", "QuestionNew"},
    {"FMVerzeichnis", "NoSubdir"},
    {"FMVerzeichnis", "BTNeu"},
    {"FMHilfe", "Caption"},
    {"FMHilfeFenster", "Caption"},
    {"FMHilfeFenster", "Back"},
    {"FMHilfeFenster", "Forward"},
    {"FMHilfeFenster", "Contents"},
    {"FMVersion", "LAVersion"},

    // The LibreOffice back end.
    {"LibreOffice", "StartFailedMsg", 2},   // program, reason
    {"LibreOffice", "NotInstalledMsg", 1},  // program
    {"LibreOffice", "EndedAtStartMsg", 1},  // exit status
    {"LibreOffice", "StartTimeoutMsg", 2},  // seconds, " (last error)" or nothing
    {"LibreOffice", "RuntimeMsg", 1},       // reason
    {"LibreOffice", "NoConnectionMsg", 1},  // reason
    {"LibreOffice", "ReportsMsg", 1},       // the office's message
    {"LibreOffice", "UnusableMsg", 1},      // reason
    {"LibreOffice", "CallTimeoutMsg", 1},   // seconds
    {"LibreOffice", "TimedOutMsg"},
    {"LibreOffice", "EndedMsg"},
    {"LibreOffice", "ClosedThereMsg"},
    {"LibreOffice", "WindowlessMsg"},
    {"LibreOffice", "NoDisplayMsg"},
    {"LibreOffice", "ShowMsg", 1},  // reason
    {"LibreOffice", "CannotOpenMsg"},
    {"LibreOffice", "PlainTextMsg"},
    {"LibreOffice", "NotTextMsg"},
    {"LibreOffice", "UnnamedFieldsMsg"},
    {"LibreOffice", "UpdateMsg", 1},    // reason
    {"LibreOffice", "NoFilterMsg", 2},  // path, extension

    // Both word-processor engines and the generation of documents.
    {"Word", "DocumentClosedMsg"},
    {"Word", "TemplateReadMsg", 2},      // path, reason
    {"Word", "TemplateNotFileMsg", 1},   // path
    {"Word", "TemplateTooLargeMsg", 1},  // path
    {"Word", "TemplateUnusableMsg", 2},  // path, reason
    {"Word", "ProtectedMsg"},
    {"Word", "BinaryWordMsg"},
    {"Word", "UnknownPackageMsg"},
    {"Word", "NoWordProcessorMsg"},
    {"Word", "NotCreatedMsg", 1},       // path
    {"Word", "MissingBookmarkMsg", 1},  // bookmark
    {"Word", "BookmarkGoneMsg", 2},     // bookmark, cause
    {"Word", "FilledBeforeCause", 1},   // bookmark
    {"Word", "UpdatedFieldCause"},
    {"Word", "FillMsg", 2},                // bookmark, reason
    {"Word", "SameBookmarksMsg", 2},       // count, bookmark
    {"Word", "ControlNotFillableMsg", 1},  // kind of content control
    {"Word", "OuterControlMsg", 1},        // content control
    {"Word", "PictureControl"},
    {"Word", "RepeatingControl"},
    {"Word", "GalleryControl"},
    {"Word", "OtherControl"},
    {"Word", "NoParagraphMsg"},
    {"Word", "OutsideParagraphMsg"},
    {"Word", "MalformedBookmarkMsg"},
    {"Word", "AcrossBorderMsg"},
    {"Word", "FieldWithoutEndMsg"},
    {"Word", "FieldPartMsg"},
    {"Word", "EmptyFileMsg"},
    {"Word", "UnreadableFileMsg", 1},  // reason
    {"Word", "NotZipMsg", 1},          // reason
    {"Word", "EntryTwiceMsg"},
    {"Word", "NamedTwiceMsg", 1},  // entry
    {"Word", "TooManyEntriesMsg"},
    {"Word", "DamagedPackageMsg", 1},  // reason
    {"Word", "UnsafeNameMsg", 1},      // entry
    {"Word", "UnpacksTooLargeMsg"},
    {"Word", "NoMainDocumentMsg"},
    {"Word", "NotWordProcessingMsg", 1},  // content type
    {"Word", "NotOdfTextMsg", 1},         // media type
    {"Word", "NoPartMsg", 1},             // part
    {"Word", "PartUnreadableMsg", 2},     // part, reason
    {"Word", "PartDamagedMsg", 2},        // part, reason
    {"Word", "PartTooLongMsg", 1},        // part
    {"Word", "XmlTooLargeMsg", 2},        // part, MiB
    {"Word", "XmlTooLargeTotalMsg", 2},   // part, MiB
    {"Word", "NotWellFormedMsg", 3},      // part, parser's reason, byte offset
    {"Word", "NoRootMsg", 1},             // part
    {"Word", "PackageWriteMsg", 1},       // reason
    {"Word", "WriteMsg", 2},              // path, reason
    {"Word", "ExistsMsg", 1},             // path
    {"Word", "NotOpenedMsg", 2},          // path, reason
    {"Word", "TooManyNamesMsg", 2},       // folder, name
    {"Word", "DesktopFailedMsg", 1},      // reason
    {"Word", "DesktopEndedMsg"},
    {"Word", "NoXdgOpenMsg"},
    {"Word", "RemovedCause"},
    {"Word", "NoDocumentMsg"},
    {"Word", "NoLibreOfficeMsg"},
    {"Word", "WithoutLibreOfficeMsg"},
});

}  // namespace

std::span<const TSprachSchluessel> SprachSchluessel()
{
    return kSchluessel;
}
