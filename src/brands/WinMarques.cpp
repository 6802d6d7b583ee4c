#include "WinMarques.h"

#include "app/App.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/WindowHelpers.h"
#include "platform/Services.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace brands {

AppProperties::Rect16 CheckedRect(const AppProperties::Rect16& stored, const QSize& minimum, const QSize& screen,
                                  const AppProperties::Rect16& design)
{
    const int l = stored[0], t = stored[1], w = stored[2], h = stored[3];
    if (l < 0 || t < 20 || w < minimum.width() || h < minimum.height() || screen.width() < l + w ||
        screen.height() < t + h)
        return design;
    return stored;
}

QString SelectMarques(const QString& cardBrands)
{
    BrandTable* table = MainTable();
    if (!table) {
        Fncts::BeepNbT(1);
        return cardBrands;
    }
    WinMarques w(*table);
    return w.SelectMarques(cardBrands);
}

WinMarques::WinMarques(BrandTable& table, QWidget* parent) : MvDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("WinMarques"));
    setWindowTitle(Localisation::WinMarques_Title());
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(kMinWidth, kMinHeight);
    buildForm();
    resize(kDesignWidth, kDesignHeight);
    m_rows.parent = this;
    m_rows.LocEnabBoutons = [this](bool on) { LocEnabBoutons(on); };
}

WinMarques::~WinMarques()
{
    if (m_holdsMenuFlag)
        Fncts::DrapMenu = DrapMenuTemp;
}

// ---- Form ---------------------------------------------------------------------------

void WinMarques::buildForm()
{
    // Where the shared editable list goes: tick, name, access-file path and two
    // hidden columns, headed by ListMarq_TitreCol.
    m_listbox = new QFrame(this);
    m_listbox->setObjectName(QStringLiteral("ListboxMarques"));
    m_listbox->setFrameShape(QFrame::StyledPanel);
    m_listbox->setFrameShadow(QFrame::Sunken);
    m_listbox->setBackgroundRole(QPalette::Base);
    m_listbox->setAutoFillBackground(true);
    m_listbox->setMinimumSize(100, 40);

    auto button = [this](const QString& name, const QString& caption, int width) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setMinimumWidth(width);
        b->setAutoDefault(false);
        return b;
    };
    m_del = button(QStringLiteral("PushButtDelMarque"), QStringLiteral("-"), 26);
    m_add = button(QStringLiteral("PushButtAddMarque"), QStringLiteral("+"), 26);
    m_del->setToolTip(Localisation::Btn_Del_HT());
    m_add->setToolTip(Localisation::Btn_Add_LcolDef_HT());
    // Small square buttons, as narrow as their one-character caption allows.
    for (QPushButton* b : {m_del, m_add})
        b->setFixedWidth(std::max(28, b->fontMetrics().horizontalAdvance(b->text()) + 16));
    m_cancel = button(QStringLiteral("PushButtAnnuler"), Localisation::Btn_Annuler(), 100);
    m_ok = button(QStringLiteral("PushButtValFerme"), Localisation::Btn_Ok(), 100);
    m_ok->setDefault(true);

    // Takes the focus from a cell being edited, so that its edit ends first.
    m_canvFocus = new QWidget(this);
    m_canvFocus->setObjectName(QStringLiteral("CanvFocus"));
    m_canvFocus->setFocusPolicy(Qt::StrongFocus);
    m_canvFocus->setFixedSize(1, 1);

    connect(m_del, &QPushButton::clicked, this, &WinMarques::PushButtDelMarque_Pressed);
    connect(m_add, &QPushButton::clicked, this, &WinMarques::PushButtAddMarque_Pressed);
    connect(m_cancel, &QPushButton::clicked, this, &WinMarques::PushButtAnnuler_Pressed);
    connect(m_ok, &QPushButton::clicked, this, &WinMarques::PushButtValFerme_Pressed);

    setTabOrder(m_canvFocus, m_listbox);
    setTabOrder(m_listbox, m_del);
    setTabOrder(m_del, m_add);
    setTabOrder(m_add, m_cancel);
    setTabOrder(m_cancel, m_ok);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 14);
    column->setSpacing(5);
    column->addWidget(m_listbox, 1);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->setSpacing(3);
    rowButtons->addWidget(m_canvFocus);
    rowButtons->addStretch(1);
    rowButtons->addWidget(m_del);
    rowButtons->addWidget(m_add);
    column->addLayout(rowButtons);
    column->addSpacing(6);
    auto* endButtons = new QHBoxLayout;
    endButtons->setSpacing(12);
    endButtons->addStretch(1);
    endButtons->addWidget(m_cancel);
    endButtons->addWidget(m_ok);
    column->addLayout(endButtons);
}

