/*
 * Runs the main window: a pager of command buttons on top, a home page and document tabs below it,
 * and a status bar. The command table drives it: montaPaginas turns the rows into buttons and menu
 * entries, alvoDe gives a row its pair of functions (is it available, run it), and executa runs
 * that pair for clicks, menu entries and function keys. aplicaLogin and alterar_empresa refresh
 * what depends on the user and the company. The constructor builds in a fixed order, because later
 * steps look up bars and menus that earlier ones registered by name.
 */
#include "core/PrincipalForm.h"

#include "core/BuscaEmpresaForm.h"
#include "core/DM.h"
#include "core/LoginForm.h"
#include "core/Telas.h"
#include "core/AcessoJanela.h"
#include "core/avisos.h"
#include "core/config.h"
#include "core/cores.h"
#include "core/externos.h"
#include "core/helpers.h"
#include "core/meumenu.h"
#include "core/principal.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "core/versaobd.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Grade.h"
#include "platform/ui/ListaFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Rolagem.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Points at the main window from its constructor to its destructor and is null outside that span.
TPrincipalForm* PrincipalForm = nullptr;

namespace {
const QString kEmBreve = QStringLiteral("Disponível em breve");
// icon, two lines of caption and the padding of the style
constexpr int kAlturaBotao = 74;

// Reads a key of the section geral of config.ini in the program folder. Nothing is kept here, so
// callers ask again at each use.
QString ini_geral(const QString& chave)
{
    return ini::IniFile::value(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"), chave);
}

void sem_permissao()
{
    ui::erro(QStringLiteral("Sem permissão de acesso."));
}

bool permitidos(const QStringList& colunas)
{
    // Every named column must be permitted. Empty names are passed over, so an empty list gives
    // true; with the columns A and B, a user who holds A alone gets false.
    for (const QString& c : colunas)
        if (!c.isEmpty() && !permitido(c))
            return false;
    return true;
}

// The command's picture: a rounded tile in the page's colour with a symbol on it.
QIcon glifo(const QString& simbolo, const QColor& cor)
{
    // The canvas is 64 pixels square and the tile 56, which leaves a transparent border of 4
    // pixels on each side. The fill has to come first, since a new pixmap starts with undefined
    // pixels.
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, cor.lighter(130));
    g.setColorAt(1, cor.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 13, 13);
    QFont f = QApplication::font();
    // One character is drawn at 32 pixels and a longer symbol at 22, so that two letters still fit
    // the tile. size() counts UTF-16 units, so a symbol outside the basic plane counts as two and
    // gets 22.
    f.setPixelSize(simbolo.size() > 1 ? 22 : 32);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(4, 3, 56, 56), Qt::AlignCenter, simbolo);
    return QIcon(pm);
}

// The column order is a contract with recarregaContas, which fills seven texts by position: id,
// group, name, entry date, due date, value, kind. Column 2, the customer or supplier, takes the
// spare width; the others start at a set width that the user can drag.
QTableWidget* nova_grade(const QString& nome, const QString& coluna0, const QString& coluna2, QWidget* pai)
{
    auto* g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setColumnCount(7);
    g->setHorizontalHeaderLabels({coluna0, QStringLiteral("Plano de Conta"), coluna2, QStringLiteral("Cadastro"),
                                  QStringLiteral("Vencimento"), QStringLiteral("Valor"), QStringLiteral("Espécie")});
    ui::figuras_inteiras(g, {5});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    g->setColumnWidth(0, 70);
    g->setColumnWidth(1, 200);
    g->setColumnWidth(3, 90);
    g->setColumnWidth(4, 90);
    g->setColumnWidth(5, 110);
    g->setColumnWidth(6, 160);
    return g;
}

// The selectors match object names and the dynamic properties barra, legenda, grande, separador
// and menu, which are set further down. An object or property that is renamed there but not here
// loses its look without an error message.
const char* kEstilo = R"(
QTabWidget#AdvToolBarPagerPRINCIPAL::pane { border: none; border-top: 1px solid #b9cbe0; background: #f6f9fc; }
QTabWidget#AdvToolBarPagerPRINCIPAL > QTabBar { background: transparent; }
QTabWidget#AdvToolBarPagerPRINCIPAL > QTabBar::tab { color: #1d3b5a; padding: 6px 16px; margin: 4px 1px 0 1px;
    border: 1px solid transparent; border-bottom: none; border-top-left-radius: 4px; border-top-right-radius: 4px; }
QTabWidget#AdvToolBarPagerPRINCIPAL > QTabBar::tab:selected { background: #f6f9fc; border-color: #b9cbe0; font-weight: bold; }
QTabWidget#AdvToolBarPagerPRINCIPAL > QTabBar::tab:hover:!selected { background: #e3edf7; }
QWidget#faixaPager { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e9f0f8, stop:1 #dbe6f2); }
QToolButton#AdvShapeButton1 { background: #1f6fb2; color: white; font-weight: bold; border: none; border-radius: 4px;
    padding: 4px 14px; margin: 3px 6px 0 6px; }
