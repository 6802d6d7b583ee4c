// The card window letting go of its card: the closing, the card check run over
// the window's content and the commit of what changed. The rules themselves
// are plain functions (CardChecks, CardSave); this file only reads the
// controls into a form, puts the cleaned form back and asks the user.
#include "editor/WinFiche.h"

#include "app/App.h"
#include "cards/DateText.h"
#include "core/Fncts.h"
#include "editor/CardChecks.h"
#include "editor/CardSave.h"
#include "editor/Reports.h"
#include "editor/RowCleaning.h"
#include "mainwin/ListRows.h"
#include "mainwin/WinMain.h"
#include "platform/SegmentedButton.h"
#include "platform/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <optional>

namespace editor {

namespace {

const QString kEol = platform::platformEol();

// The check that VrifModifFiche ran last, for the commit that follows it in
// FermFiche (one card window exists at a time).
std::optional<CardCheck> s_lastCheck;

QList<QStringList> readRows(CardListAccess& list, int columns)
{
    QList<QStringList> rows;
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << list.cell(r, c);
        rows << cells;
    }
    return rows;
}

void writeRows(CardListAccess& list, const QList<QStringList>& before, const QList<QStringList>& after)
{
    for (int r = 0; r < after.size() && r < list.rowCount(); ++r)
        for (int c = 0; c < after.at(r).size(); ++c)
            if (after.at(r).at(c) != before.value(r).value(c))
                list.setCell(r, c, after.at(r).at(c));
}

void setIfChanged(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

void setIfChanged(QPlainTextEdit* area, const QString& before, const QString& text)
{
    if (before != text)
        area->setPlainText(text);
}

QWidget* revenueWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("WinChiAff") && w->isVisible())
            return w;
    return nullptr;
}

int askBackOrClose(QWidget* parent, const QString& message, int icon)
{
    Fncts::BeepNbT(1);
    return Fncts::MyDialogBox(message, QString(), Localisation::Btn_Revenir(), Localisation::Btn_NePasEnreg(), QString(),
                              icon, parent, true);
}

} // namespace

// ---------------------------------------------------------------- the window as a form
static CardForm readForm(const WinFiche& w)
{
    CardForm f;
    f.codeClient = w.TextFieldCodeClient()->text();
    f.hasType = w.PopMenuType()->currentIndex() >= 0;
    f.type = w.PopMenuType()->currentText();
    f.rank = w.PopMenuRang()->currentText();
    f.siteWeb = w.TextFieldSiteWeb()->text();
    f.accesId = w.TextFieldAccesId()->text();
    f.accesCd = w.TextFieldAccesCd()->text();
    // The area's own characters: a plain-text copy would make no-break spaces blanks.
    f.brands = TypedDocumentText(*w.TextAreaMarques()->document());
    f.notes = w.TextNotes();
    f.reports = w.TextRappVis();
    f.ets = readRows(w.ListboxEts()->list(), ets::kColumns);
    f.pers = readRows(w.ListboxPers()->list(), pers::kColumns);
    f.workingDates = w.TpTabDateNaiss;
    f.releasedIds = w.TpDateIdSupp;
    f.corrections = w.ListCorrigAuto;
    return f;
}

static void showForm(WinFiche& w, const CardForm& before, const CardForm& after)
{
    setIfChanged(w.TextFieldCodeClient(), after.codeClient);
    setIfChanged(w.TextFieldSiteWeb(), after.siteWeb);
    setIfChanged(w.TextFieldAccesId(), after.accesId);
    setIfChanged(w.TextFieldAccesCd(), after.accesCd);
    setIfChanged(w.TextAreaNotes(), before.notes, after.notes);
    writeRows(w.ListboxEts()->list(), before.ets, after.ets);
    writeRows(w.ListboxPers()->list(), before.pers, after.pers);
    w.TpTabDateNaiss = after.workingDates;
    w.TpDateIdSupp = after.releasedIds;
    w.ListCorrigAuto = after.corrections;
}

