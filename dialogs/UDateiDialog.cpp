/*
 * Turns a file request into Qt's file dialog and runs it. QtNameFilters rewrites the language
 * file's "description|masks" pairs into Qt's filter entries, MakeFileDialog builds and configures
 * the dialog from the request, and ExecFileDialog shows it and hands back the chosen name as
 * file-system bytes. The save dialog copies its request into a dialog request with Save set and
 * runs the two in turn.
 */
#include "dialogs/UDateiDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>

#include "dialogs/UQtText.h"

QStringList QtNameFilters(const std::string& filter)
{
    // A trailing "(...)" of the description is the masks shown to the user.
    static const QRegularExpression shownMasks(R"(\s*\([^()]*\)\s*$)");
    // Parts are taken two at a time; an odd last part without a mask partner is dropped.
    const QStringList parts = ToQString(filter).split('|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Strips a trailing bracketed group with its surrounding blanks, so "Texts (*.txt)" keeps
        // only "Texts" and no masks appear twice.
        description.remove(shownMasks);
        // Masks may be separated by semicolons, blanks or both: "*.txt; *.text" gives "*.txt" and
        // "*.text", and the entry becomes "Texts (*.txt *.text)".
        const QStringList masks = parts[i + 1].split(QRegularExpression("[;\\s]+"), Qt::SkipEmptyParts);
        // An entry without any mask is left out, and FilterIndex then counts only the entries that
        // remain.
        if (masks.isEmpty())
            continue;
        entries << description.trimmed() + " (" + masks.join(' ') + ")";
    }
    return entries;
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const TDateiDialogAnfrage& request, const char* objectName)
{
    // Folders and file names are file-system bytes, decoded as the file system names them.
    auto dialog =
        std::make_unique<QFileDialog>(parent, ToQString(request.Title), QFile::decodeName(request.InitialDir.c_str()));
    dialog->setObjectName(objectName);
    dialog->setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtNameFilters(request.Filter);
    dialog->setNameFilters(filters);
    // An index outside 1..count leaves Qt's own choice of filter.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog->selectNameFilter(filters[request.FilterIndex - 1]);
    dialog->setDefaultSuffix(ToQString(request.DefaultExt));
    if (!request.FileName.empty())
        dialog->selectFile(QFile::decodeName(request.FileName.c_str()));
    return dialog;
}

bool ExecFileDialog(QFileDialog& dialog, std::string& fileName)
{
    // Cancel and an empty selection both give false and leave fileName as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // encodeName turns the name back into file-system bytes, the reverse of the decodeName calls
    // that set the dialog up.
    fileName = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    return true;
}

bool TQtSpeicherDialog::Execute(const TSpeicherAnfrage& request, std::string& fileName)
{
    const TDateiDialogAnfrage fileRequest{.Title = request.Title,
                                          .Filter = request.Filter,
                                          .FilterIndex = request.FilterIndex,
                                          .InitialDir = request.InitialDir,
                                          .FileName = request.FileName,
                                          .DefaultExt = request.DefaultExt,
                                          .Save = true};
    // The dialog is a temporary: it is destroyed once ExecFileDialog has returned.
    return ExecFileDialog(*MakeFileDialog(parent_, fileRequest, "SDDatei"), fileName);
}
