#pragma once

#include "model/CaughtError.h"

#include <QString>
#include <optional>
#include <string>

class QWidget;

struct OpenDialogSettings {
    QString Title;
    QString Filter;
    QString DefaultSuffix;
    QString InitialName;
    QString InitialFolder;
};

// Every dialog the program shows, so that tests can answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void Information(QWidget* Parent, const QString& Text) = 0;
    // True only when the answer is Yes; DefaultYes makes Yes the default button, else No.
    virtual bool WarningYesNo(QWidget* Parent, const QString& Text, bool DefaultYes) = 0;
    // A message box titled "Error".
    virtual void ErrorMessage(QWidget* Parent, const QString& Text) = 0;
    // The box that shows an error raised by a handler, titled with the application title.
    virtual void ApplicationErrorBox(QWidget* Parent, const QString& Text) = 0;
    // The chosen file's full path, or nothing when cancelled.
    virtual std::optional<QString> OpenFile(QWidget* Parent, const OpenDialogSettings& Settings) = 0;
};

// The message boxes and the file dialog of the desktop.
class QtDialogs : public Dialogs {
public:
    void Information(QWidget* Parent, const QString& Text) override;
    bool WarningYesNo(QWidget* Parent, const QString& Text, bool DefaultYes) override;
    void ErrorMessage(QWidget* Parent, const QString& Text) override;
    void ApplicationErrorBox(QWidget* Parent, const QString& Text) override;
    std::optional<QString> OpenFile(QWidget* Parent, const OpenDialogSettings& Settings) override;
};

// The program's dialogs; the desktop's unless a test installed its own.
Dialogs& AppDialogs();
void SetAppDialogs(Dialogs* Instance);

extern const char* const ApplicationTitle;

// The error box's text: a "." is added when the message's last character sorts after ".".
QString ErrorBoxText(const std::string& Message);

// Runs a handler and gives the error box text of what it raised, if it raised anything.
template <typename Handler> std::optional<QString> ErrorOf(Handler&& Run) {
    if (const std::optional<std::string> Message = CaughtError(Run))
        return ErrorBoxText(*Message);
    return std::nullopt;
}

// Runs a handler so that no exception leaves it: an error is shown in the error box instead.
template <typename Handler> void Guarded(QWidget* Parent, Handler&& Run) noexcept {
    try {
        if (const std::optional<QString> Text = ErrorOf(Run))
            AppDialogs().ApplicationErrorBox(Parent, *Text);
    } catch (...) {
        // The error box itself failed; there is nobody left to tell.
    }
}
