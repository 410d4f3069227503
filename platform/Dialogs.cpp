/*
 * Shows message boxes and a file dialog through Qt, each call returning only when the user has
 * answered. Callers reach them through one accessor, which gives an installed replacement or else
 * the desktop's own.
 */
#include "platform/Dialogs.h"

#include "platform/DisplayText.h"

#include <QFileDialog>
#include <QMessageBox>

const char* const ApplicationTitle = "Corvala Options";

namespace {

Dialogs* Installed = nullptr;

int Show(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title, const QString& Text,
         QMessageBox::StandardButtons Buttons, QMessageBox::StandardButton Default) {
    QString Shown = Text;
    Shown.replace("\r\n", "\n");
    // Over a window not yet shown the box would stand at the screen's corner; without one it is centred.
    QWidget* Owner = Parent && Parent->window()->isVisible() ? Parent : nullptr;
    QMessageBox Box(Icon, Title, Shown, Buttons, Owner);
    Box.setDefaultButton(Default);
    return Box.exec();
}

} // namespace

void QtDialogs::Information(QWidget* Parent, const QString& Text) {
    Show(Parent, QMessageBox::Information, "Information", Text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDialogs::WarningYesNo(QWidget* Parent, const QString& Text, bool DefaultYes) {
    // Any result other than Yes counts as a no.
    return Show(Parent, QMessageBox::Warning, "Warning", Text, QMessageBox::Yes | QMessageBox::No,
                DefaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::ErrorMessage(QWidget* Parent, const QString& Text) {
    Show(Parent, QMessageBox::Critical, "Error", Text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::ApplicationErrorBox(QWidget* Parent, const QString& Text) {
    Show(Parent, QMessageBox::Critical, ApplicationTitle, Text, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<QString> QtDialogs::OpenFile(QWidget* Parent, const OpenDialogSettings& Settings) {
    QFileDialog Dialog(Parent, Settings.Title, Settings.InitialFolder, Settings.Filter);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Dialog.setDefaultSuffix(Settings.DefaultSuffix);
    Dialog.selectFile(Settings.InitialName);
    // An accepted dialog without a selection is treated like a cancelled one, so front() has an
    // entry to give.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Dialog.selectedFiles().front();
}

Dialogs& AppDialogs() {
    // Built on the first call and kept until the program ends, so the reference stays valid.
    static QtDialogs Desktop;
    return Installed ? *Installed : Desktop;
}

void SetAppDialogs(Dialogs* Instance) {
    // Only the pointer is kept: the caller still owns the instance and must keep it alive while
    // installed. Null brings the desktop's dialogs back.
    Installed = Instance;
}

QString ErrorBoxText(const std::string& Message) {
    QString Text = DisplayText(Message);
    // The cast keeps bytes from 0x80 up above "." where char is signed. "Failed" becomes
    // "Failed.", while "Failed!" stays, as "!" (33) sorts before "." (46).
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
        Text += '.';
    return Text;
}
