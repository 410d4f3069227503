#pragma once

#include "FakeDialogs.h"
#include "TestSupport.h"
#include "WidgetSupport.h"
#include "app/MainForm.h"
#include "frames/BaseOptionFrame.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

// The window reads the file it starts with once it has painted itself; a test of what it then shows
// waits for that here.
inline void WaitForStart(TfrmMain& Window) {
    if (!Window.IsStarting())
        return;
    QSignalSpy Started(&Window, &TfrmMain::Started);
    EXPECT_TRUE(Started.wait(10000)) << "the window never read its file: was it painted?";
}

// A window over files in a fresh folder, with its own settings folder and scripted dialogs.
class WindowTest : public testing::Test {
protected:
    void SetUp() override { SetSettingsHome(Dir / "config"); }
    void TearDown() override {
        Window.reset();
        ResetSettingsHome();
    }

    std::string SettingsFolder() const { return Dir / "config/Tarnwick/CorvalaGui/"; }
    std::string SettingsFile() const { return SettingsFolder() + "options.ini"; }
    void StorePath(const std::string& Path) {
        std::filesystem::create_directories(SettingsFolder());
        WriteAll(SettingsFile(), "[General]\npath=" + Path + "\n");
    }
    std::string CopyFixture(const std::string& Name = "CorvalaOptions.inc") {
        const std::string Path = Dir / Name;
        WriteAll(Path, ReadAll(FixturePath("SampleOptions.inc")));
        return Path;
    }
    TfrmMain& Open() {
        Window = std::make_unique<TfrmMain>();
        Window->show();
        QApplication::processEvents();
        WaitForStart(*Window);
        return *Window;
    }
    TfmBaseOption& Page(int Index) const {
        TfmBaseOption* Frame = Window->FrameOfPage(Index);
        if (!Frame)
            throw std::runtime_error("no frame on page " + std::to_string(Index));
        return *Frame;
    }
    std::vector<std::string> TabCaptions() const {
        std::vector<std::string> Captions;
        for (int I = 0; I < Window->Inside().Pages->count(); ++I)
            if (Window->Inside().Pages->isTabVisible(I))
                Captions.push_back(Window->Inside().Pages->tabText(I).toStdString());
        return Captions;
    }

    TempDir Dir;
    FakeDialogs Dialogs;
    std::unique_ptr<TfrmMain> Window;
};

// A window over the sample file, active so that its shortcuts work, with keys sent where the focus is.
class ActiveWindowTest : public WindowTest {
protected:
    void OpenFixture() {
        Path = CopyFixture();
        Original = ReadAll(Path);
        StorePath(Path);
        Open();
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void Press(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QWidget* Target = QApplication::focusWidget() ? QApplication::focusWidget() : Window.get();
        QTest::keyClick(Target, static_cast<Qt::Key>(Key), Modifiers);
    }
    // Space on a row of a page, as a user ticks it.
    void Toggle(int PageIndex, int Row) {
        Window->Inside().Pages->setCurrentIndex(PageIndex);
        Page(PageIndex).SelectRow(Row);
        QTest::keyClick(Page(PageIndex).Inside().List, Qt::Key_Space);
    }
    // The option pages that show the unsaved marker on their tab.
    std::vector<int> MarkedTabs() const {
        std::vector<int> Marked;
        for (int I = 1; I < Window->Inside().Pages->count(); ++I)
            if (Window->Inside().Pages->isTabMarked(I))
                Marked.push_back(I);
        return Marked;
    }

    std::string Path;
    std::string Original;
};