// ---------------------------------------------------------------- a card not read whole
void WinFiche::rememberShownCard()
{
    m_shownForm.reset();
    const qint32 n = m_main.NoFiche;
    const bool batch = m_main.SegButtBatchEm()->isChecked();
    if (n < 0 || n > m_main.T.FinFiches || (m_main.T.MayRewrite(n) && !batch))
        return;
    m_shownForm = std::make_shared<const CardForm>(readForm(*this));
    // A batch run goes through its cards unattended and names such cards itself.
    if (batch)
        return;
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(QStringLiteral("Cette fiche n'a pas pu être lue en entier (fichier illisible ou caractères "
                                      "invalides retirés) : elle ne montre que ce qui a pu être lu."),
                       QStringLiteral("Fermée sans modification, son fichier reste tel quel. Pour enregistrer des "
                                      "modifications, il faudra accepter de remplacer tout le fichier par ce que "
                                      "montre la fiche."),
                       Localisation::Btn_Ok(), QString(), QString(), 1, this, true);
}

bool WinFiche::unchangedSinceShown() const
{
    if (!m_shownForm)
        return false;
    // What the loading noted as corrected is no change of the user's.
    CardForm now = readForm(*this);
    now.corrections = m_shownForm->corrections;
    return now == *m_shownForm;
}

int WinFiche::askReplaceNotReadWhole(const QString& name)
{
    Fncts::BeepNbT(1);
    return Fncts::MyDialogBox(QStringLiteral("La fiche « ") + name +
                                  QStringLiteral(" » n'a pas pu être lue en entier : elle ne tient que ce qui a pu "
                                                 "être lu de son fichier."),
                              QStringLiteral("L'enregistrer remplace tout son fichier par ce que montre la fiche : ce "
                                             "qui n'a pas pu être lu (la suite du fichier, les caractères invalides "
                                             "retirés) est perdu."),
                              Localisation::Btn_Revenir(), Localisation::Btn_NePasEnreg(),
                              QStringLiteral("Remplacer le fichier"), 1, this, true);
}

// ---------------------------------------------------------------- unique codes
QString WinFiche::VrifCltIdExist(const QString& value, int selector) const
{
    switch (selector) {
    case 0: return UniqueCode(value, m_main.T.CP_CodeClient, m_main.T.CodeClientIndex(), m_main.NoFiche);
    case 1: return UniqueCode(value, m_main.T.CP_AccesId, m_main.T.AccesIdIndex(), m_main.NoFiche);
    default:
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, VrifCltIdExist") + kEol +
                             QStringLiteral("Which case to check?") + kEol + QStringLiteral("CetVrif = ") +
                             QString::number(selector));
        return QString();
    }
}

// ---------------------------------------------------------------- the card check
bool WinFiche::VrifModifFiche(const QString& NomFich)
{
    const AppProperties& app = AppProps();
    CheckSettings s;
    s.fileName = NomFich;
    s.noFormDate = app.NoFormDate;
    s.pasEspVill = app.PasEspVill;
    s.pasSepTel = app.PasSepTel;
    s.eol = kEol;
    s.key = Fncts::CoDecKey();
    s.accessLabel = Localisation::StTextIdCodeAcces();
    s.dateFormatLabel = Localisation::Pref_StTextFormatDate();

    const CardForm before = readForm(*this);
    CardCheck check = CheckCard(before, m_main.T, m_main.NoFiche, s);
    showForm(*this, before, check.form);
    for (const QString& error : std::as_const(check.internalErrors))
        Fncts::MsgErrInterne(error);
    cards::DefPosJMA(app.NoFormDate, false);

    // What the loading and this check corrected by themselves, said once; a
    // batch run goes through its cards unattended.
    if (!ListCorrigAuto.isEmpty() && !m_main.SegButtBatchEm()->isChecked()) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_ChampsCorrig() + ListCorrigAuto, QString(), Localisation::Btn_Ok(),
                           QString(), QString(), 0, this, true);
    }
    const bool mustWrite = check.mustWrite;
    s_lastCheck = std::move(check);
    return mustWrite;
}

