// Renders the screens that exist so far as PNG files, for a person to look at (scripts/screenshots.sh).
// Each case builds one screen on a fresh database with a few rows; nothing here is a test.

#include "apps/common/NovoBanco.h"
#include "chat/ChatCliForm.h"
#include "fiscal/sintegra/SintegraForm.h"
#include "fiscal/sped/SpedFiscalForm.h"
#include "finance/listas/ListaContas.h"
#include "stock/compras/ComprasForm.h"
#include "stock/compras/FrameCompras.h"
#include "stock/compras/compras.h"
#include "chat/ConfigForm.h"
#include "chat/relay.h"
#include "core/LoginForm.h"
#include "firmadmin/CadForm.h"
#include "firmadmin/PrincipalForm.h"
#include "firmadmin/empresas.h"
#include "core/email/EnvioEmailForm.h"
#include "core/ferramentas/AuditoriaForm.h"
#include "core/ferramentas/ManutTabelasForm.h"
#include "core/ferramentas/SQLForm.h"
#include "reports/gerador/GeradorRelForm.h"
#include "reports/gerador/gerador_rel.h"
#include "core/NivelAcessoForm.h"
#include "core/configuracoes/ConfigFinForm.h"
#include "core/programa.h"
#include "platform/ini/IniFile.h"
#include "registries/consultas/BotoesConsulta.h"
#include "finance/caixa/CadIContaForm.h"
#include "finance/caixa/FrameContas.h"
#include "platform/report/PreviewDialog.h"
#include "registries/clientes/CadCliForm.h"
#include "registries/clientes/FrameCli.h"
#include "registries/clientes/RelFichaCliForm.h"
#include "registries/clientes/clientes.h"
#include "registries/clientes/listagem_clientes.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/fornecedores/CadForneForm.h"
#include "registries/fornecedores/FrameForne.h"
#include "registries/produtos/CadProdForm.h"
#include "registries/produtos/CadProdVeicForm.h"
#include "registries/produtos/SugestaoPrecoForm.h"
#include "registries/produtos/clone/ProdCloneForm.h"
#include "registries/produtos/edicao/UpdateProdForm.h"
#include "registries/produtos/lista/ConsultaProdForm.h"
#include "registries/produtos/lista/FrameProdutos.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "registries/transportadoras/CadTransportadoraForm.h"
#include "registries/unidades/UnidadesForm.h"
#include "service_orders/busca/BuscaOSForm.h"
#include "service_orders/editor/CadOSForm.h"
#include "service_orders/faturamento/FaturarOSForm.h"
#include "service_orders/nfe/OSNFeForm.h"
#include "service_orders/lista/FrameOS.h"
#include "service_orders/os/linhas_os.h"
#include "service_orders/producao/CadProdProducaoForm.h"
#include "service_orders/producao/CadProducaoForm.h"
#include "service_orders/producao/EscolhaItensProducaoForm.h"
#include "service_orders/producao/FrameProducao.h"
#include "service_orders/producao/RelProducaoForm.h"
#include "service_orders/producao/impressao_producao.h"
#include "service_orders/situacoes/CadSituacaoForm.h"
#include "platform/ui/GradeEditavel.h"
#include "quotes/orcamentos/BuscaOrcamentoForm.h"
#include "quotes/orcamentos/CadOrcamentoForm.h"
#include "quotes/orcamentos/FrameOrcamentos.h"
#include "quotes/orcamentos/orcamentos.h"
#include "sales/pedidos/VendasForm.h"
#include "reports/vendas/listagem_vendas.h"
#include "sales/consultas/ConsultasPedidoForms.h"
#include "sales/entregas/RomaneioForm.h"
#include "sales/lista/FatVendasMultiForm.h"
#include "sales/lista/FrameListaVendas.h"
#include "sales/pdv/PDVForm.h"
#include "sales/pedidos/impressao_pedido.h"
#include "sales/pedidos/relvenda.h"
#include "core/impressos/impressos.h"
#include "platform/textprint/TextPrinter.h"
#include <QTreeWidget>
#include <QMenu>
#include <QComboBox>
#include <QPushButton>
#include "reports/clientes/GeraRelAniForm.h"
#include "reports/clientes/GeraRelCliForm.h"
#include "reports/financeiro/GeraRelBalanceteForm.h"
#include "reports/financeiro/GeraRelContasForm.h"
#include "reports/financeiro/GeraRelContasPlanoForm.h"
#include "reports/financeiro/RelContasForm.h"
#include "reports/estoque/GeraKardexForm.h"
#include "reports/estoque/GeraRelComprasForm.h"
#include "reports/estoque/GeraRelInventForm.h"
#include "reports/estoque/GeraRelEstoqueForm.h"
#include "reports/estoque/GeraRelEstoqueMovForm.h"
#include "stock/lotes/BuscaLoteForm.h"
#include "stock/lotes/CadLoteForm.h"
#include "finance/boletos/BaixaBoletoForm.h"
#include "finance/boletos/BoletoImpresso.h"
#include "finance/boletos/BoletoRetornoForm.h"
#include "finance/boletos/CadBoletoForm.h"
#include "finance/boletos/FrameBoletos.h"
#include "stock/acerto/AcertoEstoqueForm.h"
#include "stock/acerto/TransfProdForm.h"
#include "stock/etiquetas/EtiquetasConfForm.h"
#include "stock/etiquetas/EtiquetasImp2Form.h"
#include "stock/etiquetas/EtiquetasImpForm.h"
#include "stock/lotes/FrameLotes.h"
#include "stock/movestoque/CadMovEstoqueForm.h"
#include "stock/movestoque/FrameMovEstoque.h"
#include "stock/lotes/HistProdLoteForm.h"
#include "stock/lotes/ProdLoteHistForm.h"
#include "stock/lotes/LoteCompraForm.h"
#include "stock/lotes/LoteProducaoForm.h"
#include "stock/lotes/LoteVendaForm.h"
#include "stock/lotes/LoteEntradaForm.h"
#include "stock/lotes/LoteSaidaForm.h"
#include "stock/seriais/SerieEntradaForm.h"
#include "stock/seriais/SerieSaidaForm.h"
#include "tests/core/PrincipalFixture.h"
#include "tests/support/Dialogos.h"
#include "sales/pedidos/CaixaSenha.h"
#include "sales/flex/FrameVendasFlex.h"
#include "platform/ui/DateEdit.h"
#include "sales/flex/IncluiFlexForm.h"
#include "sales/mobile/VendasMobileForm.h"
#include "tests/support/Pastas.h"

#include <QListWidget>
#include <QDoubleSpinBox>
#include <QTableWidget>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTcpSocket>

namespace {

// The screen size that full-size pictures are taken at, and the desktop that gravaNaTela paints
// small windows on. ImpressosDoPedidoDeVenda also uses it as the limit the matrix print dialog has
// to fit into, so changing it moves that check as well as the size of the pictures.
const QSize kTela(1366, 768);

// Builds the full path of one picture. The name goes in as given with .png added, so unidades
// becomes unidades.png in the chosen folder. Names must differ across the whole program: a second
// picture saved under the same name replaces the first without any message.
QString saida(const QString& nome)
{
    // The environment variable lets the caller choose the folder. An unset variable and one set to
    // an empty text both arrive here as an empty string, and both fall back to screenshots under
    // the build folder.
    QString d = qEnvironmentVariable("ZELTRA_SCREENSHOTS");
    if (d.isEmpty())
        d = pasta_build() + QStringLiteral("/screenshots");
    // Creates the missing parent folders too, and succeeds when the folder is already there, so it
    // can run again for each picture. If the folder cannot be made, the failure shows up later as
    // the failed save in the caller.
    QDir().mkpath(d);
    return d + u'/' + nome + QStringLiteral(".png");
}

// Shows the widget at `tamanho` (its own size when empty), lets it paint and saves it.
void grava(QWidget& w, const QString& nome, QSize tamanho = {})
{
    // A default QSize is -1 by -1 and so not valid, which is how a call without a size leaves the
    // widget alone. A size of 0 by 0 would count as valid and be applied.
    if (tamanho.isValid())
        w.resize(tamanho);
    // Uses show and not exec, so a dialog does not start its own blocking loop here. Showing a
    // widget that is already visible changes nothing, which lets cases show a form early, work on
    // it and then hand it over.
    w.show();
    // Runs the event loop for 50 ms, so pending layout, paint and queued events are handled before
    // the grab. Without it the picture could be taken before queued updates reached the widgets.
    QTest::qWait(50);
    // EXPECT and not ASSERT: a picture that cannot be saved marks the case as failed, but the rest
    // of the case still runs and the remaining pictures are still made. The name is streamed so
    // that the log tells which one failed.
    EXPECT_TRUE(w.grab().save(saida(nome))) << nome.toStdString();
}

// The overload for printed documents. It renders straight from the document, with no window and no
// event loop, so it can be called inside a preview's handler, as the gera lambda of
// RelatoriosFinanceiros does with p.document().
void grava(const report::Document& doc, const QString& nome)
{
    EXPECT_TRUE(doc.savePng(0, saida(nome), 110)) << nome.toStdString();
}

// Fills a line edit found by its object name. A name that matches nothing is skipped, so the
// picture is still taken with that field left as it was. QLineEdit::setText emits textChanged but
// not textEdited or returnPressed; cases that need a reaction to Return send the key or call the
// form's method themselves.
void texto(QWidget& f, const char* nome, const QString& t)
{
    if (auto* e = f.findChild<QLineEdit*>(QString::fromLatin1(nome)))
        e->setText(t);
}

// Selects an item by its text. By default findText wants the exact text with the same upper and
// lower case, and returns -1 when no item matches; setCurrentIndex(-1) then leaves the combo with
// nothing selected. A changed item text therefore shows as an empty combo in the picture, not as
// an error.
void combo(QWidget& f, const char* nome, const QString& t)
{
    if (auto* c = f.findChild<QComboBox*>(QString::fromLatin1(nome)))
        c->setCurrentIndex(c->findText(t));
}

} // namespace

// Fixture shared by nearly all cases. Before each one it sets up the database through DmTest,
// writes the company's heading and stores five clients. GoogleTest builds a new fixture object for
// each case, so ids starts empty every time and nothing kept in the object passes from one case to
// the next.
class Telas : public DmTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because everything below works through DM. A fatal assertion
        // inside DmTest::SetUp only leaves that function, so without the check that follows this
        // one would carry on with a setup that had failed.
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        // The heading lines are stored before abre_empresa(1) is called. The cases below keep the
        // same order, writing to config first and opening the company again afterwards, so that
        // the forms work with the changed settings.
        db::execute(DM->Database, QStringLiteral("update config set cab1 = 'MODELO COMÉRCIO LTDA', cab2 = 'RUA DAS FLORES, 123', "
                                                 "cab3 = 'CAMPINAS - SP', cab4 = 'FONE (19) 3333-4444' where empresa = 1"));
        DM->abre_empresa(1);
        struct C { const char *razao, *fantasia, *doc, *fone, *cidade, *uf, *status; };
        // The rows differ on purpose in what a list has to show: active, blocked and inactive
        // status, a missing trade name and a missing document. The accents make the conversion
        // with fromUtf8 necessary. The order counts, because ids follows it and cases use
        // ids.front().
        const C clientes[] = {
            {"Maria D'Ávila", "Ateliê da Maria", "529.982.247-25", "(19) 3333-4444", "Campinas", "SP", "Ativo"},
            {"Comércio Beta Ltda", "Beta", "11.222.333/0001-81", "(21) 9999-0000", "Rio de Janeiro", "RJ", "Bloqueado"},
            {"Carlos Inativo", "", "", "(11) 3333-4444", "São Paulo", "SP", "Inativo"},
            {"Mercado Boa Vista Ltda", "Boa Vista", "", "(31) 3222-1111", "Belo Horizonte", "MG", "Ativo"},
            {"José da Silva", "", "", "(19) 98888-7777", "Sorocaba", "SP", "Ativo"},
        };
        for (const C& c : clientes) {
            // A new record for each client, so no value is left over from the previous row.
            // inicia_cliente runs before the setValue calls, so whatever it fills in, the values
            // of the row win.
            db::Record r = DM->registro(QStringLiteral("CLIENTES"));
            inicia_cliente(r);
            r.setValue(QStringLiteral("RAZAO"), QString::fromUtf8(c.razao));
            r.setValue(QStringLiteral("FANTASIA"), QString::fromUtf8(c.fantasia));
            r.setValue(QStringLiteral("CNPJCPF"), QString::fromUtf8(c.doc));
            r.setValue(QStringLiteral("FONE1"), QString::fromUtf8(c.fone));
            r.setValue(QStringLiteral("CIDADE"), QString::fromUtf8(c.cidade));
            r.setValue(QStringLiteral("UF"), QString::fromUtf8(c.uf));
            r.setValue(QStringLiteral("BLOQUEADO"), QString::fromUtf8(c.status));
            ids.push_back(grava_cliente(DM->Database, r, 1).toInt());
        }
    }
    // Keys of the stored clients in the order of the array in SetUp, so ids.front() is Maria
    // D'Ávila. PreviaEImpressos prints her record, and ImpressosDoPedidoDeVenda uses the same key
    // to tie its sale to her.
    std::vector<int> ids;
};

TEST_F(Telas, ListaDeClientes)
{
    // The object is not used by name again; it is there for as long as it lives. Locals are
    // destroyed in reverse order, so being declared first it outlives the form and covers whatever
    // the form does while it closes. The same holds for the other cases that begin with it.
    UiScript caixas;
    TFrameCli f;
    f.resize(kTela);
    f.show();
    auto* t = f.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
    // Return in the empty search field starts the search the way a user would. The current row is
    // set only afterwards, once the search has filled the list, so that the picture shows a row
    // selected.
    QTest::keyClick(t, Qt::Key_Return);
    f.setLinhaAtual(1);
    grava(f, QStringLiteral("clientes_lista"), kTela);
}

TEST_F(Telas, CadastroDeCliente)
{
    UiScript caixas;
    Dialogos telas;
    // The handler has to be registered before abre_cadastro_cliente, because it does its work
    // while that call has the editor open. It fills the fields, takes the pictures and then closes
    // the form.
    telas.quando<TCadCliForm>([](TCadCliForm& f) {
        texto(f, "RAZAO", QStringLiteral("Maria D'Ávila"));
        texto(f, "CNPJCPF", QStringLiteral("529.982.247-25"));
        texto(f, "CONTATO", QStringLiteral("Maria"));
        texto(f, "FONE1", QStringLiteral("(11) 3333-4444"));
        combo(f, "FONE1TIPO", QStringLiteral("Comercial"));
        texto(f, "EMAIL1", QStringLiteral("maria@example.com"));
        texto(f, "ENDERECO", QStringLiteral("Rua das Flores"));
        texto(f, "NUMERO", QStringLiteral("100"));
        combo(f, "UF", QStringLiteral("SP"));
        f.recebe_cidade(QStringLiteral("Campinas"), 3509502);
        grava(f, QStringLiteral("clientes_cadastro"));
        // Page 0 is already in the first picture, so the loop starts at 1. File names count from
        // one: index 1 gives clientes_cadastro_aba2, and no file ends in aba1.
        if (auto* abas = f.findChild<QTabWidget*>(QStringLiteral("PageControl1")))
            for (int i = 1; i < abas->count(); ++i) {
                abas->setCurrentIndex(i);
                grava(f, QStringLiteral("clientes_cadastro_aba%1").arg(i + 1));
            }
        // Closes the editor without accepting it, which lets abre_cadastro_cliente return and the
        // case end. The typed client is only there for the picture.
        f.reject();
    });
    abre_cadastro_cliente(0);
}

