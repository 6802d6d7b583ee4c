/*
 * Modal date-and-time picker. GetDate reuses the live instance or makes a new one, resets it with
 * Event_Opening, places and fills it with Prepare, runs it modally, reads DateRet and deletes it.
 * m_D holds the working value. Each control handler sets ActualEnCours, changes m_D through
 * setPickerDate and calls ActualisTout, which clamps m_D, writes it back into the year, month,
 * time fields and label, and clears the flag. While the flag is set, the echo signals of those
 * writes return early and the buttons and arrows only beep. The window closes only through
 * FermeFentr; every other close is refused.
 */
#include "WinCalend.h"

#include "core/Fncts.h"
#include "editor/ClickVariants.h"
#include "platform/Services.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace editor {

namespace {

// The instance GetDate reuses. The constructor sets it; the destructor clears it only while it
// still points to the object being destroyed.
WinCalend* g_picker = nullptr;
const QString kEol = platform::platformEol();
// The fixed size is also the fallback screen size in Prepare and gives the position of the HI
// block.
constexpr int kWidth = 304, kHeight = 228;

void internalError(const QString& detail)
{
    Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + kEol + detail);
}

// For example, 7 gives "07" and 12 gives "12"; the width is a minimum, so 123 stays "123".
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

WinCalend::WinCalend(QWidget* parent) : MvDialog(parent)
{
    g_picker = this;
    setObjectName(QStringLiteral("WinCalend"));
    setWindowTitle(Localisation::Txt_ChoisirDate());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(kWidth, kHeight);
    buildForm();
    InstallPickerClickVariants(this);
    // The one-second live clock runs only once Alt+Shift on the cancel button has started it.
    TimerHeurCourante.setInterval(1000);
    connect(&TimerHeurCourante, &QTimer::timeout, this, &WinCalend::TimerHeurCourante_Action);
}

WinCalend::~WinCalend()
{
    if (g_picker == this)
        g_picker = nullptr;
}

WinCalend* WinCalend::instance() { return g_picker; }

