#include "AppSupport.h"
#include "app/Find.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

namespace {

constexpr int StateChecked = 4; // its bit among the accessibility bus's states

struct Signal {
    QString Member; // StateChanged, PropertyChange, TextCaretMoved, ...
    QString Path;
    QString Kind; // "checked", "focused", "showing", "accessible-description", ...
    int Detail = 0;
};

// A second client of the accessibility bus, as a screen reader is one: it asks the registry for the
// events, so that the window's bridge sends them, and reads objects through the bus.
class Reader : public QObject {
    Q_OBJECT

public:
    Reader() {
        QDBusMessage Ask =
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
        const QDBusMessage Address = QDBusConnection::sessionBus().call(Ask);
        if (Address.type() == QDBusMessage::ReplyMessage && !Address.arguments().isEmpty())
            Bus = std::make_unique<QDBusConnection>(
                QDBusConnection::connectToBus(Address.arguments().front().toString(), "reader"));
        if (!Bus || !Bus->isConnected())
            return;
        for (const char* Member : {"StateChanged", "PropertyChange", "TextCaretMoved"})
            Bus->connect({}, {}, "org.a11y.atspi.Event.Object", Member, this, SLOT(Received(QDBusMessage)));
        for (const char* Event : {"Object:", "Focus:"}) {
            QDBusMessage Register =
                QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                               "org.a11y.atspi.Registry", "RegisterEvent");
            Register.setArguments({QString(Event), QStringList(), QString()});
            Bus->call(Register);
        }
    }
    ~Reader() override {
        Bus.reset();
        QDBusConnection::disconnectFromBus("reader");
    }
    bool Connected() const { return Bus && Bus->isConnected(); }

    // Waits until the bridge sends what the registry asked for; the window's own name is poked to see.
    bool WaitForBridge(QWidget* Window) {
        int Poke = 0;
        return QTest::qWaitFor(
            [&] {
                Window->setAccessibleName(QString("probe %1").arg(++Poke));
                QTest::qWait(50);
                return !Service.isEmpty();
            },
            5000);
    }

    static QString PathOf(QAccessibleInterface* Object) {
        return "/org/a11y/atspi/accessible/" + QString::number(QAccessible::uniqueId(Object));
    }
    QString RoleName(const QString& Path) { return Ask(Path, "GetRoleName").value(0).toString(); }
    bool HasState(const QString& Path, int Bit) {
        const QVariantList Reply = Ask(Path, "GetState");
        if (Reply.isEmpty())
            return false;
        const auto Words = qdbus_cast<QList<uint>>(Reply.front());
        return Words.size() == 2 && (Words[Bit / 32] >> (Bit % 32) & 1u);
    }
    QString Property(const QString& Path, const char* Name) {
        const QVariantList Reply = Call(Path, "org.freedesktop.DBus.Properties", "Get",
                                        {QString("org.a11y.atspi.Accessible"), QString(Name)});
        return Reply.isEmpty() ? QString() : qvariant_cast<QDBusVariant>(Reply.front()).variant().toString();
    }
    // The role names from Path's parent up to the application, read through the bus.
    QStringList AncestorRoles(QString Path) {
        QStringList Roles;
        for (int Depth = 0; Depth < 30; ++Depth) {
            const QVariantList Reply = Call(Path, "org.freedesktop.DBus.Properties", "Get",
                                            {QString("org.a11y.atspi.Accessible"), QString("Parent")});
            if (Reply.isEmpty())
                break;
            QString Service;
            QDBusObjectPath Parent;
            const auto Reference =
                qvariant_cast<QDBusVariant>(Reply.front()).variant().value<QDBusArgument>();
            Reference.beginStructure();
            Reference >> Service >> Parent;
            Reference.endStructure();
            const QString Role = RoleName(Parent.path());
            if (Role.isEmpty() || Role == "application")
                break;
            Roles << Role;
            Path = Parent.path();
        }
        return Roles;
    }