// The client editor with the federal CNPJ lookup's captcha panel open and every lookup set up.
TEST_F(Telas, ConsultasDoCadastroDeCliente)
{
    UiScript caixas;
    // Puts the same sample address under each of the five keys, so every lookup counts as
    // configured. This, the login in config and the reopening of the company all come before the
    // form is constructed, so it starts with the complete setup.
    for (const char* chave : {"cep", "mapa", "cnpj", "spc", "spc_namespace"})
        ini::IniFile::setValue(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("consultas"), QString::fromLatin1(chave),
                               QStringLiteral("https://servico.exemplo"));
    db::execute(DM->Database, QStringLiteral("update config set spclogin = 'loja' where empresa = 1"));
    DM->abre_empresa(1);
    TCadCliForm f(0);
    texto(f, "CNPJCPF", QStringLiteral("11.222.333/0001-81"));
    combo(f, "TIPO", QStringLiteral("J"));
    auto* painel = f.findChild<consultas::PainelCnpj*>(QStringLiteral("pn_captcha"));
    QPixmap captcha(180, 50);
    captcha.fill(Qt::white);
    QPainter p(&captcha);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 22, QFont::Bold));
    p.drawText(captcha.rect(), Qt::AlignCenter, QStringLiteral("K7W2Q"));
    // Ends the painting before the pixmap is handed to the label. The painter itself lives until
    // the end of the case, so without this call it would still be active on the pixmap while
    // setPixmap takes its copy.
    p.end();
    painel->imagem()->setPixmap(captcha);
    painel->show();
    grava(f, QStringLiteral("clientes_cadastro_consulta_cnpj"));
}

// "Configurações", page "Geral", with the web services' addresses.
TEST_F(Telas, ConfiguracoesGeral)
{
    UiScript caixas;
    // The address is stored before the form is constructed, so that the form finds it in the file
    // when it starts.
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("consultas"), QStringLiteral("cep"),
                           QStringLiteral("http://cep.exemplo.com.br"));
    TConfigFinForm f;
    grava(f, QStringLiteral("configuracoes_geral"), kTela);
}

TEST_F(Telas, RelatoriosDeClientes)
{
    UiScript caixas;
    TGeraRelCliForm cli;
    cli.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(cli, QStringLiteral("relatorio_clientes"));
    // its preview as "Gerar" opens it, at the screen's size
    Dialogos previas;
    // Registered after the filter form has been saved and before the click that opens the preview,
    // since the handler can only catch windows that appear while it is in place.
    previas.quando<report::PreviewDialog>([](report::PreviewDialog& p) { grava(p, QStringLiteral("relatorio_clientes_previa"), kTela); },
                                          Dialogos::Janela::Visivel, true);
    // click() runs the button's slot before it returns, just as a mouse click would trigger it. If
    // no button has this object name, the preview picture is simply not made and the case goes on
    // with the birthday report.
    if (auto* gerar = cli.findChild<QPushButton*>(QStringLiteral("sBitBtn1")))
        gerar->click();
    TGeraRelAniForm ani;
    ani.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(ani, QStringLiteral("relatorio_aniversariantes"));
}

TEST_F(Telas, RelatorioContasPagar)
{
    UiScript caixas;
    TGeraRelContasPagarForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(f, QStringLiteral("relatorio_contas_pagar"));
    Dialogos previas;
    previas.quando<report::PreviewDialog>([](report::PreviewDialog& p) { grava(p, QStringLiteral("relatorio_contas_pagar_previa"), kTela); },
                                          Dialogos::Janela::Visivel, true);
    // The filter form already has its picture at this point, so the click serves only the preview,
    // which the handler registered above saves under its own name.
    if (auto* gerar = f.findChild<QPushButton*>(QStringLiteral("sBitBtn1")))
        gerar->click();
}

TEST_F(Telas, RelatoriosFinanceiros)
{
    UiScript caixas;
    // Two small branches of the chart of accounts, parents before children: 901 with 902 below it
    // for income, 910 with 911 below it for expenses. The paid bill points to 911 and the received
    // one to 902. The receivable also repeats the account's full description in grupo, so that
    // text has to stay equal to the descricao of 902. The payments carry today's date, whatever
    // day the program runs.
    for (const char* sql : {"insert into planodeconta (idplanoconta, idcontamae, codhierarquia, descricao, descricao2, tipo) values "
                            "(901, null, '1', '1 - RECEITAS', 'RECEITAS', 'Receitas')",
                            "insert into planodeconta (idplanoconta, idcontamae, codhierarquia, descricao, descricao2, tipo) values "
                            "(902, 901, '1.01', '1.01 - VENDAS A PRAZO', 'VENDAS A PRAZO', 'Receitas')",
                            "insert into planodeconta (idplanoconta, idcontamae, codhierarquia, descricao, descricao2, tipo) values "
                            "(910, null, '2', '2 - DESPESAS', 'DESPESAS', 'Despesas')",
                            "insert into planodeconta (idplanoconta, idcontamae, codhierarquia, descricao, descricao2, tipo) values "
                            "(911, 910, '2.01', '2.01 - ALUGUEL E CONDOMÍNIO', 'ALUGUEL E CONDOMÍNIO', 'Despesas')",
                            "insert into contaspag (idcontapag, empresa, situacao, datapag, valorpag, idplanoconta) values "
                            "(1, 1, 'Paga', current_date, 1500, 911)",
                            "insert into contasrec (idcontarec, empresa, nomeconta, cliente, situacao, datacad, datavencto, datapag, valor,"
                            " valorpag, idplanoconta, grupo) values (1, 1, 'Parcela 1/3', 'MARIA SOUZA', 'Recebida', current_date,"
                            " current_date, current_date, 2350.75, 2350.75, 902, '1.01 - VENDAS A PRAZO')"})
        db::execute(DM->Database, QString::fromUtf8(sql));
    // The common path of the four financial reports: set the company, save the filter form, then
    // click the button and save what the preview shows. Each call yields up to three files; for
    // relatorio_balancete they are relatorio_balancete, relatorio_balancete_previa and
    // relatorio_balancete_pagina. It takes the base class by reference, so any form derived from
    // TGeraRelBaseForm fits.
    auto gera = [](TGeraRelBaseForm& f, const QString& nome) {
        f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
        grava(f, nome);
        // Local to the call, so the handler of one report is gone before the next report begins.
        // The handler holds its own copy of nome and so does not depend on the caller's string.
        Dialogos previas;
        previas.quando<report::PreviewDialog>(
            [nome](report::PreviewDialog& p) {
                grava(p, nome + QStringLiteral("_previa"), kTela);
                grava(p.document(), nome + QStringLiteral("_pagina"));
            },
            Dialogos::Janela::Visivel, true);
        if (auto* gerar = f.findChild<QPushButton*>(QStringLiteral("sBitBtn1")))
            gerar->click();
    };
    TGeraRelContasReceberForm receber;
    // Options are chosen before gera, because gera both saves the filter form and produces the
    // report. A choice made afterwards would appear in neither.
    if (auto* s = receber.findChild<QComboBox*>(QStringLiteral("sRadioGroup1")))
        s->setCurrentIndex(0);
    gera(receber, QStringLiteral("relatorio_contas_receber"));
    TGeraRelContasPagar2Form pagas;
    gera(pagas, QStringLiteral("relatorio_contas_pagas_plano"));
    TGeraRelBalanceteForm balancete;
    if (auto* tipo = balancete.findChild<QComboBox*>(QStringLiteral("sComboBox1")))
        tipo->setCurrentIndex(0);
    gera(balancete, QStringLiteral("relatorio_balancete"));
    // Stored only now, so the three reports above were produced without these movements. The
    // opening deposit is dated 40 days back and the other two today, so a shorter period ending
    // today separates it from them. Together the amounts come to 100 + 2350.75 - 1500 = 950.75,
    // which helps when reading the balance on the picture.
    for (const char* sql : {"insert into contas (idconta, nome, tipo, empresa) values (81, 'BANCO DO BRASIL', 'Conta Corrente', 1)",
                            "insert into icontas (idiconta, idconta, data, descricao, grupo, cliforne, formapagto, valor) values "
                            "(1, 81, current_date - 40, 'Depósito inicial', null, null, null, 100)",
                            "insert into icontas (idiconta, idconta, data, descricao, grupo, cliforne, formapagto, valor) values "
                            "(2, 81, current_date, 'Recebimento Parcela 1/3', 'VENDAS A PRAZO', 'MARIA SOUZA', 'Boleto', 2350.75)",
                            "insert into icontas (idiconta, idconta, data, descricao, grupo, cliforne, formapagto, valor) values "
                            "(3, 81, current_date, 'Pagamento aluguel', 'ALUGUEL E CONDOMÍNIO', 'IMOBILIÁRIA CENTRO', 'Transferência', -1500)"})
        db::execute(DM->Database, QString::fromUtf8(sql));
    TRelContasForm extrato;
    if (auto* todas = extrato.findChild<QCheckBox*>(QStringLiteral("sCheckBox1")))
        todas->setChecked(true);
    gera(extrato, QStringLiteral("relatorio_mov_contas"));
}

TEST_F(Telas, RelatoriosDeEstoque)
{
    UiScript caixas;
    TGeraRelEstoqueForm atual;
    atual.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(atual, QStringLiteral("relatorio_estoque"));
    // Only the current stock report is generated and previewed. The eight forms after it are saved
    // as filter screens without a click, so this handler has nothing more to do for them. The case
    // inserts no products of its own.
    Dialogos previas;
    previas.quando<report::PreviewDialog>([](report::PreviewDialog& p) { grava(p, QStringLiteral("relatorio_estoque_previa"), kTela); },
                                          Dialogos::Janela::Visivel, true);
    if (auto* gerar = atual.findChild<QPushButton*>(QStringLiteral("sBitBtn1")))
        gerar->click();
    TGeraRelEstoqueMinForm minimo;
    minimo.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(minimo, QStringLiteral("relatorio_estoque_minimo"));
    TGeraRelEstoqueMovForm mov;
    mov.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(mov, QStringLiteral("relatorio_estoque_movimentacao"));
    TGeraRelEstoqueSemMovForm semMov;
    semMov.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(semMov, QStringLiteral("relatorio_estoque_sem_movimentacao"));
    TGeraKardexForm kardex;
    kardex.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(kardex, QStringLiteral("relatorio_kardex"));
    TGeraRelEstoqueSerieForm serie;
    serie.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(serie, QStringLiteral("relatorio_estoque_serie"));
    TGeraRelEstoqueLotesForm lotes;
    lotes.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(lotes, QStringLiteral("relatorio_estoque_lotes"));
    TGeraRelComprasForm compras;
    compras.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(compras, QStringLiteral("relatorio_compras"));
    TGeraRelInventForm inventario;
    inventario.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    grava(inventario, QStringLiteral("relatorio_inventario"));
}

TEST_F(Telas, PreviaEImpressos)
{
    UiScript caixas;
    // Built directly from the database without going through the filter form, then used twice: as
    // a page here and as the content of the preview window at the end of the case.
    report::Document lista = listagem_clientes(DM->Database, 1, QString(), {}, QString(), QStringLiteral("Relatório de Clientes"));
    grava(lista, QStringLiteral("impresso_lista_clientes"));
    // The four heading lines are passed in by hand and repeat cab1 to cab4 as SetUp stored them.
    // If the heading is changed there, it has to be changed here as well for the printed samples
    // to agree.
    TRelFichaCliForm ficha({QStringLiteral("MODELO COMÉRCIO LTDA"), QStringLiteral("RUA DAS FLORES, 123"),
                            QStringLiteral("CAMPINAS - SP"), QStringLiteral("FONE (19) 3333-4444")});
    grava(ficha.gera(DM->Database, ids.front()), QStringLiteral("impresso_ficha_cliente"));
    report::PreviewDialog previa(lista);
    grava(previa, QStringLiteral("previa"), kTela);
}

TEST_F(Telas, PerfisDeAcesso)
{
    UiScript caixas;
    TNivelAcessoForm f;
    grava(f, QStringLiteral("perfis_acesso"), QSize(980, 620));
}

TEST_F(Telas, Unidades)
{
    UiScript caixas;
    // The keys come from the generator that gen_id advances by one each time, so they do not clash
    // with rows that take their key from the same generator later. The description goes in as a
    // bound parameter. All of this precedes the form, so the units exist when it is built.
    for (const char* u : {"UN", "KG", "M2"})
        db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) "
                                                 "values (gen_id(gen_grupofin_id, 1), :d, 'UNID', 1)"),
                    {{QStringLiteral("d"), QString::fromLatin1(u)}});
    TUnidadesForm f;
    grava(f, QStringLiteral("unidades"));
}