void WinCalend::buildForm()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 13, 10, 8);
    v->setSpacing(2);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("DateTimePickT"));
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setLocale(QLocale(QLocale::French, QLocale::France)); // day names as the month names
    m_calendar->setFixedSize(280, 152);
    QFont small = m_calendar->font();
    small.setPointSize(9);
    m_calendar->setFont(small);
    m_calendar->setFocusPolicy(Qt::StrongFocus);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &WinCalend::DateTimePickT_DateChanged);
    v->addWidget(m_calendar);

    // Month, year and the time with its arrows.
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("PopupMonth"));
    // The month names are split on CR. Index 0 is the first month, as ActualisTout assumes when it
    // uses month - 1.
    m_month->addItems(Localisation::ListeMois().split(QLatin1Char('\r')));
    m_month->setFixedSize(90, 22);
    row->addWidget(m_month);
    row->addSpacing(6);
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("PopupYear"));
    // Event_Opening replaces these years with kFirstYear to kLastYear; ActualisTout depends on
    // index = year - kFirstYear.
    m_year->addItems({QStringLiteral("2009"), QStringLiteral("2010"), QStringLiteral("2011")});
    m_year->setFixedSize(79, 22);
    row->addWidget(m_year);
    row->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        auto* f = new QLineEdit(QStringLiteral("00"), this);
        f->setObjectName(QStringLiteral("TextFieldHrMnSc"));
        Fncts::SetCtrlIndex(f, i);
        f->setFixedSize(24, 20);
        f->setAlignment(Qt::AlignRight);
        f->setMaxLength(3);
        // Up to three digits are accepted; TypedTime and TypedTimeText decide what the typed text
        // means.
        f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), f));
        f->setTextMargins(0, 0, 0, 0);
        // White and black while the field can be typed in; greyed when disabled.
        QPalette p = f->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Base, Qt::white);
            p.setColor(g, QPalette::Text, Qt::black);
        }
        f->setPalette(p);
        f->installEventFilter(this);
        // The setText calls in ActualisTout also fire this signal; the ActualEnCours test in the
        // handler ignores them.
        connect(f, &QLineEdit::textChanged, this, [this, i] { TextFieldHrMnSc_TextChanged(i); });
        m_fields[i] = f;
        row->addWidget(f);
    }
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->setContentsMargins(2, 0, 0, 0);
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("UpDwnArrHrMnScUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("UpDwnArrHrMnScDown"));
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFixedSize(14, 12);
        b->setFocusPolicy(Qt::NoFocus);
        // Holding an arrow repeats its click, and each click goes through UpDwnHrMnSc.
        b->setAutoRepeat(true);
        arrows->addWidget(b);
    }
    row->addLayout(arrows);
    v->addLayout(row);
    v->addStretch(1);

    // Now, back to the start, the chosen date, cancel and accept.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    auto button = [&](const char* name, const QString& caption, int pointSize) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(26, 20);
        b->setAutoDefault(false);
        QFont f = b->font();
        f.setPointSize(pointSize);
        b->setFont(f);
        return b;
    };
    m_dateCour = button("PushBtnDateCour", QStringLiteral("☼"), 14);
    m_dateDef = button("PushBtnDateDef", QStringLiteral("♢"), 10);
    m_label = new QLabel(Localisation::Txt_Attente(), this);
    m_label->setObjectName(QStringLiteral("LabelDateChoisie"));
    m_label->setAlignment(Qt::AlignCenter);
    QPalette lp = m_label->palette();
    lp.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(lp);
    m_annul = button("PushBtnAnnul", QStringLiteral("X"), 10);
    m_valid = button("PushBtnValid", QStringLiteral("✓"), 10);
    // Return never reaches this default button directly: keyPressEvent and the event filter turn
    // it into a click on m_valid.
    m_valid->setDefault(true);
    bottom->addWidget(m_dateCour);
    bottom->addWidget(m_dateDef);
    bottom->addWidget(m_label, 1);
    bottom->addWidget(m_annul);
    bottom->addWidget(m_valid);
    v->addLayout(bottom);

    m_labBlockHI = Fncts::CreerLabBlock(this, QStringLiteral("LabBlockHI"), QStringLiteral("HI"),
                                        QRect(kWidth - 16, 0, 16, 16), Fncts::LockRight | Fncts::LockTop);

    // Return, Enter and Escape reach the picker's buttons from wherever the
    // focus is: the calendar's own view and the fields would use them first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    setTabOrder(m_month, m_year);
    setTabOrder(m_year, m_fields[0]);
    setTabOrder(m_fields[0], m_fields[1]);
    setTabOrder(m_fields[1], m_fields[2]);
    setTabOrder(m_fields[2], m_dateCour);
    setTabOrder(m_dateCour, m_annul);
    setTabOrder(m_annul, m_dateDef);
    setTabOrder(m_dateDef, m_valid);
    setTabOrder(m_valid, m_calendar);

    connect(m_month, &QComboBox::currentIndexChanged, this, &WinCalend::PopupMonth_SelectionChanged);
    connect(m_year, &QComboBox::currentIndexChanged, this, &WinCalend::PopupYear_SelectionChanged);
    connect(m_dateDef, &QPushButton::clicked, this, &WinCalend::PushBtnDateDef_Pressed);
    connect(m_dateCour, &QPushButton::clicked, this, &WinCalend::PushBtnDateCour_Pressed);
    connect(m_annul, &QPushButton::clicked, this, &WinCalend::PushBtnAnnul_Pressed);
    connect(m_valid, &QPushButton::clicked, this, &WinCalend::PushBtnValid_Pressed);
    connect(m_up, &QToolButton::clicked, this, [this] { UpDwnHrMnSc(true, platform::Keys::instance().shift()); });
    connect(m_down, &QToolButton::clicked, this, [this] { UpDwnHrMnSc(false, platform::Keys::instance().shift()); });
}

// ---------------------------------------------------------------- entry point
QDateTime WinCalend::GetDate(const QDateTime& initial, bool closeOnClick, int displMod, int left, int top)
{
    // If the dialog is destroyed during exec, the QPointer becomes null and the result is an
    // invalid QDateTime; deleting a null pointer does nothing.
    QPointer<WinCalend> w = instance() ? instance() : new WinCalend;
    w->Event_Opening();
    // An invalid initial value is replaced with the current time.
    w->Prepare(initial.isValid() ? initial : platform::Clock::instance().now(), closeOnClick, displMod, left, top);
    w->exec();
    const QDateTime result = w ? w->DateRet : QDateTime();
    delete w.data();
    return result;
}