    // Waits for a signal that Match accepts among those from the log's end on, and returns its index.
    std::size_t WaitFor(const std::function<bool(const Signal&)>& Match, std::size_t From = 0) {
        std::size_t Found = Log.size();
        (void)QTest::qWaitFor(
            [&] {
                for (std::size_t I = From; I < Log.size(); ++I)
                    if (Match(Log[I]))
                        return Found = I, true;
                return false;
            },
            3000);
        return Found;
    }
    bool Heard(const std::function<bool(const Signal&)>& Match) { return WaitFor(Match) < Log.size(); }
    // What came of one step, once the bus has had time to deliver it.
    void Settle() { QTest::qWait(300); }

    std::vector<Signal> Log;
    QString Service; // the window's own name on the bus

private slots:
    void Received(const QDBusMessage& Message) {
        const QVariantList Args = Message.arguments();
        Service = Message.service();
        Log.push_back({Message.member(), Message.path(), Args.value(0).toString(), Args.value(1).toInt()});
    }

private:
    QVariantList Ask(const QString& Path, const char* Method) {
        return Call(Path, "org.a11y.atspi.Accessible", Method, {});
    }
    // The window answers on this thread, so the call is waited for with the events going on.
    QVariantList Call(const QString& Path, const char* Interface, const char* Method,
                      const QVariantList& Args) {
        QDBusMessage Message = QDBusMessage::createMethodCall(Service, Path, Interface, Method);
        Message.setArguments(Args);
        QDBusPendingCall Pending = Bus->asyncCall(Message, 3000);
        (void)QTest::qWaitFor([&] { return Pending.isFinished(); }, 4000);
        return Pending.isError() ? QVariantList() : Pending.reply().arguments();
    }

    std::unique_ptr<QDBusConnection> Bus;
};

// A key as the window's own event filters see it; QTest's keys for a widget on X skip the list's filter,
// which opens the popup on the menu key.
void Press(QWidget* Target, Qt::Key Key) {
    QKeyEvent Down(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(Target, &Down);
    QKeyEvent Up(QEvent::KeyRelease, Key, Qt::NoModifier);
    QApplication::sendEvent(Target, &Up);
}

// The window as a screen reader receives it over the accessibility bus.
class OnTheBus : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            << "no accessibility bus; run through AccessibilityCheck.sh";
        ASSERT_TRUE(Bus.Connected());
        StorePath(CopyFixture());
        Open();
        // A popup stays open only in a window that has the X server's focus.
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        ASSERT_TRUE(Bus.WaitForBridge(Window.get()));
        Bus.Settle();
        Bus.Log.clear();
    }

    QListView* List(int Index = 1) const { return Page(Index).Inside().List; }
    QString RowPath(int Row, int Index = 1) const {
        return Reader::PathOf(QAccessible::queryAccessibleInterface(List(Index))->child(Row));
    }
    // The rows whose checked state changed, with the new state, in the order told.
    std::vector<std::pair<int, int>> CheckedChanges() const {
        std::vector<std::pair<int, int>> Changes;
        for (const Signal& S : Bus.Log)
            if (S.Member == "StateChanged" && S.Kind == "checked")
                for (int Row = 0; Row < Page(1).RowCount(); ++Row)
                    if (S.Path == RowPath(Row))
                        Changes.emplace_back(Row, S.Detail);
        return Changes;
    }
    // The objects that took the focus, by role and name, as the bus told it.
    std::vector<std::string> FocusedNames() {
        std::vector<std::string> Names;
        for (const Signal& S : Bus.Log)
            if (S.Member == "StateChanged" && S.Kind == "focused" && S.Detail == 1)
                Names.push_back((Bus.RoleName(S.Path) + " " + Bus.Property(S.Path, "Name")).toStdString());
        return Names;
    }
    // The object that last took the focus, as the bus told it.
    QString LastFocused() const {
        for (auto S = Bus.Log.rbegin(); S != Bus.Log.rend(); ++S)
            if (S->Member == "StateChanged" && S->Kind == "focused" && S->Detail == 1)
                return S->Path;
        return {};
    }
    // The name of the first notification shown since the log was cleared, or nothing.
    QString Announced() {
        const std::size_t At = Bus.WaitFor([&](const Signal& S) {
            return S.Member == "StateChanged" && S.Kind == "showing" && S.Detail == 1 &&
                   Bus.RoleName(S.Path) == "notification";
        });
        return At < Bus.Log.size() ? Bus.Property(Bus.Log[At].Path, "Name") : QString();
    }

    Reader Bus;
};