// Goes through the service order in three stages: status and search windows, the editor with an
// order that exists only in memory, then billing and the list with stored orders. The second batch
// of inserts comes only after the editor, because only the later screens need its rows.
TEST_F(Telas, OrdemServico)
{
    UiScript caixas;
    // Minimal data for the first windows. os_situacao_cad names the status Aberta, which is why
    // that row of ostipo has to exist under exactly that text. The two colour notations, by name
    // and in hexadecimal, are both present. Apostrophes inside SQL literals are doubled, as in
    // D''Oeste.
    for (const char* s : {"insert into ostipo (idostipo, empresa, situacao, cor, corfundo) values (1, 1, 'Aberta', 'clBlue', 'clWhite')",
                          "insert into ostipo (idostipo, empresa, situacao, cor, corfundo) values (2, 1, 'Em Andamento', 'clRed', '$0000FFFF')",
                          "update config set os_situacao_cad = 'Aberta', os_campos = 'S', os_acessorios = 'S', os_campo1 = 'Modelo', os_campo2 = 'Placa' where empresa = 1",
                          "insert into clientes (idcliente, empresa, cod, razao, contato) values (gen_id(gen_clientes_id, 1000), 1, 'C901', 'Oficina D''Oeste Ltda', 'Ana')",
                          "insert into ordemservico (idordem, empresa, nordem, datacadastro, idcliente, nomecliente, situacao, vltotal)"
                          " values (1, 1, '000041', current_date, 'C901', 'Oficina D''Oeste Ltda', 'Aberta', 150)"})
        db::execute(DM->Database, QString::fromUtf8(s));
    // Commits the rows while keeping the transaction open for the statements that follow. The
    // company is opened again after that, since the update above changed its settings.
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    {
        TCadSituacaoForm f;
        grava(f, QStringLiteral("os_situacoes"));
    }
    {
        TBuscaOSForm f;
        // Switches the date filter off before searching, so the search is not narrowed by a
        // period. Setting it afterwards would not change the rows already found.
        f.porData()->setChecked(false);
        f.pesquisar();
        grava(f, QStringLiteral("os_busca"));
    }
    auto d = prepara_nova_os(QStringLiteral("C901"), QStringLiteral("Oficina D'Oeste Ltda"));
    d->ordem().setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Impressora laser"));
    // The first line shows a fractional amount, 1.5 x 10.01 = 15.015, with the third decimal kept.
    // The second carries an error text in place of a description and has no quantity or value, so
    // the picture also shows how such a line looks.
    d->produtos() = {os::linha_os(os::Grade::Produtos, {{"NPROD", "000001"}, {"DESCRICAO", "Toner"}, {"QTDE", 1.5}, {"VALOR", 10.01}, {"VALORTOTAL", 15.015}}),
                     os::linha_os(os::Grade::Produtos, {{"NPROD", "000002"}, {"DESCRICAO", "**ERRO** PRODUTO COM CONTROLE DE LOTE NÃO PERMITIDO"}})};
    d->servicos() = {os::linha_os(os::Grade::Servicos, {{"NSERVICO", "0001"}, {"DESCRICAO", "Limpeza"}, {"QTDE", 1.0}, {"VALOR", 50.0}, {"VALORTOTAL", 50.0}})};
    // The texts and numbers are given ready made and have to agree with each other: 08:15 to 10:45
    // is 02:30, and 2.5 hours at 60 make 150.
    d->horas() = {os::linha_os(os::Grade::Horas, {{"HORAINI", "08:15"}, {"HORAFIN", "10:45"}, {"HORATOT", "02:30"}, {"VALORHORA", 60.0}, {"VALORTOT", 150.0}})};
    // Runs after products, services and hours are all in place, so the totals cover the three
    // lists, and before the order is moved into the form. After the std::move below, d must not be
    // used again.
    os::soma_itens(*d);
    TCadOSForm f(std::move(d));
    auto* paginas = f.findChild<QTabWidget*>();
    // Takes the first four pages by index, not all the tabs there may be, so the count needs
    // changing here if another page is to be in the pictures. The files are numbered 1 to 4.
    for (int i = 0; i < 4; ++i) {
        paginas->setCurrentIndex(i);
        grava(f, QStringLiteral("os_editor_%1").arg(i + 1), QSize(1366, 768));
    }
    // Prepares billing and the list. The 40 in vltercerizado matches the outsourced service in
    // osservterc, and the promised date of yesterday makes order 1 late. The term 3X has three
    // instalments with a first due date of 30 days and an interval of 30, that is 30, 60 and 90
    // days. The term names its payment kind by text, so DINHEIRO must be spelled the same in both
    // rows.
    for (const char* s : {"update ordemservico set vltercerizado = 40, datapentrega = current_date - 1 where idordem = 1",
                          "insert into osservterc (idosservterc, idordem, empresa, codfornecedor, fornecedor, valortotal) values (1, 1, 1, 'F1', 'Oficina Um', 40)",
                          "insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (gen_id(gen_grupofin_id, 1000), 'DINHEIRO', 'ES', 1, 'Dinheiro (a Vista)')",
                          "insert into codpagto (idcondpagto, empresa, codigo, descricao, especie, qtdeparc, vencinicial, intdias)"
                          " values (1, 1, '3X', 'TRES VEZES', 'DINHEIRO', 3, 30, 30)",
                          "insert into ordemservico (idordem, empresa, nordem, datacadastro, idcliente, nomecliente, situacao, vltotal)"
                          " values (2, 1, '000042', current_date, 'C901', 'Maria Silva', 'Em Andamento', 80)"})
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();
    {
        // The order of the steps is that of the screen: choose the payment kind, enter the code of
        // the term, then launch the instalments. The picture is taken last, so the instalments are
        // in it. The 1 is the key of the order inserted above.
        TFaturarOSForm fat(1);
        fat.findChild<QComboBox*>(QStringLiteral("sComboBox1"))->setCurrentText(QStringLiteral("DINHEIRO"));
        fat.digitaCodigo(QStringLiteral("3X"));
        fat.lancar();
        grava(fat, QStringLiteral("os_faturar"));
    }
    TFrameOS lista;
    lista.resize(1366, 768);
    lista.show();
    // Ticks every status before the search, so that orders in both Aberta and Em Andamento are
    // looked for. The extra information is loaded after the search has filled the list.
    for (int i = 0; i < lista.listaSituacoes()->count(); ++i)
        lista.listaSituacoes()->item(i)->setCheckState(Qt::Checked);
    lista.pesquisar();
    lista.carregarInformacoes();
    grava(lista, QStringLiteral("os_lista"), QSize(1366, 768));
}

TEST_F(Telas, Producao)
{
    // One finished product, PA01, and the materials it is made of. iprodup links them by product
    // code and not by key: nprodorigi is the finished product, nprod the material. At the stored
    // costs the composition is worth 6 x 18.5 + 0.75 x 42.9 = 143.175. The sandpaper MC01 is left
    // out of the composition because it is added to the order separately.
    for (const char* s : {"insert into produtos (idproduto, empresa, nprod, descricao, precocusto, qtdeproducao, uncompra, unvenda, classe, situacao)"
                          " values (7001, 1, 'PA01', 'Mesa de Jantar 6 Lugares', 0, 2, 'UN', 'UN', 'Produto Acabado', 'Ativo')",
                          "insert into produtos (idproduto, empresa, nprod, descricao, precocusto, uncompra, unvenda, situacao)"
                          " values (7002, 1, 'MP01', 'Tábua de Pinus 2,5 m', 18.5, 'PC', 'PC', 'Ativo')",
                          "insert into produtos (idproduto, empresa, nprod, descricao, precocusto, uncompra, unvenda, situacao)"
                          " values (7003, 1, 'MP02', 'Verniz Marítimo', 42.9, 'L', 'L', 'Ativo')",
                          "insert into produtos (idproduto, empresa, nprod, descricao, precocusto, uncompra, unvenda, situacao)"
                          " values (7004, 1, 'MC01', 'Lixa Grão 120', 1.75, 'UN', 'UN', 'Ativo')",
                          "insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde, obs) values (7001, 1, 'PA01', 'MP01', 'Tábua de Pinus 2,5 m', 'PC', 6, 'Lixada e aparelhada')",
                          "insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde) values (7002, 1, 'PA01', 'MP02', 'Verniz Marítimo', 'L', 0.75)"})
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();
    producao::Ordem o = producao::nova_ordem(QDate::currentDate(), QStringLiteral("001A2B3C4D5E-1512261030000"));
    const auto pa = producao::produto_producao(DM->Database, 1, QStringLiteral("PA01"));
    // Brings in the finished product together with its composition, for a quantity of 4. The
    // lookup result is dereferenced directly, which relies on PA01 having been inserted above; the
    // same goes for MC01 in the next call, which adds a material the composition does not have.
    producao::inclui_acabado(o, *pa, producao::composicao(DM->Database, 1, QStringLiteral("PA01")), 4, QStringLiteral("PA01-K1"));
    producao::adiciona_outro(o, *producao::produto_producao(DM->Database, 1, QStringLiteral("MC01")), 12);
    o.cab[QStringLiteral("MODALIDADE")] = QStringLiteral("Produção para Pedido");
    // The labour cost is set before soma, and the hour lines before calchoras, so that each
    // calculation finds its input. The hours are consistent in themselves: 08:00 to 11:30 is
    // 03:30, and 3.5 hours at 40 make 140.
    o.vlcustomaoobra = 350;
    producao::soma(o);
    o.horas = {os::linha_os(os::Grade::Horas, {{"TIPO", "Montagem"}, {"DATA", QDate::currentDate()}, {"HORAINI", "08:00"}, {"HORAFIN", "11:30"},
                                              {"HORATOT", "03:30"}, {"VALORHORA", 40.0}, {"VALORTOT", 140.0}, {"TECNICO", "José Marceneiro"}})};
    producao::calchoras(o);
    // Saves the order once all the sums are done. The printed copy at the end of the case is made
    // from the database by o.idproducao, so it depends on this call having come first.
    producao::grava_producao(DM->Database, 1, o);
    {
        TCadProducaoForm f(o);
        auto* abas = f.findChild<QTabWidget*>(QStringLiteral("abas_itens"));
        for (int i = 0; i < 3; ++i) {
            abas->setCurrentIndex(i);
            grava(f, QStringLiteral("producao_editor_%1").arg(i + 1), QSize(1366, 768));
        }
        // The loop left the item tabs on the third page. This selects the second page of the inner
        // material tabs and then goes back to the first item page, so that the grouped view is
        // what the picture shows.
        f.findChild<QTabWidget*>(QStringLiteral("abas_materiais"))->setCurrentIndex(1);
        abas->setCurrentIndex(0);
        grava(f, QStringLiteral("producao_editor_agrupado"), QSize(1366, 768));
    }
    {
        TEscolhaItensProducaoForm f(producao::composicao(DM->Database, 1, QStringLiteral("PA01")));
        f.marca(0, true);
        grava(f, QStringLiteral("producao_escolha"));
    }
    {
        TCadProdProducaoForm f;
        // The product is passed through a property set by name, and carrega comes after it to load
        // that product. setProperty accepts any name at run time, so a misspelled one would not be
        // caught by the compiler. 7001 is the key of PA01.
        f.setProperty("idproduto", 7001);
        f.carrega();
        grava(f, QStringLiteral("producao_composicao"));
    }
    TFrameProducao lista;
    lista.setSituacao(0);
    lista.pesquisar();
    grava(lista, QStringLiteral("producao_lista"), QSize(1366, 768));
    grava(TRelProducaoForm::gera(DM->Database, 1, o.idproducao), QStringLiteral("producao_impressao"));
}

TEST_F(Telas, ExportarNFe)
{
    for (const char* s : {"insert into nfemitente (idnfemitente, empresa, razao, uf) values (7, 1, 'Oficina D''Oeste Ltda', 'SP')",
                          "insert into cfop (idcfop, empresa, naturezaop, cfopdentro, cfopfora, addvenda) values (1, 1, 'Prestação de serviço', '5933', '6933', 'S')",
                          "insert into ostipo (idostipo, empresa, situacao) values (1, 1, 'Faturada')"})
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();
    // The form gets the order numbers, their keys, the client and the amounts from the caller. No
    // service orders with these numbers are inserted in this case, so what it shows of them comes
    // from these arguments.
    TOSNFeForm f({{QStringLiteral("000041"), QStringLiteral("000042")}, {1, 2}, QStringLiteral("C901"), QStringLiteral("Oficina D'Oeste Ltda"),
                  350, money::Decimal::de_double(125.5)});
    // The text has to match the naturezaop of the row inserted into cfop above, because a combo
    // that cannot be edited only moves to an item with that text.
    f.findChild<QComboBox*>(QStringLiteral("cb_natureza"))->setCurrentText(QStringLiteral("Prestação de serviço"));
    // click() and not setChecked(), so that the box emits clicked as well as changing its state,
    // and slots tied to a user's click run before the picture.
    f.findChild<QCheckBox*>(QStringLiteral("ck_receber"))->click();
    grava(f, QStringLiteral("os_nfe"));
    // Besides taking the picture, this checks that the window at its natural size still fits a
    // 1366 by 768 screen. grava was called without a size, so width and height are those the form
    // chose for itself.
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
}