void WinCalend::Event_Opening()
{
    // DrapMovableModal makes Event_CancelClosing refuse every close until FermeFentr clears it.
    // DrapMenu is saved here and restored when a close is accepted.
    DrapMovableModal = true;
    DrapMenuTemp = Fncts::DrapMenu;
    Fncts::DrapMenu = false;
    ActualEnCours = true;
    m_calendar->setDateRange(CalendMinDate().date(), CalendMaxDate().date());
    m_year->clear();
    for (int y = kFirstYear; y <= kLastYear; ++y)
        m_year->addItem(QString::number(y));
    // The arrows work on the hour until another time field takes the focus.
    HrMnScFocus = 0;
}

void WinCalend::Opening()
{
    Fncts::OuvrirLabBlock(this, m_labBlockHI);
    m_fields[0]->setFocus(Qt::OtherFocusReason);
    TextFieldHrMnSc_FocusReceived(0);
}

void WinCalend::Prepare(const QDateTime& initial, bool closeOnClick, int displMod, int left, int top)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    move(CalendPlacement(left, top, screen ? screen->size() : QSize(kWidth, kHeight), QSize(kWidth, kHeight)));
    FermeQdClicDate = closeOnClick;
    DisplMod = qint16(displMod);
    EnabDisplMode();
    // DateRet keeps the start date until cancel or accept overwrites it, which is what the "♢"
    // button returns to.
    DateRet = CalendStartDate(initial);
    setPickerDate(Fncts::MemeDate(DateRet));
    ActualisTout(0);
}

void WinCalend::setPickerDate(const QDateTime& D)
{
    m_D = D;
    // Only the calendar's signals are blocked, so this programmatic selection does not run
    // DateTimePickT_DateChanged.
    const QSignalBlocker block(m_calendar);
    m_calendar->setSelectedDate(D.date());
}

// ---------------------------------------------------------------- buttons and keys
void WinCalend::PushBtnDateDef_Pressed()
{
    // A press while an update is in progress only beeps.
    if (ActualEnCours) {
        Fncts::BeepNbT(1);
        return;
    }
    ActualEnCours = true;
    setPickerDate(Fncts::MemeDate(DateRet));
    ActualisTout(0);
}

void WinCalend::PushBtnDateCour_Pressed()
{
    if (ActualEnCours) {
        Fncts::BeepNbT(1);
        return;
    }
    ActualEnCours = true;
    setPickerDate(platform::Clock::instance().now());
    ActualisTout(0);
}

void WinCalend::PushBtnAnnul_Pressed()
{
    const auto& keys = platform::Keys::instance();
    // Alt+Shift toggles the live clock: the first press starts it, and the next stops it and shows
    // the start date again.
    if (keys.alt() && keys.shift()) {
        if (!TimerHeurCourante.isActive()) {
            TimerHeurCourante.setSingleShot(false);
            TimerHeurCourante.start();
            return;
        }
        TimerHeurCourante.stop();
        ActualEnCours = true;
        setPickerDate(Fncts::MemeDate(DateRet));
        ActualisTout(0);
        return;
    }
    // An invalid DateRet is what GetDate returns for a cancel.
    DateRet = QDateTime();
    FermeFentr();
}

void WinCalend::PushBtnValid_Pressed()
{
    DateRet = Fncts::MemeDate(m_D);
    FermeFentr();
}

bool WinCalend::Event_KeyDown(int key)
{
    if (key == Qt::Key_Escape)
        m_annul->click();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        m_valid->click();
    // The result is always false, whichever key came in.
    return false;
}

void WinCalend::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    Event_KeyDown(key);
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        return; // the dialog's own Escape and default button would act a second time
    MvDialog::keyPressEvent(e);
}

void WinCalend::FermeFentr()
{
    if (TimerHeurCourante.isActive())
        TimerHeurCourante.stop();
    // The flag must be cleared before close(), or closeEvent would refuse the close and beep.
    DrapMovableModal = false;
    close();
}

bool WinCalend::Event_CancelClosing()
{
    if (DrapMovableModal) {
        Fncts::BeepNbT(1);
        return true;
    }
    // Restored only on an accepted close, so the saved DrapMenu value comes back once the picker
    // really closes.
    Fncts::DrapMenu = DrapMenuTemp;
    return false;
}

void WinCalend::closeEvent(QCloseEvent* e)
{
    if (Event_CancelClosing()) {
        e->ignore();
        return;
    }
    MvDialog::closeEvent(e);
}

