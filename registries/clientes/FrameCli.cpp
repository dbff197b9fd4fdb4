/*
 * Shows the current company's clients in a filterable grid and attaches the editing, export,
 * e-mail, history and sales commands to it. filtro() gathers the state of the filter boxes once
 * for the grid query, the PDF listing and the e-mail export, so these follow the same filter and
 * sort order. atualizaLayout() refills the categories, search criteria and free-field captions,
 * holding atualizando_ so that the refill does not start searches. The PDF listing and the client
 * sheet are produced by functions registered from outside, and their commands stay disabled until
 * those exist.
 */
#include "registries/clientes/FrameCli.h"

#include "registries/clientes/clientes.h"

#include "core/AcessoJanela.h"
#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/Telas.h"
#include "core/config.h"
#include "core/email/abre_email.h"
#include "core/sessao.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"
#include "registries/clientes/CadCliForm.h"
#include "registries/clientes/lista_clientes.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <memory>

namespace {
const QString kEmBreve = QStringLiteral("Disponível em breve");

// Holds the registered PDF generator, empty until define_listagem_clientes() sets it. Being a
// function-local static, it is built on first use, so registration works even during the start-up
// of other units.
GeraListagemClientes& listagem()
{
    static GeraListagemClientes f;
    return f;
}
// Same arrangement as listagem(), for the function that shows a client's sheet.
MostraFichaCliente& ficha()
{
    static MostraFichaCliente f;
    return f;
}

// Each entry gives the row key, title, width, alignment and SQL expression. The c. prefix requires
// the list query to alias the clients table as c. Order matters: kColunaRazao and kPrimeiroCampo
// below are positions in this vector, so inserting or moving a column means adjusting them.
std::vector<ui::Coluna> colunas()
{
    const auto centro = Qt::AlignCenter;
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter;
    std::vector<ui::Coluna> c = {
        {"TIPO", "Tipo", 34, centro, "c.TIPO"},
        {"COD", "Código", 60, esq, "c.COD"},
        {"RAZAO", "Razão Social", 240, esq, "c.RAZAO"},
        {"FANTASIA", "Nome Fantasia", 160, esq, "c.FANTASIA"},
        {"CNPJCPF", "CNPJ / CPF", 120, esq, "c.CNPJCPF"},
        {"FONE1", "Fone 01", 110, esq, "c.FONE1"},
        {"FONE2", "Fone 02", 110, esq, "c.FONE2"},
        {"FONE3", "Fone 03", 110, esq, "c.FONE3"},
        {"BLOQUEADO", "Status", 80, esq, "c.BLOQUEADO"},
        {"ENDERECO", "Endereço", 200, esq, "c.ENDERECO"},
        {"NUMERO", "Nº", 50, esq, "c.NUMERO"},
        {"BAIRRO", "Bairro", 120, esq, "c.BAIRRO"},
        {"CIDADE", "Cidade", 130, esq, "c.CIDADE"},
        {"UF", "UF", 30, esq, "c.UF"},
        {"CONTATO", "Contato", 120, esq, "c.CONTATO"},
        {"CATEGORIA", "Categoria", 100, esq, "c.CATEGORIA"},
        {"TOTCONTRATOS", "Contrato Ativos", 95, centro, contratos_ativos()},
    };
    // The titles here are placeholders; atualizaLayout() replaces them with the configured
    // captions.
    for (int i = 1; i <= 10; ++i)
        c.push_back({QStringLiteral("CAMPO%1").arg(i), QStringLiteral("CAMPO%1").arg(i), 100, esq, QStringLiteral("c.CAMPO%1").arg(i)});
    return c;
}
constexpr int kColunaRazao = 2;
// Seventeen fixed columns occupy 0 to 16, so CAMPO1 is at 17 and CAMPO3 at 17 + 3 - 1 = 19.
constexpr int kPrimeiroCampo = 17; // CAMPO1


// Adds a command that is visible but disabled. Its tooltip appears only if the menu has
// setToolTipsVisible(true), since QMenu hides action tooltips by default.
QAction* emBreve(QMenu* m, const QString& texto, const char* nome)
{
    QAction* a = m->addAction(texto);
    a->setObjectName(QString::fromLatin1(nome));
    a->setEnabled(false);
    a->setToolTip(kEmBreve);
    a->setStatusTip(kEmBreve);
    return a;
}
} // namespace