TEST_F(Telas, Fornecedores)
{
    UiScript caixas;
    struct F { const char *cod, *razao, *fantasia, *fone, *cidade, *uf, *status; };
    // The values are bound as parameters, so the apostrophe in D'Oeste needs no doubling here,
    // unlike in the literals of other cases. One supplier is inactive and has no trade name, to
    // show that state in the list.
    for (const F& x : {F{"0001", "Distribuidora D'Oeste", "Oeste", "(11) 3333-1000", "São Paulo", "SP", "Ativo"},
                       F{"0002", "Beta Peças Ltda", "Beta", "(19) 3333-2000", "Campinas", "SP", "Ativo"},
                       F{"0003", "Gama Embalagens", "", "(21) 2222-3000", "Rio de Janeiro", "RJ", "Inativo"}})
        db::execute(DM->Database, QStringLiteral("insert into fornecedores (idfornecedor, empresa, cod, razao, fantasia, fone1, cidade, "
                                                 "uf, status) values (gen_id(gen_fornecedores_id, 1), 1, :c, :r, :f, :t, :ci, :uf, :s)"),
                    {{QStringLiteral("c"), QString::fromUtf8(x.cod)}, {QStringLiteral("r"), QString::fromUtf8(x.razao)},
                     {QStringLiteral("f"), QString::fromUtf8(x.fantasia)}, {QStringLiteral("t"), QString::fromUtf8(x.fone)},
                     {QStringLiteral("ci"), QString::fromUtf8(x.cidade)}, {QStringLiteral("uf"), QString::fromUtf8(x.uf)},
                     {QStringLiteral("s"), QString::fromUtf8(x.status)}});
    TFrameForne lista;
    lista.resize(kTela);
    lista.show();
    QTest::keyClick(lista.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa")), Qt::Key_Return);
    grava(lista, QStringLiteral("fornecedores_lista"), kTela);
    // The search window wants someone to hand the chosen supplier to. Nothing is chosen here, so
    // the receiver does nothing. It is declared before the window that gets its address, and so is
    // destroyed after it.
    struct Nada : RecebeFornecedor
    {
        void recebe_fornecedor(const QString&, const QString&) override {}
    } nada;
    TBuscaForneForm busca(&nada);
    busca.show();
    QTest::keyClick(busca.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa")), Qt::Key_Return);
    grava(busca, QStringLiteral("fornecedores_busca"));
    TCadForneForm cadastro(0);
    grava(cadastro, QStringLiteral("fornecedores_cadastro"));
    if (auto* abas = cadastro.findChild<QTabWidget*>(QStringLiteral("PageControl1")))
        for (int i = 1; i < abas->count(); ++i) {
            abas->setCurrentIndex(i);
            grava(cadastro, QStringLiteral("fornecedores_cadastro_aba%1").arg(i + 1));
        }
    TCadTransportadoraForm transportadoras;
    grava(transportadoras, QStringLiteral("transportadoras"));
}

TEST_F(Telas, MovimentacaoDeContas)
{
    UiScript caixas;
    db::execute(DM->Database, QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values (1, 'CAIXA LOJA', 'Dinheiro', 1)"));
    db::execute(DM->Database, QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values (2, 'BANCO ITAÚ', 'C. Corrente Simples', 1)"));
    // Makes account 2 the default, the same account that the movements below are stored under. The
    // company is opened again later, before the tab is created, so that the tab works with this
    // setting.
    db::execute(DM->Database, QStringLiteral("update config set contapadraofat = 2 where empresa = 1"));
    struct M { int dia; double valor; const char *hist, *plano, *parte, *forma; int conc, assoc; };
    // The movements start five days ago, and dia counts from there: 0 to 4 give the days up to
    // yesterday. The period set on the tab runs from this same date to today and so covers all
    // five.
    const QDate d0 = QDate::currentDate().addDays(-5);
    int id = 0;
    // A mix of states: money in and out, a zero line that only records a check, a fee without a
    // plan account, and a transfer. Following the amounts in order, the running sum is 1280,
    // 929.10, 929.10, 916.60 and 1366.60.
    for (const M& m : {M{0, 1280.0, "Recebimento OS 000123", "1.1 - Serviços", "MERCADO BOA VISTA LTDA", "Boleto", 1, 1},
                       M{1, -350.9, "Aluguel da loja", "2.1 - Aluguel", "IMOBILIÁRIA SOL", "Transferência", 0, 1},
                       M{2, 0.0, "Conferência de Movimentação - Valor: R$ 0,00", "", "", "", 0, 0},
                       M{3, -12.5, "TARIFA PACOTE SERVIÇOS", "", "", "", 1, 0},
                       M{4, 450.0, "Transferência - Conta Origem: CAIXA LOJA", "", "", "", 0, 0}})
        db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao, grupo, cliforne, formapagto,"
                                                 " conciliada, associada, usuario) values (:id, 2, :d, :v, :h, :g, :c, :f, :k, :a, 'ANA')"),
                    {{QStringLiteral("id"), ++id}, {QStringLiteral("d"), d0.addDays(m.dia)}, {QStringLiteral("v"), m.valor},
                     {QStringLiteral("h"), QString::fromUtf8(m.hist)}, {QStringLiteral("g"), QString::fromUtf8(m.plano)},
                     {QStringLiteral("c"), QString::fromUtf8(m.parte)}, {QStringLiteral("f"), QString::fromUtf8(m.forma)},
                     {QStringLiteral("k"), m.conc ? QVariant(1) : QVariant()}, {QStringLiteral("a"), m.assoc ? QVariant(1) : QVariant()}});
    // The flags were stored as 1 or as NULL, never as 0: an empty QVariant binds a null. A query
    // on these columns therefore has to treat null as not set.
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    TFrameContas aba;
    aba.resize(kTela);
    aba.show();
    aba.setPeriodo(d0, QDate::currentDate());
    aba.pesquisar();
    grava(aba, QStringLiteral("caixa_movimentacao"), kTela);
    // This local hides the helper saida() for the rest of the case, so the helper cannot be called
    // by name below. grava still reaches it, because the name is looked up there in its own scope.
    TCadIContaForm saida;
    grava(saida, QStringLiteral("caixa_saida"));
    TCadIConta2Form entrada;
    grava(entrada, QStringLiteral("caixa_entrada"));
    TTransfForm transf;
    grava(transf, QStringLiteral("caixa_transferencia"));
}

TEST_F(Telas, CadastroDeProduto)
{
    UiScript caixas;
    db::execute(DM->Database, QStringLiteral("update config set est_tab01 = 'Varejo', est_tab02 = 'Atacado', est_tab03 = 'Especial',"
                                             " est_tab01mg = 30, est_tab02mg = 20, est_tab03mg = 45, est_reserva = 'S' where empresa = 1"));
    // The three prices follow from the cost and the three margins: 0.42 x 1.30 = 0.546, 0.42 x
    // 1.20 = 0.504 and 0.42 x 1.45 = 0.609. The margins are also the ones stored in config just
    // above, so changing one figure means changing the matching ones for the picture to stay
    // coherent.
    db::execute(DM->Database, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, marca, unvenda, precocompra,"
                                             " precocompra2, precocusto, plucro, plucro2, plucro3, precovenda, precovenda2, precovenda3,"
                                             " qtdedisp, qtdemin, situacao, controlaestoque, controlaserial, controlalote, classe, datacad)"
                                             " values (1, 1, '000123', 'Parafuso sextavado 1/4\" x 2\" zincado', 'Ciser', 'PC', 0.35, 0.35,"
                                             " 0.42, 30, 20, 45, 0.546, 0.504, 0.609, 1250, 200, 'Ativo', 'Sim', 'Sim', 'Não',"
                                             " 'Mercadoria para Revenda', '2026-03-02')"));
    db::execute(DM->Database, QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor,"
                                             " fornecedor, preco, dataatualiza, idempresa) values (1, 1, '000123', 'PX-14-2', '0001',"
                                             " 'Distribuidora D''Oeste', 0.35, '2026-11-20', 1)"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    TCadProdForm f(1);
    grava(f, QStringLiteral("produtos_cadastro"), kTela);
    if (auto* abas = f.findChild<QTabWidget*>(QStringLiteral("PageControl1")))
        for (int i = 1; i < abas->count(); ++i) {
            // Pages hidden by the form are skipped, since they could not be selected by a user
            // either. The file number still comes from the tab's index, so a hidden page leaves a
            // gap in the numbers and the other files keep their names.
            if (!abas->isTabVisible(i))
                continue;
            abas->setCurrentIndex(i);
            grava(f, QStringLiteral("produtos_cadastro_aba%1").arg(i + 1), kTela);
        }
    db::Record r = DM->registro(QStringLiteral("PRODUTOS"));
    // Loads the stored product and changes the IPI cost only in the record in memory; the case
    // does not save it. The price dialog receives this record, so it shows a cost part that the
    // row in the database does not have.
    r.load(1);
    r.setValue(QStringLiteral("CUSTO_IPI"), 0.02);
    TSugestaoPrecoForm formacao(r, 2);
    grava(formacao, QStringLiteral("produtos_formacao_preco"));
    TCadProdVeicForm veiculo(1, QStringLiteral("000123"), 1);
    grava(veiculo, QStringLiteral("produtos_veiculo"));
}

TEST_F(Telas, EdicaoEClonagemDeProdutos)
{
    UiScript caixas;
    db::execute(DM->Database, QStringLiteral("update config set casasdec_prod = 2, est_tab01 = 'Varejo', est_tab02 = 'Atacado',"
                                             " est_tab03 = 'Especial', est_qtdetabprecos = 'Trabalhar com 02 tabelas de preço'"
                                             " where empresa = 1"));
    db::execute(DM->Database, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'MODELO COMÉRCIO FILIAL CENTRO')"));
    // Seven products in a local unnamed type, given in the order of their codes. The edits in the
    // grid further down address rows by position and rely on particular products, so inserting or
    // reordering rows here changes what those edits mean.
    const struct { const char *nprod, *ref, *descricao, *grupo, *marca; double compra, custo, margem, qtde; } ps[] = {
        {"000101", "AR-14", "Arruela lisa 1/4\" zincada", "FIXAÇÃO", "Ciser", 0.05, 0.06, 80, 3200},
        {"000102", "BU-08", "Bucha de nylon 8 mm", "FIXAÇÃO", "Fischer", 0.09, 0.11, 70, 1800},
        {"000103", "CB-21", "Cabo PP 2 x 1,0 mm²", "ELÉTRICA", "Cobrecom", 3.2, 3.65, 45, 120},
        {"000104", "DC-45", "Disco de corte 4.1/2\" aço inox", "ABRASIVOS", "Norton", 4.1, 4.5, 60, 75},
        {"000105", "FI-25", "Fita isolante 19 mm x 20 m", "ELÉTRICA", "3M", 5.9, 6.4, 55, 48},
        {"000106", "LX-80", "Lixa d'água grão 80", "ABRASIVOS", "Norton", 1.1, 1.25, 90, 300},
        {"000107", "PA-38", "Parafuso sextavado 3/8\" x 2\"", "FIXAÇÃO", "Ciser", 0.42, 0.5, 75, 950},
    };
    int id = 1;
    // The second margin is half of the first, and its price uses margem / 200 for the same reason.
    // For the washer, cost 0.06 and margin 80, the first price is 0.06 x 1.8 = 0.108 and the
    // second, at 40 percent, 0.06 x 1.4 = 0.084. The key is taken with id++ from 1, so the rows
    // get 1 to 7.
    for (const auto& p : ps)
        db::execute(DM->Database,
                    QStringLiteral("insert into produtos (idproduto, empresa, nprod, reforigi, descricao, grupo, marca, precocompra,"
                                   " precocusto, plucro, precovenda, plucro2, precovenda2, qtdedisp, qtdemin, ncmsh, csticms,"
                                   " situacao, controlaestoque) values (:id, 1, :n, :r, :d, :g, :m, :pc, :c, :mg, :p1, :mg2, :p2, :q, 10,"
                                   " '73182200', '00', 'Ativo', 'Sim')"),
                    {{QStringLiteral("id"), id++}, {QStringLiteral("n"), QString::fromUtf8(p.nprod)},
                     {QStringLiteral("r"), QString::fromUtf8(p.ref)}, {QStringLiteral("d"), QString::fromUtf8(p.descricao)},
                     {QStringLiteral("g"), QString::fromUtf8(p.grupo)}, {QStringLiteral("m"), QString::fromUtf8(p.marca)},
                     {QStringLiteral("pc"), p.compra}, {QStringLiteral("c"), p.custo}, {QStringLiteral("mg"), p.margem},
                     {QStringLiteral("p1"), p.custo * (1 + p.margem / 100)}, {QStringLiteral("mg2"), p.margem / 2},
                     {QStringLiteral("p2"), p.custo * (1 + p.margem / 200)}, {QStringLiteral("q"), p.qtde}});
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);

    TUpdateProdForm edicao;
    edicao.resize(kTela);
    edicao.show();
    // The search comes first, then the margin is entered, then visualiza fills the preview from
    // both. The cells changed afterwards belong to that preview, so they must be written last or
    // they would be missing or overwritten.
    edicao.pesquisa();
    if (auto* m = edicao.findChild<QDoubleSpinBox*>(QStringLiteral("AdvEdit1")))
        m->setValue(85);
    edicao.visualiza();
    if (auto* g = edicao.findChild<QTableWidget*>(QStringLiteral("AdvStringGrid1"))) {
        // Changing an item's text makes the table emit its change signals, as a finished edit
        // would. The pair 7,00 and 91,781 fits together: over the cost 3.65 of product 000103, a
        // price of 7.00 is a factor of 1.91781, that is a margin of 91.781 percent. The comma is
        // the decimal sign used on screen.
        g->item(2, 26)->setText(QStringLiteral("118"));
        g->item(4, 26)->setText(QStringLiteral("50"));
        g->item(2, 12)->setText(QStringLiteral("7,00"));
        g->item(2, 11)->setText(QStringLiteral("91,781"));
        g->setCurrentCell(2, 12);
    }
    grava(edicao, QStringLiteral("produtos_edicao"), kTela);

    TProdCloneForm clone;
    clone.defineEmpresa(1, QStringLiteral("MODELO COMÉRCIO LTDA"));
    // Writing the text alone does not look up the company, so buscaDestino is called right after
    // it. Company 2 was inserted at the start of the case for this purpose.
    texto(clone, "tx_empresa_desti", QStringLiteral("2"));
    clone.buscaDestino();
    if (auto* g = clone.findChild<QTableWidget*>(QStringLiteral("AdvStringGrid1")))
        for (int l : {0, 2, 3})
            g->item(l, 1)->setCheckState(Qt::Checked);
    grava(clone, QStringLiteral("produtos_clonagem"));
}

TEST_F(Telas, LocalizarProduto)
{
    UiScript caixas;
    // The current folder belongs to the whole process, not to this case, so it stays changed for
    // whatever runs after it in the same process.
    QDir::setCurrent(pasta()); // the picker keeps its size in FORM.INI of the current folder
    db::execute(DM->Database, QStringLiteral("update config set est_tab01 = 'Varejo', est_tab02 = 'Atacado', est_tab03 = 'Especial'"
                                             " where empresa = 1"));
    struct P { const char *nprod, *ref, *descricao, *marca, *classe; double estoque, preco; };
    const P produtos[] = {
        {"000123", "PX-14", "Parafuso sextavado 1/4\" x 2\" zincado", "Ciser", "Mercadoria para Revenda", 1250, 0.55},
        {"000124", "PX-38", "Parafuso sextavado 3/8\" x 3\" zincado", "Ciser", "Mercadoria para Revenda", 830, 0.92},
        {"000210", "AR-10", "Arruela lisa 1/4\"", "Ciser", "Mercadoria para Revenda", 5400, 0.08},
        {"000311", "", "Porca sextavada 1/4\"", "Belenus", "Matéria-Prima", 0, 0.12},
        {"000412", "CB-2", "Cabo flexível 2,5 mm² azul (rolo 100 m)", "Sil", "Mercadoria para Revenda", 14.5, 289.9},
    };
    int id = 0;
    // Second and third prices are derived from the first at 90 and 110 percent: 0.55 gives 0.495
    // and 0.605. One product has no stock and one a fractional quantity, so the list shows both.
    for (const P& p : produtos)
        db::execute(DM->Database,
                    QStringLiteral("insert into produtos (idproduto, empresa, nprod, reforigi, descricao, marca, classe, qtdedisp,"
                                   " precovenda, precovenda2, precovenda3, situacao, unvenda) values (:id, 1, :n, :r, :d, :m, :c, :q, :p,"
                                   " :p2, :p3, 'Ativo', 'PC')"),
                    {{"id", ++id}, {"n", p.nprod}, {"r", p.ref}, {"d", QString::fromUtf8(p.descricao)}, {"m", p.marca},
                     {"c", QString::fromUtf8(p.classe)}, {"q", p.estoque}, {"p", p.preco}, {"p2", p.preco * 0.9},
                     {"p3", p.preco * 1.1}});
    db::execute(DM->Database, QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, codigoforne) values (1, 1, 'CS-1402')"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);

    TBuscaProdForm unico;
    // Opened with no target document and searched with an empty text. This is the plain search;
    // the second window below has a target and shows the part for adding items.
    unico.pesquisa(QString());
    grava(unico, QStringLiteral("produtos_localizar"), kTela);

    // The least a sales order has to answer for the search window to offer adding items: it is
    // being edited, it uses the price table Atacado, and stock rule and panel come from the
    // program's own functions for orders. Those two are passed on and not invented here, so the
    // picture follows the real rules. The methods that would change the order do nothing.
    struct Pedido : LinhasDocumento
    {
        TipoAlvo tipo() const override { return TipoAlvo::PedidoVenda; }
        QString tabela_preco() const override { return QStringLiteral("Atacado"); }
        bool editando() const override { return true; }
        documentos::RegraEstoque regra_estoque(const RegrasItem& r) const override { return regra_estoque_pedido(r); }
        PainelAlvo painel(const RegrasItem& r) const override { return painel_pedido(r); }
        // -1 says that the product is not on the order yet, so there is no existing line to point
        // to. That is also why linha can return an empty line.
        int linha_do_produto(const QString&) override { return -1; }
        documentos::Linha linha(int) const override { return {}; }
        void acrescenta(const documentos::Linha&) override {}
        void altera(int, const documentos::Linha&) override {}
        void soma_total(const documentos::Decimal&) override {}
        void recalcula_totais() override {}
    } pedido;
    TBuscaProdForm varios;
    // The target is set before the search, so the window already knows the order when it fills its
    // rows. It holds the address of pedido, which is declared earlier and so outlives it. Two of
    // the five descriptions contain the searched word.
    varios.setAlvo(&pedido);
    varios.pesquisa(QStringLiteral("parafuso"));
    varios.setLinhaAtual(1);
    if (auto* q = varios.findChild<QLineEdit*>(QStringLiteral("tx_qtde"))) {
        // Selects what the field already holds, so that the typed 12 replaces it and is not added
        // to it.
        q->selectAll();
        QTest::keyClicks(q, QStringLiteral("12"));
    }
    grava(varios, QStringLiteral("produtos_localizar_incluir"), kTela);
}

TEST_F(Telas, PedidoDeVenda)
{
    UiScript caixas;
    // Settings and rows refer to each other by text: v_condpagto names the code 02 of the payment
    // term, v_especie names the kind Dinheiro, and the price table is one of the three defined
    // here. The term has two instalments, the first after 30 days and the next 30 days later,
    // which is what its description 30/60 says.
    for (const char* sql : {
             "update config set est_tab01 = 'Varejo', est_tab02 = 'Atacado', est_tab03 = 'Especial', v_tabelavenda = 'Varejo',"
             " serv_tab01 = 'Normal', v_status = 'a Faturar', v_especie = 'Dinheiro', v_condpagto = '02',"
             " v_condpagtodesc = '30/60', casasdec_prod = 2 where empresa = 1",
             "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (100, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1)",
             "insert into codpagto (idcondpagto, codigo, descricao, especie, empresa, qtdeparc, vencinicial, intdias, pentrada)"
             " values (50, '02', '30/60', 'Dinheiro', 1, 2, 30, 30, 0)",
             "insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, qtdedisp, situacao)"
             " values (9001, 1, '000101', '7891000100103', 'CABO USB 2.0 1,5 M', 12.9, 40, 'Ativo')",
             "insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, qtdedisp, situacao)"
             " values (9002, 1, '000102', '7891000100104', 'MOUSE ÓPTICO USB', 39.9, 12, 'Ativo')",
             "insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, qtdedisp, situacao)"
             " values (9003, 1, '000103', '7891000100105', 'PARAFUSO 3,5 X 25', 0.155, 5000, 'Ativo')",
             "insert into servicos (idservico, empresa, nservico, descricao, valor) values (9001, 1, '0001', 'INSTALAÇÃO DE REDE', 120)"})
        db::execute(DM->Database, QString::fromUtf8(sql));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    TVendasForm f;
    f.resize(kTela);
    f.show();
    f.novo();
    // Writes a text and confirms it with Return, as a typist or a barcode reader does. The Return
    // matters: setText alone would leave the entry in the field without the form acting on it.
    auto enter = [&](const char* nome, const QString& t) {
        auto* e = f.findChild<QLineEdit*>(QString::fromLatin1(nome));
        e->setText(t);
        QTest::keyClick(e, Qt::Key_Return);
    };
    enter("cliente_codigo", QStringLiteral("0001"));
    // A quantity may come before the code, separated by an asterisk. 2 times the cable at 12.90
    // makes 25.80, the entry without a number stands for one piece, and 1,5 uses the decimal
    // comma. The codes are the codbarras values inserted above.
    enter("ed_codbarras", QStringLiteral("2*7891000100103"));
    enter("ed_codbarras", QStringLiteral("7891000100104"));
    enter("ed_codbarras", QStringLiteral("1,5*7891000100105"));
    enter("serv_codigo", QStringLiteral("1"));
    f.incluirServico();
    // Launches the instalments after products and service are on the order, so that they are
    // worked out from the complete total. The billing page saved next shows them.
    f.lancar();
    grava(f, QStringLiteral("pedido_venda"), kTela);
    // Pages are selected by index, so a page added or moved in the form would put a different one
    // behind these file names. The order of the pictures need not follow the order of the tabs.
    f.findChild<QTabWidget*>(QStringLiteral("abas"))->setCurrentIndex(2);
    grava(f, QStringLiteral("pedido_venda_faturamento"), kTela);
    f.findChild<QTabWidget*>(QStringLiteral("abas"))->setCurrentIndex(1);
    grava(f, QStringLiteral("pedido_venda_servicos"), kTela);
    f.findChild<QTabWidget*>(QStringLiteral("abas"))->setCurrentIndex(4);
    grava(f, QStringLiteral("pedido_venda_nota_fiscal"), kTela);
    {
        // the manager's release of an order over the client's limit
        Dialogos senha;
        // Waits for any QDialog, because the password box is found by its field edSenha and not by
        // a type of its own. It types something so that the masked text shows, saves the picture
        // and rejects the box, which lets caixa_senha return.
        senha.quando<QDialog>([](QDialog& x) {
            QTest::keyClicks(x.findChild<QLineEdit*>(QStringLiteral("edSenha")), QStringLiteral("segredo"));
            grava(x, QStringLiteral("pedido_venda_senha"));
            x.reject();
        });
        QString v;
        // The figures are only part of the message and do not come from the order on the form.
        // They agree among themselves: 1,362.40 less the 850.00 already used would be a sale of
        // 512.40, which exceeds the limit of 1,000.00.
        caixa_senha(QStringLiteral("ATENÇÃO"),
                    QStringLiteral("LIMITE DE CRÉDITO ESTOURADO!\n\nLimite: R$ 1.000,00\nTotal já utilizado: R$ 850,00\n"
                                   "Total já utilizado + Venda atual: R$ 1.362,40\n\n"
                                   "DIGITE A SENHA DO GERENTE PARA A LIBERAÇÃO DO PEDIDO:"),
                    v, &f);
    }
    // Leaves the order without saving it, so the form is no longer in the middle of an edit when
    // it is destroyed.
    f.cancelar();
}

TEST_F(Telas, ImpressosDoPedidoDeVenda)
{
    UiScript caixas;
    // The sale's totals can be followed from its lines: 25.80 + 39.90 + 19.01 + 220 = 304.71. Five
    // percent of that is 15.24 after rounding, and 304.71 - 15.24 + 12.50 freight = 301.97. The
    // two instalments, 150.98 and 150.99, add up to the same amount; the odd cent is on the last
    // one.
    for (const char* sql : {
             "update config set v_termos = 'Garantia de 90 dias para produtos e serviços.', v_mod_cupomcol = 40 where empresa = 1",
             "insert into vendas (idvenda, empresa, nvenda, datavenda, horavenda, idcliente, nomecli, comprador, vendedor, formapagto,"
             " condpagto, terminal, totalsub, totaldesc, totaldescp, totalacr, totalacrp, totalfrete, totalvenda, anota, status)"
             " values (501, 1, '000123', '2026-12-14', '10:30', '000001', 'Maria D''Ávila', 'José', 'CARLOS', 'Boleto', '30/60/90',"
             " 'CAIXA 1', 304.71, 15.24, 5, 0, 0, 12.5, 301.97, 'Entregar pela manhã, portão lateral.', 'Faturado')",
             "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal, obs)"
             " values (1, 1, '000123', '000101', 'CABO USB 2.0 1,5 M', 2, 12.9, 25.8, null)",
             "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal, obs)"
             " values (2, 1, '000123', '000102', 'MOUSE ÓPTICO USB', 1, 39.9, 39.9, 'cor preta')",
             "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal, obs)"
             " values (3, 1, '000123', '000103', 'PARAFUSO 3,5 X 25', 123.5, 0.155, 19.01, null)",
             "insert into ivendas2 (idivendas2, empresa, nvenda, nserv, descricao, qtde, valorserv, valortotal)"
             " values (1, 1, '000123', '0001', 'INSTALAÇÃO DE REDE', 2, 110, 220)",
             "insert into fatvendas (idfatvendas, parcela, formapagto, vencto, valor, idvenda, nvenda, empresa)"
             " values (1, '001/002', 'Boleto', '2027-01-13', 150.98, 501, '000123', 1)",
             "insert into fatvendas (idfatvendas, parcela, formapagto, vencto, valor, idvenda, nvenda, empresa)"
             " values (2, '002/002', 'Boleto', '2027-02-12', 150.99, 501, '000123', 1)"})
        db::execute(DM->Database, QString::fromUtf8(sql));
    // Ties the sale to a client that SetUp stored. vendas.idcliente holds the client's code and
    // not the key, so the code is looked up by the key in ids. Inside the subquery idcliente means
    // the column of clientes. There is no condition on vendas because the case has just this one
    // sale.
    db::execute(DM->Database, QStringLiteral("update vendas set idcliente = (select cod from clientes where idcliente = :id)"),
                {{QStringLiteral("id"), ids.front()}});
    DM->abre_empresa(1);
    // value() throws when the sale could not be read, which ends the case at once and keeps the
    // printing below from working with nothing. The configuration is taken after the company was
    // reopened, so it includes the warranty text and the coupon width set above.
    const auto v = relvenda::le_venda(DM->Database, 1, 501).value();
    const auto c = relvenda::Config::atual();
    // The same sale is laid out once as a single copy and once with two copies on a sheet. The
    // flag goes both to the content and to the layout, and the two have to agree. The heading is
    // put into the printout before the layout, since the layout fixes the pages. Only the single
    // copy gets a preview.
    for (bool duas : {false, true}) {
        report::Printout p = relvenda::pedido_a4(v, c, duas);
        impressos::poe_cabecalho(p);
        const auto doc = report::layout(p, duas ? report::Copies::TwoPerSheet : report::Copies::One);
        grava(doc, duas ? QStringLiteral("impresso_pedido_a4_2vias") : QStringLiteral("impresso_pedido_a4"));
        if (!duas) {
            report::PreviewDialog previa(doc);
            grava(previa, QStringLiteral("previa_pedido_a4"), kTela);
        }
    }
    for (bool recibo : {false, true}) {
        report::Printout p = relvenda::romaneio(v, recibo);
        impressos::poe_cabecalho(p);
        grava(report::layout(p), recibo ? QStringLiteral("impresso_recibo_entrega") : QStringLiteral("impresso_romaneio"));
    }
    textprint::Options o;
    textprint::PrintDialog matricial(relvenda::pedido_texto(v, c, false), o);
    grava(matricial, QStringLiteral("impressao_matricial"));
    // Like the check in ExportarNFe: the dialog was saved at its natural size, and that size has
    // to fit the screen.
    EXPECT_LE(matricial.width(), kTela.width());
    EXPECT_LE(matricial.height(), kTela.height());
    textprint::Job cupom = relvenda::cupom(v, c);
    grava(textprint::render(cupom), QStringLiteral("impresso_cupom_grafico"));
    grava(textprint::render(relvenda::pedido_texto(v, c, true)), QStringLiteral("impresso_matricial_grafico"));

    TVendasForm f;
    f.resize(kTela);
    f.show();
    f.localizar(QStringLiteral("123"));
    QMenu* menu = f.findChild<QPushButton*>(QStringLiteral("bt_imprimir"))->menu();
    // popup opens the menu and returns at once, while exec would wait for a choice and never reach
    // the grab. The menu is a window of its own and would not be in a picture of the form, so it
    // is grabbed by itself and then hidden before the form is saved.
    menu->popup(QPoint(20, 500));
    QTest::qWait(50);
    EXPECT_TRUE(menu->grab().save(saida(QStringLiteral("pedido_venda_menu_imprimir"))));
    menu->hide();
    grava(f, QStringLiteral("pedido_venda_salvo"), kTela);
}

TEST_F(Telas, ListaDeProdutosEConsultaDePreco)
{
    UiScript caixas;
    db::execute(DM->Database, QStringLiteral("update config set est_tab01 = 'Varejo', est_tab02 = 'Atacado', est_tab03 = 'Especial',"
                                             " est_reserva = 'S', casasdec_prod = 2 where empresa = 1"));
    struct P { const char *nprod, *descricao, *marca, *grupo, *local, *classe, *situacao; double qtde, custo, preco; };
    // Chosen for the states a stock list has to show: plenty of stock, fractions, a negative
    // quantity, zero stock on an inactive item, and a raw material without a sale price.
    const P produtos[] = {
        {"000123", "Parafuso sextavado 1/4\" x 2\" zincado", "Ciser", "Ferragens", "B1", "Mercadoria para Revenda", "Ativo", 1250, 0.42, 0.55},
        {"000124", "Cabo de rede Cat6 azul (metro)", "Furukawa", "Informática", "A3", "Mercadoria para Revenda", "Ativo", 305.5, 1.9, 3.2},
        {"000125", "Lâmpada LED bulbo 9 W branca", "Philips", "Iluminação", "C2", "Mercadoria para Revenda", "Ativo", 48, 6.1, 11.9},
        {"000126", "Tomada 2P+T 10 A branca", "Pial", "Elétrica", "C1", "Mercadoria para Revenda", "Ativo", -2, 4.3, 8.5},
        {"000127", "Tinta acrílica fosca branco neve 18 L", "Suvinil", "Tintas", "D1", "Mercadoria para Revenda", "Ativo", 12, 210, 329.9},
        {"000128", "Kit chuveiro elétrico montado", "Lorenzetti", "Hidráulica", "E4", "Produto Acabado", "Inativo", 0, 55, 99},
        {"000129", "Resina epóxi (matéria-prima)", "Redelease", "Químicos", "F1", "Matéria-Prima", "Ativo", 20.75, 38, 0},
    };
    int id = 0;
    for (const P& p : produtos) {
        ++id;
        // Purchase price and cost both take the same value, which is why :cu appears twice. The
        // barcode is a fixed prefix with the key in two digits: key 3 gives 7891000000003. The
        // other prices are 95 and 90 percent of the first, so 11.90 becomes 11.305 and 10.71.
        db::execute(DM->Database,
                    QStringLiteral("insert into produtos (idproduto, empresa, nprod, reforigi, codbarras, descricao, marca, grupo, subgrupo,"
                                   " localiza, classe, situacao, qtdedisp, precocompra, precocusto, precovenda, precovenda2, precovenda3,"
                                   " unvenda, categoria) values (:id, 1, :n, :r, :b, :d, :m, :g, 'Geral', :l, :c, :s, :q, :cu, :cu, :p,"
                                   " :p2, :p3, 'UN', 'Loja')"),
                    {{"id", id}, {"n", QString::fromUtf8(p.nprod)}, {"r", QStringLiteral("REF-%1").arg(id * 37)},
                     {"b", QStringLiteral("78910000000%1").arg(id, 2, 10, QChar(u'0'))}, {"d", QString::fromUtf8(p.descricao)},
                     {"m", QString::fromUtf8(p.marca)}, {"g", QString::fromUtf8(p.grupo)}, {"l", QString::fromUtf8(p.local)},
                     {"c", QString::fromUtf8(p.classe)}, {"s", QString::fromUtf8(p.situacao)}, {"q", p.qtde}, {"cu", p.custo},
                     {"p", p.preco}, {"p2", p.preco * 0.95}, {"p3", p.preco * 0.9}});
        db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa)"
                                                 " values (next value for gen_grupofin_id, :m, 'MARC', 1)"),
                    {{"m", QString::fromUtf8(p.marca)}});
    }
    db::execute(DM->Database, QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, fornecedor,"
                                             " idempresa) values (1, 1, '000123', 'PX-14-2', 'Distribuidora D''Oeste', 1)"));
    // An unbilled sale of 8 pieces of product 000125, which has 48 in stock. With est_reserva
    // switched on above, this is the data the list needs to show anything for reserved goods.
    db::execute(DM->Database, QStringLiteral("insert into vendas (idvenda, empresa, nvenda, status) values (1, 1, '1', 'a Faturar')"));
    db::execute(DM->Database, QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, qtde) values (1, 1, '1', '000125', 8)"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    TFrameProdutos f;
    f.resize(kTela);
    f.show();
    // Ticked before the search, so that the inactive product is among the rows found. The row is
    // selected only after the search.
    f.findChild<QAbstractButton*>(QStringLiteral("ck_inativos"))->setChecked(true);
    QTest::keyClick(f.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa")), Qt::Key_Return);
    f.setLinhaAtual(2);
    grava(f, QStringLiteral("produtos_lista"), kTela);

    TConsultaProdForm c;
    c.show();
    auto* t = c.findChild<QLineEdit*>(QStringLiteral("tx_consulta"));
    // The barcode built for key 3, that is the lamp with code 000125. The prefix and digits must
    // stay in step with the insert above, or the price query would find nothing to show.
    t->setText(QStringLiteral("7891000000003"));
    QTest::keyClick(t, Qt::Key_Return);
    grava(c, QStringLiteral("produtos_consulta_preco"));
}