// ---- Choosing -------------------------------------------------------------------------

QString WinMarques::SelectMarques(const QString& Brands)
{
    m_rows.Fill(m_table, Brands);
    showRows();
    exec();
    return m_rows.Result();
}

void WinMarques::showRows()
{
    // The list control shows m_rows.rows (ticks, names, paths in italics when
    // missing, the selection) and hands the user's acts back to m_rows.
}

// ---- Opening and closing ------------------------------------------------------------------

void WinMarques::Opening()
{
    DrapMovableModal = true;
    if (!m_holdsMenuFlag) {
        DrapMenuTemp = Fncts::DrapMenu;
        m_holdsMenuFlag = true;
    }
    Fncts::DrapMenu = false;

    AppProperties& app = AppProps();
    const QScreen* screen = QGuiApplication::primaryScreen();
    app.WmarqCoord = CheckedRect(app.WmarqCoord, minimumSize(), screen ? screen->size() : QSize(),
                                 {400, 60, kDesignWidth, kDesignHeight});
    setGeometry(app.WmarqCoord[0], app.WmarqCoord[1], app.WmarqCoord[2], app.WmarqCoord[3]);

    DefLargeColListMarq = m_columnWidths;
    if (app.LargeColListMarq.split(QLatin1Char(',')).size() == 5)
        m_columnWidths = app.LargeColListMarq;
}

void WinMarques::closeEvent(QCloseEvent* e)
{
    if (DrapMovableModal) {
        Fncts::BeepNbT(1);
        e->ignore();
        return;
    }
    AppProperties& app = AppProps();
    app.LargeColListMarq = m_columnWidths;
    if (isMinimized())
        showNormal();
    const QRect r = geometry();
    app.WmarqCoord = {qint16(r.left()), qint16(r.top()), qint16(r.width()), qint16(r.height())};
    if (m_holdsMenuFlag) {
        Fncts::DrapMenu = DrapMenuTemp;
        m_holdsMenuFlag = false;
    }
    MvDialog::closeEvent(e);
}

void WinMarques::reject()
{
    // Escape is the Cancel button; the window only ends through FermeFentr.
    if (DrapMovableModal)
        PushButtAnnuler_Pressed();
    else
        MvDialog::reject();
}

void WinMarques::FermeFentr()
{
    DrapMovableModal = false;
    if (!close()) // a window never shown has no close event to store anything
        MvDialog::reject();
}

void WinMarques::LocEnabBoutons(bool enabled) { m_del->setEnabled(enabled); }

// ---- Buttons ------------------------------------------------------------------------------

void WinMarques::PushButtAddMarque_Pressed()
{
    if (platform::Keys::instance().alt() && Fncts::KbAsyncShCutKey()) {
        m_columnWidths = DefLargeColListMarq.isEmpty() ? kDesignColumnWidths : DefLargeColListMarq;
        return;
    }
    m_rows.AddRow();
    showRows(); // and the list starts editing the new row's name
}

void WinMarques::PushButtDelMarque_Pressed()
{
    m_rows.DeleteSelected();
    showRows();
}

void WinMarques::PushButtValFerme_Pressed()
{
    m_canvFocus->setFocus();
    m_rows.Validate(m_table, AppProps().DossBdD);
    FermeFentr();
}

void WinMarques::PushButtAnnuler_Pressed() { FermeFentr(); }

} // namespace brands
