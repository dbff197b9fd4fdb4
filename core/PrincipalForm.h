#pragma once

#include "core/comandos.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QComboBox;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;

// The main window: the tool-bar pages with the application menu, the tab area with its home
// page, the status bar and the keys. It holds the company shown to the user and starts every
// screen of the program, looking each target up in the screen registry (Telas.h).
class TPrincipalForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TPrincipalForm(QWidget* parent = nullptr);
    ~TPrincipalForm() override;

    // Shows the login (at start-up, F12, "Logoff [F12]"). False when the user chose "Fechar
    // Sistema": the window is then closed and the database disconnected.
    bool login_logoff();
    // The company switch (F1, `sSpeedButton1`).
    void alterar_empresa();

    // Opens the list registered under the title as a tab captioned with the title and six
    // blanks, or re-activates the tab that has that caption. The list view, or null.
    QWidget* abre_aba(const QString& titulo);
    // Opens a registered dialog modally; `prepara` runs before it shows. -1 when none is
    // registered under the name.
    int abre_dialogo(const QString& nome, const std::function<void(QDialog&)>& prepara = {});
    // Opens a registered report dialog (or another dialog opened for the company) handing it
    // the current company, after checking the entry's permission columns and the report's own.
    int abre_relatorio(const QString& nome, const QStringList& permissoes = {},
                       const std::function<void(QDialog&)>& prepara = {});
    // Opens the GRUPOFIN list editor on one type of list of the current company.
    int abre_grupofin(const QString& tipo, const QString& titulo);

    // Hides or disables the controls the signed-in user's profile denies, and shows again what
    // an earlier user lost; the settings row and config.ini take part in a few rules.
    void carrega_acesso();
    // Shows the user's shortcut buttons on the page "Meu Menu".
    void montarmenu();

    // Enables the commands whose targets are registered; the others stay disabled with the
    // hint "Disponível em breve".
    void atualiza_comandos();

    // The home page's choice: 0 "Inicio", 1 receivables of today, 2 payables of today
    // (the last two reload their grid).
    void visualizar(int pagina);

    int empresa() const;
    QString nome_empresa() const;
    bool encerrado() const { return encerrado_; }

    // The client name the client lookup hands to the receivables list.
    QString cli_rec;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The background of the start page in the colour of the settings.
    void pintaFundo();
    // What a button or menu entry runs, and whether its target exists in this build.
    struct Alvo
    {
        std::function<bool()> disponivel;
        std::function<void()> executa;
    };
    struct Controle
    {
        QPointer<QObject> objeto;
        std::function<bool()> disponivel;
    };
    // A drop-down entry and its row (for captions and settings read at each opening).
    struct Entrada
    {
        QMenu* menu;
        QAction* acao;
        const comandos::Comando* comando;
    };

    Alvo alvoDe(const comandos::Comando& c);
    void executa(const Alvo& a);
    void liga(QObject* controle, const Alvo& alvo);
    bool condicao(comandos::Condicao c) const;

    QWidget* novaPagina(const comandos::Pagina& pagina);
    QToolButton* novoBotao(QFrame* barra, const QString& nome, const QString& texto, const QString& simbolo,
                           const QColor& cor);
    QMenu* menu(const QString& nome, QWidget* pai = nullptr);
    void preparaMenu(QMenu* m);

    void montaPaginas();
    void montaMenuAplicacao();
    void montaInicio(QWidget* pagina);
    void montaStatus();
    void aplicaEmpresa();
    void aplicaLogin();
    void fechaAbas();
    // A tab opened or brought to front puts the focus where its keys start.
    void focaAba(QWidget* view);
    void recarregaContas(bool receber);
    void encerra();
    void iniciaModulo(const QString& nome, const QString& faltando);
    void programaOS();

    QTabWidget* pager_ = nullptr;
    QTabWidget* abas_ = nullptr;
    std::vector<Controle> controles_;
    std::vector<Entrada> entradas_;
    QHash<QString, QFrame*> barras_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, Alvo> alvos_; // by objectName, for the keys
    QToolButton* menuBotao_ = nullptr;
    QToolButton* empresaBotao_ = nullptr;
    QLineEdit* empresaEdit_ = nullptr;
    QLabel* idEmpresa_ = nullptr;
    QLabel* nomeEmpresa_ = nullptr;
    QComboBox* visualizar_ = nullptr;
    QStackedWidget* paginasInicio_ = nullptr;
    QFrame* fundo_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* tituloRec_ = nullptr;
    QLabel* tituloPag_ = nullptr;
    QTableWidget* gradeRec_ = nullptr;
    QTableWidget* gradePag_ = nullptr;
    QLabel* painel_[4] = {};
    bool exibida_ = false;
    bool encerrado_ = false;
};

// The one main window, alive from start-up to the end of the process.
extern TPrincipalForm* PrincipalForm;