QToolButton#AdvShapeButton1:disabled { background: #9db6cc; }
QToolButton#AdvShapeButton1::menu-indicator { image: none; }
QFrame[barra="true"] { border-right: 1px solid #d3dde8; }
QLabel[legenda="true"] { color: #5f7388; }
QToolButton[grande="true"] { border: 1px solid transparent; border-radius: 4px; padding: 2px 3px; color: #1d2b3a; }
QToolButton[grande="true"]:hover { background: #dcebf8; border-color: #a9c6e4; }
QToolButton[grande="true"]:pressed { background: #c5dcf2; }
QToolButton[grande="true"]:focus { background: #d4e6f7; border-color: #1f6fb2; }
QToolButton#AdvShapeButton1:focus { background: #0f4a7a; }
QToolButton[grande="true"]:disabled { color: #98a4b0; }
QToolButton[grande="true"]::menu-indicator { subcontrol-origin: padding; subcontrol-position: bottom center; bottom: 1px; }
QToolButton[grande="true"][menu="dividido"] { padding-right: 15px; }
QToolButton[grande="true"]::menu-button { width: 14px; border: none; border-left: 1px solid #d3dde8; }
QFrame[separador="true"] { color: #d3dde8; }
QTabWidget#sPageControl1::pane { border: 1px solid #c8d3df; background: white; top: -1px; }
QTabWidget#sPageControl1 > QTabBar::tab { padding: 5px 12px; border: 1px solid #c8d3df; border-bottom: none;
    background: #eef2f6; color: #2c3e50; margin-right: 2px; border-top-left-radius: 3px; border-top-right-radius: 3px; }
QTabWidget#sPageControl1 > QTabBar::tab:selected { background: white; font-weight: bold; }
QWidget#barraInicio { background: #f4f7fa; border-bottom: 1px solid #dde4ec; }
QLabel#sLabelFX1, QLabel#sLabelFX2 { color: #1f4e79; font-size: 12pt; font-weight: bold; padding: 6px 2px; }
QStatusBar#sStatusBar1 { background: #e9f0f8; border-top: 1px solid #c8d3df; }
QStatusBar#sStatusBar1 QLabel { color: #2c3e50; padding: 0 10px; }
)";
} // namespace

TPrincipalForm::TPrincipalForm(QWidget* parent) : QMainWindow(parent)
{
    // The global pointer and the hook for opening tabs both refer to this window, so the
    // destructor has to take both back.
    PrincipalForm = this;
    telas::define_abre_aba([this](const QString& titulo) { abre_aba(titulo); });
    setObjectName(QStringLiteral("PrincipalForm"));
    connect(&Avisos::instancia(), &Avisos::configuracoesMudaram, this, &TPrincipalForm::pintaFundo);
    // A change of rights refreshes the shortcuts and the access rules for the user who is already
    // signed in, without a new login. Passing this as the context ends the connection together
    // with the window.
    connect(&Avisos::instancia(), &Avisos::acessoMudou, this, [this] {
        montarmenu();
        carrega_acesso();
    });
    setWindowTitle(QStringLiteral("Marvo Divezuro"));
    setStyleSheet(QString::fromUtf8(kEstilo));
    resize(1366, 768);

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);

    auto* faixa = new QWidget(central);
    faixa->setObjectName(QStringLiteral("faixaPager"));
    faixa->setAttribute(Qt::WA_StyledBackground);
    auto* faixaLay = new QVBoxLayout(faixa);
    faixaLay->setContentsMargins(0, 0, 0, 0);
    // Tab follows the making: the top row first ("Menu", then the pages' tabs), then the command
    // buttons, then the document tabs below them
    montaMenuAplicacao();
    pager_ = new QTabWidget(faixa);
    pager_->setObjectName(QStringLiteral("AdvToolBarPagerPRINCIPAL"));
    pager_->setDocumentMode(true);
    // montaMenuAplicacao must have run by now, because its button becomes the corner widget and
    // from here on belongs to the pager.
    pager_->setCornerWidget(menuBotao_, Qt::TopLeftCorner);
    faixaLay->addWidget(pager_);
    lay->addWidget(faixa);
    // Needs pager_, to which novaPagina adds its tabs.
    montaPaginas();

    abas_ = new QTabWidget(central);
    abas_->setObjectName(QStringLiteral("sPageControl1"));
    abas_->setTabsClosable(true);
    abas_->setMovable(false);
    abas_->setUsesScrollButtons(true);
    // hidden behind the log-in, the tab area keeps its place: the tool bars keep their height
    QSizePolicy sp = abas_->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    abas_->setSizePolicy(sp);
    lay->addWidget(abas_, 1);
    setCentralWidget(central);

    auto* inicio = new QWidget;
    inicio->setObjectName(QStringLiteral("sTabSheet1"));
    montaInicio(inicio);
    abas_->addTab(inicio, QStringLiteral("Principal"));
    // The home tab gets no close button. The style decides on which side that button sits, so both
    // sides are emptied.
    abas_->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
    abas_->tabBar()->setTabButton(0, QTabBar::LeftSide, nullptr);
    connect(abas_, &QTabWidget::tabCloseRequested, this, [this](int i) {
        // Index 0 is the home page and stays. removeTab takes a page out without deleting it, so
        // the page, and with it the view inside, is deleted here.
        if (i <= 0)
            return;
        QWidget* folha = abas_->widget(i);
        abas_->removeTab(i);
        delete folha;
    });

    montaStatus();
    // Runs once the buttons and menu entries are registered in controles_; a control bound later
    // would keep its default state until the next call.
    atualiza_comandos();
    // Installed on the application and not on the window, so that the function keys are seen
    // whichever child holds the focus. eventFilter then sorts out the keys that belong to other
    // windows.
    qApp->installEventFilter(this);
}

TPrincipalForm::~TPrincipalForm()
{
    qApp->removeEventFilter(this);
    // If another window has taken over the global pointer in the meantime, the pointer and the
    // hook stay with that one.
    if (PrincipalForm == this) {
        PrincipalForm = nullptr;
        telas::define_abre_aba({});
    }
}

// ---- commands ---------------------------------------------------------------------------

TPrincipalForm::Alvo TPrincipalForm::alvoDe(const comandos::Comando& c)
{
    using comandos::Tipo;
    // Turns a table row into its pair: disponivel tells whether the target is there and drives the
    // enabled state, executa does the work. The texts are copied out of the row, so the lambdas
    // own what they use. An empty pair means that the control does nothing by itself, as with
    // separators, titles and plain drop-downs.
    const QString alvo = QString::fromUtf8(c.alvo);
    // Both fields can hold several columns parted by a bar. "A|B" in coluna and "C" in exige give
    // A, B and C, and permitidos wants all three. Empty parts are dropped.
    const QStringList colunas = QString::fromLatin1(c.coluna).split(u'|', Qt::SkipEmptyParts) +
                                QString::fromLatin1(c.exige).split(u'|', Qt::SkipEmptyParts);
    // every command checks its columns when it runs, not only by hiding its control
    auto guarda = [colunas](std::function<void()> f) {
        // The rights are asked for when the command runs, not when its button is made: the buttons
        // are built once and outlive a change of user or of rights.
        return [colunas, f = std::move(f)] {
            if (!permitidos(colunas)) {
                sem_permissao();
                return;
            }
            f();
        };
    };
    const auto prepara = c.prepara;
    switch (c.tipo) {
    case Tipo::Aba:
        return {[alvo] { return telas::aba(alvo) != nullptr; }, guarda([this, alvo] { abre_aba(alvo); })};
    case Tipo::Menu:
        if (alvo.isEmpty())
            return {};
        // A drop-down with a target of its own opens a tab when its main part is clicked. The
        // permission is left to abre_aba, which checks the one registered for that tab.
        return {[alvo] { return telas::aba(alvo) != nullptr; }, [this, alvo] { abre_aba(alvo); }};
    case Tipo::Dialogo:
        return {[alvo] { return telas::dialogo(alvo) != nullptr; }, guarda([this, alvo, prepara] { abre_dialogo(alvo, prepara); })};
    case Tipo::Empresa:
    case Tipo::Relatorio:
        // Not wrapped in guarda: abre_relatorio receives the columns and checks them together with
        // the report's own permissions, so a refusal shows one message.
        return {[alvo] { return telas::relatorio(alvo) != nullptr; },
                [this, alvo, colunas, prepara] { abre_relatorio(alvo, colunas, prepara); }};
    case Tipo::Lista: {
        // Rows of this type share one dialog class. The row's alvo selects the type of group to
        // load and its titulo becomes the window title.
        const QString titulo = QString::fromUtf8(c.titulo);
        return {[] { return telas::dialogo(QStringLiteral("TGrupoFinForm")) != nullptr; },
                guarda([this, alvo, titulo] { abre_grupofin(alvo, titulo); })};
    }
    case Tipo::Acao:
        if (alvo == u"logoff")
            return {[] { return true; }, [this] { login_logoff(); }};
        if (alvo == u"nfe")
            return {[] { return true; }, guarda([this] {
                        iniciaModulo(QStringLiteral("bramble"), QStringLiteral("Módulo de Nota Fiscal não localizado."));
                    })};
        if (alvo == u"nfse")
            return {[] { return true; }, guarda([this] {
                        // Read at click time. A filled link_nfse is opened as an address; an empty
                        // one starts the separate module instead.
                        const QString link = ini_geral(QStringLiteral("link_nfse"));
                        if (!link.isEmpty())
                            abre_endereco(link);
                        else
                            iniciaModulo(QStringLiteral("thicket"), QStringLiteral("Módulo de Nota Fiscal de Serviço não localizado."));
                    })};
        if (alvo == u"os")
            return {[] {
                        // Available either because an outside program is configured or because the
                        // built-in tab is registered. programaOS makes the matching choice when
                        // the command runs.
                        return ini_geral(QStringLiteral("moduloos")) == u"externo" ||
                               telas::aba(QStringLiteral("Ordem de Serviço")) != nullptr;
                    },
                    guarda([this] { programaOS(); })};
        if (alvo == u"chat")
            return {[] { return true; }, guarda([] {
                        if (!inicia_externo(programa_externo(pasta_programa(), QStringLiteral("confab"))))
                            ui::erro(QStringLiteral("Programa de Bate Papo não localizado."));
                    })};
        if (alvo == u"suporte")
            return {[] { return !ini_geral(QStringLiteral("link_suporte")).isEmpty(); },
                    [] { abre_endereco(ini_geral(QStringLiteral("link_suporte"))); }};
        return {};
    case Tipo::Separador:
    case Tipo::Titulo:
    case Tipo::Nenhum:
        return {};
    }
    return {};
}

void TPrincipalForm::executa(const Alvo& a)
{
    // A command without a target, or with one that is not available, is dropped silently. The
    // function keys depend on this: they do not pass through a disabled button and may bring an
    // empty Alvo.
    if (!a.disponivel || !a.disponivel() || !a.executa)
        return;
    // A database error raised by a command ends here as a message, because Qt does not support
    // exceptions that leave a slot and pass through its event loop.
    try {
        a.executa();
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TPrincipalForm::liga(QObject* controle, const Alvo& alvo)
{
    // The condition is recorded for atualiza_comandos and the command is tied to the control's
    // signal. The lambda keeps its own copy of alvo, so it does not depend on the caller's
    // variable, which is gone by the time of a click.
    controles_.push_back({controle, alvo.disponivel});
    if (auto* b = qobject_cast<QAbstractButton*>(controle))
        connect(b, &QAbstractButton::clicked, this, [this, alvo] { executa(alvo); });
    else if (auto* a = qobject_cast<QAction*>(controle))
        connect(a, &QAction::triggered, this, [this, alvo] { executa(alvo); });
}

void TPrincipalForm::atualiza_comandos()
{
    for (const Controle& c : controles_) {
        if (!c.objeto)
            continue;
        // A control registered without a condition counts as available.
        const bool ok = c.disponivel ? c.disponivel() : true;
        if (auto* w = qobject_cast<QWidget*>(c.objeto.data())) {
            w->setEnabled(ok);
            w->setToolTip(ok ? QString() : kEmBreve);
        } else if (auto* a = qobject_cast<QAction*>(c.objeto.data())) {
            a->setEnabled(ok);
            a->setToolTip(ok ? a->text() : kEmBreve);
        }
    }
}

// ---- building the pages from the command table --------------------------------------------

QWidget* TPrincipalForm::novaPagina(const comandos::Pagina& pg)
{
    // Builds one pager page with its bars still empty; the buttons come later from montaPaginas.
    // Each bar is registered in barras_ under its object name, the key by which command rows find
    // their place.
    auto* p = new QWidget;
    p->setObjectName(QString::fromLatin1(pg.nome));
    // the bars of a page wider than a small screen scroll sideways instead of widening the window
    auto* conteudo = new QWidget;
    conteudo->setObjectName(p->objectName() + QStringLiteral("_barras"));
    auto* fora = new QHBoxLayout(p);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->addWidget(new ui::Rolagem(conteudo, Qt::Horizontal, p));
    auto* lay = new QHBoxLayout(conteudo);
    lay->setContentsMargins(6, 4, 6, 2);
    lay->setSpacing(0);
    for (const comandos::Barra& b : pg.barras) {
        auto* barra = new QFrame(conteudo);
        barra->setObjectName(QString::fromLatin1(b.nome));
        barra->setProperty("barra", true);
        // The page colour travels with the bar, so that montaPaginas can use it for commands that
        // have no colour of their own.
        barra->setProperty("cor", QColor(QRgb(pg.cor)));
        const QString titulo = QString::fromUtf8(b.titulo);
        barra->setWindowTitle(titulo);
        auto* v = new QVBoxLayout(barra);
        v->setContentsMargins(4, 0, 6, 0);
        v->setSpacing(1);
        // This row of buttons must stay the first item of the bar's layout: novoBotao and the
        // separators reach it through itemAt(0) and cast it to QHBoxLayout without a test. A
        // widget inserted before it would break both.
        auto* botoes = new QHBoxLayout;
        botoes->setSpacing(2);
        botoes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        v->addLayout(botoes, 1);
        auto* legenda = new QLabel(titulo, barra);
        legenda->setObjectName(barra->objectName() + QStringLiteral("_legenda"));
        legenda->setProperty("legenda", true);
        legenda->setAlignment(Qt::AlignCenter);
        QFont f = legenda->font();
        // A 10-point font comes out at 8.5 points. The fixed height below is measured with the
        // reduced font, so the reduction has to come first.
        f.setPointSizeF(f.pointSizeF() * 0.85);
        legenda->setFont(f);
        legenda->setFixedHeight(QFontMetrics(f).height() + 2); // also when the bar has no caption
        v->addWidget(legenda);
        lay->addWidget(barra);
        barras_.insert(barra->objectName(), barra);
    }
    // Takes the spare width, so that the bars stay together at the left.
    lay->addStretch();
    pager_->addTab(p, QString::fromUtf8(pg.titulo));
    return p;
}

QToolButton* TPrincipalForm::novoBotao(QFrame* barra, const QString& nome, const QString& texto, const QString& simbolo,
                                       const QColor& cor)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setProperty("grande", true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(glifo(simbolo, cor));
    b->setIconSize(QSize(34, 34));
    b->setAutoRaise(true);
    b->setMinimumWidth(66);
    // one height for every button, two lines of caption included, so that the bars line up
    b->setFixedHeight(kAlturaBotao);
    // reached by Tab in the order of its bar; Enter presses it
    b->setFocusPolicy(Qt::TabFocus);
    static_cast<QHBoxLayout*>(barra->layout()->itemAt(0)->layout())->addWidget(b, 0, Qt::AlignTop);
    return b;
}

QMenu* TPrincipalForm::menu(const QString& nome, QWidget* pai)
{
    // Returns the menu of that name and makes it at the first request. The reference points into
    // the hash, so assigning to it also stores the new menu. The parent counts on that first call;
    // later callers get the existing menu whatever they pass.
    QMenu*& m = menus_[nome];
    if (!m) {
        m = new QMenu(pai ? pai : this);
        m->setObjectName(nome);
        m->setToolTipsVisible(true);
        // entries whose caption or setting changes are read again at each opening
        connect(m, &QMenu::aboutToShow, this, [this, m] { preparaMenu(m); });
    }
    return m;
}

void TPrincipalForm::preparaMenu(QMenu* m)
{
    for (const Entrada& e : entradas_) {
        // entradas_ holds the entries of all menus in one list, so those of other menus are
        // skipped.
        if (e.menu != m)
            continue;
        if (e.comando->legenda)
            e.acao->setText(e.comando->legenda());
        // condicao() answers whether an entry has to go, hence the negation. The visibility of an
        // entry without a condition is not touched here.
        if (e.comando->condicao != comandos::Condicao::Nenhuma)
            e.acao->setVisible(!condicao(e.comando->condicao) &&
                               (!*e.comando->coluna || permitido(QString::fromLatin1(e.comando->coluna))));
    }
}

void TPrincipalForm::montaPaginas()
{
    using comandos::Tipo;
    // The pages come first because they fill barras_. A command whose container is not found there
    // is taken for a menu entry, so a bar made too late would turn its buttons into entries of a
    // menu with the bar's name.
    for (const comandos::Pagina& pg : comandos::paginas())
        novaPagina(pg);
    const auto linhas = comandos::todos();

    // the drop-downs first: a button may come before the entries of its menu
    auto* principal = menu(QStringLiteral("AdvPreviewMenu1"));
    for (const comandos::Comando* c : linhas)
        if (c->tipo == Tipo::Menu) {
            // c->barra names either a tool bar or another menu. In the second case the outer menu
            // becomes the parent, and it is made on the spot when its own row comes later in the
            // table.
            const QString container = QString::fromLatin1(c->barra);
            menu(QString::fromLatin1(c->menu), barras_.contains(container) ? nullptr : menu(container));
        }
    Q_UNUSED(principal);

    for (const comandos::Comando* c : linhas) {
        const QString container = QString::fromLatin1(c->barra);
        const QString texto = QString::fromUtf8(c->texto);
        const Alvo alvo = alvoDe(*c);
        // Kept by name for the function keys, before the state of the button is looked at, so that
        // a key can run a command whose button is hidden.
        if (*c->nome)
            alvos_.insert(QString::fromLatin1(c->nome), alvo);
        if (QFrame* barra = barras_.value(container)) {
            // A zero colour in the row means the colour of the bar's page.
            const QColor cor = c->cor ? QColor(QRgb(c->cor)) : barra->property("cor").value<QColor>();
            if (c->tipo == Tipo::Separador) {
                auto* s = new QFrame(barra);
                s->setObjectName(QString::fromLatin1(c->nome));
                s->setProperty("separador", true);
                s->setFrameShape(QFrame::VLine);
                s->setFrameShadow(QFrame::Plain);
                static_cast<QHBoxLayout*>(barra->layout()->itemAt(0)->layout())->addWidget(s);
                continue;
            }
            QToolButton* b = novoBotao(barra, QString::fromLatin1(c->nome), texto, QString::fromUtf8(c->glifo), cor);
            if (c->tipo == Tipo::Menu) {
                b->setMenu(menus_.value(QString::fromLatin1(c->menu)));
                // A button with a target splits into a main part that runs it and an arrow that
                // opens the menu; without a target the whole button opens the menu. The property
                // set next lets the style sheet leave room for the arrow of a split button.
                b->setPopupMode(alvo.executa ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
                b->setProperty("menu", alvo.executa ? "dividido" : "lista");
            }
            // Hidden and disabled buttons are not bound through liga. They therefore run nothing,
            // and atualiza_comandos, which goes through the bound controls, does not enable them
            // again.
            switch (c->estado) {
            case comandos::Estado::Oculto:
                b->setEnabled(false);
                b->hide();
                break;
            case comandos::Estado::Desabilitado:
                b->setEnabled(false);
                break;
            case comandos::Estado::Normal:
                if (alvo.executa)
                    liga(b, alvo);
                break;
            }
            continue;
        }
        // At this point the container is a menu; menu() makes it if no earlier row did.
        QMenu* m = menu(container);
        switch (c->tipo) {
        case Tipo::Separador:
            m->addSeparator();
            break;
        case Tipo::Titulo:
        case Tipo::Nenhum:
            m->addAction(texto)->setEnabled(false);
            break;
        case Tipo::Menu: {
            // The first pass over the rows has made this submenu. Without that pass value() would
            // give a null pointer, and the next call would go through it.
            QMenu* sub = menus_.value(QString::fromLatin1(c->menu));
            sub->setTitle(texto);
            m->addMenu(sub);
            break;
        }
        default: {
            QAction* a = m->addAction(texto);
            // These are the entries that preparaMenu revisits when their menu opens. The pointer
            // to the table row is stored, not a copy, so the row must live as long as the window.
            entradas_.push_back({m, a, c});
            if (alvo.executa)
                liga(a, alvo);
        }
        }
    }

    // the shortcut page: each command with a flag, in page order, hidden until the user's
    // choice shows it
    for (const comandos::Pagina& pg : comandos::paginas()) {
        // A page that names no registered bar for shortcuts gets none.
        QFrame* destino = barras_.value(QString::fromLatin1(pg.atalhos));
        if (!destino)
            continue;
        for (const comandos::Barra& br : pg.barras)
            for (const comandos::Comando* c : linhas) {
                // Going through the bars outside and the commands inside puts the shortcuts in the
                // order of the page's bars, whatever the order of the table. If the page lists bar
                // A before bar B and the table holds b1 of B and then a1 of A, the shortcuts come
                // out as a1, b1.
                if (!*c->flag || QLatin1String(c->barra) != QLatin1String(br.nome))
                    continue;
                const QColor cor = c->cor ? QColor(QRgb(c->cor)) : QColor(QRgb(pg.cor));
                // The shortcut carries the name in c->atalho and not the command's own, so that
                // the page button and its shortcut can be found separately by name.
                QToolButton* b = novoBotao(destino, QString::fromLatin1(c->atalho), QString::fromUtf8(c->texto),
                                           QString::fromUtf8(c->glifo), cor);
                const Alvo alvo = alvoDe(*c);
                if (c->tipo == Tipo::Menu) {
                    // The page button and its shortcut share one menu object, so its entries are
                    // built and bound once.
                    b->setMenu(menus_.value(QString::fromLatin1(c->menu)));
                    b->setPopupMode(alvo.executa ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
                    b->setProperty("menu", alvo.executa ? "dividido" : "lista");
                }
                if (alvo.executa)
                    liga(b, alvo);
                b->hide();
            }
    }
    // a user without a shortcut choice sees only the tool bar "Cadastros"
    for (const char* n : {"AdvToolBarFIN", "AdvToolBarCOM", "AdvToolBarOS"})
        barras_.value(QLatin1String(n))->hide();
}

void TPrincipalForm::montaMenuAplicacao()
{
    menuBotao_ = new QToolButton(this);
    menuBotao_->setObjectName(QStringLiteral("AdvShapeButton1"));
    menuBotao_->setText(QStringLiteral("Menu"));
    menuBotao_->setPopupMode(QToolButton::InstantPopup);
    menuBotao_->setEnabled(false); // until a login succeeds
    // The first request for this menu, so it is created here, still empty. montaPaginas finds it
    // under the same name and fills it from the table.
    menuBotao_->setMenu(menu(QStringLiteral("AdvPreviewMenu1")));
}

bool TPrincipalForm::condicao(comandos::Condicao c) const
{
    // True means that the entry has to be hidden, so the tests are negated: with controla_lote()
    // false, SemLote gives true and preparaMenu hides the entry. Nenhuma gives false and hides
    // nothing.
    switch (c) {
    case comandos::Condicao::Nenhuma: return false;
    case comandos::Condicao::SemCrediario: return !config::usa_crediario();
    case comandos::Condicao::SemBoleto: return !config::usa_boleto();
    case comandos::Condicao::SemLote: return !config::controla_lote();
    case comandos::Condicao::OSExterna:
        return ini_geral(QStringLiteral("moduloos")).trimmed().compare(QLatin1String("externo"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

// ---- home page and status bar -----------------------------------------------------------

void TPrincipalForm::montaInicio(QWidget* pagina)
{
    auto* lay = new QVBoxLayout(pagina);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto* barra = new QWidget(pagina);
    barra->setObjectName(QStringLiteral("barraInicio"));
    barra->setAttribute(Qt::WA_StyledBackground);
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(10, 6, 10, 6);
    auto* lbEmpresa = new QLabel(QStringLiteral("Empresa:"), barra);
    lbEmpresa->setObjectName(QStringLiteral("sLabel3"));
    empresaEdit_ = new QLineEdit(barra);
    empresaEdit_->setObjectName(QStringLiteral("sEdit1"));
    empresaEdit_->setReadOnly(true);
    empresaEdit_->setMinimumWidth(320);
    empresaEdit_->setFocusPolicy(Qt::NoFocus);
    empresaBotao_ = new QToolButton(barra);
    empresaBotao_->setObjectName(QStringLiteral("sSpeedButton1"));
    empresaBotao_->setText(QStringLiteral("F1"));
    empresaBotao_->setToolTip(QStringLiteral("Alterar Empresa"));
    connect(empresaBotao_, &QToolButton::clicked, this, &TPrincipalForm::alterar_empresa);
    auto* lbVer = new QLabel(QStringLiteral("Visualizar:"), barra);
    lbVer->setObjectName(QStringLiteral("sLabel2"));
    visualizar_ = new QComboBox(barra);
    visualizar_->setObjectName(QStringLiteral("sComboBox1"));
    // The items stand in the order of the pages in paginasInicio_: 0 home, 1 receivables, 2
    // payables. visualizar uses one index for both, so a new item needs its page at the same
    // position.
    visualizar_->addItems({QStringLiteral("Inicio"), QStringLiteral("Contas a receber de hoje"),
                           QStringLiteral("Contas a pagar de hoje")});
    visualizar_->setMinimumWidth(220);
    // activated is sent for a choice by the user and not for setCurrentIndex, so visualizar can
    // move the box itself without being called a second time.
    connect(visualizar_, &QComboBox::activated, this, &TPrincipalForm::visualizar);
    // This label and the next one are hidden and serve as storage: aplicaEmpresa writes both, and
    // nome_empresa() reads the name back from nomeEmpresa_.
    idEmpresa_ = new QLabel(QStringLiteral("1"), barra);
    idEmpresa_->setObjectName(QStringLiteral("sLabel1"));
    idEmpresa_->hide();
    nomeEmpresa_ = new QLabel(barra);
    nomeEmpresa_->setObjectName(QStringLiteral("lb_nome_empresa"));
    nomeEmpresa_->hide();
    h->addWidget(lbEmpresa);
    h->addWidget(empresaEdit_);
    h->addWidget(empresaBotao_);
    h->addSpacing(24);
    h->addWidget(lbVer);
    h->addWidget(visualizar_);
    h->addStretch();
    lay->addWidget(barra);

    paginasInicio_ = new QStackedWidget(pagina);
    paginasInicio_->setObjectName(QStringLiteral("sPageControl2"));

    auto* inicio = new QWidget;
    inicio->setObjectName(QStringLiteral("sTabSheet2"));
    auto* li = new QVBoxLayout(inicio);
    li->setContentsMargins(0, 0, 0, 0);
    fundo_ = new QFrame(inicio);
    fundo_->setObjectName(QStringLiteral("pn_fundo"));
    // A child widget does not fill its own background by default; without this the palette colour
    // set by pintaFundo would not be painted.
    fundo_->setAutoFillBackground(true);
    auto* lf = new QVBoxLayout(fundo_);
    logo_ = new QLabel(fundo_);
    logo_->setObjectName(QStringLiteral("Image1"));
    logo_->setAlignment(Qt::AlignCenter);
    lf->addWidget(logo_);
    li->addWidget(fundo_);
    paginasInicio_->addWidget(inicio);

    // The references to the member pointers hand the new label and grid back to the window. The
    // pages are added in the order of the calls, which gives receivables index 1 and payables
    // index 2.
    auto pagContas = [&](const char* folha, const char* rotulo, QLabel*& titulo, QTableWidget*& grade, const char* nomeGrade,
                         const QString& col0, const QString& col2) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(folha));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(8, 4, 8, 8);
        titulo = new QLabel(w);
        titulo->setObjectName(QLatin1String(rotulo));
        grade = nova_grade(QLatin1String(nomeGrade), col0, col2, w);
        l->addWidget(titulo);
        l->addWidget(grade, 1);
        paginasInicio_->addWidget(w);
    };
    pagContas("sTabSheet3", "sLabelFX1", tituloRec_, gradeRec_, "DBAdvGrid1", QStringLiteral("Cod."), QStringLiteral("Cliente"));
    pagContas("sTabSheet4", "sLabelFX2", tituloPag_, gradePag_, "DBAdvGrid2", QStringLiteral("Cod."),
              QStringLiteral("Fornecedor"));
    tituloRec_->setText(QStringLiteral(":: Contas a receber vencidas e vencendo hoje"));
    tituloPag_->setText(QStringLiteral(":: Contas a pagar vencidas e vencendo hoje"));
    lay->addWidget(paginasInicio_, 1);
}

void TPrincipalForm::montaStatus()
{
    auto* sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sStatusBar1"));
    sb->setSizeGripEnabled(false);
    // The panels are addressed by position afterwards: aplicaLogin writes the user into panel 2
    // and aplicaEmpresa the company into panel 3. A width of 0 means no minimum, and panel 3
    // stretches over the remaining space.
    const QString textos[4] = {QStringLiteral("Versão: ") + versao_exe(), QStringLiteral("ID: ") + serial_volume(), QString(), QString()};
    const int larguras[4] = {160, 80, 220, 0};
    for (int i = 0; i < 4; ++i) {
        painel_[i] = new QLabel(textos[i], sb);
        painel_[i]->setObjectName(QStringLiteral("painel%1").arg(i));
        if (larguras[i])
            painel_[i]->setMinimumWidth(larguras[i]);
        sb->addWidget(painel_[i], i == 3 ? 1 : 0);
    }
    setStatusBar(sb);
}

void TPrincipalForm::visualizar(int pagina)
{
    if (pagina < 0 || pagina > 2)
        return;
    // The method can be called from code as well as from the box, so the box is moved when it
    // shows something else.
    if (visualizar_->currentIndex() != pagina)
        visualizar_->setCurrentIndex(pagina);
    paginasInicio_->setCurrentIndex(pagina);
    // Page 0 has nothing to read. The other two are read again at each call, so their grids show
    // the accounts as they were at that moment and do not follow later changes.
    try {
        if (pagina == 1)
            recarregaContas(true);
        else if (pagina == 2)
            recarregaContas(false);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TPrincipalForm::recarregaContas(bool receber)
{
    const QDate hoje = QDate::currentDate();
    QLabel* titulo = receber ? tituloRec_ : tituloPag_;
    QTableWidget* grade = receber ? gradeRec_ : gradePag_;
    titulo->setText((receber ? QStringLiteral(":: Contas a receber vencidas e vencendo hoje ")
                             : QStringLiteral(":: Contas a pagar vencidas e vencendo hoje ")) +
                    hoje.toString(QStringLiteral("dd/M/yyyy")));
    const std::vector<ContaDoDia> contas = contas_do_dia(DM->Database, receber, empresa(), hoje);
    // Amounts are written the Brazilian way: 1234.5 becomes "1.234,50". A value that is not valid
    // leaves its cell empty, which keeps it apart from a real zero.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Going through zero rows drops the items of the previous reading before the new rows are
    // made.
    grade->setRowCount(0);
    grade->setRowCount(int(contas.size()));
    for (int i = 0; i < int(contas.size()); ++i) {
        const ContaDoDia& c = contas[size_t(i)];
        const QString textos[7] = {QString::number(c.id),
                                   c.grupo,
                                   c.nome,
                                   c.cadastro.toString(QStringLiteral("dd/MM/yyyy")),
                                   c.vencimento.toString(QStringLiteral("dd/MM/yyyy")),
                                   c.valor.isValid() ? br.toString(c.valor.toDouble(), 'f', 2) : QString(),
                                   c.especie};
        for (int col = 0; col < 7; ++col) {
            auto* item = new QTableWidgetItem(textos[col]);
            if (col == 0 || col == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade->setItem(i, col, item);
        }
    }
}

// ---- login, company, closing --------------------------------------------------------------

int TPrincipalForm::empresa() const
{
    // Zero stands for a missing data module.
    return DM ? DM->empresa() : 0;
}

QString TPrincipalForm::nome_empresa() const
{
    // Empty until aplicaEmpresa has run for the first time.
    return nomeEmpresa_->text();
}

void TPrincipalForm::aplicaEmpresa()
{
    // Copies the company held by DM into the window. DM stays the source, so a switch has to
    // change DM first and call this afterwards. Company 3 with the name X appears as "3 - X" on
    // the home page and in the status bar.
    const int id = DM->empresa();
    const QString razao = razao_empresa(id);
    idEmpresa_->setText(QString::number(id));
    nomeEmpresa_->setText(razao);
    const QString mostrada = QString::number(id) + QStringLiteral(" - ") + razao;
    empresaEdit_->setText(mostrada);
    painel_[3]->setText(mostrada);
}

void TPrincipalForm::aplicaLogin()
{
    // This also governs F1, since alterar_empresa looks at the state of this button before it
    // opens its dialog.
    empresaBotao_->setEnabled(!usuario_restrito());
    painel_[2]->setText(QStringLiteral("Usuário: ") + usuario_login());
    aplicaEmpresa();
    menuBotao_->setEnabled(true);
    fechaAbas();
    atualiza_comandos();
    // atualiza_comandos has just set the enabled state from availability alone, without regard to
    // the user, so the rules of the access profile are applied after it. The user's own choice of
    // shortcuts follows last.
    carrega_acesso();
    montarmenu();
}

void TPrincipalForm::carrega_acesso()
{
    ContextoAcesso ctx;
    // The rules receive functions instead of finished values, so they ask for a right or a setting
    // at the moment they are applied.
    ctx.permitido = [](const QString& c) { return permitido(c); };
    ctx.condicao = [this](comandos::Condicao c) { return condicao(c); };
    aplica_regras_acesso(this, ctx);
}

void TPrincipalForm::montarmenu()
{
    // The choice of shortcuts belongs to the user, as a number for each flag name. A flag that is
    // missing counts as 0 and hides its shortcut.
    const QHash<QString, int> flags = le_meumenu(usuario_id());
    QHash<QString, bool> barraComFlag;
    for (const Atalho& a : atalhos()) {
        const QString perm = QString::fromLatin1(a.permissao);
        const bool flag = flags.value(QString::fromLatin1(a.flag)) != 0;
        // A shortcut needs its flag and the right. A permission of "-" keeps it hidden whatever
        // the flag, and an empty one asks for no right. Flag 1 with an empty permission shows the
        // button; flag 1 with a column that the user lacks does not.
        const bool mostra = flag && perm != u"-" && (perm.isEmpty() || permitido(perm));
        define_controle(this, QString::fromLatin1(a.botao), mostra);
        // The bar counts the flags alone, not the rights. A new entry of the hash starts as false,
        // so a single flag that is set turns it true for good.
        barraComFlag[QString::fromLatin1(a.barra)] |= flag;
    }
    // a tool bar goes only when all its flags are off; "Cadastros" holds the fixed buttons
    for (auto it = barraComFlag.begin(); it != barraComFlag.end(); ++it)
        if (it.key() != u"AdvToolBarCAD")
            define_controle(this, it.key(), it.value());
}

// Every list holds the rows, criteria and rights of the company and user it was opened for; after
// a company switch or a new login none of them may stay, or its editors would save into the
// wrong company. The home page's grid is read again for the same reason.
void TPrincipalForm::fechaAbas()
{
    // Goes backwards because removeTab moves the later tabs down. With tabs 0 to 3, going upwards
    // would remove tab 1 and then step over the one that took its place. The loop ends before
    // index 0, the home page.
    for (int i = abas_->count() - 1; i > 0; --i) {
        QWidget* folha = abas_->widget(i);
        abas_->removeTab(i);
        delete folha;
    }
    // The company in DM must already be the new one here, since the grid is filled with the rows
    // of empresa(). With the home view chosen there is nothing to read again.
    if (visualizar_ && visualizar_->currentIndex() > 0)
        visualizar(visualizar_->currentIndex());
}

bool TPrincipalForm::login_logoff()
{
    // the previous user's lists wait behind the login, out of sight, and close after it
    abas_->hide();
    TLoginForm login(this);
    // Without a signed-in user the program ends. The false result tells the caller that the window
    // has been told to close.
    if (ui::execDialog(login) != QDialog::Accepted) {
        encerra();
        return false;
    }
    abas_->show();
    aplicaLogin();
    return true;
}

void TPrincipalForm::alterar_empresa()
{
    // F1 reaches this method without going through the button, so the button's state is tested
    // here as well.
    if (!empresaBotao_->isEnabled())
        return;
    TBuscaEmpresaForm busca(this);
    // The dialog has to be accepted and also to report a choice; otherwise the display and the
    // open tabs stay as they are.
    if (ui::execDialog(busca) == QDialog::Accepted && busca.escolhida()) {
        aplicaEmpresa();
        fechaAbas();
    }
}

void TPrincipalForm::encerra()
{
    // Set before close(), so that closeEvent goes straight to closing and does not ask for
    // confirmation.
    encerrado_ = true;
    close();
    // closeEvent may have disconnected already; the test on connected() then leaves nothing to do.
    if (DM && DM->Database.connected())
        DM->Database.disconnect();
}

void TPrincipalForm::closeEvent(QCloseEvent* e)
{
    // encerrado_ says that the end is already decided, either by encerra or by an earlier
    // confirmation. A refused question ignores the event, and both the window and the connection
    // stay open.
    if (!encerrado_) {
        if (!ui::pergunta(QStringLiteral("Confirma o encerramento do sistema?"), QStringLiteral("ATENÇÃO"))) {
            e->ignore();
            return;
        }
        encerrado_ = true;
    }
    if (DM && DM->Database.connected())
        DM->Database.disconnect();
    e->accept();
}

void TPrincipalForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Qt sends a show event again when the window reappears, for instance after it was minimised.
    // The setup below belongs to the first one.
    if (exibida_)
        return;
    exibida_ = true;
    // Takes effect for QLocale objects created later without a locale of their own.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    const QString logo = ini_geral(QStringLiteral("logoprincipal"));
    if (!DM || !DM->Database.connected())
        return;
    DM->abre_tabelas();
    if (!logo.isEmpty()) {
        // A relative name is looked up in the program folder, an absolute path is taken as it
        // stands. If the picture is missing or cannot be loaded, the label stays empty.
        const QFileInfo fi(QDir(pasta_programa()), logo);
        QPixmap pm;
        if (fi.isFile() && pm.load(fi.absoluteFilePath()))
            logo_->setPixmap(pm);
    }
    pintaFundo();

    try {
        // An outdated database brings up a warning and nothing more; the window goes on opening.
        if (banco_desatualizado(DM->Database))
            ui::show({QStringLiteral("Versão do banco de dados desatualizada.\n"
                                     "Atualize a versão do banco de dados ou solicite auxlio a Marvo Divezuro."),
                      QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::Ok});
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    for (int i = 0; i < pager_->count(); ++i)
        pager_->setTabEnabled(i, true);
    pager_->setCurrentIndex(0);
}

// ---- opening screens --------------------------------------------------------------------

QWidget* TPrincipalForm::abre_aba(const QString& titulo)
{
    // Brings the tab of that title to the front and creates it at the first request. The
    // permission is checked before the search for an open tab, so a right withdrawn in the
    // meantime also blocks the way back to it. A refusal or an unknown title gives null.
    const telas::Aba* a = telas::aba(titulo);
    if (a && !a->permissao.isEmpty() && !permitido(a->permissao)) {
        sem_permissao();
        return nullptr;
    }
    // The six trailing blanks are part of the caption and so of the search key: a tab is found
    // again because its caption is built the same way for adding and for searching. The home tab
    // has no such blanks, so the title "Principal" does not match it.
    const QString legenda = titulo + QString(6, u' ');
    int achada = -1;
    for (int i = 0; i < abas_->count(); ++i)
        if (abas_->tabText(i) == legenda)
            achada = i;
    if (achada >= 0) {
        abas_->setCurrentIndex(achada);
        QLayout* l = abas_->widget(achada)->layout();
        // The view is the first item of the page's layout. A page without one gives null, which
        // focaAba accepts and callers have to expect.
        QWidget* view = l && l->count() ? l->itemAt(0)->widget() : nullptr;
        focaAba(view);
        return view;
    }
    if (!a)
        return nullptr;
    auto* folha = new QWidget;
    folha->setProperty("titulo", titulo);
    auto* l = new QVBoxLayout(folha);
    l->setContentsMargins(0, 0, 0, 0);
    // The page is added and made current before the view is built, so that folha can already be
    // visible at the test below and the view is able to take the focus.
    abas_->setCurrentIndex(abas_->addTab(folha, legenda));
    QWidget* view = a->fabrica();
    if (view) {
        l->addWidget(view);
        // the layout would show it only after the event loop ran: shown now, it takes the focus now
        if (folha->isVisible())
            view->show();
    }
    focaAba(view);
    return view;
}

void TPrincipalForm::focaAba(QWidget* view)
{
    // the command's button keeps no focus: the list's search (or grid) is where keys go next
    if (auto* lista = qobject_cast<ui::ListaFrame*>(view))
        return lista->focaPesquisa();
    if (!view || view->isAncestorOf(QApplication::focusWidget()))
        return; // a tab that placed the focus itself keeps it
    // any other tab: its first box (what it filters or shows by), else the first control Tab reaches
    QWidget* primeiro = nullptr;
    // The focus chain is a ring, so the walk ends when it comes back to view. The first text,
    // combo or spin box ends it early; another control is remembered only if it was the first one
    // met. A page with a button followed by a combo box gives the focus to the combo box.
    for (QWidget* w = view->nextInFocusChain(); w && w != view; w = w->nextInFocusChain()) {
        // isVisibleTo asks whether the widget would show once view does, so the answer holds even
        // while view itself is still hidden.
        if (!view->isAncestorOf(w) || !w->isVisibleTo(view) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* r = qobject_cast<QRadioButton*>(w); r && !r->isChecked())
            continue; // Tab enters a group of options on the chosen one
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
            primeiro = w;
            break;
        }
        if (!primeiro)
            primeiro = w;
    }
    // With the Tab reason a line edit selects its text, so that typing replaces it, just as when
    // the user tabs into it.
    if (primeiro)
        primeiro->setFocus(Qt::TabFocusReason);
}

int TPrincipalForm::abre_dialogo(const QString& nome, const std::function<void(QDialog&)>& prepara)
{
    return telas::executa(nome, this, prepara);
}

int TPrincipalForm::abre_relatorio(const QString& nome, const QStringList& permissoes,
                                   const std::function<void(QDialog&)>& prepara)
{
    // A result of -1 means that no dialog was run: the report is unknown, a right is missing or
    // the factory gave no dialog. Otherwise the dialog's own result is returned, which is 0 for
    // Rejected and 1 for Accepted.
    const telas::Relatorio* r = telas::relatorio(nome);
    if (!r)
        return -1;
    if (!permitidos(permissoes + r->permissoes)) {
        sem_permissao();
        return -1;
    }
    const telas::DialogoEmpresa d = r->fabrica(this);
    // Takes ownership, so the dialog goes when the method returns instead of staying until the
    // main window is destroyed.
    std::unique_ptr<QDialog> dlg(d.dialogo);
    if (!dlg)
        return -1;
    // The company is set before prepara runs, so the preparation of the table row finds it in
    // place and has the last word on the dialog.
    d.empresa->defineEmpresa(empresa(), nome_empresa());
    if (prepara)
        prepara(*dlg);
    return ui::execDialog(*dlg);
}

int TPrincipalForm::abre_grupofin(const QString& tipo, const QString& titulo)
{
    // The captures by reference hold only as long as telas::executa calls the lambda before it
    // returns. The leading :: in the lambda's last call picks the free function; without it the
    // name would mean this method.
    return telas::executa(QStringLiteral("TGrupoFinForm"), this, [&](QDialog& dlg) {
        if (auto* l = dlg.findChild<QLabel*>(QStringLiteral("sLabel1")))
            l->setText(tipo);
        dlg.setWindowTitle(titulo);
        ::abre_grupofin(DM->GrupoFinQuery, tipo, empresa());
    });
}

// ---- outside programs ---------------------------------------------------------------------

void TPrincipalForm::iniciaModulo(const QString& nome, const QString& faltando)
{
    // Modules are looked for in the folder Modulos below the program and receive the current user
    // and company as arguments. When the start fails, the caller's text is shown, so the message
    // names the right module.
    const QString programa = programa_externo(pasta_programa() + QStringLiteral("/Modulos"), nome);
    if (!inicia_externo(programa, argumentos_modulo(usuario_id(), empresa())))
        ui::erro(faltando);
}

void TPrincipalForm::programaOS()
{
    // A value other than exactly "externo", an empty one included, opens the built-in tab, and
    // with it come the permission check and the search for a tab already open in abre_aba.
    if (ini_geral(QStringLiteral("moduloos")) != u"externo") {
        abre_aba(QStringLiteral("Ordem de Serviço"));
        return;
    }
    // a missing outside program is ignored
    inicia_externo(ini_geral(QStringLiteral("moduloosdir")), argumentos_modulo(usuario_id(), empresa()));
}

// ---- keys -------------------------------------------------------------------------------

bool TPrincipalForm::eventFilter(QObject* o, QEvent* e)
{
    // The filter sees the events of the whole application. Qt hands a key first to the window
    // object and then to the widget; the isWidgetType test drops the first of these, so that a key
    // is not handled twice, and it makes the cast below valid.
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(o);
    // Keys typed in another window, or while a modal dialog or a menu is open, are not commands of
    // the main window. Without this test F12 could start a second login on top of the first.
    if (w->window() != this || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Ctrl+W closes the list tab in front, as its close button does
    if (k->key() == Qt::Key_W && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        // The signal reaches the handler connected in the constructor, which removes and deletes
        // the page. On the home tab nothing is closed, but the key is still consumed and does not
        // reach the focused widget.
        if (abas_->currentIndex() > 0)
            Q_EMIT abas_->tabCloseRequested(abas_->currentIndex());
        return true;
    }
    switch (k->key()) {
    case Qt::Key_F1:
        alterar_empresa();
        return true;
    case Qt::Key_F12:
        login_logoff();
        return true;
    // the keys run the buttons' commands, also while the profile hides the buttons
    case Qt::Key_F4:
        // For a name that is not in the table value() gives an empty Alvo, and executa then does
        // nothing. The same holds for the two keys below.
        executa(alvos_.value(QStringLiteral("bt_com_venda")));
        return true;
    case Qt::Key_F5:
        executa(alvos_.value(QStringLiteral("bt_com_prevenda")));
        return true;
    case Qt::Key_F6:
        executa(alvos_.value(QStringLiteral("bt_com_pdv")));
        return true;
    default:
        return false;
    }
}

void TPrincipalForm::pintaFundo()
{
    const QString corFundo = ini_geral(QStringLiteral("corfundo"));
    // The value "0" and a text that yields no valid colour both fall back to the button colour of
    // the palette, so the background has a colour even without a setting.
    QColor cor = corFundo == u"0" ? QColor() : cor_texto(corFundo);
    if (!cor.isValid())
        cor = palette().color(QPalette::Button);
    QPalette pal = fundo_->palette();
    pal.setColor(QPalette::Window, cor);
    fundo_->setPalette(pal);
}
