#pragma once
// The modal date and time picker. Other windows call GetDate only; inside,
// the calendar holds the chosen date-time D and every other control (month
// and year popups, hour, minute and second fields with their arrows, the
// chosen-date label) is a view brought into line with D by ActualisTout.
#include "core/MvWindow.h"
#include "editor/CalendarRules.h"

#include <QDateTime>
#include <QTimer>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace editor {

class WinCalend : public MvDialog {
    Q_OBJECT
public:
    explicit WinCalend(QWidget* parent = nullptr);
    ~WinCalend() override;

    // Shows the picker modally at (left, top), kept inside the first display,
    // starting on initial, editing per displMod (0 date and time, 1 date, 2
    // time); returns the accepted date-time, or an invalid one when cancelled.
    static QDateTime GetDate(const QDateTime& initial, bool closeOnClick, int displMod, int left, int top);
    // The picker that is up, nullptr when none.
    static WinCalend* instance();

    // GetDate's steps before the modal run (the window's opening included).
    void Event_Opening();
    void Prepare(const QDateTime& initial, bool closeOnClick, int displMod, int left, int top);

    // ---- Properties ---------------------------------------------------------------
    bool ActualEnCours = false;
    QDateTime DateRet;
    qint16 HrMnScFocus = 0;
    bool FermeQdClicDate = false;
    bool DrapMenuTemp = false;
    bool DrapMovableModal = false;
    qint16 DisplMod = 0;

    // ---- Controls ------------------------------------------------------------------
    QCalendarWidget* DateTimePickT() const { return m_calendar; }
    QDateTime pickerDate() const { return m_D; } // the calendar's selected date-time
    void setPickerDate(const QDateTime& D);
    QComboBox* PopupMonth() const { return m_month; }
    QComboBox* PopupYear() const { return m_year; }
    QLineEdit* TextFieldHrMnSc(int i) const { return i >= 0 && i < 3 ? m_fields[i] : nullptr; }
    QToolButton* UpArrow() const { return m_up; }
    QToolButton* DownArrow() const { return m_down; }
    QPushButton* PushBtnDateDef() const { return m_dateDef; }
    QPushButton* PushBtnDateCour() const { return m_dateCour; }
    QPushButton* PushBtnAnnul() const { return m_annul; }
    QPushButton* PushBtnValid() const { return m_valid; }
    QLabel* LabelDateChoisie() const { return m_label; }
    QTimer TimerHeurCourante;

    // ---- Handlers -------------------------------------------------------------------
    void PushBtnDateDef_Pressed();
    void PushBtnDateCour_Pressed();
    void PushBtnAnnul_Pressed();
    void PushBtnValid_Pressed();
    bool Event_KeyDown(int key);
    bool Event_CancelClosing();
    void FermeFentr();
    void TextFieldHrMnSc_FocusReceived(int index);
    void TextFieldHrMnSc_TextChanged(int index);
    void UpDwnHrMnSc(bool up, bool shift);
    void PopupMonth_SelectionChanged();
    void PopupYear_SelectionChanged();
    void DateTimePickT_DateChanged();
    void TimerHeurCourante_Action();
    void ActualisTout(int CetActual);
    void EnabDisplMode();

protected:
    void Opening() override;
    bool UsesHelpTags() const override { return false; }
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    QString labelText() const;

    QDateTime m_D;
    QCalendarWidget* m_calendar = nullptr;
    QComboBox* m_month = nullptr;
    QComboBox* m_year = nullptr;
    QLineEdit* m_fields[3] = {nullptr, nullptr, nullptr};
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QPushButton* m_dateDef = nullptr;
    QPushButton* m_dateCour = nullptr;
    QPushButton* m_annul = nullptr;
    QPushButton* m_valid = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_labBlockHI = nullptr;
};

} // namespace editor
