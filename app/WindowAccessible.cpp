/*
 * Registers a factory with Qt's accessibility layer that gives the line edit named "eIncLocation"
 * its own interface, one that reports the field's text as its value and its state as read-only.
 */
#include "app/WindowAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

class PathFieldAccessible : public QAccessibleWidget {
public:
    explicit PathFieldAccessible(QLineEdit* Field) : QAccessibleWidget(Field, QAccessible::EditableText) {}
    QString text(QAccessible::Text Kind) const override {
        // Only the value is answered here; name, description and the rest stay with the base
        // class.
        if (Kind == QAccessible::Value)
            return static_cast<QLineEdit*>(widget())->text();
        return QAccessibleWidget::text(Kind);
    }
    QAccessible::State state() const override {
        QAccessible::State State = QAccessibleWidget::state();
        State.readOnly = true;
        State.editable = false;
        return State;
    }
};

QAccessibleInterface* WindowFactory(const QString& ClassName, QObject* Object) {
    if (!Object || !Object->isWidgetType())
        return nullptr;
    // The match is by object name, so renaming the widget would lose this interface. Returning
    // nullptr leaves other objects to Qt's remaining factories.
    if (ClassName == QLatin1String("QLineEdit") && Object->objectName() == QLatin1String("eIncLocation"))
        return new PathFieldAccessible(static_cast<QLineEdit*>(Object));
    return nullptr;
}

} // namespace

void InstallWindowAccessibility() {
    // The static's initializer runs once, so repeated calls install the factory a single time.
    static const bool Installed = [] {
        QAccessible::installFactory(WindowFactory);
        return true;
    }();
    (void)Installed;
}
