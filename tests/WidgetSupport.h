#pragma once

#include "frames/GuiTypes.h"
#include "model/Exception.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

// Sends a mouse event straight to a widget, past the double-click timing of the test library.
inline void SendMouse(QWidget* Target, QEvent::Type Type, Qt::MouseButton Button, QPoint At,
                      Qt::MouseButtons Held = Qt::NoButton) {
    QMouseEvent Event(Type, QPointF(At), QPointF(Target->mapToGlobal(At)), Button, Held, Qt::NoModifier);
    QApplication::sendEvent(Target, &Event);
}

inline void Click(QWidget* Target, QPoint Down, QPoint Up, Qt::MouseButton Button = Qt::LeftButton) {
    SendMouse(Target, QEvent::MouseButtonPress, Button, Down, Button);
    SendMouse(Target, QEvent::MouseButtonRelease, Button, Up);
}

inline void SelectRow(QAbstractItemView* List, int Row) {
    List->setCurrentIndex(List->model()->index(Row, 0));
}

// A host that answers from fixed data and records every call.
class FakeHost : public IOptionsHost {
public:
    bool IsOptionEnabled(const std::string& Name, bool Nested) const override {
        Calls.push_back("IsOptionEnabled " + Name + (Nested ? " nested" : ""));
        return Enabled.count(Name) > 0;
    }
    void GetOptionDescription(const std::string& Name, std::vector<std::string>& Lines,
                              bool Nested) const override {
        Calls.push_back("GetOptionDescription " + Name + (Nested ? " nested" : ""));
        if (DescriptionFails)
            throw Exception("The description cannot be read");
        Lines = {"About " + Name + ".", "More."};
    }
    void GetGroupOptions(const std::string& GroupName, TOptionList& List) const override {
        Calls.push_back("GetGroupOptions " + GroupName);
        List = Options;
    }
    void SetOptionState(const std::string& Name, bool On, bool Nested) override {
        Calls.push_back("SetOptionState " + Name + (On ? " on" : " off") + (Nested ? " nested" : ""));
    }

    // Asked once for every row as it is made; not among the calls recorded.
    bool CanSetOptionState(const std::string& Name, bool) const override { return Fixed.count(Name) == 0; }

    TOptionList Options;
    std::set<std::string> Enabled;
    std::set<std::string> Fixed; // rows whose line cannot be rewritten
    bool DescriptionFails = false;
    mutable std::vector<std::string> Calls;
};
