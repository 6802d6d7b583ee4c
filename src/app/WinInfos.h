#pragma once
// The About box: logo, version, a description of the program, the authors'
// e-mail addresses and the copyright line. Modal; while it is open the program
// counts as busy (Fncts::DrapMenu false) and the flag it found is given back
// when it closes.
#include "core/MvWindow.h"

#include <QString>
#include <QUrl>

class QLabel;
class QPalette;
class QPlainTextEdit;
class QPushButton;

class WinInfos : public MvDialog {
    Q_OBJECT
public:
    explicit WinInfos(QWidget* parent = nullptr);
    ~WinInfos() override;

    // Shows the box and returns when the user has closed it.
    static void Afficher(QWidget* parent = nullptr);

    // The logo that reads on a window of this palette: the dark variant (light
    // lettering) when the window colour is dark.
    static QString LogoResourceFor(const QPalette& palette);
    // The logo shown now.
    QString logoResource() const { return m_logoResource; }

    // The two addresses the box offers.
    static QString Email1Address();
    static QString Email2Address();
    // "A propos de Merovant v.<version> <build description> - <build date>"
    static QString MailSubject();
    // "mailto:<address>?subject=<subject, URL-encoded>"
    static QUrl MailtoUrl(const QString& address);
    // The version label's help tag: build description, " - ", build date.
    static QString VersionHelpTag();

    // A click on one of the two addresses: a new message in the mail program.
    void Email1_MouseUp();
    void Email2_MouseUp();

protected:
    void Opening() override;
    void done(int result) override;
    void changeEvent(QEvent* event) override;

private:
    void Layout();
    void _CreateControls0();
    void showLogo();
    void giveBackMenuFlag();

    QLabel* m_logo = nullptr;              // CanvLogo
    QLabel* m_version = nullptr;           // StaticTextVersion
    QPlainTextEdit* m_texteInfo = nullptr; // TexteInfo
    QLabel* m_email1 = nullptr;            // Email1
    QLabel* m_email2 = nullptr;            // Email2
    QLabel* m_copyright = nullptr;         // StTextCopRight
    QPushButton* m_ok = nullptr;           // BoutonOk
    QString m_logoResource;
    bool m_holdsMenuFlag = false;
    bool m_savedMenuFlag = false;
};