// The menu command is enabled or disabled in showEvent(), so a function registered while the frame
// is visible takes effect there at the next show.
void define_listagem_clientes(GeraListagemClientes f) { listagem() = std::move(f); }
void define_ficha_cliente(MostraFichaCliente f) { ficha() = std::move(f); }

TFrameCli::TFrameCli(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(QStringLiteral("FrameCli"));
    setTabela(QStringLiteral("CLIENTES"), QStringLiteral("IDCLIENTE"));
    setCampoDescricao(QStringLiteral("RAZAO"));
    setCampoStatus(QStringLiteral("BLOQUEADO"));
    setNomePlanilha(QStringLiteral("Lista de Clientes"));
    grade_->setOrdem(kColunaRazao);
    grade_->setCampoDigitacao(QStringLiteral("RAZAO"));
    grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("CLIENTES"));
    setGuarda(guarda_registros());

    // "Exportar" and "Outros"
    setExportar();
    setPermissoes(permissoes_lista({.cadastrar = direitos::CAD_CLI_CAD,
                                    .alterar = direitos::CAD_CLI_ALT,
                                    .excluir = direitos::CAD_CLI_DEL,
                                    .exportar = direitos::CAD_CLI_EXP,
                                    .outros = direitos::CAD_CLI_OUT}));
    auto* mExportar = new QMenu(QStringLiteral("Exportar"), exportar_);
    mExportar->setObjectName(QStringLiteral("menu_exportar"));
    mExportar->setToolTipsVisible(true);
    pdf_ = mExportar->addAction(QStringLiteral("Listagem em PDF"), this, [this] { listagemPdf(); });
    pdf_->setObjectName(QStringLiteral("act_pdf"));
    mExportar->addAction(QStringLiteral("Listagem em Excel"), this, [this] { listagemExcel(); })->setObjectName(QStringLiteral("act_excel"));
    mExportar->addAction(QStringLiteral("Somente E-mails em Excel"), this, [this] { somenteEmails(); })->setObjectName(QStringLiteral("act_emails"));
    exportar_->setMenu(mExportar);

    outros_ = new QToolButton(this);
    outros_->setObjectName(QStringLiteral("bt_outros"));
    outros_->setText(QStringLiteral("Outros"));
    outros_->setPopupMode(QToolButton::InstantPopup);
    auto* mOutros = new QMenu(QStringLiteral("Outros"), outros_);
    mOutros->setObjectName(QStringLiteral("menu_outros"));
    mOutros->setToolTipsVisible(true);
    mOutros->addAction(QStringLiteral("Configurações"), this, [this] { telas::executa(QStringLiteral("TConfigCliForm"), this); })
        ->setObjectName(QStringLiteral("act_configuracoes"));
    mOutros->addAction(QStringLiteral("Enviar E-mail"), this, [this] { enviarEmail(); })->setObjectName(QStringLiteral("act_email"));
    ficha_ = mOutros->addAction(QStringLiteral("Imprimir Ficha Cadastral"), this, [this] { fichaCadastral(); });
    ficha_->setObjectName(QStringLiteral("act_ficha"));
    mOutros->addAction(QStringLiteral("Histórico de Vendas (Produtos)"), this, [this] { historicoProdutos(); })
        ->setObjectName(QStringLiteral("act_hist_produtos"));
    // shown disabled: nothing stands behind them
    for (const char* t : {"Histórico de Vendas", "Histórico de Serviços (OSs)", "Histórico de Pagamentos", "Histórico Geral"})
        mOutros->addAction(QString::fromUtf8(t))->setEnabled(false);
    outros_->setMenu(mOutros);
    // Inserting at count - 1 places the button just before the last item of the top row.
    topo()->insertWidget(topo()->count() - 1, outros_);

    // "Categoria:"
    auto* rotulo = new QLabel(QStringLiteral("Categoria:"), this);
    categoria_ = new QComboBox(this);
    categoria_->setObjectName(QStringLiteral("cb_categoria"));
    categoria_->setMinimumWidth(120);
    // The first item makes the combo select index 0 and emit currentIndexChanged; adding it before
    // the connect below keeps the constructor from starting a search.
    categoria_->addItem(QStringLiteral("Todos"));
    filtros()->addWidget(rotulo);
    filtros()->addWidget(categoria_);
    connect(categoria_, &QComboBox::currentIndexChanged, this, [this] {
        if (!atualizando_)
            pesquisar();
    });

    // context menu "Comercial"
    comercial_ = new QMenu(QStringLiteral("Comercial"), this);
    comercial_->setObjectName(QStringLiteral("menu_comercial"));
    comercial_->setToolTipsVisible(true);
    emBreve(comercial_, QStringLiteral("Realizar Pedido de Venda"), "act_pedido");
    // a new quote or service order of the selected client, through the screens their subsystems
    // register, under the right the main window's command asks
    const auto documento = [this](const char* tela, Direito direito) {
        // With no current row the command ends before the right is checked.
        const int i = linhaAtual();
        if (i < 0 || !confere_direito(direito))
            return;
        telas::executa(QString::fromLatin1(tela), this, [&](QDialog& d) {
            // These screens are given COD, the client code shown in the grid, and not the
            // IDCLIENTE key that the editor and deletion use.
            d.setProperty("codcli", linha(i).value(QStringLiteral("COD")));
            d.setProperty("razao", linha(i).value(QStringLiteral("RAZAO")));
        });
    };
    // The action copies documento, since the local lambda is gone once the constructor returns.
    comercial_->addAction(QStringLiteral("Realizar Orçamento"), this, [documento] { documento("TCadOrcamentoForm", direitos::COM_ORC_CAD); })
        ->setObjectName(QStringLiteral("act_orcamento"));
    comercial_->addAction(QStringLiteral("Ordem de Serviço"), this, [documento] { documento("TCadOSForm", direitos::OS_OS_CAD); })
        ->setObjectName(QStringLiteral("act_os"));
    grade_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the requested point in viewport coordinates, so it is mapped from the
    // viewport and not from the grid itself, which would shift the menu by the header and frame.
    connect(grade_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { comercial_->popup(grade_->viewport()->mapToGlobal(p)); });

    // A single criterion stands in until atualizaLayout() supplies the full list.
    setCriterios({QStringLiteral("Razão Social")});
}