TEST_F(Telas, SeriaisELotes)
{
    UiScript caixas;
    // The lots' stock matches the movement items: lot 901 has 12 and one entry of 12, lot 902 has
    // 4.5 and one entry of 4.5. The third lot is at zero and has no end date. Both entries belong
    // to movement 901, and two serial numbers are available for the notebook.
    for (const char* sql : {
             "insert into produtos (idproduto, empresa, nprod, descricao, controlaserial, controlalote) values (901, 1, '000123', 'NOTEBOOK 15 POL', 'Sim', 'Sim')",
             "insert into produtos (idproduto, empresa, nprod, descricao, controlaserial, controlalote) values (902, 1, '000124', 'MOUSE SEM FIO', 'Sim', 'Sim')",
             "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, datainicio, datafinal, qtdedisp) values (901, 1, 'L2026-01', 'Lote de janeiro', '2026-01-05', '2027-01-05', 12)",
             "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, datainicio, datafinal, qtdedisp) values (902, 1, 'L2026-02', 'Lote de fevereiro', '2026-02-03', '2027-02-03', 4.5)",
             "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, datainicio, qtdedisp) values (903, 1, 'L2025-11', 'Lote antigo', '2025-11-20', 0)",
             "insert into prodmov (idprodmov, codigo, empresa, tipo, historico, data, numeropedido) values (901, '000001', 1, 'Entrada', 'Pedido de Compra', '2026-02-03', '0031')",
             "insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov, idiprodmov, empresa, nprod, tipo, qtde) values (901, 901, 901, 0, 1, '000123', 'Entrada', 12)",
             "insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov, idiprodmov, empresa, nprod, tipo, qtde) values (902, 902, 901, 0, 1, '000123', 'Entrada', 4.5)",
             "insert into produtosserial (idprodutosserial, codigo, serial, empresa, status) values (901, '000123', 'NB-0001', 1, 'Disponível')",
             "insert into produtosserial (idprodutosserial, codigo, serial, empresa, status) values (902, '000123', 'NB-0002', 1, 'Disponível')",
         })
        db::execute(DM->Database, QString::fromUtf8(sql));
    // Describes the movement inserted above, with its key, code, order number and company, as the
    // serial windows receive it. It is an entry, yet the same value also serves the window for
    // outgoing serials, which only needs something to show.
    const MovimentoGravado mov{901, QStringLiteral("000001"), QStringLiteral("0031"), 1, movimento::entrada};
    // Three units, the last one without a serial number, so the entry window shows both filled and
    // open rows. The outgoing window below gets just the first two, and its first row then
    // receives a serial that is stored as available.
    const std::vector<UnidadeSerie> unidades = {{QStringLiteral("000123"), QStringLiteral("NOTEBOOK 15 POL"), QStringLiteral("SN008")},
                                                {QStringLiteral("000123"), QStringLiteral("NOTEBOOK 15 POL"), QStringLiteral("SN009")},
                                                {QStringLiteral("000124"), QStringLiteral("MOUSE SEM FIO"), QString()}};
    TSerieEntradaForm entrada(DM->Database, mov, unidades);
    texto(entrada, "ed_prefixo", QStringLiteral("SN"));
    grava(entrada, QStringLiteral("seriais_entrada"));
    TSerieSaidaForm saida(DM->Database, mov, {unidades[0], unidades[1]});
    saida.defineSerial(0, QStringLiteral("NB-0002"));
    grava(saida, QStringLiteral("seriais_saida"));

    TFrameLotes lotes;
    lotes.resize(kTela);
    lotes.show();
    lotes.pesquisar();
    grava(lotes, QStringLiteral("lotes_lista"), kTela);
    TCadLoteForm cadastro(901);
    grava(cadastro, QStringLiteral("lotes_cadastro"));
    TBuscaLoteForm busca(QStringLiteral("000123"), QStringLiteral("venda"), {});
    grava(busca, QStringLiteral("lotes_busca"));
    TLoteCompraForm compra;
    // The purchase number is a plain member and is set before define, which brings in the product
    // and the quantity, so it is in place by the time the line is set up.
    compra.ncompra = QStringLiteral("0031");
    compra.define(QStringLiteral("000123"), QStringLiteral("NOTEBOOK 15 POL"), 3);
    grava(compra, QStringLiteral("lotes_compra"));
    // One line of 6 pieces shared by the outgoing and the incoming window. In the outgoing one, 4
    // are given to the first lot, so the picture shows a line that is only partly distributed,
    // with 2 pieces left.
    const LinhaLote linha{901, 1, QStringLiteral("5"), QStringLiteral("000123"), movimento::saida, 6};
    TLoteSaidaForm sai(linha, QStringLiteral("NOTEBOOK 15 POL"));
    sai.defineQtde(0, QStringLiteral("4"));
    grava(sai, QStringLiteral("lotes_saida"));
    TLoteEntradaForm ent(linha, QStringLiteral("NOTEBOOK 15 POL"));
    ent.show();
    ent.pesquisar();
    grava(ent, QStringLiteral("lotes_entrada"));
    THistProdLoteForm hist;
    // The lot's number has to be set before the search that uses it. It is one of the lots stored
    // above and has an entry of 12 to list.
    hist.nlote = QStringLiteral("L2026-01");
    hist.show();
    hist.pesquisar();
    grava(hist, QStringLiteral("lotes_historico"));
}

