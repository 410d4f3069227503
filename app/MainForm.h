#pragma once

#include "frames/GuiTypes.h"
#include "model/OptionState.h"
#include "model/RawTextBuffer.h"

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

public:
    explicit TfrmMain(QWidget* Parent = nullptr);
    ~TfrmMain() override;

    bool IsOptionEnabled(const std::string& Name, bool Nested) override;
    void GetOptionDescription(const std::string& Name, std::vector<std::string>& Lines, bool Nested) override;
    void GetGroupOptions(const std::string& GroupName, TOptionList& Options) override;
    void SetOptionState(const std::string& Name, bool Enabled, bool Nested) override;

    void ArrangeFileRow();
    void ReadLastPath();
    void ReloadOptions();
    void ScanOptionGroups(const std::string& Path);
    void BuildOptionPages();
    void ClearOptionPages();
    TfmBaseOption* CreateOptionFrame(QWidget* Sheet);
    void PageControl1Change(int Index);
    void bHelpClick();
    void bCancelClick();

    void LoadOptionsFile();
    void SaveOptionsFile();
    void RestoreOptionsFile();

    // The option page frame at a page index, or nullptr for the raw-text page.
    TfmBaseOption* FrameOfPage(int Index) const;
    // The path field's text as the file system's bytes.
    std::string IncLocation() const;
    const RawTextBuffer& Buffer() const { return FBuffer; }
    const std::string& HelpFile() const { return FHelpFile; }

    QLabel* lOptionsFile;
    QLineEdit* eIncLocation;
    QPushButton* bLoadOptions;
    QTabWidget* PageControl1;
    QWidget* TabSheet6;
    QPlainTextEdit* mOptionsInc;
    QPushButton* bHelp;
    QPushButton* bRestore;
    QPushButton* bOK;
    QPushButton* bCancel;
    QAction* aLoad;
    QAction* aSave;
    QAction* aRestore;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    struct Anchored {
        QWidget* Control;
        QRect Design; // at the design client size
        bool Left, Top, Right, Bottom;
    };
    void CreateControls();
    void ApplyTabOrder();
    void FormCreate();
    void ApplyAnchors();
    QRect& DesignRect(QWidget* Control);

    RawTextBuffer FBuffer;
    DefineLineIndex FIndex;   // of FBuffer, so that no row reads the whole buffer
    std::string FBufferPath;  // the file the buffer was last filled from; empty before the first
    std::string FBufferBytes; // that file's bytes as last read or written by us
    std::string FHelpFile;
    std::vector<Anchored> FAnchors;
    bool FCentred = false;
    bool FSettingPage = false;
};
