// A sales order from an NF-e file issued elsewhere: the buyer found or registered with the
// order's save, the lines and totals as the invoice has them, and files that change nothing.

#include "platform/nfe/Nfe.h"
#include "platform/ui/Arquivos.h"
#include "sales/pedidos/ImportacaoPedido.h"
#include "sales/pedidos/VendasForm.h"
#include "sales/pedidos/importacoes.h"
#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Controles.h"
#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QFile>
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QPushButton>

using namespace pedidos;
using documentos::Decimal;

namespace {

// Decodes the literal as UTF-8, so accented text such as "Pagamento à prazo" compares equal to
// what the order holds.
QString qx(const char* s) { return QString::fromUtf8(s); }
QString notaXml(const char* nome) { return pasta_fonte() + qx("/tests/platform/nfe/") + qx(nome); }

// The reader answers with either a Nota or an error text. On an error text the expectation fails
// with the file's name and an empty Nota goes back, so std::get is not called on the wrong
// alternative and the test runs on.
nfe::Nota lida(const char* nome)
{
    auto r = nfe::leArquivo(notaXml(nome));
    EXPECT_TRUE(std::holds_alternative<nfe::Nota>(r)) << nome;
    return std::holds_alternative<nfe::Nota>(r) ? std::get<nfe::Nota>(r) : nfe::Nota{};
}

// Writes a line as code, quantity, unit price, discount percentage, discount amount and total.
// Figures have a decimal comma and lines are joined by commas too, so "3,86,ZZ-9" is a total of
// 3,86 followed by the next line's code.
QString linhas_xml(const Pedido& p)
{
    QStringList r;
    for (const auto& l : p.produtos)
        r << QStringList{l.codigo, l.qtde.curto(), l.valor.curto(), l.descp.curto(), l.descv.curto(), l.total.curto()}.join(u' ');
    return r.join(u',');
}

} // namespace

class ImportaXmlTest : public PedidoTest
{
protected:
    // Imports for company 1 with a fixed moment and the key "k". The settings are read at the
    // call, so a test that changes them beforehand sees the change. The moment differs from the
    // invoice's date on purpose: an order dated 2026-05-20 would have ignored the file.
    Pedido importa(const char* nome)
    {
        return importa_xml_nfe_venda(DM->Database, 1, lida(nome), ConfigPedido::atual(), QDateTime(QDate(2026, 5, 20), QTime(14, 0)), qx("k"));
    }
};