// Manual movements, the adjustment, the transfer and the labels.
TEST_F(Telas, MovimentacaoDeEstoqueEEtiquetas)
{
    UiScript caixas;
    // Movements in different states: one in progress and two finished, one of them without a
    // responsible person. Items refer to a movement by its code, so the two rows with 000041
    // belong to movement 911 and agree with its qtdeitens of 2. That is the movement opened in the
    // editor below.
    for (const char* sql : {
             "insert into empresa (idempresa, razao) values (2, 'FILIAL CENTRO')",
             "insert into produtos (idproduto, empresa, nprod, descricao, codbarras, reforigi, controlaestoque, qtdedisp, situacao, precovenda, precovenda2)"
             " values (911, 1, '000211', 'CABO USB 2 METROS', '7891000100103', 'CB-2M', 'Sim', 14, 'Ativo', 19.9, 17.5)",
             "insert into produtos (idproduto, empresa, nprod, descricao, codbarras, controlaestoque, qtdedisp, situacao, precovenda)"
             " values (912, 1, '000212', 'MOUSE OPTICO USB', '7891000100110', 'Sim', 3, 'Ativo', 2500.5)",
             "insert into prodmov (idprodmov, codigo, data, tipo, historico, numeropedido, qtdeitens, status, responsavel, empresa)"
             " values (911, '000041', current_date, 'Entrada', 'Entrada de Mercadoria', '', 2, 'Em Andamento', 'JOSE', 1)",
             "insert into prodmov (idprodmov, codigo, data, tipo, historico, numeropedido, qtdeitens, status, responsavel, empresa)"
             " values (912, '000042', current_date, 'Saída', 'Pedido de Venda', '000318', 3, 'Concluído', 'MARIA', 1)",
             "insert into prodmov (idprodmov, codigo, data, tipo, historico, numeropedido, qtdeitens, status, responsavel, empresa)"
             " values (913, '000043', current_date, 'Saída', 'Acerto de Estoque', '', 1, 'Concluído', '', 1)",
             "insert into iprodmov (idiprodmov, codigomovimento, codbarras, nprod, descricao, qtdeent, valor, valortotal, empresa, tipo, status)"
             " values (911, '000041', '7891000100103', '000211', 'CABO USB 2 METROS', 3, 0, 0, 1, 'Entrada', 1)",
             "insert into iprodmov (idiprodmov, codigomovimento, codbarras, nprod, descricao, qtdeent, valor, valortotal, empresa, tipo, status)"
             " values (912, '000041', '', '000212', 'MOUSE OPTICO USB', 1.5, 0, 0, 1, 'Entrada', 1)",
         })
        db::execute(DM->Database, QString::fromUtf8(sql));
    DM->Transaction().commitRetaining();

    TFrameMovEstoque lista;
    lista.resize(kTela);
    lista.show();
    lista.pesquisar();
    grava(lista, QStringLiteral("movimentos_lista"), kTela);
    TCadMovEstoqueForm editor;
    editor.abre(911);
    grava(editor, QStringLiteral("movimentos_editor"));

    TAcertoEstoqueForm acerto;
    // These windows take their input through properties set by name. The quantity of 14 repeats
    // the stock of product 911 as inserted above, so the picture is consistent with the database.
    acerto.setProperty("idproduto", 911);
    acerto.setProperty("qtdedisp", 14.0);
    grava(acerto, QStringLiteral("acerto_estoque"));
    TTransfProdForm transf;
    transf.setProperty("empresa_origem", 1);
    transf.setProperty("nprod", QStringLiteral("000211"));
    transf.setProperty("descricao", QStringLiteral("CABO USB 2 METROS"));
    transf.setProperty("qtde", QStringLiteral("1"));
    // Setting the text does not count as leaving the field, so the method that reacts to leaving
    // it is called directly. Company 2 was inserted at the beginning of the case and can be found
    // by it.
    transf.campoDestino()->setText(QStringLiteral("2"));
    transf.empresaSaiu(false);
    grava(transf, QStringLiteral("transferencia_empresas"));

    // The prices are read from texts with a decimal comma, and the results are dereferenced
    // without a test because the texts are fixed here. They match the two sale prices of product
    // 000211 in the insert above.
    etiquetas::Etiqueta e{{}, QStringLiteral("000211"), QStringLiteral("CB-2M"), QStringLiteral("CABO USB 2 METROS"),
                          QStringLiteral("7891000100103"), *money::Decimal::le(QStringLiteral("19,9")), *money::Decimal::le(QStringLiteral("17,5")), 0, QStringLiteral("OFERTA")};
    etiquetas::insere(DM->Database, e, 3);
    TEtiquetasImpForm etq;
    grava(etq, QStringLiteral("etiquetas_fila"));
    // A layout with three columns in which only the description, the first price and the barcode
    // are given settings; the other fields keep their defaults. It is stored before the
    // configuration window is built, and the same object is then used for the sheet, so the two
    // pictures belong to the same settings.
    etiquetas::Layout l;
    l.colunas = 3;
    l.vert = 30;
    l.maxDescricao = 22;
    l.topo = l.esquerda = l.direita = 8;
    l.espacamento = 4;
    l.campos[etiquetas::Descricao] = {true, 2, 3, 9, {}};
    l.campos[etiquetas::Preco1] = {true, 7, 3, 11, QStringLiteral("Por ")};
    l.barras = {true, 13, 3, 10, 2, 3, QStringLiteral("2")};
    DM->Transaction().commitRetaining();
    etiquetas::grava_layout(DM->Database, l, etiquetas::Layout(), 1, etiquetas::jatoTinta, QString());
    TEtiquetasConfForm conf;
    grava(conf, QStringLiteral("etiquetas_configuracoes"));
    grava(TEtiquetasImp2Form(l, etiquetas::fila(DM->Database)).documento(), QStringLiteral("etiquetas_folha"));
}

TEST_F(Telas, Ferramentas)
{
    UiScript caixas;
    TEnvioEmailForm email;
    grava(email, QStringLiteral("envio_email"), QSize(720, 600));
    TSQLForm sql(DM->Database);
    grava(sql, QStringLiteral("console_sql"), QSize(960, 640));
    TAuditoriaForm auditoria(DM->Database);
    grava(auditoria, QStringLiteral("auditoria"), QSize(960, 560));
    TManutTabelasForm manutencao(DM->Database, 1);
    // Shrinks or grows the window to what its contents need. It is saved without a fixed size for
    // that reason, while the three tools before it are given one.
    manutencao.adjustSize();
    grava(manutencao, QStringLiteral("manutencao_tabelas"));
}

TEST_F(Telas, GeradorDeRelatorios)
{
    RelatorioUsuario r;
    r.nome = QStringLiteral("Contas a receber do período");
    r.grupo = grupos_relatorio().value(1);
    // The three switches correspond to the three parameters the command uses, :pdata1, :pdata2 and
    // :pfiltro. A parameter added to the command needs its switch here as well.
    r.pdata1 = r.pdata2 = r.pfiltro = true;
    // The text holds a bit of everything an SQL editor may colour: both kinds of comment, strings,
    // parameters and a number. The line breaks are part of the SQL: the comment that starts with
    // two hyphens runs to the end of its line, and without the break it would swallow the last
    // condition and the order clause.
    r.comando = QStringLiteral("/* vencidas e a vencer */\n"
                               "select c.nomeconta, c.datavencto, c.valor, 'a Receber' as situacao\n"
                               "  from contasrec c\n"
                               " where c.datavencto between :pdata1 and :pdata2\n"
                               "   and upper(c.nomeconta) like '%' || upper(:pfiltro) || '%' -- parte do nome\n"
                               "   and c.valor > 10.50\n"
                               " order by c.datavencto, 1");
    // Saved and committed before the form is created, so the tree has a report to list. The case
    // later selects the first child of the first group, which exists only because of this row.
    grava_relatorio_usuario(DM->Database, r, std::nullopt, DM->empresa());
    DM->Transaction().commitRetaining();
    TGeradorRelForm f;
    f.resize(kTela);
    f.show();
    QTest::qWait(50);
    if (auto* arvore = f.findChild<QTreeWidget*>(QStringLiteral("TreeView1")))
        arvore->setCurrentItem(arvore->topLevelItem(0)->child(0));
    grava(f, QStringLiteral("gerador_relatorios"), kTela);
}

// A small window of its own program centred on a 1366x768 desktop, as its user sees it.
void gravaNaTela(QWidget& w, const QString& nome)
{
    // Paints a picture of the window onto an empty desktop instead of enlarging the window. grab()
    // gives the contents without the frame of the window manager, so a title bar is drawn by hand.
    // Use it for windows that keep their own size, and grava for those that fill the screen.
    w.show();
    QTest::qWait(50);
    const QPixmap janela = w.grab();
    QPixmap tela(kTela);
    tela.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter p(&tela);
    // Centres the window by halving the free space on each axis. A window of 400 by 300 gets its
    // corner at (483, 234). One larger than the desktop gets a negative corner and is cut off
    // equally at both ends.
    const QPoint canto((kTela.width() - janela.width()) / 2, (kTela.height() - janela.height()) / 2);
    // The dark frame reaches one pixel beyond the window at the left, right and bottom, and 25
    // pixels above it for the title. For the 400 by 300 window it starts at (482, 209) and
    // measures 402 by 326. It must be drawn before the window, which then covers its middle.
    p.fillRect(QRect(canto - QPoint(1, 25), QSize(janela.width() + 2, janela.height() + 26)), QColor(0x20, 0x20, 0x20));
    p.setPen(Qt::white);
    // Subtracting a point with x of -8 moves the text 8 pixels to the right of the corner and 24
    // up, into the title strip. The width is reduced by 16, so the same margin is left at the
    // right.
    p.drawText(QRect(canto - QPoint(-8, 24), QSize(janela.width() - 16, 22)), Qt::AlignVCenter, w.windowTitle());
    p.drawPixmap(canto, janela);
    p.end();
    EXPECT_TRUE(tela.save(saida(nome))) << nome.toStdString();
}