TEST_F(OnTheBus, RowsAreCheckBoxesWithTheirStateNestingAndNoLayeredPaneAbove) {
    for (int Row = 0; Row < Page(1).RowCount(); ++Row) {
        const QString Path = RowPath(Row);
        EXPECT_EQ(Bus.RoleName(Path), "check box") << Row;
        EXPECT_EQ(Bus.HasState(Path, StateChecked), Page(1).Item(Row).Checked) << Row;
        EXPECT_EQ(Bus.Property(Path, "Name").toStdString(), Page(1).Item(Row).Name);
        EXPECT_EQ(Bus.Property(Path, "Description"), Page(1).Item(Row).Nested ? "nested" : "") << Row;
    }
    const QStringList Above = Bus.AncestorRoles(RowPath(0));
    EXPECT_TRUE(Above.contains("list")) << Above.join(", ").toStdString();
    EXPECT_FALSE(Above.contains("layered pane")) << Above.join(", ").toStdString();
}

TEST_F(OnTheBus, EveryToggleSendsTheCheckedChangeOfEachRowItChanges) {
    // Page 1: SeparateBookkeeping on, RoundToSixteen off, RoundToSixteenPages off, BigSteps on.
    struct Step {
        const char* Label;
        std::function<void()> Run;
        std::vector<std::pair<int, int>> Changed; // row, new state
    };
    const std::vector<Step> Steps = {
        {"Space", [&] { QTest::keyClick(List(), Qt::Key_Space); }, {{1, 1}}},
        {"Toggle Selection",
         [&] { Page(1).Inside().ToggleSelection->trigger(); },
         {{0, 0}, {1, 0}, {2, 1}, {3, 0}}},
        {"Check All", [&] { Page(1).Inside().CheckAll->trigger(); }, {{0, 1}, {1, 1}, {3, 1}}},
        {"Check None", [&] { Page(1).Inside().CheckNone->trigger(); }, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    List()->setFocus();
    SelectRow(List(), 1);
    for (const Step& S : Steps) {
        Bus.Log.clear();
        S.Run();
        Bus.WaitFor([&](const Signal&) { return CheckedChanges().size() >= S.Changed.size(); });
        Bus.Settle();
        EXPECT_EQ(CheckedChanges(), S.Changed) << S.Label;
    }
}

TEST_F(OnTheBus, TheFirstChangeOfAPageIsAnnouncedWithTheRowsNewStateAndTheRowSaysNotSaved) {
    List()->setFocus();
    SelectRow(List(), 1);
    QTest::keyClick(List(), Qt::Key_Space);
    EXPECT_EQ(Announced(), "checked, Miscellaneous options not saved");
    EXPECT_EQ(Bus.Property(RowPath(1), "Description"), "not saved");
    EXPECT_TRUE(Bus.Heard(
        [&](const Signal& S) { return S.Kind == "accessible-description" && S.Path == RowPath(1); }));

    Bus.Log.clear(); // the page is unsaved already: no second announcement
    SelectRow(List(), 2);
    QTest::keyClick(List(), Qt::Key_Space);
    Bus.WaitFor([&](const Signal&) { return !CheckedChanges().empty(); });
    Bus.Settle();
    EXPECT_TRUE(std::none_of(Bus.Log.begin(), Bus.Log.end(),
                             [](const Signal& S) { return S.Kind == "showing" && S.Detail == 1; }));
    EXPECT_EQ(Bus.Property(RowPath(2), "Description"), "nested, not saved");
}

TEST_F(OnTheBus, ArrivingInTheListFocusesItsCurrentRowLast) {
    SelectRow(List(), 2);
    const std::vector<std::pair<const char*, std::function<void()>>> Arrivals = {
        {"Shift+Tab from the description",
         [&] {
             Page(1).Inside().Description->setFocus(Qt::TabFocusReason);
             QTest::keyClick(Page(1).Inside().Description, Qt::Key_Backtab, Qt::ShiftModifier);
         }},
        {"Esc from the find bar",
         [&] {
             Window->Inside().Find->Open();
             QTest::keyClick(Window->Inside().Find->Inside().Field, Qt::Key_Escape);
         }},
        {"Esc from the popup",
         [&] {
             Press(List(), Qt::Key_Menu);
             EXPECT_TRUE(Page(1).Inside().Menu->isVisible());
             Press(Page(1).Inside().Menu, Qt::Key_Escape);
         }},
    };
    for (const auto& [Label, Arrive] : Arrivals) {
        Bus.Log.clear();
        Arrive();
        Bus.WaitFor([&](const Signal&) { return LastFocused() == RowPath(2); });
        Bus.Settle();
        const std::vector<std::string> Names = FocusedNames();
        ASSERT_FALSE(Names.empty()) << Label;
        EXPECT_EQ(Names.back(), "check box RoundToSixteenPages") << Label;
    }
}

TEST_F(OnTheBus, ThePopupOpenedByAKeyFocusesItsFirstItem) {
    List()->setFocus();
    Bus.Log.clear();
    Press(List(), Qt::Key_Menu);
    ASSERT_TRUE(Page(1).Inside().Menu->isVisible());
    Bus.WaitFor([&](const Signal&) { return !LastFocused().isEmpty(); });
    Bus.Settle();
    // Undo has nothing to undo yet, so the first item that can be chosen is Toggle Selection.
    EXPECT_EQ(FocusedNames(), std::vector<std::string>{"menu item Toggle Selection"});
    Page(1).Inside().Menu->hide();
}

TEST_F(OnTheBus, FindTakesTheFocusBeforeItsTextAndAnnouncesEachResult) {
    QWidget* TabRow = Window->Inside().Pages->tabRow();
    TabRow->setFocus(Qt::TabFocusReason);
    Bus.Settle();
    Bus.Log.clear();
    QTest::keyClick(TabRow, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* Field = Window->Inside().Find->Inside().Field;
    ASSERT_TRUE(Field->hasFocus());
    const QString FieldPath = Reader::PathOf(QAccessible::queryAccessibleInterface(Field));
    Bus.WaitFor([&](const Signal&) { return LastFocused() == FieldPath; });
    // A screen reader takes a caret move in a field for the field being announced already.
    const auto First = std::find_if(Bus.Log.begin(), Bus.Log.end(), [&](const Signal& S) {
        return S.Path == FieldPath && (S.Member == "TextCaretMoved" || S.Kind == "focused");
    });
    ASSERT_NE(First, Bus.Log.end());
    EXPECT_EQ(First->Kind, "focused");

    const std::vector<std::pair<std::function<void()>, QString>> Steps = {
        {[&] { QTest::keyClicks(Field, "tracecalls"); }, "TraceCalls, Debugging, not checked, 1 of 1"},
        {[&] { QTest::keyClick(Field, Qt::Key_Return); }, "TraceCalls, Debugging, not checked, 1 of 1"},
        {[&] { QTest::keyClick(Field, Qt::Key_F3); }, "TraceCalls, Debugging, not checked, 1 of 1"},
        {[&] { QTest::keyClicks(Field, "x"); }, "No match"},
    };
    for (const auto& [Step, Heard] : Steps) {
        Bus.Settle();
        Bus.Log.clear();
        Step();
        EXPECT_EQ(Announced(), Heard);
        EXPECT_TRUE(Field->hasFocus());
    }
}

TEST_F(OnTheBus, TheDescriptionIsReadByItsCaret) {
    QPlainTextEdit* Description = Page(1).Inside().Description;
    Description->setFocus(Qt::TabFocusReason);
    Bus.Settle();
    Bus.Log.clear();
    QTest::keyClick(Description, Qt::Key_Down);
    const QString Path = Reader::PathOf(QAccessible::queryAccessibleInterface(Description));
    EXPECT_TRUE(Bus.Heard([&](const Signal& S) { return S.Member == "TextCaretMoved" && S.Path == Path; }));
}

} // namespace

#include "AccessibilityBusTest.moc"