TEST_F(ImportaXmlTest, TheInvoiceBecomesANewOrderAsWritten)
{
    // Row 4 is the carrier that NF_TRANSP must point to below; its CNPJ is stored with
    // punctuation.
    exec("insert into transportador (idtransportador, empresa, razaosocial, cnpj) values (4, 1, 'TRANSPORTES', '11.222.333/0001-81')");
    // a client with no document is never the buyer of an invoice without one
    exec("insert into clientes (idcliente, empresa, cod, razao, bloqueado, cnpjcpf) values (1002, 1, '0012', 'SEM DOC', 'Ativo', '')");
    // This client has a CNPJ and is the buyer that venda310_cnpj.xml must find. Its code 0013 is
    // also the highest here, which is why the unregistered buyer is shown 0014.
    exec("insert into clientes (idcliente, empresa, cod, razao, bloqueado, cnpjcpf) values (1003, 1, '0013', 'LOJA MANAUS', 'Ativo',"
         " '11.444.777/0001-61')");
    // Committed rows stay even if the code under test rolls back; the transaction goes on
    // afterwards.
    DM->Transaction().commitRetaining();

    const Pedido p = importa("notas/venda400_cpf.xml");
    EXPECT_EQ(p.cab.value(qx("DATAVENDA")).toDate(), QDate(2024, 11, 5));
    EXPECT_EQ(p.texto("HORAVENDA"), "08:30");
    EXPECT_EQ(p.texto("NF_NATOP"), "VENDA DE MERCADORIA");
    EXPECT_EQ(p.texto("NF_FORMAPAGTO"), qx("2 - Pagamento à prazo"));
    EXPECT_EQ(p.texto("STATUS"), "a Faturar");
    EXPECT_EQ(p.cab.value(qx("NF_TRANSP")).toInt(), 4);
    // two lines of one product; exact quantities and prices; a discount over a value of 0 is 0 %
    EXPECT_EQ(linhas_xml(p), "P1 2 50 10 10 100,P1 1,2345 3,1234567891 0 0 3,86,ZZ-9 1 0 0 0 0");
    // The line totals are before discount: 2 x 50 gives 100 with a discount of 10 beside it, and
    // 1,2345 x 3,1234567891 gives 3,8559, rounded to 3,86. Together they make the 103,86 of
    // products.
    const auto& t = p.totais;
    // Products 103,86 + freight 5 - discount 11 + ICMS-ST 0,75 + IPI 1,5 make 100,11. The
    // remaining 2 up to 102,11 are the insurance, which has no figure of its own in this list. The
    // discount of 11 is 1 more than the lines show, because the line worth 0 keeps none.
    EXPECT_EQ(QStringList({t.prod.curto(), t.frete.curto(), t.desc.curto(), t.icmsst.curto(), t.ipi.curto(), t.total.curto()}).join(u'|'),
              "103,86|5|11|0,75|1,5|102,11")
        << "the total is the invoice's, insurance included";
    // valid once the user has made its plan
    Pedido comPlano = p;
    // The plan goes into a copy, so p stays as the import left it for the checks that follow.
    ASSERT_TRUE(lanca_plano(DM->Database, 1, comPlano, QDate(2026, 5, 20)));
    EXPECT_TRUE(valida_pedido(DM->Database, comPlano).isEmpty()) << valida_pedido(DM->Database, comPlano).toStdString();
    // the buyer, not registered: kept in the value with its postcode whole
    ASSERT_TRUE(p.cliente_novo);
    EXPECT_EQ(p.texto("NOMECLI"), "MARIA DA SILVA");
    EXPECT_EQ(p.texto("IDCLIENTE"), "0014") << "the registry's next code, shown until the save";
    const QVariantMap& c = *p.cliente_novo;
    EXPECT_EQ(c.value(qx("TIPO")).toString(), "F");
    // Held as text: as a number the postcode would lose its leading zero.
    EXPECT_EQ(c.value(qx("CEP")).toString(), "01310100");
    EXPECT_EQ(c.value(qx("CNPJCPF")).toString(), "12345678909");
    EXPECT_EQ(c.value(qx("IDCIDADE")).toInt(), 3550308);
    // The key must be absent, not present with an empty value.
    EXPECT_FALSE(c.contains(qx("IE")));

    // When cliente is set, the buyer must be found and tipo is not looked at; when it is nullptr,
    // the buyer must be a new one of the given tipo.
    struct Caso
    {
        const char* nota;
        const char* cliente;  // the code found; nullptr: registered
        const char* tipo;
        const char* formapagto;
        const char* hora;
    };
    const Caso casos[] = {
        {"notas/venda310_cnpj.xml", "0013", nullptr, "1 - Pagamento à vista", "08:30"},
        {"notas/venda200.xml", nullptr, "F", "3 - Outros", "08:30"},
        {"notas/venda400_estrangeiro.xml", nullptr, "J", "1 - Pagamento à vista", "08:30"},
    };
    for (const Caso& k : casos) {
        const Pedido o = importa(k.nota);
        // A buyer found in the registry leaves cliente_novo empty, so exactly one of the two
        // outcomes holds for a file.
        EXPECT_EQ(o.cliente_novo.has_value(), k.cliente == nullptr) << k.nota;
        if (k.cliente)
            EXPECT_EQ(o.texto("IDCLIENTE"), qx(k.cliente)) << k.nota;
        else
            EXPECT_EQ(o.cliente_novo->value(qx("TIPO")).toString(), qx(k.tipo)) << k.nota;
        EXPECT_EQ(o.texto("NF_FORMAPAGTO"), qx(k.formapagto)) << k.nota;
        EXPECT_EQ(o.texto("HORAVENDA"), qx(k.hora)) << k.nota;
    }
    const Pedido ext = importa("notas/venda400_estrangeiro.xml");
    EXPECT_EQ(ext.cliente_novo->value(qx("PAISCOD")).toString(), "2496");
    EXPECT_EQ(ext.cliente_novo->value(qx("RAZAO")).toString(), "JOHN DOE");
}