// firmadmin: the company list and "Cadastro".
TEST_F(Telas, GerenciamentoDeEmpresas)
{
    UiScript caixas;
    for (const char* razao : {"COMÉRCIO NORTE LTDA", "SERVIÇOS SUL EIRELI"}) {
        db::Record r = firmadmin::registro_empresa(DM->Database);
        r.setValue(QStringLiteral("RAZAO"), QString::fromUtf8(razao));
        r.setValue(QStringLiteral("CNPJ"), QStringLiteral("11.222.333/0001-81"));
        firmadmin::grava_empresa(DM->Database, r, true);
    }
    // This window has a database connection of its own, given by the settings file in the case's
    // folder. The record for the editor is therefore created on w.Database and not on the one of
    // DM, and w has to stay alive while that editor uses it.
    firmadmin::TPrincipalForm w(pasta() + QStringLiteral("/config.ini"));
    gravaNaTela(w, QStringLiteral("firmadmin_empresas"));
    db::Record r = firmadmin::registro_empresa(w.Database);
    r.load(2);
    firmadmin::TCadForm cad(w.Database, r);
    gravaNaTela(cad, QStringLiteral("firmadmin_cadastro"));
}

// The chat client with a conversation, and its settings.
TEST_F(Telas, BatePapo)
{
    UiScript caixas;
    chat::Relay relay;
    // Port 0 lets the system pick a free one, so runs side by side do not get in each other's way.
    // The port really in use is asked for with porta() and given to both clients. ASSERT is right
    // here, since nothing after it works without the relay.
    ASSERT_TRUE(relay.escuta(0));
    const QString ini = pasta() + QStringLiteral("/batepapo.ini");
    // The name and the relay's host are written before the client window is constructed, because
    // the window is given only the path of this file and the port.
    chat::grava_preferencias(ini, {QStringLiteral("Ana"), QStringLiteral("127.0.0.1")});
    chat::TChatCliForm w(ini, relay.porta());
    w.show();
    // A bare socket plays the other people in the room. The name travels inside each message, so
    // this one connection can speak for all three, including the line under Ana's own name.
    QTcpSocket outro;
    outro.connectToHost(QHostAddress::LocalHost, relay.porta());
    ASSERT_TRUE(outro.waitForConnected(5000));
    for (const auto& [quem, texto] : {std::pair{"Bia", "Bom dia! A reunião é às 10h."}, {"Ana", "Combinado, levo a ação do cliente."},
                                      {"Caio", "Chego em 5 minutos."}}) {
        outro.write(chat::mensagem(QString::fromUtf8(quem), QString::fromUtf8(texto)));
        outro.flush();
        // Relay and chat window live in the same thread as this loop and only get to work while
        // events are processed. The wait after each message lets it travel through the relay to
        // the window, and keeps the three messages in order.
        QTest::qWait(100);
    }
    // Leaves an unsent text in the input box, so the picture shows a conversation with a reply
    // being written.
    w.findChild<QPlainTextEdit*>(QStringLiteral("sMemo2"))->setPlainText(QStringLiteral("Obrigada!"));
    gravaNaTela(w, QStringLiteral("chat"));
    chat::TConfigForm config(ini);
    gravaNaTela(config, QStringLiteral("chat_configuracoes"));
}

// The login and the main window of the program started on a fresh database.
class TelasPrincipal : public PrincipalTest
{
};

// Prepares a logo, settings and two open bills before the program's main window is opened, then
// saves that window, its sales page and finally the login. The helpers ini, sql, abre and achar
// come with the fixture.
TEST_F(TelasPrincipal, LoginEJanelaPrincipal)
{
    // The format has an alpha channel, and the image is filled before painting because a new
    // QImage holds undefined pixels. The area outside the rounded corners stays transparent, so
    // the background colour chosen below shows through it.
    QImage logo(420, 160, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved. Painter and file would
        // otherwise overlap, since the painter would live on to the end of the case.
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x1f, 0x4e, 0x79));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, 420, 160), 24, 24);
        QFont f = QApplication::font();
        f.setPixelSize(56);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 420, 120), Qt::AlignCenter, QStringLiteral("Zeltra 5.0"));
        f.setPixelSize(20);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(0, 95, 420, 50), Qt::AlignCenter, QStringLiteral("EMPRESA MODELO"));
    }
    ASSERT_TRUE(logo.save(pasta() + QStringLiteral("/logo.png")));
    // Settings go in before abre(), so that they are there when the program starts. The logo is
    // given by its file name alone, and the file was saved in the case's folder just before.
    ini(QStringLiteral("logoprincipal"), QStringLiteral("logo.png"));
    ini(QStringLiteral("corfundo"), QStringLiteral("clWhite"));
    // One bill that was due two days ago and one due today, so the main window has both an overdue
    // and a current one. The dates are relative, so this is true on any day.
    sql(QStringLiteral("insert into contasrec (idcontarec, situacao, datacad, datavencto, valor, cliente, grupo, especie, empresa)"
                       " values (1, 'a Receber', current_date - 30, current_date - 2, 350.9, 'JOSÉ DA SILVA', 'VENDAS', 'Boleto', 1)"));
    sql(QStringLiteral("insert into contasrec (idcontarec, situacao, datacad, datavencto, valor, cliente, grupo, especie, empresa)"
                       " values (2, 'a Receber', current_date - 15, current_date, 1280, 'MERCADO BOA VISTA LTDA', 'SERVIÇOS',"
                       " 'Dinheiro', 1)"));
    TPrincipalForm& w = abre();
    grava(w, QStringLiteral("principal"), kTela);
    achar<QTabWidget>(QStringLiteral("AdvToolBarPagerPRINCIPAL"))->setCurrentIndex(3);
    w.visualizar(1);
    grava(w, QStringLiteral("principal_comercial"), kTela);

    // Set just before the login window is constructed; the main window above was opened without
    // this setting.
    ini(QStringLiteral("login_usuario"), QStringLiteral("1"));
    TLoginForm login;
    grava(login, QStringLiteral("login"));
}

TEST_F(Telas, Boletos)
{
    UiScript caixas;
    db::Database& d = DM->Database;
    db::execute(d, QStringLiteral("insert into contas (idconta, nome, tipo, empresa, numerobanco, banco, agencia, numero, numerodig,"
                                  " codcedente, carteira, nomefavorecido, cpfcnpj, cnab, tarifabancaria)"
                                  " values (40, 'BRADESCO COBRANÇA', 'C. Corrente com Boleto', 1, '237', 'Bradesco', '1234', '1234567', '1',"
                                  " '4567890', '09', 'ÓTICA VISÃO LTDA', '12.345.678/0001-95', '400', 2.5)"));
    // Links the payment kind to account 40 through its column conta. The receivables below use the
    // same text, Boleto Bradesco, as their especie and the same account, so all three places have
    // to be changed together.
    db::execute(d, QStringLiteral("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta)"
                                  " values (60, 'ES', 1, 'Boleto Bradesco', 'Boleto (a Prazo)', 40)"));
    const char* clientes[] = {"MERCADO BOA VISTA LTDA", "JOSÉ DA CONCEIÇÃO", "PADARIA PÃO QUENTE", "AUTO PEÇAS DO ZÉ", "MARIA D'ÁVILA"};
    // Twelve instalments, each with its slip. i gives the keys 901 to 912, the value 150 + 12.5 x
    // i, so 162.50 up to 300, and a due date one month after the previous one. Code and name both
    // come from i % 5: for i = 1 the code is 0002 and the name the second of the list, and for i =
    // 5 it is 0001 and the first.
    for (int i = 1; i <= 12; ++i) {
        db::execute(d, QStringLiteral("insert into contasrec (idcontarec, nomeconta, ndoc, parcela, situacao, datacad, datavencto, valor,"
                                      " idcliente, cliente, especie, empresa, blt_conta, idcrediario) values (:id, 'Venda', :nd, :p,"
                                      " 'a Receber', '2026-03-02', :v, :valor, :c, :n, 'Boleto Bradesco', 1, 40, 0)"),
                    {{QStringLiteral("id"), 900 + i}, {QStringLiteral("nd"), QStringLiteral("000452-%1").arg(i)},
                     {QStringLiteral("p"), QStringLiteral("%1/12").arg(i, 2, 10, QLatin1Char('0'))},
                     {QStringLiteral("v"), QDate(2026, 3, 10).addMonths(i)}, {QStringLiteral("valor"), 150.0 + i * 12.5},
                     {QStringLiteral("c"), QStringLiteral("%1").arg(i % 5 + 1, 4, 10, QLatin1Char('0'))},
                     {QStringLiteral("n"), QString::fromUtf8(clientes[i % 5])}});
        // The slip uses the same number as its own key and as the key of its receivable, which is
        // why :id stands twice in the values. Its bank number is 4900 + i, from 4901 to 4912.
        db::execute(d, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2, datagera,"
                                      " valortaxa, aceite, especie2, instrucao) values (:id, :id, 40, :n, 'Novo', '2026-03-02', 2.5, 'Não', 'DM',"
                                      " 'Não receber após 30 dias do vencimento')"),
                    {{QStringLiteral("id"), 900 + i}, {QStringLiteral("n"), 4900 + i}});
    }
    DM->Transaction().commitRetaining();
    TFrameBoletos aba;
    aba.resize(kTela);
    aba.show();
    QTest::qWait(50);
    // Marks two rows that are not adjacent. These are not just for the picture: the settlement
    // window, the return file and the printed slips below all work on the marked rows, so without
    // them those would have no slips.
    aba.grade()->modelo()->setMarcada(0, true);
    aba.grade()->modelo()->setMarcada(2, true);
    grava(aba, QStringLiteral("boletos_lista"), kTela);
    TCadBoletoForm editor(901);
    grava(editor, QStringLiteral("boletos_dados"));
    TBaixaBoletoForm baixa(aba.marcados(), 40, {1, QStringLiteral("ADMIN")});
    grava(baixa, QStringLiteral("boletos_baixa"));
    const boletos::ContaBoleto conta = boletos::le_conta(d, 40);
    const auto bs = boletos::monta_boletos(d, conta, aba.marcadosIds(), QStringLiteral("reg"), QDateTime::currentDateTime());
    boletos::LeituraRetorno leitura;
    // Makes up the contents of a bank's return file from the two marked slips, so that nothing has
    // to be read from disk. Each slip is reported twice, as settled for its full value and as
    // another event, so that both lists of the window are filled.
    for (const auto& b : bs) {
        boleto::TituloRetorno t;
        // Drops the first two characters of the complete number, because the wallet is passed in a
        // field of its own. The complete number still goes along as the second part of each entry.
        t.nossoNumero = b.composicao.nossoNumeroCompleto.mid(2);
        t.carteira = QStringLiteral("09");
        t.tipo = boleto::Ocorrencia::Liquidado;
        t.codigo = QStringLiteral("06");
        t.descricao = QStringLiteral("Liquidação normal");
        t.data = QDate(2026, 4, 9);
        t.valorRecebido = b.titulo.valor;
        t.valorDespesaCobranca = money::Centavos(180);
        leitura.liquidacoes.push_back({t, b.composicao.nossoNumeroCompleto});
        // t is reused for the second entry. push_back has already copied the first one, so
        // changing the type and description here does not touch it; all other values, the amounts
        // among them, stay the same.
        t.tipo = boleto::Ocorrencia::Outra;
        t.descricao = QStringLiteral("Entrada Confirmada");
        leitura.outras.push_back({t, b.composicao.nossoNumeroCompleto});
    }
    TBoletoRetornoForm retorno(conta, leitura, {1, QStringLiteral("ADMIN")});
    grava(retorno, QStringLiteral("boletos_retorno"));
    // Goes through the values 0 to 2 of the slip models, printing the same two slips in each. The
    // files are numbered from 1.
    for (int i = 0; i < 3; ++i)
        grava(boletos::imprime_boletos(conta, bs, boletos::ModeloBoleto(i), QDateTime::currentDateTime()),
              QStringLiteral("boletos_impresso%1").arg(i + 1));
}

TEST_F(Telas, BalcaoDePedidos)
{
    UiScript caixas;
    const QDate h = QDate::currentDate();
    // Twelve orders of 35.50 x i, with the number padded to six digits, so 7 becomes 000007. The
    // test for 4 comes before the one for 3 and decides for 12: orders 4, 8 and 12 are reversed,
    // 3, 6 and 9 are billed, and the other six are still to be billed.
    for (int i = 1; i <= 12; ++i)
        db::execute(DM->Database,
                    QStringLiteral("insert into vendas (idvenda, empresa, nvenda, datavenda, horavenda, idcliente, nomecli, vendedor, totaldesc,"
                                   " totalvenda, status, formapagto, condpagto, tabelapreco, obs, planoconta)"
                                   " values (:i, 1, lpad(cast(:i as varchar(6)), 6, '0'), :d, '10:15', '000001', 'MARIA D''ÁVILA', 'JOÃO', 0, :t, :s, 'Dinheiro',"
                                   " 'A vista', 'Varejo', 'ENTREGAR DE MANHÃ', '1.01 - Vendas')"),
                    {{QStringLiteral("i"), i}, {QStringLiteral("d"), h}, {QStringLiteral("t"), 35.5 * i},
                     {QStringLiteral("s"), i % 4 == 0 ? QStringLiteral("Estornado") : i % 3 == 0 ? QStringLiteral("Faturado") : QStringLiteral("a Faturar")}});
    // Only the first three orders get a line, two cables each. The printed loading list at the end
    // adds these up to 6 pieces, so its figure depends on this loop.
    for (int i = 1; i <= 3; ++i)
        db::execute(DM->Database,
                    QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                                   " values (:i, 1, lpad(cast(:i as varchar(6)), 6, '0'), '000101', 'CABO USB 2.0 1,5 M', 2, 12.9, 25.8)"),
                    {{QStringLiteral("i"), i}});
    DM->Transaction().commitRetaining();
    TFrameListaVendas lista;
    lista.pesquisar();
    lista.grade()->modelo()->setMarcada(0, true);
    lista.grade()->modelo()->setMarcada(1, true);
    grava(lista, QStringLiteral("balcao_pedidos"), kTela);
    {
        // The marked orders first pass through escolhe, and the billing form is built from its
        // result, not from the list itself. The marks were set above for this step. Each window of
        // this case sits in its own block and is gone before the next one opens.
        fatmulti::Escolha e = fatmulti::escolhe(lista.marcados());
        TFatVendasMultiForm m(e);
        m.simular();
        grava(m, QStringLiteral("balcao_faturamento_multiplo"));
    }
    {
        TRomaneioForm r;
        // Numbers of orders that exist, written with their leading zeros as the insert stored
        // them.
        r.setNumeros({QStringLiteral("000001"), QStringLiteral("000002")});
        grava(r, QStringLiteral("balcao_romaneio"));
    }
    {
        TRotaForm r;
        grava(r, QStringLiteral("balcao_rota"));
    }
    {
        TBuscaPedidoForm b;
        b.pesquisar();
        grava(b, QStringLiteral("balcao_busca_pedido"));
    }
    {
        TVendasCliInfoForm i;
        i.codcli = QStringLiteral("000001");
        grava(i, QStringLiteral("balcao_info_cliente"));
    }
    {
        THistComprasCliForm hc;
        hc.setCliente(QStringLiteral("000001"), QStringLiteral("MARIA D'ÁVILA"));
        grava(hc, QStringLiteral("balcao_historico"));
    }
    {
        TPDVForm p;
        grava(p, QStringLiteral("balcao_pdv"));
    }
    ListagemVendas l;
    // Takes every row the search returned, marked or not, so the printed list shows the same
    // orders as the screen. The amount to be billed is a fixed sample text and is not added up
    // from these rows.
    for (int i = 0; i < lista.linhas(); ++i)
        l.pedidos.push_back(lista.linha(i));
    l.filtro = QStringLiteral("Filtro por data do pedido: ") + h.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
               + h.toString(QStringLiteral("dd/MM/yyyy"));
    l.aFaturar = QStringLiteral("R$ 1.000,00");
    grava(listagem_vendas(l), QStringLiteral("balcao_listagem"));
    RomaneioCarregamento r;
    // Filled by hand with what the orders contain: three orders with two pieces each give the
    // quantity 6. The total weight repeats the weight of this single line.
    r.produtos.push_back({{QStringLiteral("EMPRESA"), 1}, {QStringLiteral("NPROD"), QStringLiteral("000101")},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("CABO USB 2.0 1,5 M")}, {QStringLiteral("QTDE"), 6},
                          {QStringLiteral("PESOTOT"), 0.9}});
    r.pesoTotal = peso_kg(0.9);
    r.pedidos = QStringLiteral("Pedidos: 000001, 000002, 000003");
    r.idempresa = QStringLiteral("1");
    r.empresa = QStringLiteral("MODELO COMÉRCIO LTDA");
    grava(romaneio_carregamento(r), QStringLiteral("balcao_romaneio_impresso"));
}