TFrameCli::~TFrameCli() = default;

QString TFrameCli::captionCampo(int n) const
{
    return configcli::campo(n);
}

// Returns the category and criterion to their first entries, so an earlier choice is not kept
// across a refresh.
void TFrameCli::atualizaLayout()
{
    // Clearing and refilling the combo changes its index, and the category handler would search
    // each time. The flag is reset by hand on the last line, so any early return added in between
    // must reset it too.
    atualizando_ = true;
    try {
        DM->ConfigCliQuery.close();
        DM->ConfigCliQuery.open();
        // The new list is fetched completely before the combo is cleared, so a database error
        // leaves the old categories in place; the captions and criteria below are still refreshed.
        const QStringList categorias = QStringList{QStringLiteral("Todos")} + categorias_clientes(DM->Database, DM->empresa());
        categoria_->clear();
        categoria_->addItems(categorias);
        categoria_->setCurrentIndex(0);
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
    }
    // filtro() treats positions from CliCriteriosFixos onward as free fields, so the number of
    // entries here has to agree with that constant, and a new fixed criterion goes before the free
    // ones.
    QStringList criterios = {QStringLiteral("Razão Social"), QStringLiteral("Nome Fantasia"), QStringLiteral("Telefones"),
                             QStringLiteral("Endereço"), QStringLiteral("Cidade"), QStringLiteral("UF"),
                             QStringLiteral("CEP"), QStringLiteral("Contatos"), QStringLiteral("CPF/CNPJ")};
    for (int n = 1; n <= 10; ++n) {
        const QString c = captionCampo(n);
        // Blank captions are left out of the criteria, so positions do not map directly to field
        // numbers. With captions only for fields 1 and 4, they land at positions 9 and 10, which
        // is why filtro() looks the field up by caption.
        if (!c.trimmed().isEmpty())
            criterios << c;
        grade_->setTitulo(kPrimeiroCampo + n - 1, c);
    }
    setCriterios(criterios, 0);
    atualizando_ = false;
}