void WinCalend::reject()
{
    // Every way out but the picker's own buttons is refused.
    if (Event_CancelClosing())
        return;
    MvDialog::reject();
}

// ---------------------------------------------------------------- time fields and arrows
bool WinCalend::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const auto* w = qobject_cast<QWidget*>(watched);
        // A popup's list (its own window) keeps Return for choosing its row.
        if ((key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) && w && w->window() == this) {
            Event_KeyDown(key);
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn)
        for (int i = 0; i < 3; ++i)
            if (watched == m_fields[i]) {
                // After the field's own focus handling, which would place the cursor.
                QTimer::singleShot(0, this, [this, i] { TextFieldHrMnSc_FocusReceived(i); });
                // Set at once, so the arrows act on this field even before the deferred selection
                // runs.
                HrMnScFocus = qint16(i);
            }
    return MvDialog::eventFilter(watched, e);
}

void WinCalend::TextFieldHrMnSc_FocusReceived(int index)
{
    HrMnScFocus = qint16(index);
    // Selecting the first two characters means the next digit typed replaces the shown value.
    if (QLineEdit* f = TextFieldHrMnSc(index))
        f->setSelection(0, 2);
}

void WinCalend::TextFieldHrMnSc_TextChanged(int index)
{
    if (ActualEnCours)
        return;
    ActualEnCours = true;
    QLineEdit* f = TextFieldHrMnSc(index);
    if (!f) {
        internalError(QStringLiteral("TextFieldHrMnSc, which index = ") + QString::number(index) +
                      QStringLiteral(" ?"));
        Fncts::BeepNbT(1);
        ActualisTout(0);
        return;
    }
    // A rejected value beeps, and ActualisTout(0) rewrites every field from m_D, which undoes the
    // bad text.
    const std::optional<QDateTime> next = TypedTime(m_D, index, f->text());
    if (!next) {
        Fncts::BeepNbT(1);
        ActualisTout(0);
        return;
    }
    const QString shown = TypedTimeText(f->text());
    if (shown != f->text())
        f->setText(shown);
    setPickerDate(*next);
    // index + 5 tells ActualisTout to check this field rather than rewrite it. For example, the
    // minute field (index 1) gives 6, and its text is left alone while the user types.
    ActualisTout(index + 5);
}

void WinCalend::UpDwnHrMnSc(bool up, bool shift)
{
    if (ActualEnCours) {
        Fncts::BeepNbT(1);
        return;
    }
    ActualEnCours = true;
    // An out-of-range index is reported but is still passed to StepTime.
    if (HrMnScFocus < 0 || HrMnScFocus > 2)
        internalError(QStringLiteral("UpDwnHrMnSc, which HrMnSsFocus = ") + QString::number(HrMnScFocus) +
                      QStringLiteral(" ?"));
    setPickerDate(StepTime(m_D, HrMnScFocus, up, shift));
    ActualisTout(0);
}

// ---------------------------------------------------------------- display synchronisation
void WinCalend::PopupMonth_SelectionChanged()
{
    if (ActualEnCours)
        return;
    ActualEnCours = true;
    // For example, m_D in March with index 0 chosen adds 1 - 3 = -2 months. addMonths moves a day
    // that does not exist to the month's last day, so 31 May goes to 28 or 29 February.
    setPickerDate(m_D.addMonths(m_month->currentIndex() + 1 - m_D.date().month()));
    // Like 0, CetActual 1 rewrites every control; re-setting the month combo to its current index
    // emits no change.
    ActualisTout(1);
}

void WinCalend::PopupYear_SelectionChanged()
{
    if (ActualEnCours)
        return;
    ActualEnCours = true;
    setPickerDate(m_D.addYears(m_year->currentText().toInt() - m_D.date().year()));
    // CetActual 2 checks the year combo against m_D instead of rewriting it.
    ActualisTout(2);
}

void WinCalend::DateTimePickT_DateChanged()
{
    if (ActualEnCours)
        return;
    ActualEnCours = true;
    // A click on a day keeps the time of day.
    m_D = QDateTime(m_calendar->selectedDate(), m_D.time());
    ActualisTout(1);
}

void WinCalend::TimerHeurCourante_Action()
{
    if (ActualEnCours)
        return;
    ActualEnCours = true;
    setPickerDate(platform::Clock::instance().now());
    ActualisTout(0);
    const int ms = QDateTime::currentDateTime().time().msec();
    // When ClockPeriod gives a period, worked out from the milliseconds of the current second and
    // the nominal interval, the timer restarts with it; otherwise it keeps its interval.
    if (const std::optional<int> period = ClockPeriod(ms, TimerHeurCourante.interval()))
        TimerHeurCourante.start(*period);
}