// The demonstration company's purchase (list, editor with its lines) and its receivables and
// payables, as a new shop sees them after a first purchase.
TEST_F(Telas, ComprasEContasDaDemonstracao)
{
    UiScript caixas;
    // Fills the database with the demonstration company before the company is opened. The supplier
    // 0001 and the products 000001 and 000004 looked up below come from it, which is why each
    // lookup is asserted before its result is used.
    cria_demonstracao(DM->Database);
    DM->abre_empresa(1);
    compras::Compra c = compras::nova_compra(QDate::currentDate());
    const auto f = compras::fornecedor_por_codigo(DM->Database, 1, QStringLiteral("0001"));
    ASSERT_TRUE(f);
    c.cab[QStringLiteral("IDFORNECEDOR")] = f->id;
    c.cab[QStringLiteral("CODFORNECEDOR")] = f->cod;
    c.cab[QStringLiteral("FORNECEDOR")] = f->razao;
    // Builds each line from the stored product: two pieces at its purchase price, with the total
    // multiplied out here. inclui then gets both the line and the product, and adds them to the
    // purchase, which is still only in memory.
    for (const char* nprod : {"000001", "000004"}) {
        const auto p = compras::produto_por_codigo(DM->Database, 1, QString::fromLatin1(nprod));
        ASSERT_TRUE(p);
        documentos::Linha e;
        e.codigo = p->nprod;
        e.descricao = p->descricao;
        e.qtde = money::Decimal(2);
        e.valor = p->precocompra2;
        e.total = e.qtde * e.valor;
        compras::inclui(c, e, p);
    }
    // The cash payment is generated after the lines are in, so that it can cover the whole
    // purchase, and with the next free number. Saving comes last, so lines and payment are stored
    // together.
    compras::gera_a_vista(c, compras::numero_seguinte(DM->Database, 1), QDate::currentDate());
    compras::grava_compra(DM->Database, 1, c);
    // The receivable and the payable are inserted directly, so the two lists at the end have rows
    // without a sale having to be made. Due dates are relative to today.
    for (const char* sql : {
             "insert into contasrec (idcontarec, empresa, idcliente, cliente, nomeconta, parcela, situacao, valor, datavencto,"
             " datacad, especie, idcrediario) values (901, 1, '0001', 'PADARIA BOM PÃO LTDA', 'Pedido de Venda 000001', '01/03',"
             " 'a Receber', 40, current_date + 30, current_date, 'Boleto', 0)",
             "insert into contaspag (idcontapag, empresa, idforne, fornecedor, nomeconta, parcela, situacao, valor, datavencto,"
             " datacad, especie, forneorfunc) values (901, 1, '0001', 'DISTRIBUIDORA INFORMÁTICA PAULISTA LTDA',"
             " 'Pedido de Compra 000001', '01/01', 'a Pagar', 378, current_date, current_date, 'Boleto', 'Fornecedor')",
         })
        db::execute(DM->Database, QString::fromUtf8(sql));
    DM->Transaction().commitRetaining();

    TFrameCompras lista;
    lista.resize(kTela);
    lista.show();
    lista.pesquisar();
    grava(lista, QStringLiteral("compras_lista"), kTela);
    TComprasForm editor;
    // Reads the purchase back from the database by the key it has after saving, so the editor
    // shows what was stored and not the object built above.
    editor.abre(*compras::le_compra(DM->Database, c.idcompra));
    grava(editor, QStringLiteral("compras_editor"), kTela);
    TFrameRec receber;
    receber.resize(kTela);
    receber.show();
    receber.pesquisar();
    grava(receber, QStringLiteral("contas_receber_lista"), kTela);
    TFramePag pagar;
    pagar.resize(kTela);
    pagar.show();
    pagar.pesquisar();
    grava(pagar, QStringLiteral("contas_pagar_lista"), kTela);
}

// The salesmen's flex tab with a month of entries and a seller's balance, its adjustment dialog,
// and the mobile ordering exchange window.
TEST_F(Telas, FlexEPedidosMobile)
{
    UiScript caixas;
    for (auto [id, nome] : {std::pair{7001, "Ana Vendedora"}, {7002, "Beto Representante"}})
        db::execute(DM->Database, QStringLiteral("insert into funcionarios (idfuncionario, nome, vendedor, empresa) values (:id, :n, 'Sim', 1)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("n"), QString::fromUtf8(nome)}});
    const QDate hoje = QDate::currentDate();
    // Odd entries belong to the first seller and even ones to the second. The flex is -0.50 except
    // for every fourth entry, which has 0.75; those are all even, so the first seller has six
    // times -0.50, that is -3.00, and the second 3 x -0.50 + 3 x 0.75 = 0.75. The order number
    // uses whole division, so entries 2 and 3 share 000101.
    for (int i = 1; i <= 12; ++i)
        db::execute(DM->Database,
                    QStringLiteral("insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, descricao, qtde, valorun, valortot, valorunorigi,"
                                   " valortotorigi, valorflex, idvendedor, excluido, cod_externo, idatacad) values (:id, 1, :nv, :np, :d, :q, 9.5,"
                                   " :t, 10, :to, :f, :v, 0, 0, :dt)"),
                    {{QStringLiteral("id"), i}, {QStringLiteral("nv"), QStringLiteral("%1").arg(100 + i / 2, 6, 10, QChar(u'0'))},
                     {QStringLiteral("np"), QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))},
                     {QStringLiteral("d"), QStringLiteral("PRODUTO DE EXEMPLO %1").arg(i)}, {QStringLiteral("q"), i % 3 + 1},
                     {QStringLiteral("t"), 9.5 * (i % 3 + 1)}, {QStringLiteral("to"), 10.0 * (i % 3 + 1)}, {QStringLiteral("f"), i % 4 ? -0.5 : 0.75},
                     {QStringLiteral("v"), i % 2 ? 7001 : 7002}, {QStringLiteral("dt"), hoje.addDays(-i)}});
    // The rows above used fixed keys 1 to 12 without asking the generator. Moving it on by 100
    // keeps keys drawn from it later clear of them. rdb$database is Firebird's system table with
    // one row, so the function runs exactly once.
    db::scalar(DM->Database, QStringLiteral("select gen_id(gen_ivendasflex_id, 100) from rdb$database"));
    DM->Transaction().commitRetaining();

    TFrameVendasFlex flex;
    flex.resize(kTela);
    flex.show();
    // Seller and start date are set before the search. Thirty days reach back far enough for all
    // the entries, which are spread over the last twelve days.
    if (auto* c = flex.findChild<QComboBox*>(QStringLiteral("cb_vendedor")))
        c->setCurrentIndex(c->findText(QStringLiteral("Ana Vendedora")));
    if (auto* d = flex.findChild<ui::DateEdit*>(QStringLiteral("sDateEdit1")))
        d->setDate(hoje.addDays(-30));
    flex.pesquisar();
    flex.setLinhaAtual(1);
    grava(flex, QStringLiteral("flex_lista"), kTela);

    TIncluiFlexForm ajuste;
    gravaNaTela(ajuste, QStringLiteral("flex_ajuste"));

    TVendasMobileForm mobile;
    gravaNaTela(mobile, QStringLiteral("pedidos_mobile"));
}

TEST_F(Telas, ArquivosFiscais)
{
    TSpedFiscalForm sped;
    // The list of records is written into the memo by hand, as it would look after an export. No
    // file is generated, so the case needs no fiscal data. The Sintegra window below is filled in
    // the same way.
    if (auto* m = sped.findChild<QPlainTextEdit*>(QStringLiteral("sMemo1")))
        m->setPlainText(QStringLiteral("Bloco 0\n- Registro 0000\n- Registro 0001\n- Registro 0005\n- Registro 0100\n"
                                       "- Registro 0150\n- Registro 0190\n- Registro 0200\nBloco C\n- Registro C001\n"
                                       "- Registro C100\n- Registro C190"));
    gravaNaTela(sped, QStringLiteral("sped_fiscal"));
    TSintegraForm sintegra;
    if (auto* m = sintegra.findChild<QPlainTextEdit*>(QStringLiteral("sMemo1")))
        m->setPlainText(QStringLiteral("- Registro 10\n- Registro 11\n- Registro 50\n- Registro 54\n- Registro 75\n"
                                       "- Registro 50 E"));
    gravaNaTela(sintegra, QStringLiteral("sintegra"));
}

TEST_F(Telas, Orcamentos)
{
    for (const char* sql : {"update config set o_tabelavenda = 'Varejo', est_tab01 = 'Varejo', serv_tab01 = 'Normal', o_tabelaservico = 'Normal',"
                            " o_intro = 'Prezados, segue nosso orçamento conforme solicitado.', o_anota = 'Validade de 10 dias.' where empresa = 1",
                            "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, ipi, ncmsh, unvenda, precocusto, situacao)"
                            " values (8001, 1, '000101', 'Cabo USB 2.0 1,5 m', 100, 10, '8544', 'UN', 60, 'Ativo')",
                            "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, unvenda, precocusto, situacao)"
                            " values (8002, 1, '000102', 'Mouse Óptico USB', 39.9, 'UN', 21.5, 'Ativo')",
                            "insert into servicos (idservico, empresa, nservico, descricao, valor, unidade) values (8001, 1, '0001', 'Instalação de rede', 120, 'H')"})
        db::execute(DM->Database, QString::fromUtf8(sql));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    // Makes one line of a quotation. The value comes as text and is read as a decimal, so 39.90
    // does not pass through a binary fraction. The result is dereferenced untested, so the text
    // must be a valid number. calcula works on the line last, once quantity and value are set.
    const auto linha = [](const char* cod, const char* desc, int qtde, const char* valor) {
        documentos::Linha l;
        l.codigo = QString::fromUtf8(cod);
        l.descricao = QString::fromUtf8(desc);
        l.qtde = money::Decimal(qtde);
        l.valor = *money::Decimal::le(QString::fromLatin1(valor));
        documentos::calcula(l);
        return l;
    };
    const char* const clientes[] = {"Maria D'Ávila", "Comércio Beta Ltda", "Mercado Boa Vista Ltda"};
    const char* const status[] = {"Aguard. Aprovação", "Aprovado", "Não Aprovado"};
    QVariant primeiro;
    // Three quotations, one for each status, with quantities that grow with i so the totals
    // differ. The first has 2 x 100 + 3 x 39.90 = 319.70 in products and 120 in services; freight
    // of 15 is added to each.
    for (int i = 0; i < 3; ++i) {
        orcamentos::Orcamento o = orcamentos::novo_orcamento(1, QDate::currentDate(), orcamentos::ConfigOrcamento::atual().padroes);
        o.cab[QStringLiteral("NOMECLI")] = QString::fromUtf8(clientes[i]);
        o.cab[QStringLiteral("STATUS")] = QString::fromUtf8(status[i]);
        o.cab[QStringLiteral("VENDEDOR")] = QStringLiteral("Ana Souza");
        o.cab[QStringLiteral("CLI_UF")] = QStringLiteral("SP");
        o.produtos = {linha("000101", "Cabo USB 2.0 1,5 m", 2 + i, "100"), linha("000102", "Mouse Óptico USB", 3, "39.90")};
        o.servicos = {linha("0001", "Instalação de rede", 1 + i, "120")};
        // The steps build on each other: totals from the lines, then the freight, then the tax
        // estimate, and saving last so that all of it is stored. orcamentos::grava writes to the
        // database and is unrelated to the picture helper of the same name.
        orcamentos::recalcula(o);
        orcamentos::frete(o, money::Decimal(15));
        orcamentos::estima_impostos(DM->Database, 1, o);
        orcamentos::grava(DM->Database, 1, o, false);
        // Keeps the key of the first quotation, which exists only after saving. An invalid
        // QVariant means that none has been kept yet, so later passes leave it alone. The editor
        // below opens this one.
        if (!primeiro.isValid())
            primeiro = o.id;
    }
    UiScript caixas;
    {
        TCadOrcamentoForm f;
        ASSERT_TRUE(f.abre(primeiro));
        auto* abas = f.findChild<QTabWidget*>(QStringLiteral("abas"));
        ASSERT_TRUE(abas);
        // Starts at 0, unlike the loops of the client and supplier editors, because there is no
        // picture of the form before it. Every page gets its file, numbered from 1.
        for (int i = 0; i < abas->count(); ++i) {
            abas->setCurrentIndex(i);
            grava(f, QStringLiteral("orcamento_editor_%1").arg(i + 1), kTela);
        }
    }
    {
        TFrameOrcamentos lista;
        lista.resize(kTela);
        lista.show();
        lista.pesquisar();
        grava(lista, QStringLiteral("orcamento_lista"), kTela);
    }
    TBuscaOrcamentoForm busca;
    // Set before the search, so the window already knows what it was opened for when it looks for
    // quotations.
    busca.svar = QStringLiteral("os");
    busca.pesquisar();
    grava(busca, QStringLiteral("orcamento_busca"));
}