// Reads the filter boxes into a FiltroClientes and puts the company into p. Callers pass the same
// p on to the SQL builder, so the filter and its parameters stay together.
FiltroClientes TFrameCli::filtro(QVariantHash& p) const
{
    FiltroClientes f;
    f.inativos = inativos();
    f.categoria = categoria_->currentText();
    f.criterio = criterio();
    f.texto = textoPesquisa();
    if (f.criterio >= CliCriteriosFixos) {
        // the first free field whose caption is the chosen entry
        const QString entrada = criterio_->currentText();
        // The loop stops at the first match, so when two fields share a caption the lower number
        // wins. The comparison is exact, which holds because the criteria entries were taken from
        // the same captions untrimmed.
        for (int n = 1; n <= 10 && f.campoLivre == 0; ++n)
            if (captionCampo(n) == entrada)
                f.campoLivre = n;
    }
    p[QStringLiteral("pempresa")] = DM->empresa();
    return f;
}

// Ignores both arguments, as filtro() reads the criterion and text from the widgets itself.
db::Consulta TFrameCli::consulta(int, const QString&)
{
    QVariantHash p;
    const FiltroClientes f = filtro(p);
    // Elements of a braced list are evaluated left to right, so whatever the SQL builder adds to p
    // is there before p is copied into the result. Swapping this for a parenthesised call would
    // lose that guarantee.
    return {sql_lista_clientes(f, grade_->clausulaOrdem(), p), p, true};
}

// codigo takes the new client's id only when the editor was accepted; after a cancel it keeps its
// earlier value. The form is still alive after execDialog(), so its record can be read.
void TFrameCli::novo()
{
    TCadCliForm f(0, nullptr, this);
    if (ui::execDialog(f) == QDialog::Accepted)
        codigo = f.cliente().id();
}

void TFrameCli::edita(const QVariant& id)
{
    TCadCliForm f(id.toInt(), nullptr, this);
    ui::execDialog(f);
}

// Service orders bring up a warning but do not block: the question follows either way and its
// answer alone decides. The orders are counted by COD, while exclui() deletes by IDCLIENTE.
bool TFrameCli::confirmaExclusao(const QVariantMap& r)
{
    if (ordens_servico_cliente(DM->Database, DM->empresa(), r.value(QStringLiteral("COD")).toString()) > 0)
        ui::mensagem(QStringLiteral("O cliente possui histórico de OSs.\nÉ aconselhável inativar o cliente ao invés de excluir."),
                     QStringLiteral("ATENÇÃO"), ui::Icon::Error);
    return ui::pergunta(QStringLiteral("Deseja excluir o registro selecionado?\n") + r.value(QStringLiteral("RAZAO")).toString(),
                        QStringLiteral("Excluir"));
}

// Errors are not caught here, so a failed deletion is reported to the caller as an exception.
void TFrameCli::exclui(const QVariant& id)
{
    exclui_cliente(DM->Database, id.toInt());
}

