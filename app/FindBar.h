#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// The find bar: a text field, what the search found, and a close button. It only asks; the window
// searches its pages.
class FindBar : public QWidget {
    Q_OBJECT

public:
    explicit FindBar(QWidget* Parent = nullptr);

    // Shows the bar with its text selected, so typing replaces it.
    void Open();
    QString Text() const;
    // Found names the row a match selected. The field keeps the focus, so the result is spoken as an
    // announcement and kept in the field's description.
    void SetStatus(const QString& Text, const QString& Found = {});

    QLabel* lFind;
    QLineEdit* eFind;
    QLabel* lStatus;
    QToolButton* bClose;

signals:
    void TextEdited(const QString& Text);
    void NextRequested();
    void PreviousRequested();
    void CloseRequested();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