void WinCalend::ActualisTout(int CetActual)
{
    if (!ActualEnCours) {
        internalError(QStringLiteral("ActualisTout, ActualEnCours  should be True !"));
        ActualEnCours = true;
    }
    // Accepted values: 0 and 1 rewrite everything, 2 keeps the year combo, 3 keeps the month
    // combo, 4 is reported as an error, and 5 to 7 keep the hour, minute and second fields.
    if (CetActual < 0 || CetActual > 7)
        internalError(QStringLiteral("ActualisTout, CetActual = ") + QString::number(CetActual));

    QDateTime D = m_D;
    // In time-only mode, and while the live clock is off, D goes through KeepDayOfRef with
    // DateRet.
    if (DisplMod == TimeOnly && !TimerHeurCourante.isActive())
        D = KeepDayOfRef(D, DateRet);
    const Clamped c = ClampToRange(D);
    if (c.clamped) {
        Fncts::BeepNbT(1);
        // A clamped date resets CetActual to 0, so even the control being edited is rewritten to
        // the clamped value.
        CetActual = 0;
    }
    setPickerDate(c.date);
    D = m_D;

    if (CetActual == 2) {
        if (m_year->currentIndex() + kFirstYear != D.date().year())
            internalError(QStringLiteral("ActualisTout, which Year ?"));
    } else {
        // The index is year - kFirstYear, matching the list that Event_Opening builds.
        m_year->setCurrentIndex(D.date().year() - kFirstYear);
    }
    if (CetActual == 3) {
        if (m_month->currentIndex() + 1 != D.date().month())
            internalError(QStringLiteral("ActualisTout, which Month ?"));
    } else {
        m_month->setCurrentIndex(D.date().month() - 1);
    }
    if (CetActual == 4)
        internalError(QStringLiteral("ActualisTout, Can't actualize Day !") + kEol + QStringLiteral("CetActual = 4"));
    const int parts[3] = {D.time().hour(), D.time().minute(), D.time().second()};
    const char* names[3] = {"Hour", "Minute", "Second"};
    for (int i = 0; i < 3; ++i) {
        if (CetActual == i + 5) {
            if (m_fields[i]->text().toInt() != parts[i])
                internalError(QStringLiteral("ActualisTout, which ") + QLatin1String(names[i]) + QStringLiteral(" ?"));
        } else {
            m_fields[i]->setText(twoDigits(parts[i]));
        }
    }
    m_label->setText(labelText());
    // The flag is cleared only at the end, so every signal raised by the writes above found it set
    // and did nothing.
    ActualEnCours = false;
}

QString WinCalend::labelText() const
{
    // French, as every other text of the program, whatever the system's language.
    const QLocale french(QLocale::French, QLocale::France);
    const QString date = french.toString(m_D.date(), QStringLiteral("d MMM yyyy"));
    const QString time = m_D.time().toString(QStringLiteral("HH:mm:ss"));
    switch (DisplMod) {
    case DateAndTime: return date + QLatin1Char(' ') + time;
    case DateOnly: return date;
    case TimeOnly: return time;
    // An unknown DisplMod shows its number between "###" marks.
    default: return QStringLiteral("### ") + QString::number(DisplMod) + QStringLiteral(" ###");
    }
}

void WinCalend::EnabDisplMode()
{
    switch (DisplMod) {
    case DateAndTime:
        break;
    case DateOnly:
        // Date-only disables the three time fields and both arrows; time-only disables the year,
        // month and calendar. Nothing in this file enables them again.
        for (QLineEdit* f : m_fields)
            f->setEnabled(false);
        m_up->setEnabled(false);
        m_down->setEnabled(false);
        break;
    case TimeOnly:
        m_year->setEnabled(false);
        m_month->setEnabled(false);
        m_calendar->setEnabled(false);
        break;
    default:
        internalError(QStringLiteral("GetDate, Which DisplayMode ?") + kEol + QStringLiteral("DisplMod = ") +
                      QString::number(DisplMod));
        // After the report, an unknown mode falls back to date and time, with every control left
        // enabled.
        DisplMod = DateAndTime;
        break;
    }
}

} // namespace editor