QColor TFrameCli::corLinha(const QVariantMap& l) const
{
    return cor_cliente(l.value(QStringLiteral("BLOQUEADO")).toString());
}

// Rights and registered functions are checked again at every show, because either function may be
// registered after the frame was built.
void TFrameCli::showEvent(QShowEvent* e)
{
    ui::ListaFrame::showEvent(e);
    outros_->setEnabled(pode(Acao::Outros));
    pdf_->setEnabled(bool(listagem()));
    pdf_->setToolTip(listagem() ? QString() : kEmBreve);
    ficha_->setEnabled(bool(ficha()));
    ficha_->setToolTip(ficha() ? QString() : kEmBreve);
}

void TFrameCli::listagemPdf()
{
    // Calling an empty function object would throw, so the generator is tested here as well as in
    // showEvent().
    if (!listagem() || !pode(Acao::Exportar))
        return;
    QString titulo = QStringLiteral("Relatório de Clientes");
    if (!ui::textoEntrada(this, QStringLiteral("Relatório de Clientes "), QStringLiteral("Título"), titulo))
        return;
    // Cancelling either the title or the file name ends the command before any SQL is built.
    const QString arquivo = ui::arquivoSalvar(this, QStringLiteral("Lista de Clientes"), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"));
    if (arquivo.isEmpty())
        return;
    QVariantHash p;
    const FiltroClientes f = filtro(p);
    listagem()({titulo, arquivo, sql_listagem_clientes(f, grade_->clausulaOrdem(), p), p});
}

void TFrameCli::somenteEmails()
{
    if (!pode(Acao::Exportar))
        return;
    const QString arquivo = ui::arquivoSalvar(this, QString(), QStringLiteral("separados por ponto-e-virgula (*.csv)"),
                                              QStringLiteral(".csv"));
    if (arquivo.isEmpty())
        return;
    // The addresses are read in full before the file is written, so a failed query leaves an
    // existing file untouched.
    std::vector<std::pair<QString, QString>> emails;
    try {
        QVariantHash p;
        const FiltroClientes f = filtro(p);
        emails = emails_clientes(DM->Database, f, grade_->clausulaOrdem(), p);
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
        return;
    }
    QString falha;
    if (!grava_emails_clientes(arquivo, emails, &falha))
        ui::erro(falha);
}

void TFrameCli::enviarEmail()
{
    const int i = linhaAtual();
    if (i < 0 || !pode(Acao::Outros))
        return;
    const QVariantMap& l = linha(i);
    EnvioEmail e;
    // EMAIL1 and EMAIL2 are not grid columns, so the list query has to select them in addition;
    // otherwise the message opens with no address.
    e.email = l.value(QStringLiteral("EMAIL1")).toString();
    e.copia = l.value(QStringLiteral("EMAIL2")).toString();
    e.destinatario = l.value(QStringLiteral("RAZAO")).toString();
    abre_envio_email(e, this);
}

void TFrameCli::historicoProdutos()
{
    const int i = linhaAtual();
    if (i < 0 || !pode(Acao::Outros))
        return;
    const QVariantMap& l = linha(i);
    // This screen takes the client's name in the property nome, whereas the quote and service
    // order screens take it in razao.
    telas::executa(QStringLiteral("THistComprasCliForm"), this, [&l](QDialog& d) {
        d.setProperty("codcli", l.value(QStringLiteral("COD")));
        d.setProperty("nome", l.value(QStringLiteral("RAZAO")));
    });
}

void TFrameCli::fichaCadastral()
{
    const int i = linhaAtual();
    if (i < 0 || !ficha() || !pode(Acao::Outros))
        return;
    // The sheet is requested by the IDCLIENTE key, which the row must carry although no column
    // displays it.
    ficha()(linha(i).value(QStringLiteral("IDCLIENTE")).toInt(), this);
}