// ---------------------------------------------------------------- closing
bool WinFiche::FermFiche(bool ask, bool selectRow, mainwin::BatchCardClose* Batch)
{
    if (m_editRapp->isSelected(0))
        EditRapp(false);
    EndEditing();

    bool result = false;
    const qint32 n = m_main.NoFiche;
    // Asked before the checks below change what the window shows.
    const bool unattended = Batch && !ask && n >= 0 && unchangedSinceShown();
    CardListAccess& ets = m_ets->list();
    if (n == -1 && FormEmpty(readForm(*this))) {
        result = false;
    } else if (ask) {
        result = askBackOrClose(this, Localisation::Txt_FermSsEnreg(), 0) == 1;
    } else if (n >= 0 && !m_main.T.MayRewrite(n) && unchangedSinceShown()) {
        // Not read whole and left as shown: its file stays as it is.
        ShowCardRow(m_main, n, selectRow);
    } else {
        const QString cell = ets.rowCount() > 0 ? ets.cell(0, 0) : QString();
        const QString name = CardFileNameFrom(cell);
        if (ets.rowCount() > 0 && cell != name)
            ets.setCell(0, 0, name);
        const QString db = AppProps().DossBdD;
        const QString oldName = n >= 0 ? m_main.T.CP_NomFich.value(n) : QString();
        const bool newFile = n < 0 || oldName != name;
        const auto goBack = [&](const QString& message) {
            if (askBackOrClose(this, message + kEol + Localisation::Txt_FermSsEnreg(), 1) != 1)
                return false;
            LBetsLign = 0;
            LBetsCol = 0;
            if (ets.rowCount() > 0)
                ets.editCellAt(0, 0);
            return true;
        };
        const QString taken = Localisation::Txt_NomEtsExiste();
        if (name.isEmpty()) {
            result = goBack(Localisation::Txt_NomEtsVide());
        } else if (CardNamedLike(name, m_main.T.CP_NomFich, n) >= 0 ||
                   (newFile && FileNameTaken(db, name + QStringLiteral(".txt"),
                                             n >= 0 ? m_main.T.CardFileName(oldName) : QString()))) {
            result = goBack(Fncts::FracTexte(taken, 1) + name + Fncts::FracTexte(taken, 2));
        } else if (!VrifModifFiche(name)) {
            ShowCardRow(m_main, n, selectRow);
            s_lastCheck.reset();
        } else if (const int answer = n >= 0 && !m_main.T.MayRewrite(n) ? askReplaceNotReadWhole(oldName) : 3;
                   answer != 3) {
            // "Revenir" keeps the window and its edits; otherwise the file
            // and the table stay as they were.
            result = answer == 1;
            s_lastCheck.reset();
        } else {
            CardCheck check = std::move(*s_lastCheck);
            s_lastCheck.reset();
            CardCommit commit{n, name, std::move(check.card), check.personIds};
            commit.tellWriteFailure = !unattended;
            const CommitResult done = CommitCard(m_main, std::move(commit), selectRow);
            if (!done.ok && unattended && done.writeFailed) {
                // Nothing of the user's is lost: only what the checks corrected
                // goes, the card shows again as its file holds it, and the run
                // names it rather than waiting on a box.
                Batch->unwritten = true;
                Batch->error = done.writeError;
                TpDateIdSupp.clear();
                InitFiche(true, false);
                ShowCardRow(m_main, n, selectRow);
            } else if (!done.ok) {
                // Nothing was stored: the card stays here with every edit,
                // and the next closing tries again.
                result = true;
            } else {
                m_main.NoFiche = done.card;
                CardListAccess& pers = m_pers->list();
                for (int k = 0; k < check.personRows.size() && k < done.personIds.size(); ++k)
                    if (check.personRows.at(k) < pers.rowCount())
                        pers.setCell(check.personRows.at(k), pers::kDateId, QString::number(done.personIds.at(k)));
                setWindowTitle(Localisation::Txt_FicheTitr() + done.name);
                m_noFDateModif->setText(QStringLiteral("⊡") + QString::number(done.card) + QStringLiteral(" — ") +
                                        mainwin::SqlForm(m_main.T.CP_DateModif.value(done.card)));
                if (check.birthsChanged && m_main.eventsPort.isOpen && m_main.eventsPort.isOpen() &&
                    m_main.eventsPort.FaireListeEvnts)
                    m_main.eventsPort.FaireListeEvnts(false);
            }
        }
        if (!result && m_main.SegButtChiAff()->isChecked())
            if (QWidget* revenue = revenueWindow())
                revenue->setWindowTitle(Localisation::Txt_ChiAffTitr() + m_main.T.CP_NomFich.value(m_main.NoFiche));
    }
    if (!result)
        TpDateIdSupp.clear();
    return result;
}

} // namespace editor