// The buyer is written by the order's save under the registry's next code; "Cancelar" leaves
// nothing; a file that cannot be read shows the box, with what the reader found beneath, and
// changes nothing.
TEST_F(ImportaXmlTest, TheEditorSavesOrDropsTheBuyerWithTheOrder)
{
    UiScript ui;
    TVendasForm f;
    ASSERT_TRUE(abre(f));
    auto* bar = f.importacao();
    // The number of clients before anything is imported, compared again after the cancel.
    const int clientes = conta(qx("clientes"));
    // the second item without its quantity
    QFile boa(notaXml("notas/venda400_cpf.xml"));
    ASSERT_TRUE(boa.open(QIODevice::ReadOnly));
    QByteArray semQtde = boa.readAll();
    // One occurrence and no more, so the replacement removes the quantity of the second item alone
    // and the message must name det[2].
    ASSERT_EQ(semQtde.count("<qCom>1.2345</qCom>"), 1);
    semQtde.replace("<qCom>1.2345</qCom>", "");
    const QString sem = pasta_temp() + qx("/venda_sem_qcom.xml");
    QFile escrita(sem);
    ASSERT_TRUE(escrita.open(QIODevice::WriteOnly | QIODevice::Truncate));
    escrita.write(semQtde);
    // Closing writes the buffered bytes out before the importer opens the same file.
    escrita.close();
    // A nullptr motivo leaves the wording to the reader; the last entry also fixes the exact text,
    // field path included.
    const struct
    {
        QString arquivo;
        const char* motivo;
    } hostis[] = {{notaXml("hostis/truncada.xml"), nullptr},
                  {notaXml("hostis/outro_xml.xml"), nullptr},
                  {notaXml("hostis/entidades_aninhadas.xml"), nullptr},
                  {notaXml("hostis/entidade_externa.xml"), nullptr},
                  {sem, "A NF-e não tem o campo det[2]/prod/qCom."}};
    for (const auto& k : hostis) {
        SCOPED_TRACE(k.arquivo.toStdString());
        // Forgets the previous file's box, so the count of 1 below belongs to this file.
        ui.clear();
        bar->importarXml(k.arquivo);
        EXPECT_FALSE(f.emEdicao());
        ASSERT_EQ(ui.messages().size(), 1);
        // The file is read a second time directly, to learn the reason that the box must repeat
        // after a blank line.
        const auto lida = nfe::leArquivo(k.arquivo);
        ASSERT_TRUE(std::holds_alternative<QString>(lida));
        EXPECT_FALSE(std::get<QString>(lida).isEmpty());
        EXPECT_EQ(ui.messages()[0].text, erro_importacao_xml() + qx("\n\n") + std::get<QString>(lida));
        if (k.motivo)
            EXPECT_TRUE(ui.messages()[0].text.endsWith(qx("\n\n") + qx(k.motivo))) << ui.messages()[0].text.toStdString();
        EXPECT_EQ(ui.messages()[0].title, "ERRO");
    }

    // through the "Outros" menu and the file choice
    const auto antes = ui::setEscolherHandler([](const QString&) { return notaXml("notas/venda400_cpf.xml"); });
    auto* outros = achar<QPushButton>(f, "bt_outros");
    QAction* item = outros->menu()->findChild<QAction*>(qx("mi_importar_xml"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    // The handler handed back the file without asking. The former one returns now, since later
    // file choices go through the same place.
    ui::setEscolherHandler(antes);
    ASSERT_TRUE(f.emEdicao());
    EXPECT_EQ(f.pedido().produtos.size(), 3u);
    // Up to here the buyer exists in the order's value alone, so dropping the order must leave the
    // clients table at its earlier count.
    f.cancelar();
    EXPECT_EQ(conta(qx("clientes")), clientes) << "the buyer goes with the order";
    EXPECT_EQ(conta(qx("vendas")), 0);

    bar->importarXml(notaXml("notas/venda400_cpf.xml"));
    Pedido p = f.pedido();
    // another client registered meanwhile: the buyer takes the next code at the save
    exec("insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1009, 1, '0011', 'OUTRO', 'Ativo')");
    // Code 0011 is now taken by a committed row, so the save has to work out the buyer's code
    // again and arrive at 0012.
    DM->Transaction().commitRetaining();
    ASSERT_TRUE(lanca_plano(DM->Database, 1, p, QDate(2026, 5, 20)));
    // The save updates p itself: the final client code, the order's id used further down, and
    // cliente_novo emptied because the buyer now has a row.
    grava_pedido(DM->Database, 1, p);
    EXPECT_EQ(p.texto("IDCLIENTE"), "0012");
    EXPECT_FALSE(p.cliente_novo);
    EXPECT_EQ(linhas_sql(qx("select cod, razao, tipo, cep, bloqueado from clientes where cod = '0012'")),
              QStringList({"0012|MARIA DA SILVA|F|01310100|Ativo"}));
    // The order refers to the client by code, not by idcliente. The database text has a decimal
    // point where curto() has a comma.
    EXPECT_EQ(linhas_sql(qx("select idcliente, totalvenda from vendas")), QStringList({"0012|102.11"}));
    // read back and saved again: the sums come from the lines and the invoice's insurance stays
    Pedido lido = le_pedido(DM->Database, p.idvenda);
    // A second save that rebuilt the total from its parts without the insurance would write 100.11
    // here.
    grava_pedido(DM->Database, 1, lido);
    EXPECT_EQ(linhas_sql(qx("select totalprod, totalvenda from vendas")), QStringList({"103.86|102.11"}));
}

// A second reader of the layout, the npm package djf-nfe, reads the same fields as the order
// holds them. It is installed under the build folder when the npm registry can be reached.
TEST_F(ImportaXmlTest, ASecondReaderAgreesWithTheOrder)
{
    const QString npm = pasta_build() + qx("/npm");
    const QString modulo = npm + qx("/node_modules/djf-nfe/package.json");
    // An installed copy is reused, so npm runs once for a build folder.
    if (!QFile::exists(modulo)) {
        QProcess p;
        p.start(qx("npm"), {qx("install"), qx("--prefix"), npm, qx("--no-audit"), qx("--no-fund"), qx("--no-save"), qx("djf-nfe@1.7.2")});
        EXPECT_TRUE(terminou(p));
    }
    // The package file decides, not npm's exit code: without it the test is skipped and does not
    // fail.
    if (!QFile::exists(modulo))
        GTEST_SKIP() << "djf-nfe could not be installed (npm or its registry unavailable)";
    // The script prints a decimal point and Decimal::le is given a comma, so "1.2345" becomes
    // "1,2345". Text it cannot read counts as 0.
    const auto numero = [](const QString& t) { return Decimal::le(QString(t).replace(u'.', u',')).value_or(Decimal()); };
    for (const char* nome : {"notas/venda400_cpf.xml", "notas/venda400_estrangeiro.xml", "notas/venda310_cnpj.xml", "notas/venda200.xml"}) {
        SCOPED_TRACE(nome);
        QProcess node;
        // Starts from the system's environment so that node is still found through PATH; NODE_PATH
        // then lets the script, which lies in the source folder, load the module from the build
        // folder.
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(qx("NODE_PATH"), npm + qx("/node_modules"));
        node.setProcessEnvironment(amb);
        node.start(qx("node"), {pasta_fonte() + qx("/tests/sales/pedidos/djf/le_nfe.js"), notaXml(nome)});
        ASSERT_TRUE(terminou(node));
        ASSERT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
        // Output lines have the form key=value and are cut at the first "=", so a value containing
        // "=" stays whole.
        QMap<QString, QString> f;
        for (const QString& l : QString::fromUtf8(node.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            f.insert(l.section(u'=', 0, 0), l.section(u'=', 1));
        const Pedido p = importa(nome);
        // Empty when the buyer was already registered; the address fields are then not compared.
        const QVariantMap cli = p.cliente_novo.value_or(QVariantMap{});
        EXPECT_EQ(f.value(qx("natOp")), p.texto("NF_NATOP"));
        EXPECT_EQ(f.value(qx("dEmi")), p.cab.value(qx("DATAVENDA")).toDate().toString(Qt::ISODate));
        EXPECT_EQ(f.value(qx("xNome")), p.texto("NOMECLI"));
        if (!cli.isEmpty()) {
            for (auto [campo, coluna] : {std::pair{"doc", "CNPJCPF"}, {"CEP", "CEP"}, {"email", "EMAIL1"}, {"cPais", "PAISCOD"}})
                EXPECT_EQ(f.value(qx(campo)), cli.value(qx(coluna)).toString()) << campo;
            EXPECT_EQ(f.value(qx("cMun")).toInt(), cli.value(qx("IDCIDADE")).toInt());
        }
        const auto& t = p.totais;
        for (auto [campo, valor] : {std::pair{"vProd", t.prod}, {"vFrete", t.frete}, {"vDesc", t.desc}, {"vST", t.icmsst}, {"vIPI", t.ipi},
                                    {"vNF", t.total}})
            EXPECT_EQ(numero(f.value(qx(campo))), valor) << campo;
        ASSERT_EQ(f.value(qx("itens")).toInt(), int(p.produtos.size()));
        for (size_t i = 0; i < p.produtos.size(); ++i) {
            const auto& l = p.produtos[i];
            // The script numbers its items from 1 and the vector from 0, hence i + 1. The six
            // parts are code, description, quantity, price, total and discount; the size is
            // asserted before they are indexed.
            const QStringList d = f.value(qx("det%1").arg(i + 1)).split(u'|');
            ASSERT_EQ(d.size(), 6);
            EXPECT_EQ(d[0], l.codigo);
            EXPECT_EQ(d[1], l.descricao);
            EXPECT_EQ(numero(d[2]), l.qtde);
            EXPECT_EQ(numero(d[3]), l.valor);
            EXPECT_EQ(numero(d[4]), l.total);
            // the discount of a line worth nothing is counted in the order's total discount only
            EXPECT_EQ(l.bruto().zero() ? Decimal() : numero(d[5]), l.descv);
        }
    }
}
