#include "core/PrincipalForm.h"

#include "core/acesso.h"
#include "core/meumenu.h"

#include "core/BuscaEmpresaForm.h"
#include "core/DM.h"
#include "core/LoginForm.h"
#include "core/Telas.h"
#include "core/cores.h"
#include "core/externos.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "core/versaobd.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"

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
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TPrincipalForm* PrincipalForm = nullptr;

namespace {
const QString kEmBreve = QStringLiteral("Disponível em breve");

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
    for (const QString& c : colunas)
        if (!c.isEmpty() && !permitido(c))
            return false;
    return true;
}

// The command's picture: a rounded tile in the page's colour with a symbol on it.
QIcon glifo(const QString& simbolo, const QColor& cor)
{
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
    f.setPixelSize(simbolo.size() > 1 ? 22 : 32);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(4, 3, 56, 56), Qt::AlignCenter, simbolo);
    return QIcon(pm);
}

void preenche(QDialog& d, const char* nome, const QString& texto)
{
    if (auto* e = d.findChild<QLineEdit*>(QLatin1String(nome)))
        e->setText(texto);
}

QTableWidget* nova_grade(const QString& nome, const QString& coluna0, const QString& coluna2, QWidget* pai)
{
    auto* g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setColumnCount(7);
    g->setHorizontalHeaderLabels({coluna0, QStringLiteral("Plano de Conta"), coluna2, QStringLiteral("Cadastro"),
                                  QStringLiteral("Vencimento"), QStringLiteral("Valor"), QStringLiteral("Espécie")});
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
QToolButton[grande="true"]:disabled { color: #98a4b0; }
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
    PrincipalForm = this;
    setObjectName(QStringLiteral("PrincipalForm"));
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
    pager_ = new QTabWidget(faixa);
    pager_->setObjectName(QStringLiteral("AdvToolBarPagerPRINCIPAL"));
    pager_->setDocumentMode(true);
    faixaLay->addWidget(pager_);
    lay->addWidget(faixa);

    abas_ = new QTabWidget(central);
    abas_->setObjectName(QStringLiteral("sPageControl1"));
    abas_->setTabsClosable(true);
    abas_->setMovable(false);
    abas_->setUsesScrollButtons(true);
    lay->addWidget(abas_, 1);
    setCentralWidget(central);

    montaPaginas();
    montaMenuAplicacao();

    auto* inicio = new QWidget;
    inicio->setObjectName(QStringLiteral("sTabSheet1"));
    montaInicio(inicio);
    abas_->addTab(inicio, QStringLiteral("Principal"));
    abas_->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
    abas_->tabBar()->setTabButton(0, QTabBar::LeftSide, nullptr);
    connect(abas_, &QTabWidget::tabCloseRequested, this, [this](int i) {
        if (i <= 0)
            return;
        QWidget* folha = abas_->widget(i);
        abas_->removeTab(i);
        delete folha;
    });

    montaStatus();
    atualiza_comandos();
    qApp->installEventFilter(this);
}

TPrincipalForm::~TPrincipalForm()
{
    qApp->removeEventFilter(this);
    if (PrincipalForm == this)
        PrincipalForm = nullptr;
}

// ---- commands ---------------------------------------------------------------------------

TPrincipalForm::Alvo TPrincipalForm::alvoAba(const QString& titulo)
{
    return {[titulo] { return telas::aba(titulo) != nullptr; }, [this, titulo] { abre_aba(titulo); }};
}

TPrincipalForm::Alvo TPrincipalForm::alvoDialogo(const QString& nome, const QStringList& permissoes,
                                                 std::function<void(QDialog&)> prepara)
{
    return {[nome] { return telas::dialogo(nome) != nullptr; },
            [this, nome, permissoes, prepara] {
                if (!permitidos(permissoes)) {
                    sem_permissao();
                    return;
                }
                abre_dialogo(nome, prepara);
            }};
}

TPrincipalForm::Alvo TPrincipalForm::alvoRelatorio(const QString& nome, const QStringList& permissoes,
                                                   std::function<void(QDialog&)> prepara)
{
    return {[nome] { return telas::relatorio(nome) != nullptr; },
            [this, nome, permissoes, prepara] { abre_relatorio(nome, permissoes, prepara); }};
}

TPrincipalForm::Alvo TPrincipalForm::alvoLista(const QString& tipo, const QString& titulo)
{
    return {[] { return telas::dialogo(QStringLiteral("TGrupoFinForm")) != nullptr; },
            [this, tipo, titulo] {
                if (!permitido(QStringLiteral("OUT_CONFIG"))) {
                    sem_permissao();
                    return;
                }
                abre_grupofin(tipo, titulo);
            }};
}

TPrincipalForm::Alvo TPrincipalForm::alvoAcao(std::function<void()> f)
{
    return {[] { return true; }, std::move(f)};
}

void TPrincipalForm::executa(const Alvo& a)
{
    if (!a.disponivel || !a.disponivel() || !a.executa)
        return;
    try {
        a.executa();
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TPrincipalForm::liga(QObject* controle, const Alvo& alvo)
{
    controles_.push_back({controle, alvo.disponivel});
    if (auto* b = qobject_cast<QAbstractButton*>(controle))
        connect(b, &QAbstractButton::clicked, this, [this, alvo] { executa(alvo); });
    else if (auto* a = qobject_cast<QAction*>(controle))
        connect(a, &QAction::triggered, this, [this, alvo] { executa(alvo); });
}

void TPrincipalForm::desabilitaSempre(QObject* controle)
{
    if (auto* b = qobject_cast<QWidget*>(controle))
        b->setEnabled(false);
    else if (auto* a = qobject_cast<QAction*>(controle))
        a->setEnabled(false);
}

void TPrincipalForm::atualiza_comandos()
{
    for (const Controle& c : controles_) {
        if (!c.objeto)
            continue;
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

// ---- building the pages -----------------------------------------------------------------

QWidget* TPrincipalForm::novaPagina(const QString& nome, const QString& titulo, const QColor& cor)
{
    auto* p = new QWidget;
    p->setObjectName(nome);
    auto* lay = new QHBoxLayout(p);
    lay->setContentsMargins(6, 4, 6, 2);
    lay->setSpacing(0);
    lay->addStretch();
    pager_->addTab(p, titulo);
    corPagina_ = cor;
    return p;
}

QFrame* TPrincipalForm::novaBarra(QWidget* pagina, const QString& nome, const QString& titulo)
{
    auto* barra = new QFrame(pagina);
    barra->setObjectName(nome);
    barra->setProperty("barra", true);
    barra->setWindowTitle(titulo);
    auto* v = new QVBoxLayout(barra);
    v->setContentsMargins(4, 0, 6, 0);
    v->setSpacing(1);
    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(2);
    v->addLayout(botoes, 1);
    auto* legenda = new QLabel(titulo, barra);
    legenda->setObjectName(nome + QStringLiteral("_legenda"));
    legenda->setProperty("legenda", true);
    legenda->setAlignment(Qt::AlignCenter);
    QFont f = legenda->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    legenda->setFont(f);
    v->addWidget(legenda);
    auto* lay = static_cast<QHBoxLayout*>(pagina->layout());
    lay->insertWidget(lay->count() - 1, barra);
    return barra;
}

QToolButton* TPrincipalForm::novoBotao(QFrame* barra, const QString& nome, const QString& texto, const QString& glifoTexto,
                                       const Alvo& alvo)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setProperty("grande", true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(glifo(glifoTexto, corPagina_));
    b->setIconSize(QSize(34, 34));
    b->setAutoRaise(true);
    b->setMinimumWidth(66);
    b->setFocusPolicy(Qt::NoFocus);
    static_cast<QHBoxLayout*>(barra->layout()->itemAt(0)->layout())->addWidget(b);
    if (alvo.executa)
        liga(b, alvo);
    return b;
}

QToolButton* TPrincipalForm::novoBotaoMenu(QFrame* barra, const QString& nome, const QString& texto, const QString& glifoTexto,
                                           QMenu* menu, const Alvo* clique)
{
    QToolButton* b = novoBotao(barra, nome, texto, glifoTexto, clique ? *clique : Alvo{});
    b->setMenu(menu);
    b->setPopupMode(clique ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    return b;
}

void TPrincipalForm::novoSeparador(QFrame* barra, const QString& nome)
{
    auto* s = new QFrame(barra);
    s->setObjectName(nome);
    s->setProperty("separador", true);
    s->setFrameShape(QFrame::VLine);
    s->setFrameShadow(QFrame::Plain);
    static_cast<QHBoxLayout*>(barra->layout()->itemAt(0)->layout())->addWidget(s);
}

QMenu* TPrincipalForm::novoMenu(const QString& nome, const QString& titulo)
{
    auto* m = new QMenu(this);
    m->setObjectName(nome);
    m->setToolTipsVisible(true);
    if (!titulo.isEmpty()) {
        QAction* t = m->addAction(titulo);
        t->setEnabled(false);
    }
    return m;
}

QAction* TPrincipalForm::novaEntrada(QMenu* menu, const QString& texto, const Alvo& alvo)
{
    QAction* a = menu->addAction(texto);
    if (alvo.executa)
        liga(a, alvo);
    return a;
}

void TPrincipalForm::montaPaginas()
{
    // ---- Meu Menu: two fixed buttons and the shortcut buttons, which the user's choice shows
    QWidget* p = novaPagina(QStringLiteral("AdvPageMEUMENU"), QStringLiteral("Meu Menu"), QColor(0x2e, 0x86, 0xc1));
    QFrame* bCad = novaBarra(p, QStringLiteral("AdvToolBarCAD"), QStringLiteral("Cadastros"));
    novoBotao(bCad, QStringLiteral("bt_meumenu_conf"), QStringLiteral("Configurar Menu"), QStringLiteral("⚙"),
              alvoDialogo(QStringLiteral("TConfMeuMenuForm"), {QStringLiteral("MEUMENU_CONF")}));
    novoBotao(bCad, QStringLiteral("bt_meumenu_logoff"), QStringLiteral("Logoff [F12]"), QStringLiteral("↩"),
              alvoAcao([this] { login_logoff(); }));
    novoSeparador(bCad, QStringLiteral("AdvToolBarSeparatorMEUMENU"));
    QFrame* bFin = novaBarra(p, QStringLiteral("AdvToolBarFIN"), QStringLiteral("Financeiro"));
    QFrame* bCom = novaBarra(p, QStringLiteral("AdvToolBarCOM"), QStringLiteral("Comercial"));
    QFrame* bOS = novaBarra(p, QStringLiteral("AdvToolBarOS"), QStringLiteral("Ordem de Serviço"));

    // The commands shared by a page button and its shortcut.
    const Alvo cli = alvoAba(QStringLiteral("Clientes"));
    const Alvo forne = alvoAba(QStringLiteral("Fornecedores"));
    const Alvo func = alvoAba(QStringLiteral("Funcionários"));
    const Alvo prod = alvoAba(QStringLiteral("Produtos / Estoque"));
    const Alvo serv = alvoAba(QStringLiteral("Serviços"));
    const Alvo rec = alvoAba(QStringLiteral("Contas a Receber"));
    const Alvo cheque = alvoAba(QStringLiteral("Cheques Recebidos"));
    const Alvo boleto = alvoAba(QStringLiteral("Boletos"));
    const Alvo crediario = alvoAba(QStringLiteral("Crediário"));
    const Alvo pag = alvoAba(QStringLiteral("Contas a Pagar"));
    const Alvo mov = alvoAba(QStringLiteral("Mov. Contas"));
    const Alvo entrada = alvoDialogo(QStringLiteral("TCadIConta2Form"), {QStringLiteral("FIN_MOV_ENT")});
    const Alvo saida = alvoDialogo(QStringLiteral("TCadIContaForm"), {QStringLiteral("FIN_MOV_SAI")});
    const Alvo venda = alvoDialogo(QStringLiteral("TVendasForm"), {QStringLiteral("COM_VENDAS_CAD")});
    const Alvo prevenda = alvoDialogo(QStringLiteral("TPreVendaForm"), {QStringLiteral("COM_PREVENDA_CAD")});
    const Alvo troca = alvoDialogo(QStringLiteral("TTrocaForm"), {QStringLiteral("COM_TROCA_CAD")});
    // the quick sale has no column of its own; it is a sale, so it asks what a new order asks
    const Alvo pdv = alvoDialogo(QStringLiteral("TPDVForm"), {QStringLiteral("COM_VENDAS_CAD")});
    const Alvo orc = alvoAba(QStringLiteral("Orçamento"));
    const Alvo nfe = alvoAcao([this] {
        iniciaModulo(QStringLiteral("bramble"), QStringLiteral("Módulo de Nota Fiscal não localizado."));
    });
    const Alvo compra = alvoAba(QStringLiteral("Pedido de Compra"));
    const Alvo cotacao = alvoAba(QStringLiteral("Cotação p/ Compra"));
    const Alvo agenda = alvoAba(QStringLiteral("Agenda"));
    const Alvo os{[] {
                      return ini_geral(QStringLiteral("moduloos")) == u"externo" ||
                             telas::aba(QStringLiteral("Ordem de Serviço")) != nullptr;
                  },
                  [this] { programaOS(); }};
    const Alvo nfse = alvoAcao([this] {
        const QString link = ini_geral(QStringLiteral("link_nfse"));
        if (!link.isEmpty())
            abre_endereco(link);
        else
            iniciaModulo(QStringLiteral("thicket"), QStringLiteral("Módulo de Nota Fiscal de Serviço não localizado."));
    });

    auto* pmProdutos = novoMenu(QStringLiteral("pmPRODUTOS"), QStringLiteral(":: Produtos ::"));
    pmProdutos->addSeparator();
    novaEntrada(pmProdutos, QStringLiteral("Listagem"), prod);
    novaEntrada(pmProdutos, QStringLiteral("Movimentação de Estoque"), alvoAba(QStringLiteral("Movimentação de Estoque")));
    pmProdutos->addSeparator();
    novaEntrada(pmProdutos, QStringLiteral("Consulta de Preço"),
                alvoDialogo(QStringLiteral("TConsultaProdForm"), {QStringLiteral("CAD_PROD_CONSULTAPRECO")}));
    pmProdutos->addSeparator();
    QAction* lotes = novaEntrada(pmProdutos, QStringLiteral("Lotes"), alvoAba(QStringLiteral("Lotes")));
    pmProdutos->addSeparator();
    novaEntrada(pmProdutos, QStringLiteral("Edição / Atualizar Preços"),
                alvoDialogo(QStringLiteral("TUpdateProdForm"), {QStringLiteral("CAD_PROD_ALT")}));
    connect(pmProdutos, &QMenu::aboutToShow, this, [lotes] {
        db::Query& c = DM->ConfigQuery;
        const bool semLote = c.isOpen() && !c.eof() && c.value(QStringLiteral("EST_LOTE")).toString() == u"N";
        lotes->setVisible(!semLote);
    });

    struct Atalho
    {
        QFrame* barra;
        const char* nome;
        const char* texto;
        const char* glifo;
        Alvo alvo;
        QMenu* menu = nullptr;
    };
    const Atalho atalhos[] = {
        {bCad, "bt_meumenu_cad_cli", "Clientes", "☺", cli},
        {bCad, "bt_meumenu_cad_forne", "Fornecedores", "⚑", forne},
        {bCad, "bt_meumenu_cad_func", "Funcionários", "☻", func},
        {bCad, "bt_meumenu_cad_prod", "Produtos", "▦", prod, pmProdutos},
        {bCad, "bt_meumenu_cad_serv", "Serviços", "⚙", serv},
        {bFin, "bt_meumenu_fin_rec", "a Receber", "R$", rec},
        {bFin, "bt_meumenu_fin_cheque", "Cheque", "✎", cheque},
        {bFin, "bt_meumenu_fin_boleto", "Boleto", "▤", boleto},
        {bFin, "bt_meumenu_fin_crediario", "Crediário", "☰", crediario},
        {bFin, "bt_meumenu_fin_pag", "a Pagar", "R$", pag},
        {bFin, "bt_meumenu_fin_mov", "Mov. Contas", "↔", mov},
        {bFin, "bt_meumenu_fin_ent", "[+] Entrada", "+", entrada},
        {bFin, "bt_meumenu_fin_sai", "[-] Saída", "−", saida},
        {bCom, "bt_meumenu_com_venda", "Pedido de Venda [F4]", "✚", venda},
        {bCom, "bt_meumenu_com_prevenda", "Pré-Venda [F5]", "✎", prevenda},
        {bCom, "bt_meumenu_com_troca", "Troca / Devolução", "♻", troca},
        {bCom, "bt_meumenu_com_pdv", "PDV - Venda Rápida [F6]", "⚡", pdv},
        {bCom, "bt_meumenu_com_orc", "Orçamentos", "✍", orc},
        {bCom, "bt_meumenu_com_nfe", "Nota Fiscal Eletrônica (NF-e)", "✉", nfe},
        {bCom, "bt_meumenu_com_compra", "Pedido de Compra", "▣", compra},
        {bCom, "bt_meumenu_com_cotacao", "Cotações p/ Compra", "⚖", cotacao},
        {bOS, "bt_meumenu_os_agenda", "Agenda", "☑", agenda},
        {bOS, "bt_meumenu_os_os", "Gestão de OSs", "⚒", os},
        {bOS, "bt_meumenu_os_nfse", "Nota Fiscal Serviço (NFS-e)", "✉", nfse},
    };
    for (const Atalho& a : atalhos) {
        QToolButton* b = a.menu ? novoBotaoMenu(a.barra, QString::fromUtf8(a.nome), QString::fromUtf8(a.texto),
                                                QString::fromUtf8(a.glifo), a.menu, &a.alvo)
                                : novoBotao(a.barra, QString::fromUtf8(a.nome), QString::fromUtf8(a.texto),
                                            QString::fromUtf8(a.glifo), a.alvo);
        b->setIcon(glifo(QString::fromUtf8(a.glifo), a.barra == bCad   ? QColor(0x28, 0x74, 0xa6)
                                                     : a.barra == bFin ? QColor(0x22, 0x99, 0x54)
                                                     : a.barra == bCom ? QColor(0xca, 0x6f, 0x1e)
                                                                       : QColor(0x7d, 0x3c, 0x98)));
        b->hide(); // the user's shortcut choice shows them
    }
    // a user without a shortcut choice sees only the tool bar "Cadastros"
    bFin->hide();
    bCom->hide();
    bOS->hide();

    // ---- Cadastros
    p = novaPagina(QStringLiteral("AdvPageCADASTROS"), QStringLiteral("Cadastros"), QColor(0x28, 0x74, 0xa6));
    QFrame* b = novaBarra(p, QStringLiteral("AdvToolBar2"), QStringLiteral("Geral"));
    novoBotao(b, QStringLiteral("bt_cad_cli"), QStringLiteral("Clientes"), QStringLiteral("☺"), cli);
    novoBotao(b, QStringLiteral("bt_cad_forne"), QStringLiteral("Fornecedores"), QStringLiteral("⚑"), forne);
    novoBotao(b, QStringLiteral("bt_cad_func"), QStringLiteral("Funcionários"), QStringLiteral("☻"), func);
    b = novaBarra(p, QStringLiteral("AdvToolBar5"), QStringLiteral("Produtos / Serviços"));
    novoBotaoMenu(b, QStringLiteral("bt_cad_prod"), QStringLiteral("Produtos"), QStringLiteral("▦"), pmProdutos, &prod);
    novoBotao(b, QStringLiteral("bt_cad_serv"), QStringLiteral("Serviços"), QStringLiteral("⚙"), serv);
    b = novaBarra(p, QStringLiteral("AdvToolBar6"), QStringLiteral("Outros"));
    novoBotao(b, QStringLiteral("bt_cad_usuarios"), QStringLiteral("Usuários"), QStringLiteral("☺"),
              alvoDialogo(QStringLiteral("TUsuariosForm"), {QStringLiteral("CAD_USUARIOS")}));
    novoBotao(b, QStringLiteral("bt_cad_transp"), QStringLiteral("Transportadoras"), QStringLiteral("✈"),
              alvoDialogo(QStringLiteral("TCadTransportadoraForm"), {QStringLiteral("CAD_TRANSP")}));
    desabilitaSempre(
        novoBotao(b, QStringLiteral("bt_cad_unidades"), QStringLiteral("Unidades (Clientes)"), QStringLiteral("⌂"), {}));
    novoBotao(b, QStringLiteral("bt_cad_patrimonio"), QStringLiteral("Patrimônio"), QStringLiteral("⚖"),
              alvoAba(QStringLiteral("Patrimônio")));
    novoBotao(b, QStringLiteral("bt_cad_nivelacesso"), QStringLiteral("Níveis de Acesso"), QStringLiteral("☑"),
              alvoDialogo(QStringLiteral("TNivelAcessoForm"), {QStringLiteral("CAD_NIVELACESSO")}));

    // ---- Financeiro
    p = novaPagina(QStringLiteral("AdvPageFINANCEIRO"), QStringLiteral("Financeiro"), QColor(0x22, 0x99, 0x54));
    b = novaBarra(p, QStringLiteral("AdvToolBar4"), QStringLiteral("Contas a  Receber / a Pagar"));
    novoBotao(b, QStringLiteral("bt_fin_rec"), QStringLiteral("a Receber"), QStringLiteral("R$"), rec);
    novoBotao(b, QStringLiteral("bt_fin_cheque"), QStringLiteral("Cheque"), QStringLiteral("✎"), cheque);
    novoBotao(b, QStringLiteral("bt_fin_boleto"), QStringLiteral("Boleto"), QStringLiteral("▤"), boleto);
    novoBotao(b, QStringLiteral("bt_fin_crediario"), QStringLiteral("Crediário"), QStringLiteral("☰"), crediario);
    novoSeparador(b, QStringLiteral("AdvToolBarSeparatorFIN1"));
    novoBotao(b, QStringLiteral("bt_fin_pag"), QStringLiteral("a Pagar"), QStringLiteral("R$"), pag)
        ->setIcon(glifo(QStringLiteral("R$"), QColor(0xc0, 0x39, 0x2b)));
    b = novaBarra(p, QStringLiteral("AdvToolBar1"), QStringLiteral("Movimentação Financeira"));
    novoBotao(b, QStringLiteral("bt_fin_mov"), QStringLiteral("Mov. Contas"), QStringLiteral("↔"), mov);
    novoBotao(b, QStringLiteral("bt_fin_mov_ent"), QStringLiteral("[+] Entrada"), QStringLiteral("+"), entrada);
    novoBotao(b, QStringLiteral("bt_fin_mov_sai"), QStringLiteral("[-] Saída"), QStringLiteral("−"), saida);
    novoSeparador(b, QStringLiteral("AdvToolBarSeparatorFIN2"));
    novoBotao(b, QStringLiteral("bt_fin_transf"), QStringLiteral("Transf."), QStringLiteral("⇆"),
              alvoDialogo(QStringLiteral("TTransfForm"), {QStringLiteral("FIN_TRANSF")}));
    b = novaBarra(p, QStringLiteral("AdvToolBar3"), QStringLiteral("Outros"));
    novoBotao(b, QStringLiteral("bt_fin_demons"), QStringLiteral("Demonstrativo Financeiro"), QStringLiteral("▥"),
              alvoAba(QStringLiteral("Demonstrativo Financeiro")));
    novoBotao(b, QStringLiteral("bt_fin_recibo"), QStringLiteral("Recibo Simples"), QStringLiteral("✉"),
              alvoDialogo(QStringLiteral("TReciboForm")));

    // ---- Comercial
    p = novaPagina(QStringLiteral("AdvPageCOMERCIAL"), QStringLiteral("Comercial"), QColor(0xca, 0x6f, 0x1e));
    b = novaBarra(p, QStringLiteral("AdvToolBar7"), QStringLiteral("Vendas"));
    novoBotao(b, QStringLiteral("bt_com_lista_vendas"), QStringLiteral("Gestão de Pedidos"), QStringLiteral("☰"),
              alvoAba(QStringLiteral("Pedidos de Venda")));
    novoBotao(b, QStringLiteral("bt_com_venda"), QStringLiteral("Pedido de Venda [F4]"), QStringLiteral("✚"), venda);
    novoBotao(b, QStringLiteral("bt_com_prevenda"), QStringLiteral("Pré-Venda [F5]"), QStringLiteral("✎"), prevenda);
    novoBotao(b, QStringLiteral("bt_com_troca"), QStringLiteral("Troca / Devolução"), QStringLiteral("♻"), troca);
    QToolButton* btPdv = novoBotao(b, QStringLiteral("bt_com_pdv"), QStringLiteral("PDV - Venda Rápida [F6]"),
                                   QStringLiteral("⚡"), {});
    btPdv->setEnabled(false);
    btPdv->hide(); // F6 is its only way in
    auto* pmVendas = novoMenu(QStringLiteral("pmVENDAS_COMERCIAL"), QStringLiteral(":: Outros ::"));
    novaEntrada(pmVendas, QStringLiteral("Consignação"), alvoAba(QStringLiteral("Consignação")));
    novoBotaoMenu(b, QStringLiteral("bt_com_consig"), QStringLiteral("Outros"), QStringLiteral("…"), pmVendas);
    novoSeparador(b, QStringLiteral("AdvToolBarSeparatorCOM1"));
    novoBotao(b, QStringLiteral("bt_com_orc"), QStringLiteral("Orçamentos"), QStringLiteral("✍"), orc);
    novoSeparador(b, QStringLiteral("AdvToolBarSeparatorCOM2"));
    novoBotao(b, QStringLiteral("bt_com_nfe"), QStringLiteral("Nota Fiscal Eletrônica (NF-e)"), QStringLiteral("✉"), nfe);
    b = novaBarra(p, QStringLiteral("AdvToolBar9"), QStringLiteral("Compras"));
    novoBotao(b, QStringLiteral("bt_com_compras"), QStringLiteral("Pedido de Compra"), QStringLiteral("▣"), compra);
    novoBotao(b, QStringLiteral("bt_com_cotacao"), QStringLiteral("Cotações p/ Compra"), QStringLiteral("⚖"), cotacao);
    b = novaBarra(p, QStringLiteral("AdvToolBar8"), QStringLiteral("Outros"));
    auto* pmHist = novoMenu(QStringLiteral("pmHIST_COMERCIAL"), QStringLiteral(":: Históricos ::"));
    novaEntrada(pmHist, QStringLiteral("Pedidos de Venda"), alvoAba(QStringLiteral("Pedidos de Venda")));
    novaEntrada(pmHist, QStringLiteral("Pré-venda"), alvoAba(QStringLiteral("Pré-Vendas")));
    novaEntrada(pmHist, QStringLiteral("Trocas"), alvoAba(QStringLiteral("Troca/Devolução")));
    novoBotaoMenu(b, QStringLiteral("bt_com_historicos"), QStringLiteral("Históricos"), QStringLiteral("☷"), pmHist);

    // ---- Ordem de Serviço / Produção
    p = novaPagina(QStringLiteral("AdvPageOS"), QStringLiteral("Ordem de Serviço / Produção"), QColor(0x7d, 0x3c, 0x98));
    b = novaBarra(p, QStringLiteral("AdvToolBar10"), QStringLiteral("Agenda"));
    novoBotao(b, QStringLiteral("bt_os_agenda"), QStringLiteral("Agenda"), QStringLiteral("☑"), agenda);
    b = novaBarra(p, QStringLiteral("AdvToolBar14"), QStringLiteral("Ordem de Serviço"));
    novoBotao(b, QStringLiteral("bt_os_os"), QStringLiteral("Gestão de OSs"), QStringLiteral("⚒"), os);
    novoBotao(b, QStringLiteral("bt_os_cad"), QStringLiteral("Abrir OS"), QStringLiteral("✚"),
              alvoDialogo(QStringLiteral("TCadOSForm"), {QStringLiteral("OS_OS_CAD")}));
    auto* pmBranco = novoMenu(QStringLiteral("pmOSBRANCO"), QStringLiteral(":: OS em Branco"));
    const char* modelos[][2] = {{"Modelo 01", "TRelOS1Form"}, {"Modelo 02", "TRelOS3Form"}, {"Modelo 03", "TRelOS2Form"}};
    QList<QAction*> entradasBranco;
    for (const auto& m : modelos)
        entradasBranco << novaEntrada(pmBranco, QString::fromUtf8(m[0]),
                                      alvoDialogo(QString::fromUtf8(m[1]), {QStringLiteral("OS_OS_IMP")}));
    // each opening shows the current company's names of the three models
    connect(pmBranco, &QMenu::aboutToShow, this, [entradasBranco] {
        db::Query& c = DM->ConfigQuery;
        const bool aberta = c.isOpen() && !c.eof();
        for (int i = 0; i < entradasBranco.size(); ++i)
            entradasBranco[i]->setText(aberta ? c.value(QStringLiteral("OS_MOD%1_DESC").arg(i + 1)).toString() : QString());
    });
    novoBotaoMenu(b, QStringLiteral("bt_os_imp"), QStringLiteral("Impressão em Branco"), QStringLiteral("▤"), pmBranco);
    novoBotao(b, QStringLiteral("bt_os_nfse"), QStringLiteral("Nota Fiscal Serviço (NFS-e)"), QStringLiteral("✉"), nfse);
    b = novaBarra(p, QStringLiteral("AdvToolBar15"), QStringLiteral("OS Web"));
    novoBotao(b, QStringLiteral("bt_os_expweb"), QStringLiteral("Exportar OS p/ Web"), QStringLiteral("↑"),
              alvoDialogo(QStringLiteral("TOSWebForm"), {QStringLiteral("OS_OS_WEB")}));
    desabilitaSempre(
        novoBotao(b, QStringLiteral("bt_os_impweb"), QStringLiteral("Importar OSs da Web"), QStringLiteral("↓"), {}));
    b = novaBarra(p, QStringLiteral("AdvToolBar16"), QStringLiteral("Produção"));
    novoBotao(b, QStringLiteral("bt_os_producao"), QStringLiteral("Gestão de Produção"), QStringLiteral("⚙"),
              alvoAba(QStringLiteral("Produção")));
    b = novaBarra(p, QStringLiteral("AdvToolBar22"), QStringLiteral("Outros"));
    novoBotao(b, QStringLiteral("bt_os_recargas"), QStringLiteral("Recarga de Cartucho"), QStringLiteral("♻"),
              alvoAba(QStringLiteral("Recargas")));

    // ---- Relatórios: every entry checks its report column, its group's and the page's
    p = novaPagina(QStringLiteral("AdvPageRELATORIOS"), QStringLiteral("Relatórios"), QColor(0x17, 0x8f, 0x7a));
    const QString paginaRel = QStringLiteral("ABA_RELATORIOS");
    auto rel = [&](const QString& nome, const QStringList& colunas, std::function<void(QDialog&)> prepara = {}) {
        return alvoRelatorio(nome, QStringList{paginaRel} + colunas, std::move(prepara));
    };
    struct Entrada
    {
        const char* texto;
        const char* relatorio; // null: always disabled
        int grupo = 0;
        int item = 0;
        bool separadorDepois = false;
    };
    auto menuRel = [&](const char* nome, const char* titulo, std::initializer_list<Entrada> entradas) {
        QMenu* m = novoMenu(QString::fromLatin1(nome), QString::fromUtf8(titulo));
        m->addSeparator();
        for (const Entrada& e : entradas) {
            const QString g = QStringLiteral("REL_%1").arg(e.grupo, 2, 10, QLatin1Char('0'));
            QStringList colunas{g};
            if (e.item)
                colunas << g + QStringLiteral("%1").arg(e.item, 2, 10, QLatin1Char('0'));
            if (e.relatorio)
                novaEntrada(m, QString::fromUtf8(e.texto), rel(QString::fromLatin1(e.relatorio), colunas));
            else
                m->addAction(QString::fromUtf8(e.texto))->setEnabled(false);
            if (e.separadorDepois)
                m->addSeparator();
        }
        return m;
    };
    b = novaBarra(p, QStringLiteral("AdvToolBar23"), QString());
    novoBotao(b, QStringLiteral("AdvGlowButton11"), QStringLiteral("Gerador de Relatório"), QStringLiteral("✎"),
              alvoDialogo(QStringLiteral("TGeradorRelForm"), {paginaRel}));
    b = novaBarra(p, QStringLiteral("AdvToolBar11"), QStringLiteral("Cadastros"));
    QMenu* pmRelCli = menuRel("pmRELCLI", ":: Clientes",
                              {{"1.1. Listagem", "TGeraRelCliForm", 1, 1},
                               {"1.2. Aniversariantes", "TGeraRelAniForm", 1, 2, true}});
    novaEntrada(pmRelCli, QStringLiteral("1.3. Que compraram nos últimos x dias"),
                rel(QStringLiteral("TGeraCliVendForm"), {QStringLiteral("REL_01"), QStringLiteral("REL_0103")}, [](QDialog& d) {
                    preenche(d, "sEdit7", QStringLiteral("CLIENTES QUE COMPRARAM NOS ÚLTIMOS [x] DIAS"));
                    d.setProperty("variavel", QStringLiteral("compram"));
                }));
    novaEntrada(pmRelCli, QStringLiteral("1.4. Que NÃO compram a x dias"),
                rel(QStringLiteral("TGeraCliVendForm"), {QStringLiteral("REL_01"), QStringLiteral("REL_0104")}, [](QDialog& d) {
                    preenche(d, "sEdit7", QStringLiteral("CLIENTES QUE NÃO COMPRAM A MAIS DE [x] DIAS"));
                    d.setProperty("variavel", QStringLiteral("naocompram"));
                    for (const char* n : {"sLabel3", "sEdit3", "sEdit4"})
                        if (auto* w = d.findChild<QWidget*>(QLatin1String(n)))
                            w->hide();
                }));
    pmRelCli->addSeparator();
    novaEntrada(pmRelCli, QStringLiteral("1.5. Contratos"),
                rel(QStringLiteral("TGeraRelContrForm"), {QStringLiteral("REL_01"), QStringLiteral("REL_0105")}));
    pmRelCli->addAction(QStringLiteral("1.6. Equipamentos"))->setEnabled(false);
    pmRelCli->addSeparator();
    pmRelCli->addAction(QStringLiteral(":: Fornecedores"))->setEnabled(false);
    pmRelCli->addSeparator();
    novaEntrada(pmRelCli, QStringLiteral("1.7. Listagem"),
                rel(QStringLiteral("TGeraRelForneForm"), {QStringLiteral("REL_01"), QStringLiteral("REL_0107")}));
    novoBotaoMenu(b, QStringLiteral("AdvGlowMenuButton9"), QStringLiteral("Cliente / Fornecedor"), QStringLiteral("☺"),
                  pmRelCli);
    novoBotaoMenu(b, QStringLiteral("AdvGlowMenuButton11"), QStringLiteral("Estoque"), QStringLiteral("▦"),
                  menuRel("pmRELESTOQUE", ":: Estoque",
                          {{"2.1. Estoque Atual", "TGeraRelEstoqueForm", 2, 1},
                           {"2.2. Estoque Mínimo / Máximo", "TGeraRelEstoqueMinForm", 2, 2},
                           {"2.3. Tabela de Preço", "TGeraRelEstoqueTabelaForm", 2, 3, true},
                           {"2.4. Nº de Serie", "TGeraRelEstoqueSerieForm", 2, 4},
                           {"2.5. Estoque Atual c/ Lotes", "TGeraRelEstoqueLotesForm", 2, 5, true},
                           {"2.6. Movimentação do Estoque", "TGeraRelEstoqueMovForm", 2, 6},
                           {"2.7. Produtos s/ Movimentação", "TGeraRelEstoqueSemMovForm", 2, 7},
                           {"2.8. Kardex", "TGeraKardexForm", 2, 8, true},
                           {"2.9. Registro de Inventário", "TGeraRelInventForm", 2, 9}}));
    novoBotaoMenu(b, QStringLiteral("AdvGlowMenuButton10"), QStringLiteral("Outros"), QStringLiteral("…"),
                  menuRel("pmCADOUTROS", ":: Outros",
                          {{"3.1. Patrimônio", "TGeraRelFerraForm", 3, 1}, {"3.2 Funcionários", "TGeraRelFuncForm", 3, 2}}));
    b = novaBarra(p, QStringLiteral("AdvToolBar13"), QStringLiteral("Financeiro"));
    novoBotaoMenu(b, QStringLiteral("AdvGlowMenuButton3"), QStringLiteral("a Receber / Recebidas"), QStringLiteral("R$"),
                  menuRel("pmRELRECEBER", ":: a Receber / Recebidas",
                          {{"4.1. Listagem", "TGeraRelContasReceberForm", 4, 1},
                           {"4.2. Agrupada por Plano de Conta", "TGeraRelContasReceber2Form", 4, 2, true},
                           {"4.3. Balancete", "TGeraRelBalanceteForm", 4, 3}}));
    novoBotaoMenu(b, QStringLiteral("AdvGlowMenuButton7"), QStringLiteral("a Pagar / Pagas"), QStringLiteral("R$"),
                  menuRel("pmRELPAGAR", ":: a Pagar / Pagas",
                          {{"5.1. Listagem", "TGeraRelContasPagarForm", 5, 1},
                           {"5.2. Agrupada por Plano de Conta", "TGeraRelContasPagar2Form", 5, 2, true},
                           {"5.3. Balancete", "TGeraRelBalanceteForm", 5, 3}}));
    novoBotao(b, QStringLiteral("AdvGlowButton38"), QStringLiteral("Mov. Financeira"), QStringLiteral("↔"),
              rel(QStringLiteral("TRelContasForm"), {QStringLiteral("REL_06")}));
    b = novaBarra(p, QStringLiteral("AdvToolBar12"), QStringLiteral("Comercial"));
    QMenu* pmRelVendas = menuRel("pmRELVENDAS", ":: Vendas",
                                 {{"7.1. Listagem", "TGeraRelVendasForm", 7, 1},
                                  {"7.2. Gráfico", "TGeraRelVendasGrForm", 7, 2, true},
                                  {"7.3. Produtos Vendidos", "TGeraRelProdVendForm", 7, 3},
                                  {"7.4. Produtos Vendidos (Gráfico)", nullptr},
                                  {"7.5. Produtos Vendidos (Preços Praticados)", nullptr},
                                  {"7.6. Serviços Vendidos", "TGeraRelServVendForm", 7, 6, true},
                                  {"7.7. Vendas x Lucro", "TGeraRelVendasLucroForm", 7, 7, true}});
    {
        // the flex ledger is a tab; it still answers to the report columns
        const Alvo flex = alvoAba(QStringLiteral("Controle de Flex (Vendas)"));
        novaEntrada(pmRelVendas, QStringLiteral("7.8. Controle de Flex"),
                    {flex.disponivel, [this] {
                         if (!permitidos({QStringLiteral("ABA_RELATORIOS"), QStringLiteral("REL_07"), QStringLiteral("REL_0708")})) {
                             sem_permissao();
                             return;
                         }
                         abre_aba(QStringLiteral("Controle de Flex (Vendas)"));
                     }});
    }
    novoBotaoMenu(b, QStringLiteral("AdvGlowMenuButton8"), QStringLiteral("Vendas"), QStringLiteral("▤"), pmRelVendas);
    novoBotao(b, QStringLiteral("AdvGlowButton39"), QStringLiteral("Comissão de Vendas"), QStringLiteral("%"),
              rel(QStringLiteral("TGeraRelComissaoForm"), {QStringLiteral("REL_08")}));
    QMenu* pmComOutros = menuRel("pmCOMOUTROS", ":: Outros",
                                 {{"9.1. Orçamentos", "TGeraRelOrcamentoForm", 9, 1},
                                  {"9.2. Comissão de Orçamentos", "TGeraRelComissaoOrcForm", 9, 2},
                                  {"9.3. Listagem de Compras", "TGeraRelComprasForm", 9, 0}});
    novoBotaoMenu(b, QStringLiteral("AdvGlowMenuButton5"), QStringLiteral("Outros"), QStringLiteral("…"), pmComOutros);
    b = novaBarra(p, QStringLiteral("AdvToolBar18"), QStringLiteral("Ordem de Serviço / Produção"));
    novoBotaoMenu(b, QStringLiteral("AdvGlowMenuButton6"), QStringLiteral("Ordens de Serviço"), QStringLiteral("⚒"),
                  menuRel("pmRELOSS", ":: Ordem de Serviço",
                          {{"10.1. Listagem", "TGeraRelOSsForm", 10, 1},
                           {"10.2. Produtos / Peças Utilizadas", "TGeraRelOSsProdForm", 10, 2},
                           {"10.3. Serviços Executados", "TGeraRelOSsServForm", 10, 3, true},
                           {"10.4. Serviços Tercerizados", "TGeraRelOSsServTercForm", 10, 4}}));
    novoBotao(b, QStringLiteral("AdvGlowButton27"), QStringLiteral("Comissão de OSs"), QStringLiteral("%"),
              rel(QStringLiteral("TGeraRelComissaoOSForm"), {QStringLiteral("REL_11")}));

    // ---- Ferramentas: no column of their own, the page's column guards them
    p = novaPagina(QStringLiteral("AdvPageFERRAMENTAS"), QStringLiteral("Ferramentas"), QColor(0x5d, 0x6d, 0x7e));
    const QStringList paginaFer{QStringLiteral("ABA_FERRAMENTAS")};
    b = novaBarra(p, QStringLiteral("AdvToolBar17"), QStringLiteral("Ferramentas"));
    novoBotao(b, QStringLiteral("AdvGlowButton36"), QStringLiteral("Bate Papo"), QStringLiteral("✆"), alvoAcao([paginaFer] {
                  if (!permitidos(paginaFer)) {
                      sem_permissao();
                      return;
                  }
                  // a missing chat client is ignored
                  inicia_externo(programa_externo(pasta_programa(), QStringLiteral("confab")));
              }));
    novoBotao(b, QStringLiteral("AdvGlowButton4"), QStringLiteral("Etiquetas"), QStringLiteral("▭"),
              alvoDialogo(QStringLiteral("TEtiquetasImpForm"), paginaFer));
    novoBotao(b, QStringLiteral("AdvGlowButton37"), QStringLiteral("Comandos SQL"), QStringLiteral("⌨"),
              alvoDialogo(QStringLiteral("TSQLForm"), paginaFer));
    novoBotao(b, QStringLiteral("AdvGlowButton6"), QStringLiteral("Clonar Produtos"), QStringLiteral("❐"),
              alvoDialogo(QStringLiteral("TProdCloneForm"), paginaFer, [this](QDialog& d) {
                  preenche(d, "tx_empresa_origi", QString::number(empresa()));
                  preenche(d, "tx_empresanome_origi", nome_empresa());
              }));
    b = novaBarra(p, QStringLiteral("AdvToolBar19"), QStringLiteral("Importações"));
    novoBotao(b, QStringLiteral("AdvGlowButton2"), QStringLiteral("Configurar"), QStringLiteral("⚙"),
              alvoDialogo(QStringLiteral("TTabelasImpConfigForm"), paginaFer));
    novoBotao(b, QStringLiteral("AdvGlowButton1"), QStringLiteral("Importar"), QStringLiteral("↓"),
              alvoDialogo(QStringLiteral("TTabelasImpForm"), paginaFer));
    b = novaBarra(p, QStringLiteral("AdvToolBar20"), QStringLiteral("Integração"));
    novoBotao(b, QStringLiteral("AdvGlowButton3"), QStringLiteral("PAF-ECF \n(Cupom)"), QStringLiteral("▤"),
              alvoDialogo(QStringLiteral("TPafEcfForm"), paginaFer));
    novoBotao(b, QStringLiteral("AdvGlowButton5"), QStringLiteral("Pedidos (Mobile)"), QStringLiteral("☏"),
              alvoDialogo(QStringLiteral("TVendasMobileForm"), paginaFer));
    novoSeparador(b, QStringLiteral("AdvToolBarSeparatorINT1"));
    novoBotao(b, QStringLiteral("AdvGlowButton9"), QStringLiteral("Sped Fiscal"), QStringLiteral("▦"),
              alvoDialogo(QStringLiteral("TSpedFiscalForm"), paginaFer));
    novoBotao(b, QStringLiteral("AdvGlowButton10"), QStringLiteral("Sintegra"), QStringLiteral("▥"),
              alvoDialogo(QStringLiteral("TSintegraForm"), paginaFer));
    QToolButton* contabil =
        novoBotao(b, QStringLiteral("AdvGlowButton7"), QStringLiteral("Divezuro Contábeis"), QStringLiteral("⚖"),
                  alvoDialogo(QStringLiteral("TIntegracaoContabilForm"), paginaFer, [this](QDialog& d) {
                      preenche(d, "sEdit1", QString::number(empresa()));
                      preenche(d, "sEdit2", nome_empresa());
                  }));
    contabil->hide();
    b = novaBarra(p, QStringLiteral("AdvToolBar21"), QStringLiteral("Suporte"));
    novoBotao(b, QStringLiteral("AdvGlowButton8"), QStringLiteral("Suporte Remoto"), QStringLiteral("☎"),
              {[] { return !ini_geral(QStringLiteral("link_suporte")).isEmpty(); },
               [] { abre_endereco(ini_geral(QStringLiteral("link_suporte"))); }});

    teclaF4_ = venda;
    teclaF5_ = prevenda;
    teclaF6_ = pdv;
}

void TPrincipalForm::montaMenuAplicacao()
{
    menuBotao_ = new QToolButton(this);
    menuBotao_->setObjectName(QStringLiteral("AdvShapeButton1"));
    menuBotao_->setText(QStringLiteral("Menu"));
    menuBotao_->setPopupMode(QToolButton::InstantPopup);
    menuBotao_->setEnabled(false); // until a login succeeds
    pager_->setCornerWidget(menuBotao_, Qt::TopLeftCorner);

    QMenu* m = novoMenu(QStringLiteral("AdvPreviewMenu1"), QString());
    menuBotao_->setMenu(m);
    const QStringList config{QStringLiteral("OUT_CONFIG")};
    auto sub = [&](const QString& titulo) {
        QMenu* s = m->addMenu(titulo);
        s->setToolTipsVisible(true);
        return s;
    };
    QMenu* s = sub(QStringLiteral("Tabela Cadastros"));
    novaEntrada(s, QStringLiteral("Bancos"), alvoLista(QStringLiteral("BC"), QStringLiteral("Bancos")));
    novaEntrada(s, QStringLiteral("Categoria de Clientes"), alvoLista(QStringLiteral("catc"), QStringLiteral("Categoria (Clientes)")));
    novaEntrada(s, QStringLiteral("Categoria de Produtos"), alvoLista(QStringLiteral("catpr"), QStringLiteral("Categoria (Produtos)")));
    novaEntrada(s, QStringLiteral("Grupos de Produtos"), alvoDialogo(QStringLiteral("TGruposForm"), config));
    novaEntrada(s, QStringLiteral("Subgrupos de Produtos"), alvoDialogo(QStringLiteral("TSubgrupoForm"), config));
    novaEntrada(s, QStringLiteral("Marcas"), alvoLista(QStringLiteral("MARC"), QStringLiteral("Marcas")));
    novaEntrada(s, QStringLiteral("Localização de Estoque"),
                alvoLista(QStringLiteral("LOCPR"), QStringLiteral("Localização de Estoque")));
    novaEntrada(s, QStringLiteral("Unidades de Medida"), alvoDialogo(QStringLiteral("TUnidadesForm"), config));
    novaEntrada(s, QStringLiteral("Grupos de Serviços"), alvoDialogo(QStringLiteral("TGruposServForm"), config));
    novaEntrada(s, QStringLiteral("Categoria de Contratos"), alvoLista(QStringLiteral("catcr"), QStringLiteral("Categoria (Contratos)")));
    novaEntrada(s, QStringLiteral("Rota de Entrega"), alvoLista(QStringLiteral("ROTA"), QStringLiteral("Rota de Entrega")));
    novaEntrada(s, QStringLiteral("Posição de Entrega"), alvoDialogo(QStringLiteral("TRotaForm"), config));
    novaEntrada(s, QStringLiteral("Departamentos"), alvoLista(QStringLiteral("DEPTO"), QStringLiteral("Departamentos")));

    s = sub(QStringLiteral("Tabelas Financeiro"));
    novaEntrada(s, QStringLiteral("Plano de Conta"), alvoDialogo(QStringLiteral("TPlanoContaForm"), config));
    novaEntrada(s, QStringLiteral("Centros de Custo"), alvoLista(QStringLiteral("CC"), QStringLiteral("Centros de Custo")));
    novaEntrada(s, QStringLiteral("Tipos de Documento"), alvoLista(QStringLiteral("TD"), QStringLiteral("Tipos de Documento")));
    novaEntrada(s, QStringLiteral("Contas"), alvoDialogo(QStringLiteral("TCadContasForm"), config));
    novaEntrada(s, QStringLiteral("Espécies / Formas de Pagto"), alvoDialogo(QStringLiteral("TGrupoEspecieForm"), config));
    novaEntrada(s, QStringLiteral("Condições de Pagto"), alvoDialogo(QStringLiteral("TCondPagtoForm"), config));

    s = sub(QStringLiteral("Tabelas Ordens de Serviço"));
    novaEntrada(s, QStringLiteral("Categoria (Agenda)"), alvoLista(QStringLiteral("catag"), QStringLiteral("Categoria (Agenda)")));
    novaEntrada(s, QStringLiteral("Equipamentos"), alvoLista(QStringLiteral("EQUIP"), QStringLiteral("Equipamentos")));
    novaEntrada(s, QStringLiteral("Situação (OS)"), alvoDialogo(QStringLiteral("TCadSituacaoForm"), config));
    novaEntrada(s, QStringLiteral("Tipo de Atendimento"), alvoLista(QStringLiteral("OSTP"), QStringLiteral("Tipo de Atendimento")));
    novaEntrada(s, QStringLiteral("Local de Atendimento"), alvoLista(QStringLiteral("OSLC"), QStringLiteral("Local de Atendimento")));
    novaEntrada(s, QStringLiteral("Controle de Horas (Categoria)"),
                alvoLista(QStringLiteral("OSHRS"), QStringLiteral("Categoria de Horários")));
    novaEntrada(s, QStringLiteral("Modelo Impressora (Recarga)"), alvoLista(QStringLiteral("RCIMP"), QStringLiteral("Modelo Impressora")));
    novaEntrada(s, QStringLiteral("Situação (Recarga)"), alvoLista(QStringLiteral("RCSIT"), QStringLiteral("Situações Recarga")));

    s = sub(QStringLiteral("Escrita Fiscal"));
    novaEntrada(s, QStringLiteral("Relacionamento (ST / UF / NCM)"), alvoDialogo(QStringLiteral("TRelacionamentoSTForm"), config));
    novaEntrada(s, QStringLiteral("CFOP"), alvoDialogo(QStringLiteral("TCadCFOPForm"), config));

    novaEntrada(m, QStringLiteral("Configurações Gerais"),
                alvoDialogo(QStringLiteral("TConfigFinForm"), config, [](QDialog& d) {
                    // the page "Geral" first
                    if (auto* pagina = d.findChild<QWidget*>(QStringLiteral("AdvOfficePage1")))
                        for (QWidget* w = pagina->parentWidget(); w; w = w->parentWidget())
                            if (auto* t = qobject_cast<QTabWidget*>(w)) {
                                t->setCurrentWidget(pagina);
                                break;
                            }
                }));
    novaEntrada(m, QStringLiteral("Atualização de Banco de Dados"),
                alvoDialogo(QStringLiteral("TVersaoBDForm"), config,
                            [](QDialog& d) { d.setProperty("versaatual", VERSAO_BANCO_PROGRAMA); }));
    novaEntrada(m, QStringLiteral("Personalizar"), alvoDialogo(QStringLiteral("TPersonalisarForm"), config));
    s = sub(QStringLiteral("Administrativo"));
    s->addAction(QStringLiteral("Auditoria"))->setEnabled(false);
    novaEntrada(s, QStringLiteral("Manutenção de Tabelas"), alvoDialogo(QStringLiteral("TManutTabelasForm"), config));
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
    visualizar_->addItems({QStringLiteral("Inicio"), QStringLiteral("Contas a receber de hoje"),
                           QStringLiteral("Contas a pagar de hoje")});
    visualizar_->setMinimumWidth(220);
    connect(visualizar_, &QComboBox::activated, this, &TPrincipalForm::visualizar);
    sLabel1_ = new QLabel(QStringLiteral("1"), barra);
    sLabel1_->setObjectName(QStringLiteral("sLabel1"));
    sLabel1_->hide();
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
    fundo_->setAutoFillBackground(true);
    auto* lf = new QVBoxLayout(fundo_);
    logo_ = new QLabel(fundo_);
    logo_->setObjectName(QStringLiteral("Image1"));
    logo_->setAlignment(Qt::AlignCenter);
    lf->addWidget(logo_);
    li->addWidget(fundo_);
    paginasInicio_->addWidget(inicio);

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
    const QString textos[4] = {QStringLiteral("Versão: ") + versao_exe(), QStringLiteral("ID:"), QString(), QString()};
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
    if (visualizar_->currentIndex() != pagina)
        visualizar_->setCurrentIndex(pagina);
    paginasInicio_->setCurrentIndex(pagina);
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
    const QString sql = receber
                            ? QStringLiteral("select idcontarec, grupo, cliente, datacad, datavencto, valor, especie from contasrec"
                                             " where situacao = 'a Receber' and datavencto <= :hoje and empresa = :pempresa")
                            : QStringLiteral("select idcontapag, grupo, fornecedor, datacad, datavencto, valor, especie from contaspag"
                                             " where situacao = 'a Pagar' and datavencto <= :hoje and empresa = :pempresa");
    db::Query q(DM->Database, sql);
    q.bind(QStringLiteral("hoje"), hoje).bind(QStringLiteral("pempresa"), empresa()).open();
    const auto linhas = q.fetchAll();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    grade->setRowCount(0);
    grade->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i) {
        const db::Row& r = linhas[size_t(i)];
        for (int c = 0; c < 7; ++c) {
            QString texto;
            if (c == 3 || c == 4)
                texto = r[c].toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (c == 5)
                texto = r[c].isValid() ? br.toString(r[c].toDouble(), 'f', 2) : QString();
            else
                texto = r[c].toString();
            auto* item = new QTableWidgetItem(texto);
            if (c == 0 || c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade->setItem(i, c, item);
        }
    }
}

// ---- login, company, closing --------------------------------------------------------------

int TPrincipalForm::empresa() const
{
    return DM ? DM->empresa() : 0;
}

QString TPrincipalForm::nome_empresa() const
{
    return nomeEmpresa_->text();
}

void TPrincipalForm::aplicaEmpresa()
{
    const int id = DM->empresa();
    const QString razao = razao_empresa(id);
    sLabel1_->setText(QString::number(id));
    nomeEmpresa_->setText(razao);
    const QString mostrada = QString::number(id) + QStringLiteral(" - ") + razao;
    empresaEdit_->setText(mostrada);
    painel_[3]->setText(mostrada);
}

void TPrincipalForm::aplicaLogin()
{
    empresaBotao_->setEnabled(!usuario_restrito());
    painel_[2]->setText(QStringLiteral("Usuário: ") + usuario_login());
    aplicaEmpresa();
    menuBotao_->setEnabled(true);
    fechaAbasProibidas();
    atualiza_comandos();
    carrega_acesso();
    montarmenu();
}

void TPrincipalForm::carrega_acesso()
{
    ContextoAcesso ctx;
    ctx.permitido = [](const QString& c) { return permitido(c); };
    ctx.config = [](const QString& c) {
        db::Query& q = DM->ConfigQuery;
        return q.isOpen() && !q.eof() ? q.value(c).toString() : QString();
    };
    ctx.configIni = [](const QString& chave) {
        return ini::IniFile::value(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"), chave);
    };
    aplica_regras_acesso(this, ctx);
}

void TPrincipalForm::montarmenu()
{
    const QHash<QString, int> flags = le_meumenu(usuario_id());
    QHash<QString, bool> barraComFlag;
    for (const Atalho& a : atalhos()) {
        const QString perm = QString::fromLatin1(a.permissao);
        const bool flag = flags.value(QString::fromLatin1(a.flag)) != 0;
        const bool mostra = flag && perm != u"-" && (perm.isEmpty() || permitido(perm));
        define_controle(this, QString::fromLatin1(a.botao), mostra);
        barraComFlag[QString::fromLatin1(a.barra)] |= flag;
    }
    // a tool bar goes only when all its flags are off; "Cadastros" holds the fixed buttons
    for (auto it = barraComFlag.begin(); it != barraComFlag.end(); ++it)
        if (it.key() != u"AdvToolBarCAD")
            define_controle(this, it.key(), it.value());
}

void TPrincipalForm::fechaAbasProibidas()
{
    for (int i = abas_->count() - 1; i > 0; --i) {
        QWidget* folha = abas_->widget(i);
        const telas::Aba* a = telas::aba(folha->property("titulo").toString());
        if (a && (a->permissao.isEmpty() || permitido(a->permissao)))
            continue;
        abas_->removeTab(i);
        delete folha;
    }
}

bool TPrincipalForm::login_logoff()
{
    TLoginForm login(this);
    if (ui::execDialog(login) != QDialog::Accepted) {
        encerra();
        return false;
    }
    aplicaLogin();
    return true;
}

void TPrincipalForm::alterar_empresa()
{
    if (!empresaBotao_->isEnabled())
        return;
    TBuscaEmpresaForm busca(this);
    if (ui::execDialog(busca) == QDialog::Accepted && busca.escolhida())
        aplicaEmpresa();
}

void TPrincipalForm::encerra()
{
    encerrado_ = true;
    close();
    if (DM && DM->Database.connected())
        DM->Database.disconnect();
}

void TPrincipalForm::closeEvent(QCloseEvent* e)
{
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
    if (exibida_)
        return;
    exibida_ = true;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    const QString logo = ini_geral(QStringLiteral("logoprincipal"));
    const QString corFundo = ini_geral(QStringLiteral("corfundo"));
    if (!DM || !DM->Database.connected())
        return;
    DM->abre_tabelas();
    if (!logo.isEmpty()) {
        const QFileInfo fi(QDir(pasta_programa()), logo);
        QPixmap pm;
        if (fi.isFile() && pm.load(fi.absoluteFilePath()))
            logo_->setPixmap(pm);
    }
    QColor cor = corFundo == u"0" ? QColor() : cor_texto(corFundo);
    if (!cor.isValid())
        cor = palette().color(QPalette::Button);
    QPalette pal = fundo_->palette();
    pal.setColor(QPalette::Window, cor);
    fundo_->setPalette(pal);

    try {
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
    const telas::Aba* a = telas::aba(titulo);
    if (a && !a->permissao.isEmpty() && !permitido(a->permissao)) {
        sem_permissao();
        return nullptr;
    }
    const QString legenda = titulo + QString(6, u' ');
    int achada = -1;
    for (int i = 0; i < abas_->count(); ++i)
        if (abas_->tabText(i) == legenda)
            achada = i;
    if (achada >= 0) {
        abas_->setCurrentIndex(achada);
        QLayout* l = abas_->widget(achada)->layout();
        return l && l->count() ? l->itemAt(0)->widget() : nullptr;
    }
    if (!a)
        return nullptr;
    auto* folha = new QWidget;
    folha->setProperty("titulo", titulo);
    auto* l = new QVBoxLayout(folha);
    l->setContentsMargins(0, 0, 0, 0);
    abas_->setCurrentIndex(abas_->addTab(folha, legenda));
    QWidget* view = a->fabrica();
    if (view)
        l->addWidget(view);
    return view;
}

int TPrincipalForm::abre_dialogo(const QString& nome, const std::function<void(QDialog&)>& prepara)
{
    const telas::Dialogo* d = telas::dialogo(nome);
    if (!d)
        return -1;
    std::unique_ptr<QDialog> dlg(d->fabrica(this));
    if (!dlg)
        return -1;
    if (prepara)
        prepara(*dlg);
    return ui::execDialog(*dlg);
}

int TPrincipalForm::abre_relatorio(const QString& nome, const QStringList& permissoes,
                                   const std::function<void(QDialog&)>& prepara)
{
    const telas::Relatorio* r = telas::relatorio(nome);
    if (!r)
        return -1;
    if (!permitidos(permissoes + r->permissoes)) {
        sem_permissao();
        return -1;
    }
    std::unique_ptr<QDialog> dlg(r->fabrica(this));
    if (!dlg)
        return -1;
    preenche(*dlg, "sEdit1", QString::number(empresa()));
    preenche(*dlg, "sEdit2", nome_empresa());
    if (prepara)
        prepara(*dlg);
    return ui::execDialog(*dlg);
}

int TPrincipalForm::abre_grupofin(const QString& tipo, const QString& titulo)
{
    const telas::Dialogo* d = telas::dialogo(QStringLiteral("TGrupoFinForm"));
    if (!d)
        return -1;
    std::unique_ptr<QDialog> dlg(d->fabrica(this));
    if (!dlg)
        return -1;
    if (auto* l = dlg->findChild<QLabel*>(QStringLiteral("sLabel1")))
        l->setText(tipo);
    dlg->setWindowTitle(titulo);
    db::Query& q = DM->GrupoFinQuery;
    q.close();
    q.setSql(QStringLiteral("select * from grupofin where tipo = :tipo and empresa = :pempresa order by descricao"));
    q.bind(QStringLiteral("tipo"), tipo).bind(QStringLiteral("pempresa"), empresa());
    q.open();
    return ui::execDialog(*dlg);
}

// ---- outside programs ---------------------------------------------------------------------

void TPrincipalForm::iniciaModulo(const QString& nome, const QString& faltando)
{
    const QString programa = programa_externo(pasta_programa() + QStringLiteral("/Modulos"), nome);
    if (!inicia_externo(programa, argumentos_modulo(usuario_id(), empresa())))
        ui::erro(faltando);
}

void TPrincipalForm::programaOS()
{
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
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(o);
    if (w->window() != this || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    switch (static_cast<QKeyEvent*>(e)->key()) {
    case Qt::Key_F1:
        alterar_empresa();
        return true;
    case Qt::Key_F12:
        login_logoff();
        return true;
    case Qt::Key_F4:
        executa(teclaF4_);
        return true;
    case Qt::Key_F5:
        executa(teclaF5_);
        return true;
    case Qt::Key_F6:
        executa(teclaF6_);
        return true;
    default:
        return false;
    }
}
