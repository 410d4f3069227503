/*
 * Puts a scripted object in the place of the program's dialogs for as long as that object lives,
 * so tests run without a user. A test queues answers first; each dialog call logs itself, then
 * takes the front answer of its queue. Afterwards the test compares the log and the recorded
 * arguments.
 */
#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QWidget>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Answers the program's dialogs from a script and records what was shown, in order.
class FakeDialogs : public Dialogs {
public:
    struct Shown {
        std::string Kind;
        QString Text;
        bool operator==(const Shown&) const = default;
        // GoogleTest finds this by argument lookup, so a failed comparison prints "Warning: text"
        // instead of raw bytes.
        friend void PrintTo(const Shown& S, std::ostream* Out) {
            *Out << S.Kind << ": " << S.Text.toStdString();
        }
    };

    FakeDialogs() { SetAppDialogs(this); }
    // Clears the registration without restoring an earlier one, so two of these must not overlap.
    ~FakeDialogs() override { SetAppDialogs(nullptr); }

    void Information(QWidget*, const QString& Text) override { Log.push_back({"Information", Text}); }
    bool WarningYesNo(QWidget*, const QString& Text, bool DefaultYes) override {
        Log.push_back({"Warning", Text});
        YesDefaults.push_back(DefaultYes);
        // With no answer queued the reply is No, even when DefaultYes is true.
        if (YesNoAnswers.empty())
            return false;
        const bool Answer = YesNoAnswers.front();
        YesNoAnswers.pop_front();
        return Answer;
    }
    void ErrorMessage(QWidget*, const QString& Text) override { Log.push_back({"Error", Text}); }
    void ApplicationErrorBox(QWidget* Parent, const QString& Text) override {
        Log.push_back({"ErrorBox", Text});
        // Visibility is taken at the time of the call; a null parent counts as false.
        ErrorBoxOverShownWindow.push_back(Parent && Parent->isVisible());
    }
    std::optional<QString> OpenFile(QWidget*, const OpenDialogSettings& Settings) override {
        LastOpen = Settings;
        Log.push_back({"Open", Settings.Title});
        if (OpenAnswers.empty())
            return std::nullopt;
        const QString Answer = OpenAnswers.front();
        OpenAnswers.pop_front();
        return Answer;
    }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> Result;
        for (const Shown& S : Log)
            Result.push_back(S.Kind);
        return Result;
    }

    std::vector<Shown> Log;
    std::deque<bool> YesNoAnswers;
    std::vector<bool> ErrorBoxOverShownWindow;
    // Counts questions only: after an Information and a Warning, entry 0 belongs to Log[1].
    std::vector<bool> YesDefaults;   // of each question asked, in order
    std::deque<QString> OpenAnswers; // the files chosen, in turn; none left: cancelled
    OpenDialogSettings LastOpen;
};
