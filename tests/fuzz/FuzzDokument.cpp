// A template or document-data file of any content, loaded as the window loads it, then
// every field operation the window uses on each field, and saving. What saves must
// load to the same fields and save to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzHilfe.h"
#include "FuzzLocales.h"
#include "config/USprache.h"
#include "core/UDokument.h"
#include "core/UEditorPruefung.h"
#include "core/UEingabePruefung.h"
#include "core/UTAObjs.h"
#include "xml/UXBaum.h"

namespace {

// Fields are compared through this serialized tree form, tab-indented, rather than member by
// member.
std::string FieldText(const TTAFeld& field)
{
    return TDokument::FieldToTree(field)->Serialize("\t", true);
}

// Each display, format and check call's result is discarded; only a crash or a broken FUZZ_CHECK
// counts. Afterwards every copy or round trip of the field must serialize to the same text as the
// field.
void UseField(const TTAFeld& field)
{
    field.QuestionDisplay();
    field.AnswerDisplay();
    field.GetTypeName();
    TTAFeld::FormatChoices(field.Type);
    TTAFeld::LimitText(field.Format, field.Type, field.Minimum);
    TTAFeld::LimitText(field.Format, field.Type, field.Maximum);
    // The date and time are read from the answer once and reused for both the text and the range
    // checks.
    const double date = field.AnswerAsDate();
    const double time = field.AnswerAsTime();
    field.DateText(date);
    field.TimeText(time);
    switch (field.Type) {
    case ftInteger:
    case ftReal: CheckNumberInput(field.Answer, field.Minimum, field.Maximum, field.Format); break;
    case ftDatum: CheckDateInput(date, field.Minimum, field.Maximum, field.Format); break;
    case ftZeit: CheckTimeInput(time, field.Minimum, field.Maximum, field.Format); break;
    case ftAuswahl:
        // FindChoice's result is checked against the number of entries in VList.
        CheckChoiceInput(FindChoice(field.VList, field.Answer), static_cast<int>(field.VList.size()));
        break;
    default: break;
    }

    // Clone, assign and the definition editor's round: the copy is the field.
    const std::unique_ptr<TTAFeld> clone = field.Clone();
    FUZZ_CHECK(FieldText(*clone) == FieldText(field));
    TTAFeld assigned;
    assigned.Assign(field);
    FUZZ_CHECK(FieldText(assigned) == FieldText(field));
    const TEditorEingabe shown = EditorInputOf(field);
    // The editor's values are written back only when its check finds no complaint, and into the
    // clone, so that the field stays the reference.
    if (CheckEditorInput(shown, field.VList).empty())
        WriteEditorInput(shown, *clone);

    // A field written alone reads back as itself.
    const std::unique_ptr<TXBaum> tree = TDokument::FieldToTree(field);
    // The field is read back from the document element of its own tree.
    const std::unique_ptr<TTAFeld> read = TDokument::FieldFromElement(*tree->DocEl());
    FUZZ_CHECK(FieldText(*read) == FieldText(field));
}

// Silences messages and installs the English language file from the source data; built once per
// process through the static in the entry point.
struct TUmgebung {
    TSprache Sprache{QuellDaten()};
    TUmgebung()
    {
        StilleMeldungen();
        Sprache.Load("ENGLISH.SPR");
        SetSprache(&Sprache);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TUmgebung umgebung;
    TEingabe input(data, size);
    // First byte picks the regional settings; the low bit of the next byte picks data or template
    // file, and the rest is the file.
    InstallFuzzLocale(input.Byte());
    const std::string path = FuzzOrdner() + ((input.Byte() & 1) ? "Daten.DXL" : "Vorlage.TXL");
    WriteBytes(path, input.Rest());

    TDokument dokument;
    // Content the window would refuse is no finding.
    if (!dokument.LoadFile(path))
        return 0;
    for (int row = 0; row < dokument.RowCount(); ++row) {
        dokument.QuestionText(row);
        dokument.AnswerText(row);
        UseField(*dokument.Field(row));
    }
    // The text is taken before saving, so the written bytes can be compared against it.
    const std::string text = dokument.FileText();
    dokument.SetChanged(true);
    if (!dokument.Save()) {
        // A refused save must come with a reason from CheckStorable.
        FUZZ_CHECK(!dokument.CheckStorable().empty());
        return 0;
    }
    FUZZ_CHECK(ReadBytes(path) == text);

    TDokument again;
    // What was saved must load again, with the same rows, fields and bytes.
    FUZZ_CHECK(again.LoadFile(path));
    FUZZ_CHECK(again.RowCount() == dokument.RowCount());
    for (int row = 0; row < dokument.RowCount(); ++row) {
        const std::string before = FieldText(*dokument.Field(row));
        const std::string after = FieldText(*again.Field(row));
        if (after != before)
            std::fprintf(stderr, "field %d saved as\n%s\nloads as\n%s\n", row, before.c_str(), after.c_str());
        FUZZ_CHECK(after == before);
    }
    FUZZ_CHECK(again.FileText() == text);
    return 0;
}
