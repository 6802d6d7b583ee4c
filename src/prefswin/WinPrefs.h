#pragma once
// The preferences window: every option of the program on one page, edited on a
// working copy. OK stores the values in the application's settings, applies
// what it can to the open windows at once and leaves the heavy changes (a new
// database folder, a new date order, renamed card types) to the main window's
// preferences-change job, which starts when the window closes. Cancel drops
// every edit and puts back the list font that the popups previewed.
#include "prefswin/MovableModal.h"
#include "prefswin/PrefsRules.h"
#include "prefswin/WinSMTP.h"

#include <QList>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace mainwin {
class WinMain;
}

namespace prefswin {

class WinPrefs : public MovableModalDialog {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 800;
    static constexpr int kDesignHeight = 480;

    explicit WinPrefs(mainwin::WinMain& main, QWidget* parent = nullptr);

    // The preferences window that is open, nullptr when none.
    static WinPrefs* instance();
    // Builds the window and shows it modally; returns once it has closed.
    static void Afficher(mainwin::WinMain& main);
    // Called with the SMTP settings window once it is built, before it is
    // shown modally (tests drive it from there).
    static std::function<void(WinSMTP&)> smtpWindowShown;

    // ---- Properties ---------------------------------------------------------------
    bool InitWinPref = false;
    QString TampDossBdD;   // pending database folder (absolute path; empty: none)
    QString TpTxtPictKml;  // pending KML pictograms, one link per line (CR LF)
    SmtpSettings Wsmtp;    // pending outgoing-mail settings

    // ---- Controls -----------------------------------------------------------------
    QLabel* StTextDossBdDPath() const { return m_dossPath; }
    QPushButton* PushButt_ChoiDossBdD() const { return m_chooseFolder; }
    QCheckBox* CheckBoxFermCalClic() const { return m_fermCal; }
    QLabel* LabelDiffTypes() const { return m_typesLabel; }
    QLineEdit* TextFieldDiffTypes(int i) const { return m_types.value(i); }
    QRadioButton* RadGrpCherchTyp(int i) const { return i == 0 ? m_searchQuotes : m_searchJoker; }
    QComboBox* PopupPosTotChiAff() const { return m_posTot; }
    QCheckBox* CheckBoxAffVaNul() const { return m_affValNul; }
    QCheckBox* CheckBoxPasSepTel() const { return m_pasSepTel; }
    QCheckBox* CheckBoxPasEspVill() const { return m_pasEspVill; }
    QCheckBox* CheckBoxConfAvTri() const { return m_confAvTri; }
    QCheckBox* CheckBoxAutoUpdt() const { return m_autoUpdt; }
    QCheckBox* CheckBoxAffHlpTg() const { return m_affHlpTg; }
    QComboBox* PopupFDate() const { return m_fDate; }
    QLabel* LabelPlignHtAcs() const { return m_htAcsLabel; }
    QPlainTextEdit* TextAreaHtAcs() const { return m_htAcs; }
    QComboBox* PopMenuRang() const { return m_rang; }
    QPushButton* PushButtPictKml() const { return m_pictKml; }
    QComboBox* PopupCherchCoordGps() const { return m_coordGps; }
    QLineEdit* EdFieldBatchTempGps() const { return m_tempGps; }
    QLineEdit* EdFieldBatchTempEml() const { return m_tempEml; }
    QLineEdit* EdFieldTraitEmailsLot() const { return m_emailsLot; }
    QLineEdit* EdFieldBatchTmOutEml() const { return m_tmOut; }
    QCheckBox* CheckBoxQuePremLignF() const { return m_quePremLignF; }
    QCheckBox* CheckBoxHighCpu() const { return m_highCpu; }
    QComboBox* PopupLstBxFontNom() const { return m_fontNom; }
    QComboBox* PopupLstBxFontTaille() const { return m_fontTaille; }
    QComboBox* PopupLstBxFontHaut() const { return m_fontHaut; }
    QSlider* SliderVol() const { return m_vol; }
    QPushButton* PushButtWsmtp() const { return m_smtp; }
    QPushButton* PushButtAnnuler() const { return m_cancel; }
    QPushButton* PushButtOk() const { return m_ok; }

    // ---- Buttons ------------------------------------------------------------------
    void PushButt_ChoiDossBdD_Pressed();
    void PushButtWsmtp_Pressed();
    void PushButtPictKml_Pressed();
    void PushButtAnnuler_Pressed();
    void PushButtOk_Pressed();
    // A click on the types label released at Pos: with Alt, the default types.
    void LabelDiffTypes_MouseUp(const QPoint& Pos);

    // ---- List fonts -----------------------------------------------------------------
    void CreerPopupFonts(bool Refresh);
    void UpdtFontListBox(const QString& Name, int Size, int Height);

protected:
    void Opening() override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void fillFromApp();
    void TextFieldDiffTypes_TextChanged(QLineEdit* field);
    void batchFieldChanged(QLineEdit* field);
    void TextAreaHtAcs_TextChanged();
    void CheckBoxAffHlpTg_ValueChanged();
    void fontPopupChanged(QComboBox* popup);
    void applyStoredFontIfPreviewed();
    // OK's steps that reach other windows.
    void applyDateOrderToOpenWindows();
    // Stores the new card types once the user agreed; the renamed pairs for
    // the change list.
    TypePairs applyCardTypes();
    void applyHelpTagsToOpenWindows();
    void startPrefsChangeJob();
    QList<QWidget*> openLists() const;

    mainwin::WinMain& m_main;
    QStringList m_openingTypes; // the five type fields as the opening filled them

    QLabel* m_dossPath = nullptr;
    QPushButton* m_chooseFolder = nullptr;
    QCheckBox* m_fermCal = nullptr;
    QLabel* m_typesLabel = nullptr;
    QList<QLineEdit*> m_types;
    QRadioButton* m_searchQuotes = nullptr;
    QRadioButton* m_searchJoker = nullptr;
    QComboBox* m_posTot = nullptr;
    QCheckBox* m_affValNul = nullptr;
    QCheckBox* m_pasSepTel = nullptr;
    QCheckBox* m_pasEspVill = nullptr;
    QCheckBox* m_confAvTri = nullptr;
    QCheckBox* m_autoUpdt = nullptr;
    QCheckBox* m_affHlpTg = nullptr;
    QComboBox* m_fDate = nullptr;
    QLabel* m_htAcsLabel = nullptr;
    QPlainTextEdit* m_htAcs = nullptr;
    QComboBox* m_rang = nullptr;
    QPushButton* m_pictKml = nullptr;
    QComboBox* m_coordGps = nullptr;
    QLineEdit* m_tempGps = nullptr;
    QLineEdit* m_tempEml = nullptr;
    QLineEdit* m_emailsLot = nullptr;
    QLineEdit* m_tmOut = nullptr;
    QCheckBox* m_quePremLignF = nullptr;
    QCheckBox* m_highCpu = nullptr;
    QComboBox* m_fontNom = nullptr;
    QComboBox* m_fontTaille = nullptr;
    QComboBox* m_fontHaut = nullptr;
    QSlider* m_vol = nullptr;
    QPushButton* m_smtp = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
};

// Binds the Preferences menu item of the program's menus to the window.
void Install(mainwin::WinMain& main);

} // namespace prefswin
