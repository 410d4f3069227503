#pragma once

#include "app/AnchorLayout.h"
#include "frames/GuiTypes.h"
#include "model/OptionsDocument.h"

#include <QDialog>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TfmBaseOption;

// The one window: the file row, one page per option group, and the file actions.
class TfrmMain : public QDialog, public IOptionsHost {
    Q_OBJECT
    Q_INTERFACES(IOptionsHost)

public:
    explicit TfrmMain(QWidget* Parent = nullptr);
    ~TfrmMain() override;

    bool IsOptionEnabled(const std::string& Name, bool Nested) const override {
        return FDocument.IsOptionEnabled(Name, Nested);
    }
    void GetOptionDescription(const std::string& Name, std::vector<std::string>& Lines,
                              bool Nested) const override {
        FDocument.GetOptionDescription(Name, Lines, Nested);
    }
    void GetGroupOptions(const std::string& GroupName, TOptionList& Options) const override {
        FDocument.GetGroupOptions(GroupName, Options);
    }
    void SetOptionState(const std::string& Name, bool Enabled, bool Nested) override {
        FDocument.SetOptionState(Name, Enabled, Nested);
    }

    void ReloadOptions();
    void BuildOptionPages();
    void ClearOptionPages();

    void LoadOptionsFile();
    void SaveOptionsFile();
    void RestoreOptionsFile();

    // The option page frame at a page index, or nullptr for the raw-text page.
    TfmBaseOption* FrameOfPage(int Index) const;
    // The path field's text as the file system's bytes.
    std::string IncLocation() const;
    const RawTextBuffer& Buffer() const { return FDocument.Buffer(); }
    const std::string& HelpFile() const { return FHelpFile; }

    // The window's controls, for tests and tools that drive it as a user would.
    struct Probe {
        QLabel* FileLabel;
        QLineEdit* FileField;
        QPushButton* Load;
        QTabWidget* Pages;
        QLabel* EmptyHint;
        QPlainTextEdit* RawText;
        QPushButton* Help;
        QPushButton* Restore;
        QPushButton* Save;
        QPushButton* Close;
        QAction* LoadAction;
        QAction* SaveAction;
        QAction* RestoreAction;
    };
    Probe Inside() const;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void CreateControls();
    void ApplyTabOrder();
    void ShowEmptyHint();
    void FormCreate();
    void ArrangeFileRow();
    void ReadLastPath();
    TfmBaseOption* CreateOptionFrame(QWidget* Sheet);
    void PageControl1Change(int Index);
    void bHelpClick();
    void bCancelClick();

    QLabel* lOptionsFile;
    QLineEdit* eIncLocation;
    QPushButton* bLoadOptions;
    QTabWidget* PageControl1;
    QWidget* TabSheet6;
    QPlainTextEdit* mOptionsInc;
    QLabel* lEmptyHint;
    QPushButton* bHelp;
    QPushButton* bRestore;
    QPushButton* bOK;
    QPushButton* bCancel;
    QAction* aLoad;
    QAction* aSave;
    QAction* aRestore;

    OptionsDocument FDocument;
    std::string FHelpFile;
    AnchorLayout FLayout;
    bool FCentred = false;
    // Set while the code itself changes the page, so that the change handler stays out of it.
    bool FSettingPage = false;
};
